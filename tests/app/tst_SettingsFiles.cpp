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
};

QTEST_GUILESS_MAIN(tst_SettingsFiles)
#include "tst_SettingsFiles.moc"
