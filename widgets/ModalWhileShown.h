// Keeps a modal dialog modal only while it shows.
//
// Qt's X11 window, hiding a modal window, asks the display which window is
// now under the pointer, walking down from the root. Under a window manager
// that walk can meet the frame of the dialog being hidden just as the window
// manager destroys it, and Qt reports an X error (BadWindow from
// TranslateCoords). So the dialog's window, however it is closed, stops
// being modal once Qt has released the windows it blocked (their
// WindowUnblocked comes before the window is hidden), and is made modal
// again as the dialog next shows (its Show comes before the window's).
//
// GUI thread only; the guard is a child of the dialog.
#pragma once

#include <QObject>

class QWidget;

class ModalWhileShown : public QObject
{
    Q_OBJECT
public:
    static void install(QWidget *dialog);
    ~ModalWhileShown() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ModalWhileShown(QWidget *dialog);
    void watchUnblocking(bool on);

    QWidget *m_dialog;
    bool m_watching = false;
};
