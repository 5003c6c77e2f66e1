// One row of the receiver list: the receiver's name over its address, and a
// connect button. A click emits connect_device with the row's own record.
// GUI thread only.
#pragma once

#include "connect/DeviceInfo.h"

#include <QWidget>

class QLabel;
class QPushButton;

class ZelmorDeviceItemWidget : public QWidget
{
    Q_OBJECT
public:
    ZelmorDeviceItemWidget(QWidget *parent, const DeviceInfo &device);
    ~ZelmorDeviceItemWidget() override;

    const DeviceInfo &device() const { return m_device; }
    // Tests on the row's own mask; nothing calls them.
    bool isHavePassword() const;
    bool isWindowsFeature() const;

    QLabel *nameLabel() const { return m_name; }
    QLabel *ipLabel() const { return m_ip; }
    QPushButton *connectButton() const { return m_btnConnect; }

signals:
    void connect_device(QString ip, QString name, QString sn);

public slots:
    void on_btnConnect_clicked();

private:
    void buildForm();

    DeviceInfo m_device;
    float m_scale = 1.0f;
    QLabel *m_name = nullptr;
    QLabel *m_ip = nullptr;
    QLabel *m_time = nullptr;
    QPushButton *m_btnConnect = nullptr;
};
