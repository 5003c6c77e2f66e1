#include "protocol/ReceiverPorts.h"
#include "tests/support/FakeWholeReceiver.h"
#include "tests/support/TestHelpers.h"

#include <QProcess>
#include <QtTest>

// The real program started as "vexocastClient 127.0.0.1 sharescreen
// pin:<password>" against a receiver that asks for a password: the
// command's password is checked at once; the right one connects, a wrong
// one does not. The password never reaches the log.
class tst_PinEndToEnd : public QObject
{
    Q_OBJECT
private:
    static constexpr quint16 kCommandPort = ReceiverPorts::kCommand;
    // The usual receiver, and bit 6: it asks for a password.
    static constexpr const char *kMask = "0x11100340";
    static constexpr const char *kPassword = "73914682";

    FakeWholeReceiver m_receiver;
    QProcess m_client;

    static QByteArray log() { return testhelpers::clientLog(); }

    int checks() const
    {
        return const_cast<FakeWholeReceiver &>(m_receiver).commandPort()->commands().count(
            QStringLiteral("CHECKPASSWORD"));
    }

private slots:
    void initTestCase()
    {
        PREPARE_CLIENT_TEST(true);
        QVERIFY(m_receiver.start(kCommandPort, 0));
        m_receiver.commandPort()->setPasswordConfigReply("password:1");
        m_receiver.commandPort()->setAcceptedCode(QString::fromLatin1(kPassword));
        m_receiver.commandPort()->setServerInfo(
            FakeCommandPort::serverInfoJson(QStringLiteral("Room 1"), QString::fromLatin1(kMask)));
    }

    void commandPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("connects");
        QTest::newRow("right") << QString::fromLatin1(kPassword) << true;
        QTest::newRow("wrong") << QStringLiteral("11111111") << false;
    }

    void commandPassword()
    {
        QFETCH(QString, password);
        QFETCH(bool, connects);
        const int connectedBefore = log().count("  state: 3 \r\n");
        const int checksBefore = checks();
        QVERIFY(testhelpers::startClient(m_client, {QStringLiteral("127.0.0.1"), QStringLiteral("PIN:") + password}));
        QTRY_VERIFY_WITH_TIMEOUT(checks() > checksBefore, 15000);
        if (connects) {
            QTRY_VERIFY_WITH_TIMEOUT(log().count("  state: 3 \r\n") > connectedBefore, 10000);
        } else {
            QTest::qWait(3000); // time enough to connect, had it been accepted
            QCOMPARE(log().count("  state: 3 \r\n"), connectedBefore);
        }
        QVERIFY(!log().contains(password.toUtf8()));
    }

    void cleanup() { testhelpers::stopClient(m_client); }
};

QTEST_GUILESS_MAIN(tst_PinEndToEnd)
#include "tst_PinEndToEnd.moc"
