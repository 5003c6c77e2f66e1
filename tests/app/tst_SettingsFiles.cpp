#include "app/SettingsFiles.h"

#include <QDir>
#include <QSettings>
#include <QtTest>

// Runs with a private HOME (the test runner's), so the files start absent.
class tst_SettingsFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QCoreApplication::setApplicationName("vexocastClient"); }

    void locations()
    {
        const QString home = QDir::homePath();
        QVERIFY(settingsfiles::dataFolder().startsWith(home));
        QVERIFY(settingsfiles::dataFolder().endsWith("/vexocastClient"));
        QCOMPARE(settingsfiles::vexocastIniPath(), settingsfiles::dataFolder() + "/vexocast.ini");
        // The capture frame rate is read from the same file wherever the
        // program was started.
        QDir::setCurrent(QDir::tempPath());
        QCOMPARE(settingsfiles::captureIniPath(), settingsfiles::vexocastIniPath());
        QVERIFY(settingsfiles::ensureDataFolder());
        QVERIFY(QDir(settingsfiles::dataFolder()).exists());
    }

    // The paths follow a change of the program's name, and come back with
    // the name (the paths made for it are kept).
    void pathsFollowTheName()
    {
        const QString data = settingsfiles::dataFolder();
        QCoreApplication::setApplicationName("otherName");
        QCOMPARE(settingsfiles::settingsIniPath(), QFileInfo(data).path() + "/otherName/settings.ini");
        QCoreApplication::setApplicationName("vexocastClient");
        QCOMPARE(settingsfiles::dataFolder(), data);
        QCOMPARE(settingsfiles::settingsIniPath(), data + "/settings.ini");
    }

    void readersOnMissingFile()
    {
        QFile::remove(settingsfiles::vexocastIniPath());
        QCOMPARE(getClientName(), QString());
        QCOMPARE(getCastShortcut(), QStringLiteral("Ctrl+E"));
        QCOMPARE(getPauseCastShortcut(), QStringLiteral("Ctrl+P"));
        QVERIFY(!QFile::exists(settingsfiles::vexocastIniPath()));
    }

    void readersSeeEveryWrite()
    {
        {
            QSettings s(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
            s.setValue("client_name", QStringLiteral("Meeting PC ü"));
            s.setValue("/other/CastShortcut", QString());
            s.setValue("/other/PauseCastShortcut", QStringLiteral("NONE"));
        }
        QCOMPARE(getClientName(), QStringLiteral("Meeting PC ü"));
        QCOMPARE(getCastShortcut(), QStringLiteral("Ctrl+E"));
        QCOMPARE(getPauseCastShortcut(), QStringLiteral("NONE"));
        {
            QSettings s(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
            s.setValue("client_name", QStringLiteral("Renamed"));
        }
        QCOMPARE(getClientName(), QStringLiteral("Renamed"));
    }

    // The values asked for every frame or sound packet: the file is read
    // once, not at every call, and again after each write.
    void cachedValuesReadOncePerWrite()
    {
        const QString path = settingsfiles::settingsIniPath();
        const auto write = [&](int volume) {
            QSettings s(path, QSettings::IniFormat);
            s.setValue("/other/volume", volume);
        };
        // Until the file is old enough to be told from a later write, each
        // look reads it; then no more.
        const auto settles = [] {
            const int before = settingsfiles::cachedValueReads();
            getVolumeSetting();
            return settingsfiles::cachedValueReads() == before;
        };

        QFile::remove(path);
        QCOMPARE(getVolumeSetting(), 100);
        QTRY_VERIFY(settles());
        int reads = settingsfiles::cachedValueReads();
        for (int i = 0; i < 100; ++i)
            QCOMPARE(getVolumeSetting(), 100);
        QCOMPARE(settingsfiles::cachedValueReads(), reads);

        write(37);
        QCOMPARE(getVolumeSetting(), 37);
        QTRY_VERIFY(settles());
        reads = settingsfiles::cachedValueReads();
        for (int i = 0; i < 100; ++i)
            QCOMPARE(getVolumeSetting(), 37);
        QCOMPARE(settingsfiles::cachedValueReads(), reads);

        // Writes of the same size in quick succession: each one is seen.
        for (int i = 0; i < 20; ++i) {
            write(i % 2 ? 20 : 10);
            QCOMPARE(getVolumeSetting(), i % 2 ? 20 : 10);
        }
        // Removed: the default again.
        QFile::remove(path);
        QCOMPARE(getVolumeSetting(), 100);
    }

    // The sound encoder's ask of every frame reads the folder's notices at
    // most once an interval, and sees a write.
    void perFrameAsksPollRarely()
    {
        QVERIFY(settingsfiles::ensureDataFolder());
        const auto perFrame = [] { return getVolumeSetting(settingsfiles::Freshness::Recent); };
        QElapsedTimer clock;
        clock.start();
        const int polls = settingsfiles::cachedValueNoticePolls();
        for (int i = 0; i < 1000; ++i)
            perFrame();
        const int made = settingsfiles::cachedValueNoticePolls() - polls;
        const qint64 elapsedMs = clock.elapsed();
        QVERIFY2(made <= elapsedMs / SettingsCache::kNoticePollMs + 1,
                 qPrintable(QStringLiteral("%1 reads of the notices in %2 ms").arg(made).arg(elapsedMs)));
        QSettings(settingsfiles::settingsIniPath(), QSettings::IniFormat).setValue("/other/volume", 55);
        QTRY_COMPARE(perFrame(), 55);
    }
};

QTEST_GUILESS_MAIN(tst_SettingsFiles)
#include "tst_SettingsFiles.moc"
