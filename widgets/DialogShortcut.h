// The three system-wide hot keys (start/stop casting, pause/resume, mute):
// shows them, lets the user change each through the capture dialog, restores
// the defaults, stores them in the per-user vexocast.ini and keeps them
// registered from construction on, whether or not the dialog is shown.
// Where the display offers no global key grabs, nothing is registered and
// "hot keys unavailable" is logged once. GUI thread only.
#pragma once

#include "widgets/DialogGetShorCut.h"
#include "widgets/ShadowFrameDialog.h"

#include <array>

class QPushButton;
class QxtGlobalShortcut;

class DialogShortcut : public ShadowFrameDialog
{
    Q_OBJECT
public:
    enum Action { NoAction = -1, StartStopCast = 0, PauseResumeCast = 1, Mute = 2 };

    explicit DialogShortcut(QWidget *parent = nullptr);
    ~DialogShortcut() override;

    // The stored combination of an action ("NONE": no hot key).
    static QString storedShortcut(Action action);
    // Whether the action's combination is registered with the system.
    bool isRegistered(Action action) const;
    bool hotKeysAvailable() const { return m_hotKeysAvailable; }
    DialogGetShorCut *captureDialog() { return &m_capture; }

signals:
    void signal_start_cast();
    void signal_pause_cast();
    void signal_mute();

public slots:
    // Stores the three defaults and registers them again.
    void toDefault();
    // Registers the stored combinations (releasing the ones held before)
    // and shows them on the buttons.
    void setShortcutKey();

private slots:
    void on_btn_close_clicked();
    void on_btn_pause_resume_clicked();
    void shortCutKeyPauseCast();
    void shortCutKeyStartCast();
    void shortCutKeyMute();
    void on_btn_start_end_clicked();
    void on_btn_mute_clicked();
    void changeShortcutKey();
    void on_btn_OK_clicked();

private:
    void buildForm();
    void applyScaling();
    void clearShortcutKeys();
    void openCapture(Action action);
    QPushButton *button(Action action) const;

    DialogGetShorCut m_capture;
    std::array<QxtGlobalShortcut *, 3> m_hotKeys{};
    Action m_editing = NoAction;
    bool m_hotKeysAvailable = false;
};
