/*
 * Checks the stored list of recent addresses from both sides: through the helper's list and
 * through the raw text it keeps in the settings file. Records are joined by "^" and their address,
 * name and time by "&", oldest first. Each test begins with the settings file deleted, and some
 * then write their own text before building a helper, because the helper under test must find that
 * text when it loads. A second helper built afterwards shows what really reached the file.
 */
#include "app/SettingsFiles.h"
#include "connect/IPConnectDataHelper.h"

#include <QtTest>

namespace {

// Opens its own QSettings on the file, so the checks see the stored text and not the helper's
// list.
QString storedText()
{
    QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
    return settings.value("/other/ipConnectData").toString();
}

// The folder must exist before QSettings can write the file. The local object writes its change
// out when it is destroyed on return.
void store(const QString &text)
{
    settingsfiles::ensureDataFolder();
    QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
    settings.setValue("/other/ipConnectData", text);
}

QStringList ips(const QList<IPConnectData> &list)
{
    QStringList out;
    for (const IPConnectData &d : list)
        out << d.ip;
    return out;
}

} // namespace

class tst_IPConnectDataHelper : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test, so no records carry over from the one before.
    void init() { QFile::remove(settingsfiles::vexocastIniPath()); }

    void emptyWithoutFile()
    {
        IPConnectDataHelper helper;
        QVERIFY(helper.getDataList().isEmpty());
        QCOMPARE(helper.list2String(), QString());
    }

    void addMovesAndCaps()
    {
        IPConnectDataHelper helper;
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        helper.addData("192.168.1.10", "Room 1");
        helper.addData("192.168.1.11", "");
        helper.addData("192.168.1.10", "Room 2");
        // Adding a known address again moves it to the end with its new name and does not create a
        // second record.
        QCOMPARE(ips(helper.getDataList()), QStringList({"192.168.1.11", "192.168.1.10"}));
        const IPConnectData newest = helper.getDataList().last();
        QCOMPARE(newest.name, QStringLiteral("Room 2"));
        // The time is bracketed by two clock readings, since its exact value cannot be known.
        QVERIFY(newest.time >= before && newest.time <= QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(storedText(), QStringLiteral("192.168.1.11&&%1^192.168.1.10&Room 2&%2")
                                   .arg(helper.getDataList().first().time).arg(newest.time));
        for (int i = 1; i <= 5; ++i)
            helper.addData(QString("10.0.0.%1").arg(i), QString("R%1").arg(i));
        // Two records were there and five are added. The fourth and fifth additions each push out
        // the oldest, which leaves only the new five.
        QCOMPARE(ips(helper.getDataList()), QStringList({"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5"}));
        QCOMPARE(storedText().split('^').size(), 5);
        // A fresh store reads the same back.
        IPConnectDataHelper reread;
        QCOMPARE(reread.getDataList(), helper.getDataList());
    }

    void handWrittenStore()
    {
        QStringList pieces;
        for (int i = 1; i <= 8; ++i)
            pieces << QString("10.0.0.%1&R%1&%1000").arg(i);
        store(pieces.join('^'));
        IPConnectDataHelper helper;
        QCOMPARE(helper.getDataList().size(), 8);
        helper.addData("10.0.0.9", "R9");
        // A longer list from the file is kept whole. Adding to it drops one record from the front,
        // so 8 stay 8 and are not cut down to five.
        QCOMPARE(helper.getDataList().size(), 8);
        QCOMPARE(helper.getDataList().first().ip, QStringLiteral("10.0.0.2"));
    }

    void malformedPieces()
    {
        store("10.0.0.1&Only two^10.0.0.2&Bad time&soon^^10.0.0.3&Extra&42&more&parts^garbage");
        IPConnectDataHelper helper;
        // The two-field piece, the empty piece and "garbage" are dropped. An unreadable time
        // becomes 0, and fields after the third are ignored.
        QCOMPARE(ips(helper.getDataList()), QStringList({"10.0.0.2", "10.0.0.3"}));
        QCOMPARE(helper.getDataList().at(0).time, qint64(0));
        QCOMPARE(helper.getDataList().at(1).time, qint64(42));
        QCOMPARE(helper.getDataList().at(1).name, QStringLiteral("Extra"));
    }

    // Separator characters in a name (or in typed text) neither split the
    // record nor plant records of their own.
    void separatorsCannotPlantRecords()
    {
        // The name also holds "%26" and a bare "%", so an escape that did not protect its own
        // marker would change it on the way back.
        const QString evil = QStringLiteral("x&1^6.6.6.6&planted&99^%26 100%");
        {
            IPConnectDataHelper helper;
            helper.addData("192.168.1.10", evil);
            helper.addData("192.168.1.11 ^7.7.7.7&a&1", "Room");
        }
        IPConnectDataHelper reread;
        const QList<IPConnectData> list = reread.getDataList();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).ip, QStringLiteral("192.168.1.10"));
        QCOMPARE(list.at(0).name, evil);
        QCOMPARE(list.at(1).ip, QStringLiteral("192.168.1.11 ^7.7.7.7&a&1"));
        // Two records need one separator. More would mean that a typed "^" was stored as it
        // stands.
        QCOMPARE(storedText().count('^'), 1);
    }

    void boundedRead()
    {
        QStringList pieces;
        for (int i = 0; i < 1000; ++i)
            pieces << QString("10.0.%1.%2&R&%3").arg(i / 250).arg(i % 250).arg(i);
        store(pieces.join('^'));
        IPConnectDataHelper helper;
        QCOMPARE(helper.getDataList().size(), IPConnectDataHelper::kMaxStoredRecords);
        // The last piece written has time 999, so the limit keeps the end of the list, where the
        // newest records are.
        QCOMPARE(helper.getDataList().last().time, qint64(999));
    }

    void singleton()
    {
        QCOMPARE(IPConnectDataHelper::getInstance(), IPConnectDataHelper::getInstance());
    }
};

QTEST_GUILESS_MAIN(tst_IPConnectDataHelper)
#include "tst_IPConnectDataHelper.moc"
