// FFmpeg's log reaches the application log file through the one sink.
#include "app/QsLogDest.h"
#include "encoder/core/FFmpegLog.h"
#include "tests/support/TestHelpers.h"

#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

class tst_FFmpegLog : public QObject
{
    Q_OBJECT
private slots:
    void linesReachTheLogFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vexocast.txt"));
        QsLogging::DestinationPtr file = QsLogging::makeFileDestination(path, QsLogging::EnableLogRotation, 1 << 20, 2);
        // The dispatcher is one instance for the whole process, so the destination must be removed
        // again before the temporary folder is deleted.
        QsLogging::LogDispatcher::instance()->addDestination(file);
        // The dispatcher now lets everything through, so a missing debug line can only have been
        // held back on FFmpeg's side.
        QsLogging::LogDispatcher::instance()->setLevel(QsLogging::TraceLevel);
        ffmpeglog::routeToApplicationLog();
        av_log(nullptr, AV_LOG_ERROR, "decoder %s broke at %d\n", "h264", 3);
        // One line in pieces, as FFmpeg's option dumps write it.
        av_log(nullptr, AV_LOG_WARNING, "first half, ");
        av_log(nullptr, AV_LOG_WARNING, "second half\n");
        av_log(nullptr, AV_LOG_DEBUG, "per-frame chatter\n"); // below FFmpeg's level
        // Everything after "pin:" is masked, including the harmless words behind the number, as
        // the last check expects.
        av_log(nullptr, AV_LOG_INFO, "pin:4711 in a line\n");
        QsLogging::LogDispatcher::instance()->removeDestination(file);

        const QString text = QString::fromUtf8(testhelpers::readFile(path));
        // Lines end in CRLF; skipping empty parts drops the empty string after the last one.
        const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Five av_log calls give three lines: the two halves are joined and the debug message is
        // dropped.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("ERROR ")), qPrintable(text));
        QVERIFY2(lines.at(0).endsWith(QStringLiteral(" ffmpeg: decoder h264 broke at 3")), qPrintable(text));
        // Level names are padded to five characters, so WARN is followed by two blanks and ERROR
        // by one.
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("WARN  ")), qPrintable(text));
        QVERIFY2(lines.at(1).endsWith(QStringLiteral(" ffmpeg: first half, second half")), qPrintable(text));
        QVERIFY2(lines.at(2).endsWith(QStringLiteral(" ffmpeg: pin:***")), qPrintable(text));
    }

    // The two scales have different steps: FFmpeg's verbose already maps to debug here.
    void levels()
    {
        QCOMPARE(ffmpeglog::levelFor(AV_LOG_PANIC), QsLogging::FatalLevel);
        QCOMPARE(ffmpeglog::levelFor(AV_LOG_ERROR), QsLogging::ErrorLevel);
        QCOMPARE(ffmpeglog::levelFor(AV_LOG_WARNING), QsLogging::WarnLevel);
        QCOMPARE(ffmpeglog::levelFor(AV_LOG_INFO), QsLogging::InfoLevel);
        QCOMPARE(ffmpeglog::levelFor(AV_LOG_VERBOSE), QsLogging::DebugLevel);
        QCOMPARE(ffmpeglog::levelFor(AV_LOG_TRACE), QsLogging::TraceLevel);
    }
};

QTEST_GUILESS_MAIN(tst_FFmpegLog)
#include "tst_FFmpegLog.moc"
