// The crash report: built from the crash handler's dump with the frames
// resolved, written into the crash log in place of the handler's raw copy, and
// posted to the report endpoint. Runs in the step after a crash (see
// CrashHandler.h), never inside the signal handler.
#pragma once

#include "app/CrashExceptionTexts.h"
#include "app/CrashStackFrame.h"
#include "platform/CrashDump.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVector>

class QNetworkAccessManager;
class QNetworkReply;

class CrashInfor : public QObject
{
    Q_OBJECT
public:
    // The report endpoint: an HTTP(S) address from the settings, path
    // "/log.php". An invalid or empty address turns the upload off.
    explicit CrashInfor(const QUrl &postUrl, QObject *parent = nullptr);
    ~CrashInfor() override;

    // The endpoint read from the setting "crash/ReportServer" of the data
    // folder's "vexocast.ini" ("host[:port]" or "http(s)://host[:port]"),
    // with the path "/log.php". Empty when unset or not a usable address:
    // there is no default server.
    static QUrl postUrlFromSettings(const QString &dataFolder);

    void setUploadWaitMs(int ms) { m_uploadWaitMs = ms; }
    // Identity fields of the upload (defaults: this PC's first network
    // interface's MAC address and IPv4 address).
    void setIdentity(const QString &macAddress, const QString &ipAddress);

    // Builds the report, writes the crash log, posts the report and waits for
    // the answer, at most the upload wait.
    void writeCrashReport(const platform::CrashDump &dump);

    static CrashExceptionTexts formatExceptionTexts(const platform::CrashDump &dump);
    static QVector<CrashStackFrame> walkStack(const platform::CrashDump &dump);
    // The report's text: head lines, "CallStack:" and at most 100 frame
    // lines, each line ended by "\r\n".
    static QString buildReportText(const CrashExceptionTexts &texts, const QVector<CrashStackFrame> &frames);
    // The form body of an upload: the six fields in their order, each value
    // percent-encoded as a form decoder expects ('+' included).
    static QByteArray buildUploadBody(const QString &macAddress, const QString &ipAddress,
                                      const QString &deviceName, const QString &logCode,
                                      const QString &logMessage);

    // Starts the upload and returns at once.
    void postCrashMessage(const QString &logCode, const QString &logMessage);
    // Waits for the answer of the last upload, at most the upload wait.
    void waitForUpload();

    // Whether the endpoint answered a JSON object with "status" "OK".
    bool uploadAccepted() const { return m_uploadAccepted; }
    bool uploadFinished() const { return m_uploadFinished; }

    static constexpr int kMaxFrameLines = 100;
    static constexpr int kDefaultUploadWaitMs = 2000;

public slots:
    void sendCrashMessage_Finish(QNetworkReply *reply);

signals:
    void uploadDone();

private:
    bool writeCrashLog(const platform::CrashDump &dump, const QString &report);

    QUrl postUrl;
    QNetworkReply *reportReply = nullptr;
    QNetworkAccessManager *reportManager = nullptr;
    QString m_macAddress;
    QString m_ipAddress;
    int m_uploadWaitMs = kDefaultUploadWaitMs;
    bool m_uploadFinished = false;
    bool m_uploadAccepted = false;
};
