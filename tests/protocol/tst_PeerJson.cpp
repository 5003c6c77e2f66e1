/*
 * Tests strict JSON reading: a text is refused if it is malformed, too deep or repeats a key
 * within one object, and a caller wanting an object gets nothing else. The first table feeds raw
 * bytes to the parser and checks that its result, error text and document agree. The last test
 * reads the program's sources and fails when a file outside a short list calls Qt's parser
 * directly, so new code cannot slip past these checks.
 */
#include "protocol/PeerJson.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

class tst_PeerJson : public QObject
{
    Q_OBJECT
private slots:
    // Keys are compared per object and after unescaping. The rows therefore vary the nesting, the
    // kind of value that precedes the repeated key, and the spelling of the key.
    void repeatedKeys_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain object") << QByteArray("{\"a\":1,\"b\":{\"a\":2},\"c\":[{\"a\":3},{\"a\":4}]}") << true;
        QTest::newRow("indented line") << QByteArray("{    \"heartbeat\": 0,    \"replyHeartbeat\": \"N\"}") << true;
        QTest::newRow("scalar repeated") << QByteArray("{\"a\":1,\"a\":2}") << false;
        QTest::newRow("after object value") << QByteArray("{\"a\":{\"b\":1},\"a\":1}") << false;
        QTest::newRow("after array value") << QByteArray("{\"a\":[1,2],\"a\":[3]}") << false;
        QTest::newRow("nested object") << QByteArray("{\"x\":{\"k\":[],\"k\":1}}") << false;
        QTest::newRow("object in array") << QByteArray("[1,{\"k\":{},\"k\":{}}]") << false;
        QTest::newRow("escaped the same") << QByteArray("{\"a\":[0],\"\\u0061\":1}") << false;
        QTest::newRow("escaped letter the same") << QByteArray("{\"\xc3\xa9\":[0],\"\\u00e9\":1}") << false;
        QTest::newRow("escaped quote in key") << QByteArray("{\"a\\\"b\":1,\"a\\u0022b\":2}") << false;
        QTest::newRow("value equal to key") << QByteArray("{\"a\":\"a\",\"b\":\"a\"}") << true;
        // The first value is the text },{"a": and must be skipped as a string. Counting its braces
        // or its quoted a as structure would report a repeat that is not there.
        QTest::newRow("braces and commas in strings") << QByteArray("{\"a\":\"},{\\\"a\\\":\",\"b\":\"[,\"}") << true;
        QTest::newRow("same key in sibling objects") << QByteArray("[{\"a\":1},{\"a\":1}]") << true;
        QTest::newRow("case differs") << QByteArray("{\"a\":1,\"A\":1}") << true;
        // Keys as Qt stores them: an unpaired surrogate escape becomes
        // U+FFFD, a written byte-order mark stays, a pair is one letter.
        QTest::newRow("unpaired surrogate and U+FFFD")
            << QByteArray("{\"\\ud800\":[0],\"\xef\xbf\xbd\":0}") << false;
        QTest::newRow("unpaired low surrogate after a letter")
            << QByteArray("{\"x\\udc00\":[0],\"x\xef\xbf\xbd\":0}") << false;
        // A C++ hex escape runs on as long as hex digits follow. The x after \xbf ends it, whereas
        // a letter from a to f in that place would be drawn into the escape.
        QTest::newRow("written and escaped byte-order mark")
            << QByteArray("{\"\xef\xbb\xbfx\":[0],\"\\ufeffx\":0}") << false;
        QTest::newRow("byte-order mark after an escape")
            << QByteArray("{\"\\u0061\xef\xbb\xbf\":[0],\"a\\ufeff\":0}") << false;
        QTest::newRow("surrogate pair escaped and written")
            << QByteArray("{\"\\ud83d\\ude00\":[0],\"\xf0\x9f\x98\x80\":0}") << false;
        // The full pair decodes to one character and the lone half to U+FFFD, so these keys differ
        // and the text is accepted.
        QTest::newRow("surrogate pair and a lone half") << QByteArray("{\"\\ud83d\\ude00\":[0],\"\\ud83d\":0}") << true;
        // The brackets balance and no key occurs, so depth alone must cause the refusal, as an
        // ordinary error and not a stack overflow.
        QTest::newRow("deep nesting") << QByteArray(2000, '[') + QByteArray(2000, ']') << false;
    }
    void repeatedKeys()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        QJsonDocument document;
        QString error;
        // The three results have to move together: acceptance means no error text and a document,
        // refusal means an error text and a null document.
        QCOMPARE(PeerJson::parse(text, &document, &error), accepted);
        QCOMPARE(error.isEmpty(), accepted);
        QCOMPARE(document.isNull(), !accepted);
    }

    void objectsOnly()
    {
        QJsonObject object;
        QString error;
        QVERIFY(PeerJson::parseObject("{\"command\": 768}", &object, &error));
        QCOMPARE(object.value("command").toInt(), 768);
        QVERIFY(!PeerJson::parseObject("[1]", &object, &error));
        // The object still held command from the first call, so this shows that a refused text
        // clears the output and leaves no stale values behind.
        QVERIFY(object.isEmpty());
        QVERIFY(!PeerJson::parseObject("{\"a\":", &object, &error));
        QVERIFY(error.contains("offset"));
        // The error argument may be left out, and an empty text is refused like other malformed
        // input.
        QVERIFY(!PeerJson::parseObject("", &object));
    }

    // Every JSON the program reads from outside (receivers, servers, local
    // programs) goes through PeerJson: a call of Qt's parser anywhere else
    // in the program's sources must be on this list, with its reason.
    void outsideJsonGoesThroughPeerJson()
    {
        const QHash<QString, QString> allowed{
            {QStringLiteral("protocol/PeerJson.cpp"), QStringLiteral("the guarded way in itself")},
            {QStringLiteral("widgets/QuickCastShortcut.cpp"),
             QStringLiteral("the program's own password file, written by it with mode 0600")},
        };
        const QDir root(QStringLiteral(CLIENT_SOURCE_DIR));
        // Guards against a wrong source folder, where the scan would find no callers and pass
        // without having looked at anything.
        QVERIFY(root.exists(QStringLiteral("protocol/PeerJson.cpp")));
        // The word boundary and the bracket keep longer names such as fromJsonValue( from
        // matching. The search is plain text, so a mention in a comment with a bracket after it
        // counts as a call too.
        static const QRegularExpression call(QStringLiteral("\\bfromJson\\s*\\("));
        QStringList callers;
        QDirIterator it(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.c")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = root.relativeFilePath(it.next());
            // Tests and benchmarks read what the program itself wrote; build
            // trees hold generated code only.
            const QString top = path.section(QLatin1Char('/'), 0, 0);
            // For a file directly in the root, the first path section is the file name itself.
            // Requiring a slash keeps a root file whose name starts with build in the scan.
            if (path.contains(QLatin1Char('/'))
                && (top == QLatin1String("tests") || top == QLatin1String("bench")
                    || top.startsWith(QLatin1String("build"))))
                continue;
            QFile file(it.filePath());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            if (QString::fromUtf8(file.readAll()).contains(call))
                callers << path;
        }
        callers.sort();
        // The guarded parser must itself turn up among the callers, which proves that the pattern
        // and the folder walk still work.
        QVERIFY2(callers.contains(QStringLiteral("protocol/PeerJson.cpp")), qPrintable(callers.join(QLatin1Char(' '))));
        for (const QString &path : qAsConst(callers))
            QVERIFY2(allowed.contains(path), qPrintable(path + QStringLiteral(" parses JSON around PeerJson")));
    }
};

QTEST_GUILESS_MAIN(tst_PeerJson)
#include "tst_PeerJson.moc"
