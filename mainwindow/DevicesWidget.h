// The receiver-list page: the list of discovered receivers (merged by the
// receiver list itself), a 10 s sweep that drops receivers not heard within
// it, an input for an address or a receiver code, and the current network's
// name. When a sweep leaves the list empty the page says so, and the main
// window shows its "not found" page.
//
// GUI thread only.
#pragma once

#include "connect/DeviceInfo.h"

#include <QTimer>
#include <QWidget>

namespace Ui {
class DevicesWidget;
}
class ConnectServerHelper;
class ZelmorDeviceListView;
class QLineEdit;
class QLabel;

class DevicesWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSweepIntervalMs = 10000;
    // Letters, digits and dots, at most 15: an IPv4 address or a receiver code.
    static const char kInputPattern[];

    // helper: the connect helper that clicks and typed text go to (the
    // process-wide one when null).
    explicit DevicesWidget(QWidget *parent = nullptr, ConnectServerHelper *helper = nullptr);
    ~DevicesWidget() override;

    void updateDeviceList(const QList<DeviceInfo> &devices);
    void refreshDevices();
    void enterText(const QString &text);
    bool isDeviceListEmpty() const;
    void setSweepPaused(bool paused);
    void setScale(float scale);
    void clearInput();
    void setInputFocus();
    void setCurrentNet(const QString &text);

    // For tests and the window's own checks.
    void setSweepIntervalMs(int ms);
    ZelmorDeviceListView *listView() const;
    QLineEdit *input() const;
    QLabel *emptyWarning() const;
    bool isSweepRunning() const { return m_sweepTimer.isActive(); }

signals:
    void signalShowEmpty();
    void showHistorySignal(bool show);

public slots:
    void textChangeEvent(const QString &text);
    void lineEditFocusChangeEvent(bool focused);
    void on_btn_refresh_devices_clicked();
    void on_btn_enter_clicked();
    void on_btn_expansion_clicked(bool checked);
    void clearUselessDevices();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void initInput();

    Ui::DevicesWidget *ui;
    ConnectServerHelper *m_helper;
    float m_scale = 1.0f;
    QTimer m_sweepTimer;
    int m_sweepIntervalMs = kSweepIntervalMs;
};
