// ZelmorClientMain: file exchange with the receiver. Files the receiver
// offers are downloaded once the user accepts; files picked here are served
// to the connected receiver and announced on its command port.
#include "mainwindow/ZelmorClientMain.h"

#include "app/QsLog.h"
#include "update/DownloadManager.h"
#include "fileexchange/FileExchange.h"
#include "fileexchange/FileOfferHandler.h"
#include "fileexchange/FileShareSession.h"
#include "mainwindow/LayoutStateMachine.h"
#include "widgets/DialogSaveFile.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

void ZelmorClientMain::initFileExchange()
{
    auto *downloads = new DownloadManager(this);
    m_offers = new FileOfferHandler(downloads, this);
    m_saveDialog = new DialogSaveFile(this);
    m_saveDialog->hide();
    m_offers->setShowOffer([this](const QString &fileName) {
        const ReceiverSession &s = m_machine->session();
        placeDialog(m_saveDialog);
        return m_saveDialog->showMessage(s.receiverName, fileName);
    });
    connect(m_saveDialog, &DialogSaveFile::offerAnswered, m_offers, &FileOfferHandler::answerOffer);
    connect(m_offers, &FileOfferHandler::replyShareFile, this, [this](int reply) {
        if (m_connection.messenger)
            m_connection.messenger->sendReplyShareFile(reply);
    });
    connect(m_offers, &FileOfferHandler::shareFileState, this, [this](int state) {
        if (m_connection.messenger)
            m_connection.messenger->sendShareFileState(state);
    });
    // The user hears where the accepted file went once it is whole.
    connect(m_offers, &FileOfferHandler::fileSaved, this, [this](const QString &path) {
        showMessage(QString(), tr("The file was saved to %1").arg(QDir::toNativeSeparators(path)));
    });
    m_fileShare = new FileShareSession(FileServer::kFirstPort, this);
    connect(m_fileShare, &FileShareSession::announceFailed, this,
            [](const QString &reason) { QLOG_WARN() << "ZelmorClientMain: the file was not announced:" << reason; });
}

// The permission to share was given: the file server runs from now on, the
// user picks the file (the picker does not block the window), then it is
// served and announced.
void ZelmorClientMain::doPlayFile()
{
    m_fileShare->server()->start();
    if (!m_openDialog) {
        m_openDialog = new QFileDialog(this, tr("openfile"),
                                       QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                                       FileExchange::openFileFilter());
        m_openDialog->setFileMode(QFileDialog::ExistingFile);
        m_openDialog->setAcceptMode(QFileDialog::AcceptOpen);
        connect(m_openDialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
            const QString ip = m_machine->session().receiverIp;
            if (path.isEmpty() || ip.isEmpty())
                return;
            QLOG_INFO() << "ZelmorClientMain: sharing a file with" << ip;
            m_fileShare->shareFile(ip, path);
        });
    }
    m_openDialog->open();
}

void ZelmorClientMain::receiveOfferedFile()
{
    m_offers->offer(m_machine->session().downloadUrl);
}

// At disconnect: a running download is reported as failed while the
// control channel is still there, and the shares of this receiver end.
void ZelmorClientMain::endFileExchange()
{
    if (m_offers)
        m_offers->cancelAll();
    if (m_saveDialog && m_saveDialog->isVisible())
        m_saveDialog->reject();
    if (m_fileShare)
        m_fileShare->endSession();
}

void ZelmorClientMain::on_btn_doc_clicked()
{
    emit signalNotifyStatus(LayoutStatus::STATUS_SHARE_FILE);
}
