// The stream receiver's identity on this PC: its key file (made owner-only,
// reused, refused when others may read it) and its hardware address.
#include "app/SettingsFiles.h"
#include "preview/StreamReceiverIdentity.h"
#include "streamreceiver/ridevez_service.h"
#include "tests/support/TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class tst_StreamReceiverIdentity : public QObject
{
    Q_OBJECT
private slots:
    void missingKeyFileIsCreatedOwnerOnly();
    void keyFileOpenToOthersIsRefused_data();
    void keyFileOpenToOthersIsRefused();
    void hardwareAddress_data();
    void hardwareAddress();
};

void tst_StreamReceiverIdentity::missingKeyFileIsCreatedOwnerOnly()
{
    const QString path = streamreceiveridentity::keyFilePath();
    QCOMPARE(path, streamreceiveridentity::defaultKeyFile());
    QVERIFY2(path.startsWith(QDir::homePath()) || qEnvironmentVariableIsSet("XDG_CONFIG_HOME"), qPrintable(path));
    QFile::remove(path);
    const QByteArray made = streamreceiveridentity::loadOrCreateKey(path);
    QVERIFY(made.startsWith("-----BEGIN RSA PRIVATE KEY-----"));
    QCOMPARE(testhelpers::fileMode(path), 0600);
    QCOMPARE(testhelpers::readFile(path), made);
    QCOMPARE(streamreceiveridentity::loadOrCreateKey(path), made); // reused

    // The service starts with it.
    ridevez_config config = streamreceiveridentity::configFromSettings(QStringLiteral("00:1a:2b:3c:4d:5e"));
    QCOMPARE(QByteArray(config.keyPem.c_str()), made);
    config.controlPort = config.dataPort = 0;
    QTest::ignoreMessage(QtDebugMsg, "RidEvez init success.");
    QTest::ignoreMessage(QtDebugMsg, "RidEvez start success.");
    ridevez_service *service = ridevez_init(nullptr, nullptr, config);
    QVERIFY(service);
    QCOMPARE(ridevez_start(service), 1);
    ridevez_free(service);
}

void tst_StreamReceiverIdentity::keyFileOpenToOthersIsRefused_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("used");
    QTest::newRow("owner read and write") << 0600 << true;
    QTest::newRow("owner read only") << 0400 << true;
    QTest::newRow("group may read") << 0640 << false;
    QTest::newRow("others may read") << 0604 << false;
    QTest::newRow("everyone may read") << 0644 << false;
    QTest::newRow("group may write") << 0620 << false;
}

// As with a private key of ssh: a key file that group or others may use is
// refused with an error that names it and the mode it needs, and is left as
// it is (neither replaced nor changed).
void tst_StreamReceiverIdentity::keyFileOpenToOthersIsRefused()
{
    QFETCH(int, mode);
    QFETCH(bool, used);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("key.pem"));
    const QByteArray pem = "-----BEGIN RSA PRIVATE KEY-----\nAAAA\n-----END RSA PRIVATE KEY-----\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(pem), pem.size());
    }
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    if (!used) {
        const QString expected = QStringLiteral("stream receiver key file \"%1\" has mode %2: group and others "
                                                "must have no access to it; make it 0600 (chmod 600)")
                                     .arg(path, QString::number(mode, 8).rightJustified(4, QLatin1Char('0')));
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(expected));
    }
    QCOMPARE(streamreceiveridentity::loadOrCreateKey(path), used ? pem : QByteArray());
    QCOMPARE(testhelpers::readFile(path), pem);
    QCOMPARE(testhelpers::fileMode(path), mode);
}

void tst_StreamReceiverIdentity::hardwareAddress_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("expected"); // hex; "generated" for a made one
    QTest::newRow("setting") << "A0B1C2D3E4F5" << "00:1a:2b:3c:4d:5e" << "a0b1c2d3e4f5";
    QTest::newRow("setting with colons") << "a0:b1:c2:d3:e4:f5" << "" << "a0b1c2d3e4f5";
    QTest::newRow("this PC's MAC") << "" << "00:1a:2b:3c:4d:5e" << "001a2b3c4d5e";
    QTest::newRow("plain MAC") << "" << "001a2b3c4d5e" << "001a2b3c4d5e";
    QTest::newRow("bad setting, MAC") << "A0B1C2" << "001a2b3c4d5e" << "001a2b3c4d5e";
    QTest::newRow("unknown MAC") << "" << "UNKNOWN MAC" << "generated";
}

void tst_StreamReceiverIdentity::hardwareAddress()
{
    QFETCH(QString, setting);
    QFETCH(QString, mac);
    QFETCH(QString, expected);
    const QString key = QLatin1String(streamreceiveridentity::kHardwareAddressKey);
    {
        QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
        if (setting.isEmpty())
            settings.remove(key);
        else
            settings.setValue(key, setting);
    }
    if (setting == QLatin1String("A0B1C2"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ignoring the hardware address setting"));
    const QByteArray address = streamreceiveridentity::hardwareAddress(mac);
    QCOMPARE(address.size(), 6);
    if (expected != QLatin1String("generated")) {
        QCOMPARE(QString::fromLatin1(address.toHex()), expected);
        return;
    }
    QCOMPARE(quint8(address[0]) & 0x03, 0x02); // locally administered, unicast
    QCOMPARE(streamreceiveridentity::hardwareAddress(mac), address); // stored once
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    QCOMPARE(settings.value(key).toString(), QString::fromLatin1(address.toHex()));
}

QTEST_GUILESS_MAIN(tst_StreamReceiverIdentity)
#include "tst_StreamReceiverIdentity.moc"
