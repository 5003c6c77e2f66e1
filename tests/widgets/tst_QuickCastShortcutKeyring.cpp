// The shortcut's password where a Secret Service runs: a private GNOME
// Keyring on a private session bus keeps it, keyed by the receiver's
// address, and no copy is left in clear text.
#include "app/SettingsFiles.h"
#include "platform/SecretStore.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TestHelpers.h"
#include "widgets/QuickCastShortcut.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

class tst_QuickCastShortcutKeyring : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void passwordKeptInTheKeyring();

private:
    PrivateBus m_bus;
    QProcess m_keyring;
};

void tst_QuickCastShortcutKeyring::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
        QSKIP("no gnome-keyring-daemon (scripts/install-deps.sh installs it)");
    QString why;
    if (!m_bus.start(&why))
        QSKIP(qPrintable(why));
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    m_keyring.setProcessEnvironment(env);
    m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The keyring is made and unlocked with the password on its input.
    m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"),
                     QStringLiteral("--unlock")});
    QVERIFY(m_keyring.waitForStarted(5000));
    m_keyring.write("test-keyring-password");
    m_keyring.closeWriteChannel();
    QDBusConnection bus = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("keyring-watch"));
    QVERIFY(bus.isConnected());
    QTRY_VERIFY_WITH_TIMEOUT(bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")), 20000);
    QDBusConnection::disconnectFromBus(QStringLiteral("keyring-watch"));
}

void tst_QuickCastShortcutKeyring::cleanupTestCase()
{
    if (m_keyring.state() != QProcess::NotRunning) {
        m_keyring.terminate();
        if (!m_keyring.waitForFinished(5000))
            m_keyring.kill();
        m_keyring.waitForFinished(2000);
    }
}

void tst_QuickCastShortcutKeyring::passwordKeptInTheKeyring()
{
    const QString ip = QStringLiteral("192.168.1.40");
    const QString secret = QStringLiteral("k3yring-Pin");
    const QString file = settingsfiles::dataFolder() + QStringLiteral("/shortcut_passwords.json");
    // A password an older version left in clear text.
    QVERIFY(settingsfiles::ensureDataFolder());
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("{\"192.168.1.40\":\"old-Pin\",\"192.168.1.41\":\"other-Pin\"}");
    }

    QVERIFY(storeShortcutPassword(ip, secret));
    QCOMPARE(shortcutPasswordFor(ip), secret);
    // In the Secret Service under the receiver's address ...
    QString stored;
    QCOMPARE(platform::SecretStore::create(QStringLiteral("com.zelmor.pc.ShortcutPassword"),
                                           QStringLiteral("receiver"))
                 ->lookup(ip, &stored),
             platform::SecretStore::Result::Done);
    QCOMPARE(stored, secret);
    // ... and in clear text nowhere: the older copy is gone, others stay.
    const QByteArray left = testhelpers::readFile(file);
    QVERIFY2(!left.contains("Pin\"") || !left.contains("192.168.1.40"), left.constData());
    QVERIFY(!left.contains(secret.toUtf8()));
    QCOMPARE(shortcutPasswordFor(QStringLiteral("192.168.1.41")), QStringLiteral("other-Pin"));

    // Forgotten when the receiver asks for none any more.
    QVERIFY(storeShortcutPassword(ip, QString()));
    QCOMPARE(shortcutPasswordFor(ip), QString());
}

QTEST_GUILESS_MAIN(tst_QuickCastShortcutKeyring)
#include "tst_QuickCastShortcutKeyring.moc"
