#include "tests/streamreceiver/TestKey.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace testkey {

QString pemPath()
{
    return QStringLiteral(STREAMRECEIVER_TEST_KEY);
}

QByteArray pem()
{
    QFile file(pemPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

// libcrypto's public operation on the test key with the given padding.
QByteArray publicEncrypt(const QByteArray &input, int padding)
{
    const QByteArray text = pem();
    BIO *bio = BIO_new_mem_buf(text.constData(), text.size());
    EVP_PKEY *key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key)
        return {};
    QByteArray out(EVP_PKEY_get_size(key), '\0');
    size_t written = size_t(out.size());
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new(key, nullptr);
    bool ok = context && EVP_PKEY_encrypt_init(context) == 1
        && EVP_PKEY_CTX_set_rsa_padding(context, padding) == 1;
    if (ok && padding == RSA_PKCS1_OAEP_PADDING)
        ok = EVP_PKEY_CTX_set_rsa_oaep_md(context, EVP_sha1()) == 1
            && EVP_PKEY_CTX_set_rsa_mgf1_md(context, EVP_sha1()) == 1;
    ok = ok
        && EVP_PKEY_encrypt(context, reinterpret_cast<unsigned char *>(out.data()), &written,
                            reinterpret_cast<const unsigned char *>(input.constData()),
                            size_t(input.size())) == 1;
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(key);
    return ok ? out.left(int(written)) : QByteArray();
}

} // namespace

QByteArray publicRaw(const QByteArray &block)
{
    return publicEncrypt(block, RSA_NO_PADDING);
}

QByteArray oaepEncrypt(const QByteArray &message)
{
    return publicEncrypt(message, RSA_PKCS1_OAEP_PADDING);
}

QByteArray signatureBlock(const QByteArray &message, int keyLength)
{
    QByteArray padded = message;
    if (padded.size() < 32)
        padded.append(QByteArray(32 - padded.size(), '\0'));
    return QByteArray("\x00\x01", 2) + QByteArray(keyLength - 3 - padded.size(), char(0xFF))
        + QByteArray(1, '\0') + padded;
}

} // namespace testkey
