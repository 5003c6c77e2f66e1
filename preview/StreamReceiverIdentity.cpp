/*
 * Builds the service's configuration from two independent parts, the key text and the hardware
 * address. Each part tries its stored source first and generates a value only as a last resort,
 * saving it so that the next start finds it. A key failure is logged and leaves the key text
 * empty; it does not stop the configuration from being built. The settings are opened anew on each
 * call, so a changed path or address counts from the next call.
 */
#include "preview/StreamReceiverIdentity.h"

#include "app/SettingsFiles.h"
#include "streamreceiver/stream_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <memory>

namespace streamreceiveridentity {

const char kKeyFileKey[] = "StreamReceiver/KeyFile";
const char kHardwareAddressKey[] = "StreamReceiver/HardwareAddress";

namespace {

constexpr int kKeyBits = 2048;
constexpr int kHardwareAddressBytes = 6;

struct PkeyFree { void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); } };
struct BioFree { void operator()(BIO *b) const { BIO_free(b); } };

// A fresh key in the "RSA PRIVATE KEY" (PKCS#1) form the key reader takes.
QByteArray generateKeyPem()
{
    std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_RSA_gen(kKeyBits));
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    // No cipher and no passphrase are given, so the PEM text is unencrypted and the file's mode is
    // what protects it.
    if (!key || !bio
        || PEM_write_bio_PrivateKey_traditional(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return QByteArray();
    // Will point into the BIO's own buffer, which goes away with the BIO: it must be copied and
    // not freed here.
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    QByteArray pem(data, int(length));
    // Wipes the BIO's copy of the key; pem has its own bytes and is not affected.
    OPENSSL_cleanse(data, size_t(length));
    return pem;
}

// Takes colons, dashes or no separators. The check comes before the conversion because fromHex
// skips invalid characters silently; anything but 12 digits gives an empty array, which callers
// read as "no address".
QByteArray parseHex(const QString &text)
{
    QString digits = text;
    digits.remove(QLatin1Char(':')).remove(QLatin1Char('-'));
    static const QRegularExpression twelveHex(QStringLiteral("^[0-9A-Fa-f]{12}$"));
    if (!twelveHex.match(digits).hasMatch())
        return QByteArray();
    return QByteArray::fromHex(digits.toLatin1());
}

// The permission bits of a file as an octal mode text ("0644").
QString modeText(QFileDevice::Permissions permissions)
{
    // Qt's flags are spaced as hexadecimal digits, so they can't be printed as an octal mode
    // directly. Owner read and write plus group read give 0400 + 0200 + 040, shown as "0640".
    static const struct { QFileDevice::Permission flag; int bit; } bits[] = {
        {QFileDevice::ReadOwner, 0400}, {QFileDevice::WriteOwner, 0200}, {QFileDevice::ExeOwner, 0100},
        {QFileDevice::ReadGroup, 040},  {QFileDevice::WriteGroup, 020},  {QFileDevice::ExeGroup, 010},
        {QFileDevice::ReadOther, 04},   {QFileDevice::WriteOther, 02},   {QFileDevice::ExeOther, 01},
    };
    int mode = 0;
    for (const auto &bit : bits) {
        if (permissions & bit.flag)
            mode |= bit.bit;
    }
    return QString::number(mode, 8).rightJustified(4, QLatin1Char('0'));
}

} // namespace

QString defaultKeyFile()
{
    return settingsfiles::roamingFolder() + QStringLiteral("/streamreceiver-key.pem");
}

QString keyFilePath()
{
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    const QString path = settings.value(QLatin1String(kKeyFileKey)).toString();
    // An empty setting counts as unset.
    return path.isEmpty() ? defaultKeyFile() : path;
}

QByteArray loadOrCreateKey(const QString &path)
{
    QFile existing(path);
    // Every way out of this branch returns without generating, so a file that is refused or can't
    // be read is not overwritten by a new key.
    if (existing.exists()) {
        // A private key others may read (or replace) is no secret any more:
        // refuse it, as ssh does, rather than use or silently change it.
        const QFileDevice::Permissions permissions = existing.permissions();
        const QFileDevice::Permissions othersMask = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Mode 0600 leaves nothing under the mask; 0640 leaves the group's read bit and is
        // refused.
        if (permissions & othersMask) {
            qCCritical(lcStreamReceiver).noquote()
                << QStringLiteral("stream receiver key file \"%1\" has mode %2: group and others must have no "
                                  "access to it; make it 0600 (chmod 600)")
                       .arg(path, modeText(permissions));
            return QByteArray();
        }
        if (!existing.open(QIODevice::ReadOnly)) {
            qCWarning(lcStreamReceiver) << "can't read the stream receiver key file" << path << ":"
                                        << existing.errorString();
            return QByteArray();
        }
        // The text is returned as read; it is not checked to be a key here.
        return existing.readAll();
    }
    const QByteArray pem = generateKeyPem();
    if (pem.isEmpty()) {
        qCWarning(lcStreamReceiver) << "can't generate a stream receiver key";
        return QByteArray();
    }
    // QSaveFile does not create folders, so the path has to exist before it is opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The order matters: the mode is narrowed before the key is written, and commit comes last. A
    // failure at any step skips the rest, and the uncommitted temporary file is discarded.
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(pem) != pem.size() || !file.commit()) {
        qCWarning(lcStreamReceiver) << "can't write the stream receiver key file" << path << ":"
                                    << file.errorString();
        return QByteArray();
    }
    qCInfo(lcStreamReceiver) << "made a new stream receiver key in" << path;
    return pem;
}

QByteArray hardwareAddress(const QString &macText)
{
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    const QString stored = settings.value(QLatin1String(kHardwareAddressKey)).toString();
    QByteArray address = parseHex(stored);
    if (!address.isEmpty())
        return address;
    if (!stored.isEmpty())
        qCWarning(lcStreamReceiver) << "ignoring the hardware address setting" << stored
                                    << ": it is not 12 hexadecimal digits";
    // An address taken from macText is not stored, so it follows the PC's MAC if that changes.
    address = parseHex(macText);
    if (!address.isEmpty())
        return address;
    // The failed parse left the array empty, so it needs its six bytes before they are filled. The
    // mask below then turns a first byte of FF into FE.
    address.resize(kHardwareAddressBytes);
    RAND_bytes(reinterpret_cast<unsigned char *>(address.data()), kHardwareAddressBytes);
    // Locally administered, unicast.
    address[0] = char((quint8(address[0]) & 0xFC) | 0x02);
    // Written as 12 plain digits, which parseHex accepts on the next call; this also replaces a
    // stored value that was ignored above.
    settings.setValue(QLatin1String(kHardwareAddressKey), QString::fromLatin1(address.toHex()));
    return address;
}

ridevez_config configFromSettings(const QString &macText)
{
    ridevez_config config;
    const QByteArray pem = loadOrCreateKey(keyFilePath());
    // The length is passed explicitly, so an empty key gives an empty string.
    config.keyPem.assign(pem.constData(), size_t(pem.size()));
    const QByteArray hw = hardwareAddress(macText);
    config.hwAddress.assign(hw.constBegin(), hw.constEnd());
    return config;
}

} // namespace streamreceiveridentity
