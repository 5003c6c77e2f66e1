/*
 * Sends log records and Qt messages through the process-wide dispatcher and checks the lines that
 * reach a destination: their format, level filter, masked secrets and file rotation. Around each
 * test init() adds a destination that appends every line to g_lines, and cleanup() takes it out
 * again, so tests that log through the dispatcher read their result there. Tests of the file and
 * standard error destinations make their own and mostly write to them directly, past the
 * dispatcher's filter. The masking helpers are called as plain functions, with tables of input and
 * expected output.
 */
#include "app/QsLog.h"
#include "app/QsLogDest.h"
#include "app/QsLogDestFile.h"

#include <unistd.h>

#include "tests/support/TestHelpers.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <functional>

using namespace QsLogging;

namespace {
// The category's name has to show up in the log line, ahead of the message.
Q_LOGGING_CATEGORY(lcSinkTest, "client.sinktest")

QStringList g_lines;
void collect(const QString &line, LogLevel) { g_lines << line; }

// What the process writes to standard error while work runs.
QByteArray writtenToStderr(const std::function<void()> &work)
{
    // The descriptor itself is redirected, so output is caught whether it is written through stdio
    // or straight to descriptor 2.
    QTemporaryFile capture;
    // Returned as text so that the caller's comparison fails; an empty result would pass where no
    // output is expected.
    if (!capture.open())
        return "no capture file";
    // Text buffered before the switch belongs to the real standard error. The flush after work()
    // likewise gets its output into the file before the descriptor is switched back.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);
    work();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // The duplicated descriptor shares its file position with capture, which therefore stands at
    // the end of what was written.
    capture.seek(0);
    return capture.readAll();
}

// A strategy whose renames fail, as on a file another program holds open.
class StuckRotation : public SizeRotationStrategy
{
public:
    // Counts attempts, so a test can tell whether a rotation was tried again.
    int renames = 0;
protected:
    bool renameFile(const QString &, const QString &) override { ++renames; return false; }
};
} // namespace

