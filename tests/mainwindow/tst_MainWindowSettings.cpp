// The main window's settings writers: the file, key, stored form and default
// each one uses, read back the way the other parts read them.
#include "app/SettingsFiles.h"
#include "mainwindow/MainWindowSettings.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

namespace {
// Reads the raw value by file and key, past the program's own getters; a missing key gives an
// invalid QVariant, which converts to 0 or an empty string.
QVariant stored(const QString &path, const QString &key)
{
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(key);
}
} // namespace

class tst_MainWindowSettings : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function, so no test sees values another one stored.
    void init()
    {
        QFile::remove(settingsfiles::settingsIniPath());
        QFile::remove(settingsfiles::vexocastIniPath());
    }
    void freshProfile();
    void writersStoreWhatReadersExpect();
};

void tst_MainWindowSettings::freshProfile()
{
    // With both files removed, these are the getters' defaults.
    QCOMPARE(getVolumeSetting(), 100);
    QCOMPARE(isInviteAutoAccept(), 1);
    QCOMPARE(getClientName(), QString());
}

void tst_MainWindowSettings::writersStoreWhatReadersExpect()
{
    const QString ini = settingsfiles::settingsIniPath();
    saveVolume(37);
    // QSettings drops the leading slash, so this is the key "volume" in the group "other".
    QCOMPARE(stored(ini, QStringLiteral("/other/volume")).toString(), QStringLiteral("37"));
    QCOMPARE(getVolumeSetting(), 37);
    // 0 is a real volume and must not fall back to the default 100.
    saveVolume(0);
    QCOMPARE(getVolumeSetting(), 0);

    saveInviteAutoAccept(false);
    // Differs from the default 1, so it must come from the stored choice.
    QCOMPARE(isInviteAutoAccept(), 0);
    saveInviteAutoAccept(true);
    QCOMPARE(isInviteAutoAccept(), 1);

    // No caching between a writer and the next read.
    saveExtendScreenEnable(false);
    QCOMPARE(stored(ini, QStringLiteral("extend_screen_enable")).toInt(), 0);
    saveExtendScreenEnable(true);
    // A missing key would read as 0, so the 1 proves the write.
    QCOMPARE(stored(ini, QStringLiteral("extend_screen_enable")).toInt(), 1);
    saveHardwareEncode(false);
    QCOMPARE(stored(ini, QStringLiteral("HardwareEncode")).toInt(), 0);
    saveVirtualAudioEnable(false);
    QCOMPARE(stored(ini, QStringLiteral("virtual_audio_enable")).toInt(), 0);

    saveClientName(QStringLiteral("Meeting PC"));
    QCOMPARE(getClientName(), QStringLiteral("Meeting PC"));
    // The name is kept in a different file from the settings above.
    QCOMPARE(stored(settingsfiles::vexocastIniPath(), QStringLiteral("client_name")).toString(),
             QStringLiteral("Meeting PC"));
}

QTEST_GUILESS_MAIN(tst_MainWindowSettings)
#include "tst_MainWindowSettings.moc"
