// Where the per-user settings files lie, and the readers many parts share.
// Every INI file is opened through QSettings in INI format, afresh for each
// read or write, so a value written by one part is seen by the next read.
// The paths are worked out once for the program's organisation and name and
// the test mode (a later change of XDG_DATA_HOME is not followed).
#pragma once

#include "app/SettingsCache.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace settingsfiles {

// The per-user data folder (~/.local/share/vexocastClient): settings.ini,
// vexocast.ini, Zelmor.ini, the log and the driver folder.
QString dataFolder();
// The per-user folder that follows the user (~/.config/vexocastClient): the
// update's skipped version in its Zelmor.ini.
QString roamingFolder();

QString settingsIniPath();        // data folder "settings.ini"
QString vexocastIniPath();        // data folder "vexocast.ini"
QString dataZelmorIniPath();      // data folder "Zelmor.ini" ("BYOMLogOut")
QString roamingZelmorIniPath();   // roaming folder "Zelmor.ini" ("Update/SkipVersionNumber")
// The file the cast capture set-up reads "/Video/fps" from. It is the data
// folder's "vexocast.ini", so the frame rate does not depend on the folder
// the program was started from.
QString captureIniPath();
QString driverFolder();           // data folder "driver"

// Creates the data folder with its parents when missing.
bool ensureDataFolder();

// The keys that one part writes and another reads, spelled here once.
// vexocast.ini:
constexpr char kClientNameKey[] = "client_name";
constexpr char kCaptureFpsKey[] = "/Video/fps"; // of captureIniPath()
// settings.ini:
constexpr char kVolumeKey[] = "/other/volume";
constexpr char kHardwareEncodeKey[] = "HardwareEncode";
constexpr char kExtendScreenEnableKey[] = "extend_screen_enable";
constexpr char kVirtualAudioEnableKey[] = "virtual_audio_enable";
constexpr char kInviteAutoAcceptKey[] = "invate_cast_auto_accept";
// A value of an INI file as a QSettings of it reads it (fallback when the
// key is unset), kept in memory until the file changes (SettingsCache: a
// change is seen at the next ask after a write through QSettings or another
// program's write, or within half a second where the folder's change notices
// miss it). An ask of Freshness::Recent, for readers that ask every frame or
// sound packet, makes no system call between the cache's reads of the
// notices (at most every SettingsCache::kNoticePollMs) and sees a change
// within that time. Callable from any thread.
using Freshness = SettingsCache::Freshness;
QVariant cachedValue(const QString &iniPath, const QString &key, const QVariant &fallback = QVariant(),
                     Freshness freshness = Freshness::Latest);
// How many times cachedValue() read a file since the program started.
int cachedValueReads();
// How many times cachedValue() read the folders' change notices.
int cachedValueNoticePolls();
// SettingsCache::addListener() / removeListener() of the values above.
int addChangeListener(const QString &iniPath, std::function<void()> changed);
void removeChangeListener(int id);

} // namespace settingsfiles

// The name this PC shows on receivers ("client_name"), empty when unset; the
// file is read again only once it changed (cachedValue), so a rename is
// seen at the next ask.
QString getClientName();
// The cast hot key text ("/other/CastShortcut"), "Ctrl+E" when empty or unset.
QString getCastShortcut();
// The pause hot key text ("/other/PauseCastShortcut"), "Ctrl+P" when empty or unset.
QString getPauseCastShortcut();
// The mute hot key text ("/other/MuteShortcut"), "Ctrl+Alt+M" when empty or unset.
QString getMuteShortcut();
// Store one hot key text each ("NONE": no hot key for that action).
void saveCastShortcut(const QString &keys);
void savePauseCastShortcut(const QString &keys);
void saveMuteShortcut(const QString &keys);

// The cast volume 0..100 ("/other/volume" of settings.ini), 100 when unset.
// The sound encoder asks once per frame (Recent); the file is read again
// only once it changed (cachedValue), so a move of the volume control is
// heard within SettingsCache::kNoticePollMs of its write.
int getVolumeSetting(settingsfiles::Freshness freshness = settingsfiles::Freshness::Latest);
