// ZelmorClientMain: the settings menu, the cast-source menu, the hot keys,
// the volume button and the mute hot key, the desktop shortcut button and
// the start-up chores around the settings.
#include "mainwindow/ZelmorClientMain.h"

#include "app/QsLog.h"
#include "app/SettingsFiles.h"
#include "cast/AudioUtils.h"
#include "cast/CastSettings.h"
#include "cast/VirtualMonitor.h"
#include "mainwindow/DialogChangeName.h"
#include "mainwindow/DialogInstallDriver.h"
#include "mainwindow/LayoutStateMachine.h"
#include "mainwindow/MainWindowSettings.h"
#include "mainwindow/WindowScale.h"
#include "mainwindow/widget_voice.h"
#include "platform/AudioDevices.h"
#include "platform/ListeningPorts.h"
#include "protocol/ReceiverPorts.h"
#include "ui_ZelmorClientMain.h"
#include "widgets/DialogAbout.h"
#include "widgets/DialogShortcut.h"
#include "widgets/QuickCastShortcut.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QHostInfo>
#include <QMenu>
#include <QTimer>
#include <QUrl>

using namespace LayoutStatus;

namespace {

constexpr int kClientNameChars = 13;
constexpr int kUnmutedVolume = 50;
constexpr int kDisplayChoreDelayMs = 500;
constexpr int kAutoConnectDelayMs = 2000;

const char kVolumeSheet[] =
    "QPushButton{ background:none; border-image:url(:/res/ui/connected_volume_btn_normal.png);}"
    "QPushButton:pressed{border-image:url(:/res/ui/connected_volume_btn_pressed.png);}";
const char kMuteSheet[] =
    "QPushButton{background:none; border-image:url(:/res/ui/mute_volume_btn_normal.png);}"
    "QPushButton:pressed{border-image:url(:/res/ui/mute_volume_btn_pressed.png);}";

QMenu *newMenu(const QString &title, QWidget *parent, int fontPx)
{
    auto *menu = new QMenu(title, parent);
    menu->setWindowFlags(menu->windowFlags() | Qt::Popup | Qt::FramelessWindowHint);
    menu->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = menu->font();
    font.setPixelSize(qMax(1, fontPx));
    font.setWeight(QFont::Normal);
    menu->setFont(font);
    return menu;
}

// Two checkable entries of which one is checked.
void addChoice(QMenu *menu, const QString &first, const QString &second, bool firstChecked,
               const std::function<void(bool first)> &chosen)
{
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    QAction *a = menu->addAction(first);
    QAction *b = menu->addAction(second);
    for (QAction *action : {a, b}) {
        action->setCheckable(true);
        group->addAction(action);
    }
    (firstChecked ? a : b)->setChecked(true);
    QObject::connect(a, &QAction::triggered, menu, [chosen] { chosen(true); });
    QObject::connect(b, &QAction::triggered, menu, [chosen] { chosen(false); });
}

} // namespace

