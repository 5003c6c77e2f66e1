// The page the main window shows while no receiver is listed or the network
// is lost: a "searching" animation, the hint to join the receiver's network
// with the name of the PC's network, and one input for a receiver's address
// or code. The page does not read the text: the arrow button or Return hands
// it to the connect helper, which classifies it and connects; while the input
// has the focus the helper is asked to show the connect-history drop-down
// filtered by the text. GUI thread only.
#pragma once

#include "connect/ConnectServerHelper.h"

#include <QPointer>
#include <QWidget>

class CachedMovieLabel;
class MyLineEdit;
class QLabel;
class QMovie;
class QPushButton;
class QWindow;

class DevieceNotFoundWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DevieceNotFoundWidget(QWidget *parent = nullptr);
    ~DevieceNotFoundWidget() override;

    // The connect helper the page hands its text to (default: the
    // process-wide one, ConnectServerHelper::getInstance).
    void setConnectHelper(ConnectServerHelper *helper) { m_helper = helper; }

    // Resizes the page to 860 x 590 x factor and scales its fonts.
    void setScale(float factor);
    // Puts the text into the input and submits it (a history click).
    void enterText(const QString &text);
    void clearInput();
    void setInputFocus();
    // false: hint and input hidden, network name in red; true: input back, emptied.
    void setNetworkState(bool networkAvailable);
    void setCurrentNet(const QString &name);

    float scale() const { return m_scale; }
    MyLineEdit *input() const { return m_input; }

public slots:
    void on_btn_enter_clicked();
    void textChangeEvent(QString name);
    void lineEditFocusChangeEvent(bool focused);

    QMovie *movie() const { return m_movie; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The searching animation runs only while the page is shown and its
    // window is exposed (not unmapped, as on another desktop).
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ConnectServerHelper *helper() const;
    // Runs the movie while shown (false: a hide, spontaneous ones included)
    // and the window is exposed; watches the current window's exposes.
    void updateAnimation(bool shown);

    QPointer<ConnectServerHelper> m_helper;
    float m_scale = 1.0f;
    QMovie *m_movie = nullptr;
    QPointer<QWindow> m_watchedWindow; // its expose events start and pause the movie
    QPushButton *m_expansion = nullptr;
    CachedMovieLabel *m_gif = nullptr;
    QLabel *m_sameNet = nullptr;
    QLabel *m_currentNet = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_helpText = nullptr;
    QWidget *m_pincode = nullptr;
    MyLineEdit *m_input = nullptr;
    QPushButton *m_enter = nullptr;
    QLabel *m_empty = nullptr;
};
