// The stream receiver's identity on this PC: its private key and the
// hardware address mixed into challenge answers, both settings of the
// per-user settings.ini. Neither is built in: a missing key file gets a
// key generated for this installation, and an unset hardware address is
// this PC's MAC or, when unknown, a locally administered address made once
// and stored. Called on the GUI thread at start-up. It lives with its only
// user, the stream hub's link, so the stream receiver itself reads no
// settings and links no application code.
#pragma once

#include "streamreceiver/ridevez_service.h"

#include <QByteArray>
#include <QString>

namespace streamreceiveridentity {

// "StreamReceiver/KeyFile": path of a PKCS#1 PEM key file.
extern const char kKeyFileKey[];
// "StreamReceiver/HardwareAddress": 12 hexadecimal digits.
extern const char kHardwareAddressKey[];

// The per-user config folder's "streamreceiver-key.pem".
QString defaultKeyFile();
// The setting, else the default file.
QString keyFilePath();

// The PEM text of the key file. When the file is missing, a 2048-bit key
// is generated and written there readable by the owner only (temporary
// name, then renamed). An existing file that group or others may access is
// refused with an error that names it and the mode it needs, and is left as
// it is. Empty when neither works. The key is never logged.
QByteArray loadOrCreateKey(const QString &path);

// The 6-byte hardware address: the setting when it holds 12 hex digits,
// else `macText` (this PC's MAC as HardInfoManager gives it) when it is a
// MAC, else a generated locally administered address, stored in the
// setting so it stays the same.
QByteArray hardwareAddress(const QString &macText);

// Key file and hardware address from the settings, with the default ports.
ridevez_config configFromSettings(const QString &macText);

} // namespace streamreceiveridentity