void ZelmorClientMain::initSettings()
{
    const double scale = m_metrics.scale;

    // Hot keys: registered as long as the window lives.
    m_hotKeys = new DialogShortcut(this);
    m_hotKeys->hide();
    connect(m_hotKeys, &DialogShortcut::signal_start_cast, this, &ZelmorClientMain::shortCutKeyPressedCtrlE);
    connect(m_hotKeys, &DialogShortcut::signal_pause_cast, this, &ZelmorClientMain::shortCutKeyPressedCtrlP);
    connect(m_hotKeys, &DialogShortcut::signal_mute, this, &ZelmorClientMain::shortCutKeyMute);

    // What is cast.
    m_sourceMenu = newMenu(QString(), this, int(13 * scale));
    m_sourceMenu->setObjectName(QStringLiteral("MirrorContent"));
    auto *sources = new QActionGroup(m_sourceMenu);
    const auto addSource = [this, sources](UiText text, void (ZelmorClientMain::*slot)()) {
        QAction *action = m_sourceMenu->addAction(uiText(text));
        action->setCheckable(true);
        sources->addAction(action);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    addSource(UiText::ShareScreen, &ZelmorClientMain::chooseScreenFromMenu)->setChecked(true);
    addSource(UiText::ShareApplication, &ZelmorClientMain::setAppScreen);
    m_extendSource = addSource(UiText::ShareExtend, &ZelmorClientMain::chooseExtendFromMenu);
    offerExtendedScreen();

    // The settings menu. Its height comes from its size hint, so it needs
    // no showing before it opens above its button.
    m_settingsMenu = newMenu(tr("str_help"), this, int(14 * scale));
    m_settingsMenu->addAction(tr("device_name"), this, &ZelmorClientMain::showChangeNameDialog);
    m_settingsMenu->addSeparator();
    QMenu *invite = newMenu(tr("str_InviteCast"), m_settingsMenu, int(14 * scale));
    addChoice(invite, tr("Auto Accept"), tr("need Auth"), isInviteAutoAccept() == 1, [this](bool autoAccept) {
        if (autoAccept)
            inviteCastAcceptEvent();
        else
            inviteCastNeedAuthEvent();
    });
    m_settingsMenu->addMenu(invite);
    m_settingsMenu->addSeparator();
    m_settingsMenu->addAction(tr("shortCut"), this, &ZelmorClientMain::shortCutSetting);
    m_settingsMenu->addSeparator();
    // The virtual sound switch needs the sound server that makes the cast
    // device; without one there is nothing to switch, and it stays off.
    if (platform::audio::serverAvailable()) {
        QAction *sound = m_settingsMenu->addAction(tr("str_virtual_sound"));
        sound->setCheckable(true);
        sound->setChecked(isVirtualAudioEnabled());
        connect(sound, &QAction::triggered, this, &ZelmorClientMain::enableVirtualSound);
        m_settingsMenu->addSeparator();
    } else {
        QLOG_INFO() << "ZelmorClientMain: no sound server, no virtual sound switch";
        saveVirtualAudioEnable(false);
    }
    QMenu *encode = newMenu(tr("Encode"), m_settingsMenu, int(14 * scale));
    addChoice(encode, tr("software Encode"), tr("hardware Encode"), isHardwareEncodeEnabled() != 1,
              [](bool software) { saveHardwareEncode(!software); });
    m_settingsMenu->addMenu(encode);
    m_settingsMenu->addSeparator();
    m_settingsMenu->addAction(tr("GetLog"), this, &ZelmorClientMain::showLogDir);
    m_settingsMenu->addSeparator();
    m_settingsMenu->addAction(tr("about"), this, &ZelmorClientMain::showAboutDialog);

    m_nameDialog = new DialogChangeName(this);
    m_nameDialog->hide();
    connect(m_nameDialog, &DialogChangeName::signalNameChange, this, &ZelmorClientMain::changeNameEvent);
    m_installDriver = std::make_unique<DialogInstallDriver>();
    m_aboutDialog = new DialogAbout(this);
    m_aboutDialog->hide();
    connect(m_aboutDialog, &DialogAbout::updtateClickSignal, this, &ZelmorClientMain::checkUpdateEvent);
    initUpdate();

    // The volume popup and button.
    m_volume = new widget_voice(this);
    m_volume->setScale(float(scale));
    m_volume->hide();
    m_volume->setVolume(getVolumeSetting());
    connect(m_volume, &widget_voice::sliderMoved, this, &ZelmorClientMain::dealVolume);
    updateVolumeButton();

    checkClientName();
    initFileExchange();

    m_networkCheck->start(m_networkCheckMs);
    QTimer::singleShot(kAutoConnectDelayMs, this, [this] {
        // A run that ended mid-cast (a crash, a kill) left the default
        // output on the cast device and the device loaded, and the extended
        // screen's monitor with the desktop grown for it: the sound goes
        // back to a real speaker, the device and the monitor go, and the
        // desktop shrinks back. A cast started meanwhile keeps them all.
        if (!isCasting()) {
            AudioUtils::instance()->switchToNoZelmorAudio();
            AudioUtils::instance()->removeLeftoverCastDevice();
            removeLeftoverVirtualMonitor();
        }
        QLOG_INFO() << "ZelmorClientMain: the start-up clean-up has run";
        autoConnectSingleReceiver();
    });
    QTimer::singleShot(kDisplayChoreDelayMs, this, [this] { setHDRModeNew(false); });
}

// Whether the ports the cast and the receiver's services use here are free;
// only logged.
void ZelmorClientMain::checkPortsAtStart()
{
    const qint64 self = QCoreApplication::applicationPid();
    QString line;
    for (const quint16 port : {ReceiverPorts::kStreamReceiverControl, ReceiverPorts::kStreamReceiverData,
                               ReceiverPorts::kCommand, ReceiverPorts::kRemoteInput})
        line += QStringLiteral(" port_%1: %2").arg(port).arg(platform::isPortAvailable(port, self) ? "true" : "false");
    QLOG_INFO() << line.trimmed();
}

// The display's high-dynamic-range output has no switch under X11.
void ZelmorClientMain::setHDRModeNew(bool enable)
{
    QLOG_INFO() << "setHDRModeNew" << enable << ": nothing to switch on this display";
}

void ZelmorClientMain::showChangeNameDialog()
{
    QLOG_INFO() << "ZelmorClientMain::showChangeNameDialog";
    m_nameDialog->loadCurrentName();
    placeDialog(m_nameDialog);
    m_nameDialog->setModal(true);
    m_nameDialog->show();
}

void ZelmorClientMain::changeNameEvent()
{
    emit signalNotifyStatus(STATUS_CHANGE_NAME);
}

void ZelmorClientMain::inviteCastAcceptEvent()
{
    saveInviteAutoAccept(true);
}

void ZelmorClientMain::inviteCastNeedAuthEvent()
{
    saveInviteAutoAccept(false);
}

void ZelmorClientMain::shortCutSetting()
{
    QLOG_INFO() << "ZelmorClientMain::shortCutSetting";
    m_hotKeys->setShortcutKey();
    placeDialog(m_hotKeys);
    m_hotKeys->setModal(true);
    m_hotKeys->show();
}

void ZelmorClientMain::showAboutDialog()
{
    QLOG_INFO() << "ZelmorClientMain::showAboutDialog";
    placeDialog(m_aboutDialog);
    m_aboutDialog->setModal(true);
    m_aboutDialog->show();
}

void ZelmorClientMain::showLogDir()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(settingsfiles::dataFolder()));
}

