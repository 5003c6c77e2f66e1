// A file the receiver offers (receiver command 15): shows the offer, answers
// the receiver once (1 accepted, 2 refused or timed out) and, when the user
// accepted, downloads the file and reports its outcome (1 saved, 0 failed).
// Offers whose URL is not http or https are refused without asking. A file
// accepted into the path of one still downloading replaces that download,
// which is reported failed (0).
//
// The owner shows the offer (the save-file dialog, not modal) and hands its
// answer to answerOffer(); the two report signals go to the messenger. The
// download manager is the handler's own: every transfer it runs is an
// accepted offer's.
// GUI thread only; nothing here waits.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class DownloadManager;

class FileOfferHandler : public QObject
{
    Q_OBJECT
public:
    // Answers of the offer and outcomes of its download, as the receiver reads them.
    enum OfferReply { OfferAccepted = 1, OfferRefused = 2 };
    enum DownloadState { DownloadFailed = 0, DownloadSaved = 1 };
    // The answer that accepts an offer (DialogSaveFile::Saved).
    static constexpr int kAnswerSaved = 1;

    // Shows the offer of a file name to the user and returns the offer's
    // number, later given back to answerOffer().
    using ShowOffer = std::function<int(const QString &fileName)>;

    explicit FileOfferHandler(DownloadManager *downloads, QObject *parent = nullptr);

    void setShowOffer(ShowOffer show) { m_show = std::move(show); }
    bool isDownloading() const;

    // The receiver's offer. False when nothing is shown: an empty URL (only
    // logged) or one that is not http/https (refused: replyShareFile(2)).
    bool offer(const QString &downloadUrl);
    // The user's answer to an offer shown earlier; unknown numbers are ignored.
    void answerOffer(int offer, int result, const QString &savePath);
    // At disconnect: forgets the open offers and pauses every running
    // download (its part file stays for a later offer of the same target),
    // each reported as DownloadFailed.
    void cancelAll();

signals:
    void replyShareFile(int reply);
    void shareFileState(int state);
    // A file arrived whole and has its final name (path).
    void fileSaved(const QString &path);

private:
    DownloadManager *m_downloads;
    ShowOffer m_show;
    QHash<int, QString> m_pending; // offer number -> URL as received
};
