// The writers through which the main window stores the user's choices, and
// the readers of those keys that only the main window needs. Each call opens
// its INI file, touches one key and closes it again, so a value is on disk
// when the writer returns and the next read sees it.
//
// The volume reader, used by the sound encoder as well, is getVolumeSetting()
// in app/SettingsFiles.h.
#pragma once

#include <QString>

// Writes one key of settings.ini.
void saveSetting(const QString &key, const QString &value);

// "/other/volume" of settings.ini as decimal text.
void saveVolume(int volume);
// The switches of settings.ini, stored as the integer 1 or 0.
void saveHardwareEncode(bool enable);       // "HardwareEncode", default 1
void saveInviteAutoAccept(bool enable);     // "invate_cast_auto_accept", default 1
void saveExtendScreenEnable(bool enable);   // "extend_screen_enable", default 0
void saveVirtualAudioEnable(bool enable);   // "virtual_audio_enable", default 1
// "client_name" of vexocast.ini.
void saveClientName(const QString &name);

// "invate_cast_auto_accept" as an integer, 1 when unset; non-zero means an
// invitation is accepted without asking.
int isInviteAutoAccept();
// "network_check" of settings.ini, 1 when unset; 0 keeps a connection when
// this PC shows no address of a real adapter (test networks, containers).
bool isNetworkCheckEnabled();