// The virtual cast device is a null sink of the sound server, loaded for
// the rest of this run (removed at exit); the wait for it then gives the
// default output back to the device that had it.
void ZelmorClientMain::installVirtualAudioIfMissing()
{
    AudioUtils *audio = AudioUtils::instance();
    if (audio->isBusy()) {
        QLOG_INFO() << "Install virtual audio  driver is doing,wait and return";
        return;
    }
    if (isVirtualAudioDevicePresent()) {
        QLOG_INFO() << "Virtual audio driver ready.";
        return;
    }
    QLOG_INFO() << "Install virtual audio  driver...";
    const bool loaded = audio->installVirtualAudio();
    QLOG_INFO() << "Install virtual audio driver: " << platform::audio::kCastSinkName << loaded;
}

// The cast device is made only while the switch is on (AudioUtils reads the
// stored choice): the choice is stored first, so switching on makes a
// missing device at once and switching off makes none.
void ZelmorClientMain::enableVirtualSound()
{
    const bool enable = !isVirtualAudioEnabled();
    saveVirtualAudioEnable(enable);
    if (enable)
        installVirtualAudioIfMissing();
}

void ZelmorClientMain::placeDialog(QWidget *dialog)
{
    dialog->move(MainWindowMetrics::dialogPosition(geometry(), dialog->size(), m_metrics.scale));
}

// A client without a name takes the start of the host name, and the user
// is asked to confirm or change it once the window shows (showEvent): the
// dialog then goes centred over the window and above it.
void ZelmorClientMain::checkClientName()
{
    if (!getClientName().isEmpty())
        return;
    saveClientName(QHostInfo::localHostName().left(kClientNameChars));
    m_askNameOnShow = true;
}

void ZelmorClientMain::showSettingsMenu(QWidget *button)
{
    const QPoint offset(0, -m_settingsMenu->sizeHint().height() - int(5 * m_metrics.scale));
    const QPoint at = button->mapToGlobal(offset);
    QLOG_DEBUG() << "pos:" << offset << "mapToGlobal " << at;
    m_settingsMenu->popup(at);
}

void ZelmorClientMain::on_btn_settings_clicked()
{
    showSettingsMenu(ui->btn_settings);
}

void ZelmorClientMain::on_btn_settings_2_clicked()
{
    showSettingsMenu(ui->btn_settings_2);
}

void ZelmorClientMain::on_btn_settings_3_clicked()
{
    showSettingsMenu(ui->btn_settings_3);
}

void ZelmorClientMain::updateVolumeButton()
{
    ui->btn_voice->setStyleSheet(QLatin1String(getVolumeSetting() != 0 ? kVolumeSheet : kMuteSheet));
}

void ZelmorClientMain::on_btn_voice_clicked()
{
    if (!m_volume->isHidden()) {
        m_volume->hide();
        return;
    }
    const double scale = m_metrics.scale;
    // The popup is a window of its own: placed in screen coordinates.
    const QPoint at = ui->btn_voice->mapToGlobal(QPoint(int(-10 * scale), -m_volume->height() - int(5 * scale)));
    m_volume->move(at);
    m_volume->raise();
    m_volume->show();
}

void ZelmorClientMain::dealVolume(int value)
{
    saveVolume(value);
    updateVolumeButton();
}

// Mute goes to 0; unmute goes to 50 whatever the volume was before.
void ZelmorClientMain::shortCutKeyMute()
{
    QLOG_INFO() << "ZelmorClientMain::shortCutKeyMute";
    const int volume = getVolumeSetting() != 0 ? 0 : kUnmutedVolume;
    saveVolume(volume);
    m_volume->setVolume(getVolumeSetting());
    updateVolumeButton();
}

void ZelmorClientMain::on_btn_shortcut_clicked()
{
    const ReceiverSession &s = m_machine->session();
    const QString shown = s.receiverName.isEmpty() ? s.receiverIp : s.receiverName;
    const bool ok = createQuickCastShortcut(s.receiverName, s.receiverIp, m_connectionPassword,
                                            m_command.commandMode, isExtendScreenEnabled());
    if (ok) {
        QLOG_INFO() << "createShortcutWithInfor success!";
        showMessage(QString(), tr("create %1 shortcut success").arg(shown));
    } else {
        QLOG_WARN() << "createShortcutWithInfor fairl!";
        showMessage(QString(), tr("create shortcut fail"));
    }
}