class tst_QsLog : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test and every data row. The level is set each time because levelFilter()
    // leaves the dispatcher at WarnLevel.
    void init()
    {
        g_lines.clear();
        LogDispatcher::instance()->addDestination(m_collector);
        LogDispatcher::instance()->setLevel(TraceLevel);
    }
    // QtTest calls this after a failed test as well, so the collector is never registered twice.
    void cleanup() { LogDispatcher::instance()->removeDestination(m_collector); }

    // The toolkit's messages reach the log file with their category; the
    // secrets in any line are masked before the line is written.
    void oneSinkForQtMessages()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vexocast.txt"));
        // A maximum of 1 MiB keeps rotation out of this test.
        DestinationPtr file = makeFileDestination(path, EnableLogRotation, 1 << 20, 2);
        LogDispatcher::instance()->addDestination(file);
        const QtMessageHandler previous = routeQtMessages();
        qCWarning(lcSinkTest) << "route" << 5065 << "not found";
        qInfo("plain %d", 7);
        qCDebug(lcSinkTest, "reply %s", "{\"pin\": 4711, \"name\": \"room\"}");
        // A streamed QString is quoted and its line ends escaped, so the masking has to recognise
        // the password between the characters \r\n, not between real line breaks.
        QLOG_INFO() << "ReceiverCommandPort" << QStringLiteral("CHECKPASSWORD\r\nsesame\r\n\r\n");
        // The handler and the destination are put back before the first check, because a failed
        // check returns from the test at once.
        qInstallMessageHandler(previous);
        LogDispatcher::instance()->removeDestination(file);

        // WARN is padded to five characters and followed by a blank, hence two blanks. The two \S+
        // are date and time, and the \r before $ is the first half of the CR LF line end.
        const QString text = QString::fromUtf8(testhelpers::readFile(path));
        QVERIFY2(QRegularExpression(QStringLiteral("^WARN  \\S+ \\S+ client.sinktest: route 5065 not found\r$"),
                                    QRegularExpression::MultilineOption).match(text).hasMatch(), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("INFO  ")) && text.contains(QStringLiteral(" plain 7\r\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("client.sinktest: reply {\"pin\": ***, \"name\": \"room\"}")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("4711")) && !text.contains(QStringLiteral("sesame")), qPrintable(text));
    }

    // Each row is a whole log line and what must be left of it. A rule has to find where the
    // secret ends, which depends on the form it comes in, and must leave the rest of the line as
    // it was.
    void redactSecrets_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("logged");
        QTest::newRow("pin argument") << "INFO  t  i:: 2  arg:: \"pin:my secret\" "
                                      << "INFO  t  i:: 2  arg:: \"pin:***\" ";
        // With no closing quote nothing marks the end of the pin, so the rest of the line goes
        // too, "now" included.
        QTest::newRow("pin in a plain message") << "DEBUG t start pin:1.2.3.4 now" << "DEBUG t start pin:***";
        // Masking a line twice must change nothing more: the && after the stars still ends the
        // value.
        QTest::newRow("masked pin stays") << "DEBUG t \"startArg&&pin:***&&shortcut\" "
                                          << "DEBUG t \"startArg&&pin:***&&shortcut\" ";
        // A doubled colon is a log label, not a pin with its value.
        QTest::newRow("pin label stays") << "INFO  t pin:: \"set\" " << "INFO  t pin:: \"set\" ";
        // The escaped quote inside the value does not end it; stopping there would leave the b
        // readable.
        QTest::newRow("json password") << "DEBUG t {\"password\": \"a\\\"b\", \"n\": 1}"
                                       << "DEBUG t {\"password\": \"***\", \"n\": 1}";
        // The same JSON after QDebug has quoted it: every quote and backslash is escaped once
        // more, so the value ends at \" and the inner quote reads \\\".
        QTest::newRow("json in a quoted item")
            << "DEBUG t \"{\\\"pwd\\\": \\\"x\\\\\\\"y\\\", \\\"ip\\\": 1}\" "
            << "DEBUG t \"{\\\"pwd\\\": \\\"***\\\", \\\"ip\\\": 1}\" ";
        QTest::newRow("json number") << "DEBUG t {\"tv_pin_code\":123456}" << "DEBUG t {\"tv_pin_code\":***}";
        QTest::newRow("form field") << "DEBUG t body tv_pin_code=123456&x=1" << "DEBUG t body tv_pin_code=***&x=1";
        QTest::newRow("password check") << "DEBUG t \"CHECKPASSWORD\\r\\nsesame\\r\\n\" "
                                        << "DEBUG t \"CHECKPASSWORD\\r\\n***\\r\\n\" ";
        QTest::newRow("no secret") << "INFO  t spinner token-less" << "INFO  t spinner token-less";
        // Letter cases the rules match, each also past the quick look for
        // the key words ahead of them.
        QTest::newRow("capitals") << "DEBUG t {\"PASSWORD\": \"x\"} PIN:42"
                                  << "DEBUG t {\"PASSWORD\": \"***\"} PIN:***";
        QTest::newRow("mixed case") << "DEBUG t TV_Pin_Code=77&Token=ab" << "DEBUG t TV_Pin_Code=***&Token=***";
        // Unicode case folding takes U+017F for s and U+212A for k, so a case-blind rule matches
        // these spellings and a plain ASCII search for the key words would miss them.
        QTest::newRow("long s for s") << "DEBUG t {\"pa\u017Fsword\": \"x\", \"\u017Fecret\": 4}"
                                      << "DEBUG t {\"pa\u017Fsword\": \"***\", \"\u017Fecret\": ***}";
        QTest::newRow("Kelvin sign for k") << "DEBUG t to\u212Aen=abc&x=1" << "DEBUG t to\u212Aen=***&x=1";
        // A key word with nothing after it has no value to mask, and the search must cope with the
        // line ending there.
        QTest::newRow("word at the end") << "DEBUG t pwd" << "DEBUG t pwd";
        QTest::newRow("words cut") << "DEBUG t pa ss p-in to ken secre" << "DEBUG t pa ss p-in to ken secre";
        QTest::newRow("empty") << "" << "";
    }
    void redactSecrets()
    {
        QFETCH(QString, line);
        QFETCH(QString, logged);
        QCOMPARE(QsLogging::redactSecrets(line), logged);
    }

    // Standard error (a desktop session's journal) gets WARN and above
    // unless VEXOCAST_LOG_STDERR names another level.
    void stderrLevel_data()
    {
        QTest::addColumn<QByteArray>("asked"); // null: unset
        QTest::addColumn<QString>("written");
        QTest::newRow("unset") << QByteArray() << "WARN ERROR FATAL";
        QTest::newRow("trace: every line") << QByteArray("trace") << "TRACE DEBUG INFO WARN ERROR FATAL";
        QTest::newRow("any case") << QByteArray(" Debug ") << "DEBUG INFO WARN ERROR FATAL";
        QTest::newRow("info") << QByteArray("INFO") << "INFO WARN ERROR FATAL";
        QTest::newRow("error") << QByteArray("error") << "ERROR FATAL";
        QTest::newRow("off") << QByteArray("off") << "";
        QTest::newRow("unknown: the default") << QByteArray("verbose") << "WARN ERROR FATAL";
        QTest::newRow("empty: the default") << QByteArray("") << "WARN ERROR FATAL";
    }
    void stderrLevel()
    {
        QFETCH(QByteArray, asked);
        QFETCH(QString, written);
        const char *variable = "VEXOCAST_LOG_STDERR";
        const QByteArray before = qgetenv(variable);
        // Tells an unset variable from an empty one, so that the restore keeps the difference.
        const bool wasSet = qEnvironmentVariableIsSet(variable);
        if (asked.isNull())
            qunsetenv(variable);
        else
            qputenv(variable, asked);
        // The variable is restored before anything is written, so the expected output depends on
        // the level being read when the destination is made.
        const DestinationPtr console = makeDebugOutputDestination();
        if (wasSet)
            qputenv(variable, before);
        else
            qunsetenv(variable);
        const QByteArray out = writtenToStderr([&] {
            // Writes one line for each level from TRACE to FATAL; the threshold tested is the
            // destination's own.
            for (int level = TraceLevel; level <= FatalLevel; ++level)
                console->write(levelName(level) + QStringLiteral(" line"), LogLevel(level));
        });
        QStringList names;
        for (const QByteArray &line : out.split('\n')) {
            // Level names are padded to five characters: "INFO  line" gives "INFO " and, trimmed,
            // "INFO". The empty piece after the last line end is passed over.
            if (!line.isEmpty())
                names << QString::fromLatin1(line.left(5)).trimmed();
        }
        QCOMPARE(names.join(QLatin1Char(' ')), written);
    }

    // The quick look ahead of the rules finds every key word wherever the
    // rules' case-blind match finds it: each letter of each word replaced
    // by every UTF-16 unit in turn.
    void quickLookMatchesTheRules()
    {
        // The yardstick: a case-blind expression that mayHoldSecret() must agree with on every
        // line built below.
        const QRegularExpression words(QStringLiteral("pin|pass|pwd|token|secret"),
                                       QRegularExpression::CaseInsensitiveOption);
        int found = 0;
        for (const char *word : {"pin", "pass", "pwd", "token", "secret"}) {
            // The words have 21 letters in all, each tried with 63,487 units: about 1.3 million
            // lines.
            for (int at = 0; word[at]; ++at) {
                for (int unit = 1; unit <= 0xffff; ++unit) {
                    // Half of a surrogate pair is not valid UTF-16 on its own, so the expression
                    // cannot be asked about it.
                    if (unit >= 0xd800 && unit < 0xe000)
                        continue;
                    QString line = QStringLiteral("x ") + QLatin1String(word) + QStringLiteral(" y");
                    // The 2 skips the leading "x ".
                    line[2 + at] = QChar(ushort(unit));
                    const bool rules = line.contains(words);
                    found += rules;
                    // Both directions count: a miss would let a secret through unmasked, a false
                    // hit would run the rules for nothing.
                    if (mayHoldSecret(line) != rules)
                        QFAIL(qPrintable(QStringLiteral("%1 with U+%2 at %3").arg(QLatin1String(word)).arg(unit, 4, 16, QLatin1Char('0')).arg(at)));
                }
            }
        }
        // Had the expression matched nothing, agreement would prove nothing.
        QVERIFY(found > 0);
    }

    // Outside text in a log line: its first 200 characters and its length;
    // a secret is masked before the cut, so a cut through one shows no part.
    void excerpt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("short") << QByteArray("a\"b") << "\"a\\\"b\" (3 bytes) ";
        QTest::newRow("empty") << QByteArray() << "\"\" (0 bytes) ";
        // The cut counts characters and the length counts bytes; the note on the cut appears only
        // when text was left out.
        QTest::newRow("long") << QByteArray(300, 'x')
                              << "\"" + QString(200, 'x') + "\" (300 bytes, the first 200 characters shown) ";
        QTest::newRow("UTF-8 counts bytes") << QByteArray("\xc3\xa9") << "\"\u00E9\" (2 bytes) ";
        // The length is given because a plain literal would end at the NUL.
        QTest::newRow("NUL escaped") << QByteArray("a\0b", 3) << "\"a\\u0000b\" (3 bytes) ";
        // The value starts at character 193, so cutting first would show seven letters of it.
        // Masked first, the text is 198 characters long and needs no cut, while the size stays
        // that of the input: 180 + 13 + 100 + 2 = 295.
        QTest::newRow("JSON password across the cut")
            << QByteArray(180, '-') + "{\"password\":\"" + QByteArray(100, 'S') + "\"}"
            << "\"" + QString(180, '-') + "{\\\"password\\\":\\\"***\\\"}\" (295 bytes) ";
        // The pin starts at character 189; masked, the text is 192 characters long, under the
        // limit of 200.
        QTest::newRow("pin across the cut")
            << QByteArray(185, '-') + "pin:" + QByteArray(100, 'S') << "\"" + QString(185, '-') + "pin:***\" (289 bytes) ";
    }
    void excerpt()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, logged);
        QString line;
        // The temporary QDebug is finished at the end of the statement, so line is complete for
        // the comparison. The blank it puts after each item is part of the expected text.
        QDebug(&line) << Excerpt(text);
        QCOMPARE(line, logged);
    }

    // Names are padded to five characters so that the timestamps line up. A number that is no
    // level is logged as INFO.
    void lineFormat_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("name");
        QTest::newRow("trace") << 0 << "TRACE";
        QTest::newRow("debug") << 1 << "DEBUG";
        QTest::newRow("info") << 2 << "INFO ";
        QTest::newRow("warn") << 3 << "WARN ";
        QTest::newRow("error") << 4 << "ERROR";
        QTest::newRow("fatal") << 5 << "FATAL";
        QTest::newRow("unknown") << 9 << "INFO ";
    }
    void lineFormat()
    {
        QFETCH(int, level);
        QFETCH(QString, name);
        { LogRecord(level).stream() << "ip::" << QStringLiteral("192.168.1.20") << 7; }
        // The record hands its line to the dispatcher when it is destroyed, which is why it lives
        // in a block of its own.
        QCOMPARE(g_lines.size(), 1);
        const QRegularExpression re(QStringLiteral(
            "^(.{5}) (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}) (.*)$"));
        const auto m = re.match(g_lines.first());
        QVERIFY2(m.hasMatch(), qPrintable(g_lines.first()));
        QCOMPARE(m.captured(1), name);
        // The timestamp is local time; five seconds leave room for a slow machine.
        QVERIFY(qAbs(QDateTime::fromString(m.captured(2), "yyyy-MM-dd hh:mm:ss.zzz")
                         .msecsTo(QDateTime::currentDateTime())) < 5000);
        // Literals are streamed bare and a QString in quotes, with a blank after each item, the
        // last one included.
        QCOMPARE(m.captured(3), QStringLiteral("ip:: \"192.168.1.20\" 7 "));
    }

    void emptyRecordAndQuoting()
    {
        { LogRecord(DebugLevel).stream(); }
        { LogRecord(DebugLevel).stream() << QStringLiteral("say \"hi\""); }
        QCOMPARE(g_lines.size(), 2);
        QVERIFY(g_lines[0].endsWith(QLatin1Char(' ')));
        // An empty record is the bare prefix: level name 5, blank 1, timestamp 23, blank 1, so 30
        // characters.
        QCOMPARE(g_lines[0].size(), 5 + 1 + 23 + 1);
        QVERIFY(g_lines[1].endsWith(QStringLiteral("\"say \\\"hi\\\"\" ")));
    }

    void levelFilter()
    {
        // OffLevel lies above FATAL, so even a fatal record is dropped.
        LogDispatcher::instance()->setLevel(OffLevel);
        QLOG_FATAL() << "never";
        LogDispatcher::instance()->setLevel(WarnLevel);
        QLOG_INFO() << "no";
        QLOG_WARN() << "yes";
        QLOG_ERROR() << "yes";
        // Only WARN and ERROR came through: the set level itself passes, and what lies below it
        // does not.
        QCOMPARE(g_lines.size(), 2);
    }

    void debugLogFormatsAndCuts()
    {
        debugLog("a=%d b=%s", 5, "x");
        QVERIFY(g_lines.last().endsWith(QStringLiteral("debug: a=5 b=x ")));
        const QByteArray longText(5000, 'z');
        debugLog("%s", longText.constData());
        const QString line = g_lines.last();
        const int start = line.indexOf(QStringLiteral("debug: ")) + 7;
        // What follows "debug: ", less the blank at the end of the line: 4094 of the 5000
        // characters are kept.
        QCOMPARE(line.size() - start - 1, 4094);
    }

    void levelFromLine()
    {
        bool ok = false;
        // Names are matched in capitals only. Without a match the result is OffLevel and ok is set
        // to false, which the second call shows by clearing the true left from the first.
        QCOMPARE(LogDispatcher::levelFromLine(QStringLiteral("WARN  x"), &ok), int(WarnLevel));
        QVERIFY(ok);
        QCOMPARE(LogDispatcher::levelFromLine(QStringLiteral("info x"), &ok), int(OffLevel));
        QVERIFY(!ok);
    }

    // The file gets CR LF line ends, continues an existing file, and rotates
    // when the counted UTF-8 bytes pass the maximum, before writing that line.
    void fileRotation()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("vexocast.txt");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("0123456789"); // 10 bytes of earlier content count from the start
        }
        // Only the text counts towards the maximum, not the line ends: 10 + 10 + 10 makes 30,
        // while the file on disk holds 34 bytes.
        const qint64 max = 30;
        const int old = 2;
        DestinationPtr d = makeFileDestination(path, EnableLogRotation, max, old);
        d->write(QStringLiteral("aaaaaaaaaa"), InfoLevel);   // 20: no rotation
        d->write(QStringLiteral("bbbbbbbbbb"), InfoLevel);   // 30: exactly the maximum
        QVERIFY(!QFile::exists(path + ".1"));
        QCOMPARE(testhelpers::readFile(path), QByteArray("0123456789aaaaaaaaaa\r\nbbbbbbbbbb\r\n"));
        d->write(QStringLiteral("c"), InfoLevel);            // 31: rotates first
        QCOMPARE(testhelpers::readFile(path + ".1"), QByteArray("0123456789aaaaaaaaaa\r\nbbbbbbbbbb\r\n"));
        QCOMPARE(testhelpers::readFile(path), QByteArray("c\r\n"));
        // The fresh file counts from 0; 'c' is not counted.
        d->write(QString(30, QLatin1Char('d')), InfoLevel);
        // 30 counted bytes only reach the maximum, so there has been one rotation so far.
        QVERIFY(!QFile::exists(path + ".2"));
        d->write(QStringLiteral("é"), InfoLevel);            // two UTF-8 bytes: 32
        // The second rotation moves .1 to .2 before the current file becomes .1; the other way
        // round the older log would be overwritten.
        QCOMPARE(testhelpers::readFile(path + ".2"), QByteArray("0123456789aaaaaaaaaa\r\nbbbbbbbbbb\r\n"));
        QCOMPARE(testhelpers::readFile(path + ".1"), QByteArray("c\r\n") + QByteArray(30, 'd') + "\r\n");
        QCOMPARE(testhelpers::readFile(path), QByteArray("\xC3\xA9\r\n"));
        // A third rotation drops the oldest file: at most two remain.
        d->write(QString(31, QLatin1Char('e')), InfoLevel);
        // The 31 bytes before this did the rotating and, as the first line of a fresh file, are
        // not counted. This line therefore joins them without a fourth rotation, which would have
        // moved the two-byte line into .2.
        d->write(QStringLiteral("f"), InfoLevel);
        QVERIFY(!QFile::exists(path + ".3"));
        QCOMPARE(testhelpers::readFile(path + ".2"), QByteArray("c\r\n") + QByteArray(30, 'd') + "\r\n");
        // The current file was created by a rotation, so the restricted permissions have to be set
        // for new files too, not just at the first opening.
        QCOMPARE(QFile(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void rotationEdgeCases()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("log.txt");
        // A gap: file 1 missing, file 2 present; nothing shifts and file 2 stays.
        QFile stale(path + ".2");
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
        stale.close();
        DestinationPtr d = makeFileDestination(path, EnableLogRotation, 5, 2);
        // Six bytes pass the maximum of 5 although nothing has been written yet, so the empty file
        // itself becomes .1.
        d->write(QStringLiteral("123456"), InfoLevel);
        QCOMPARE(testhelpers::readFile(path + ".1"), QByteArray());
        // An empty result alone would not tell an empty file from a missing one.
        QVERIFY(QFile::exists(path + ".1"));
        QCOMPARE(testhelpers::readFile(path + ".2"), QByteArray("stale"));

        // No old files: the log is deleted and started afresh.
        const QString zeroPath = dir.filePath("zero.txt");
        DestinationPtr z = makeFileDestination(zeroPath, EnableLogRotation, 5, 0);
        // Exactly the maximum, so it stays; the next byte makes 6 and triggers the deletion.
        z->write(QStringLiteral("12345"), InfoLevel);
        z->write(QStringLiteral("6"), InfoLevel);
        QCOMPARE(testhelpers::readFile(zeroPath), QByteArray("6\r\n"));
        QVERIFY(!QFile::exists(zeroPath + ".1"));

        // The limit is a real object (qMin takes it by reference); without
        // its definition some compilers' builds fail to link.
        const int *volatile limit = &SizeRotationStrategy::kMaxBackups;
        QCOMPARE(*limit, 10);
        SizeRotationStrategy many;
        many.setOldFileCount(12);
        // (a count of 12 keeps ten files; checked through rotation below)
        const QString manyPath = dir.filePath("many.txt");
        // Each line has at least three bytes, over the maximum of 1, so all 14 writes rotate. That
        // is enough to fill .11 and .12 if the count of 12 were taken as given.
        DestinationPtr m = makeFileDestination(manyPath, EnableLogRotation, 1, 12);
        for (int i = 0; i < 14; ++i)
            m->write(QStringLiteral("xx%1").arg(i), InfoLevel);
        QVERIFY(QFile::exists(manyPath + ".10"));
        QVERIFY(!QFile::exists(manyPath + ".11"));

        // Without rotation the file is truncated at every opening.
        const QString plain = dir.filePath("plain.txt");
        { DestinationPtr p = makeFileDestination(plain, DisableLogRotation, 0, 0); p->write("one", InfoLevel); }
        { DestinationPtr p = makeFileDestination(plain, DisableLogRotation, 0, 0); p->write("two", InfoLevel); }
        // Each block releases its destination before the next one opens the file, so only the
        // second opening's line is left.
        QCOMPARE(testhelpers::readFile(plain), QByteArray("two\r\n"));
    }

    // A rotation whose rename fails is not retried on every following line.
    void failedRotationDoesNotRetryEveryLine()
    {
        QTemporaryDir dir;
        auto stuck = QSharedPointer<StuckRotation>::create();
        stuck->setMaxSize(10);
        stuck->setOldFileCount(2);
        // The strategy is shared with the destination, so its counter can be read while the
        // destination is in use.
        FileDestination d(dir.filePath("stuck.txt"), stuck);
        // 11 bytes pass the maximum of 10, so this line makes the first rotation attempt.
        d.write(QString(11, QLatin1Char('a')), InfoLevel);
        const int afterFirst = stuck->renames;
        // Without an attempt here the comparison after the loop would hold for the wrong reason.
        QVERIFY(afterFirst > 0);
        for (int i = 0; i < 5; ++i)
            d.write(QStringLiteral("b"), InfoLevel);
        QCOMPARE(stuck->renames, afterFirst);
        // No line is lost when rotation fails: the file goes on growing past its maximum.
        QCOMPARE(testhelpers::readFile(dir.filePath("stuck.txt")), QByteArray(11, 'a') + "\r\nb\r\nb\r\nb\r\nb\r\nb\r\n");
    }

private:
    // One object for the whole run, so cleanup() removes the very destination that init() added.
    DestinationPtr m_collector = makeFunctorDestination(&collect);
};

// Uses a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(tst_QsLog)
#include "tst_QsLog.moc"
