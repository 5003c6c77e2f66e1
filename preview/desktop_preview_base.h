// What the two receiver viewers share: the full-screen button, the side-menu
// handle with its drag and the sliding side menu, the drawing overlay, the
// hidden text field that catches the keyboard, the notice, the window-size
// and rotation rules, and the forwarding of mouse, keys and text to the
// session's event sender.
//
// Window size (showNormalWindow): on a primary screen at most 1920 wide,
// 960 x 540; wider, width = screen width / 1.5 and height = width * 9 / 16;
// rotated by 90 or 270, height = screen height - 100 and width = height *
// 9 / 16 (the full-screen button hidden); then shrunk, its shape kept, until
// it fits the screen's available area with the window manager's frame, and
// centred there.
//
// GUI thread only.
#pragma once

#include "preview/desktop_preview_control.h"

#include <QPoint>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

class DialogPublic;
class MyLineEdit;
class PreviewDrawWidget;
class QPropertyAnimation;
class QPushButton;
class desktop_eventhelper;
class desktop_preview_toolbar;

class desktop_preview_base : public QWidget, public desktop_preview_control
{
    Q_OBJECT
public:
    // Makes the session's event sender (not yet started); tests record with it.
    using SenderFactory = std::function<desktop_eventhelper *(const QString &ip)>;
    static constexpr int kHandleWidth = 45;
    static constexpr int kHandleHeight = 99;
    static constexpr int kMenuWidth = 75;
    static constexpr int kMenuHeight = 320;
    static constexpr int kMenuSlideMs = 200;
    static constexpr int kHandleClickMs = 200;

    ~desktop_preview_base() override;

    void setTouchEnabled(bool enabled) override { m_touchAllowed = enabled; }
    void setRotation(int degrees) override;
    void setMainWindow(QWidget *mainWindow) override { m_mainWindow = mainWindow; }
    void checkTouchDisabled() override;
    void showPreviewNormal() override;
    quintptr previewWinId() override { return quintptr(winId()); }

    void setSenderFactory(SenderFactory factory) { m_senderFactory = std::move(factory); }
    // The receiver's command port for the default sender (8121).
    void setCommandPort(quint16 port) { m_commandPort = port; }
    // Sizes by this screen instead of the primary one (empty: the primary).
    void setScreenSizeOverride(const QSize &size) { m_screenOverride = QRect(QPoint(0, 0), size); }
    // The same with the screen's place on the desktop (a primary monitor
    // that need not start at the origin).
    void setScreenAreaOverride(const QRect &area) { m_screenOverride = area; }

    bool isTouchAllowed() const { return m_touchAllowed; }
    int rotation() const { return m_rotation; }
    bool isFullScreenMode() const { return m_fullScreen; }
    desktop_eventhelper *eventHelper() const { return m_sender.get(); }
    desktop_preview_toolbar *toolbar() const { return m_toolbar; }
    PreviewDrawWidget *drawOverlay() const { return m_overlay; }
    QPushButton *handle() const { return m_handle; }
    QPushButton *resizeButton() const { return btn_resize; }
    MyLineEdit *textField() const { return m_textField; }
    // The notice dialog; null until the first notice.
    DialogPublic *notice() const { return m_notice.get(); }

public slots:
    void closeButtonEvent(bool);
    virtual void toggleFullscreen() = 0;
    void showNormalWindow();
    void showToolBar();
    void hideToolBar();
    void showRightMenu();
    void hideRightMenu();
    void onMenuClicked(int hint);
    void inputStringEvent(const QString &string);
    void keySendEvent(int code);

protected:
    // name: the class name the logs carry.
    desktop_preview_base(const char *name, QWidget *parent);
    // Builds the overlay, buttons, handle, menu, animations and the text
    // field (a child of textParent); called by the subclass after its form.
    void buildCommon(QWidget *textParent);

    bool eventFilter(QObject *obj, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    QSize screenSize() const;
    // The screen the viewer opens on, in logical coordinates: the primary
    // monitor (or the override at the origin).
    QRect screenArea() const;
    // Where the normal window goes: the primary monitor's available area
    // (or the override).
    QRect normalArea() const;
    void styleResizeButton();
    void showNotice(const QString &text);
    // Creates and starts a sender for ip and gives it to the overlay.
    void createSender(const QString &ip);
    // Detaches the sender from the overlay, stops and deletes it; with
    // stopStream "TVMirrorStop" is queued first (and written before the end).
    void destroySender(bool stopStream);
    // Shows, activates and raises the window, and the text-field rule.
    void showForSession(const QString &ip, const QString &localIp);
    void updateMenuPositions();

    const char *const m_name;
    QWidget *m_mainWindow = nullptr;
    QPushButton *btn_resize = nullptr;
    std::unique_ptr<desktop_eventhelper> m_sender;
    bool m_fullScreen = false;
    QPushButton *m_handle = nullptr;
    desktop_preview_toolbar *m_toolbar = nullptr;
    QPropertyAnimation *m_showAnimation = nullptr;
    QPropertyAnimation *m_hideAnimation = nullptr;
    QPoint m_menuHidden;
    QPoint m_menuShown;
    bool m_touchAllowed = true;
    std::unique_ptr<DialogPublic> m_notice;
    PreviewDrawWidget *m_overlay = nullptr;
    MyLineEdit *m_textField = nullptr;
    int m_rotation = 0;
    int m_normalWidth = -1;
    int m_normalHeight = -1;
    int m_pressGlobalY = 0;
    int m_pressHandleY = 0;
    qint64 m_pressTimeMs = 0;

private:
    SenderFactory m_senderFactory;
    quint16 m_commandPort;
    QRect m_screenOverride;
};
