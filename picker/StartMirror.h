// The cast-source picker: the window in which the user chooses what the next
// cast shows, the whole screen, the extended screen or one application
// window. In the full configuration two tool tiles (whole screen, extended
// screen) sit above the list of window tiles; in the window-only
// configuration the picker is a pure window chooser.
//
// The window list is rebuilt by a scan on the global thread pool, started at
// every opening and whenever a ticked window turns out to be gone. The pool
// task only reads the desktop's windows through a window-list connection of
// its own; its result reaches the GUI thread, which alone owns windowMap,
// and there the map is updated and the signals are sent. Scans run one at a
// time; the destructor waits for those still running.
//
// GUI thread only (but the scans).
#pragma once

#include "picker/WindowInfo.h"
#include "picker/WindowScan.h"

#include <QFutureWatcher>
#include <QMap>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class WindowMirror;
class ZWidgetButton;

namespace platform {
class WindowList;
}

class StartMirror : public QWidget
{
    Q_OBJECT
public:
    // What the picker asks of the desktop; tests put fakes in.
    struct Desktop
    {
        // A window-list connection for one scan, opened on the pool thread;
        // null when no display can be reached.
        std::function<std::unique_ptr<platform::WindowList>()> openList;
        // Whether a window still exists (GUI thread).
        std::function<bool(WindowHandle)> windowExists;
        // The desktop window, which stands for the whole screen.
        WindowHandle desktopWindow = 0;
        static Desktop system();
    };

    explicit StartMirror(QWidget *parent = nullptr, Desktop desktop = Desktop::system());
    ~StartMirror() override;

    // The picker's size and place on a screen of the given size.
    static QRect pickerGeometry(const QSize &screen);

    // The main window: its window is never listed.
    void setMainWindow(QWidget *mainWindow) { m_mainWindow = mainWindow; }
    // Hides the extended-screen tile where the display cannot add a monitor.
    void setExtendedScreenAvailable(bool available);

    QPushButton *startButton() const { return m_startButton; }
    WindowMirror *windowList() const { return m_windowMirror; }
    const QMap<WindowHandle, WindowInfo> &windowMap() const { return m_state.windowMap; }
    int currentTool() const { return m_state.currentTool; }
    ZWidgetButton *toolButton(int tool) const { return m_toolButtons.value(tool); }
    // Scans started so far, and whether one is still running.
    int scansStarted() const { return m_scansStarted; }
    bool isScanning() const { return !m_scans.isEmpty(); }

signals:
    void signalStartMirrorTool(MirrorTool index);
    void signalSelectedWindowChange(WindowHandle window);
    void signalAddWinItem(WindowInfo info);
    void signalUpdateWindowList();
    void signalUpdateWinItem(WindowInfo info);
    void signalUpdateListPos();

public slots:
    void ShowIt(bool fullConfig);
    void HideIt();
    void MirrorToolChanged(MirrorTool tool);
    void OnMirrorTool(bool checked);
    void OnWindowSelected(WindowHandle selected);
    WindowHandle GetSelectedWindow();
    void startUpdateListAsync();
    void uncheckAllWindow();

protected:
    // Escape closes the picker as its close cross does.
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void CheckStartMirrorBtnStatus();
    void OnNewWindowUpdate(WindowInfo info);
    void on_pushButton_close_clicked();
    void on_pushButton_start_return_clicked();
    void on_pushButton_start_mirror_clicked();

private:
    void buildForm();
    void applyScan(const windowscan::ScanResult &result);
    void sendScanEvents(const QVector<windowscan::ScanEvent> &events);
    void checkWholeScreenTile();
    void closePicker();

    Desktop m_desktop;
    // The screen's scale of the form's design lengths (width / 1920, or
    // / 1080 on a screen taller than wide).
    float m_factor = 1.0f;
    QWidget *m_mainWindow = nullptr;
    windowscan::ScanState m_state;
    QMap<int, ZWidgetButton *> m_toolButtons;
    QList<QFutureWatcher<windowscan::ScanResult> *> m_scans;
    int m_scansStarted = 0;
    QPixmap m_fallbackIcon;

    QWidget *m_toolSection = nullptr;  // widget_other_mirror
    QWidget *m_space = nullptr;        // widget_space
    WindowMirror *m_windowMirror = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_returnButton = nullptr;
};
