// ZelmorClientMain: the software update, checked when the user asks for it
// from the about dialog. The update manager hides this window while it
// offers a version or downloads it, and ends the program through the exit
// path once the verified package is with the desktop's installer.
#include "mainwindow/ZelmorClientMain.h"

#include "app/QsLog.h"
#include "mainwindow/MainWindowDialogs.h"
#include "mainwindow/MainWindowTexts.h"
#include "update/UpdateManager.h"
#include "update/UpdateSettings.h"
#include "widgets/DialogAbout.h"

namespace {
// What this build tells the update service.
const QString kUpdateAppName = QStringLiteral("Zelmor");
const QString kUpdateVersionCode = QStringLiteral("439");
const QString kUpdateVersionName = QStringLiteral("7.5.228");
} // namespace

void ZelmorClientMain::initUpdate()
{
    // Parentless in spirit (this window is only the widget it hides and
    // shows); owned by the window so it goes with it.
    m_update = new UpdateManager(this);
    m_update->setParent(this);
    m_update->setQuit([this](int) { exitApp(); });
    connect(m_update, &UpdateManager::EventAlreadyNewestVersion, this, &ZelmorClientMain::alreadyNewestVerson);
    connect(m_update, &UpdateManager::signalNewVersion, this, &ZelmorClientMain::newVersionEvent);
    connect(m_update, &UpdateManager::sinnalNetworkError, this, &ZelmorClientMain::updaterNetworkErrorEvent);
}

// The about dialog's update button. Nothing at all while a command-line
// receiver is pending.
void ZelmorClientMain::checkUpdateEvent()
{
    if (m_command.hasCommand)
        return;
    m_dialogs->showLoading(false);
    m_update->requestUpdateCheck(updatesettings::updateAppKey(), kUpdateAppName, updatesettings::updateServiceUrl(),
                                 kUpdateVersionCode, kUpdateVersionName);
}

void ZelmorClientMain::alreadyNewestVerson()
{
    m_dialogs->closeLoading();
    showMessage(uiText(UiText::TitleZelmor), tr("The current version is the latest version"));
}

void ZelmorClientMain::newVersionEvent()
{
    if (m_aboutDialog)
        m_aboutDialog->hide();
    m_dialogs->closeLoading();
}

void ZelmorClientMain::updaterNetworkErrorEvent()
{
    m_dialogs->closeLoading();
    showMessage(uiText(UiText::TitleZelmor), tr("The current update is network error!"));
}
