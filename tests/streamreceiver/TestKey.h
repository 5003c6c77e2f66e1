// The test-only RSA key (made once with `openssl genrsa -traditional 2048`
// for these tests; it protects nothing) and libcrypto's view of it, which
// the tests use to judge the stream receiver's own key code.
#pragma once

#include <QByteArray>
#include <QString>

namespace testkey {

QString pemPath();
QByteArray pem();

// The raw public operation (s^e mod n) of libcrypto on a key-length block;
// empty on failure.
QByteArray publicRaw(const QByteArray &block);

// RSAES-OAEP with SHA-1 (label empty) under the key's public half, by
// libcrypto; empty on failure.
QByteArray oaepEncrypt(const QByteArray &message);

// The block a signature should carry: 00 01 FF..FF 00 message, with the
// message zero-padded to 32 bytes.
QByteArray signatureBlock(const QByteArray &message, int keyLength);

} // namespace testkey
