#include "streamreceiver/rsa_private_key.h"

#include "streamreceiver/base64_coder.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

const char kBeginMarker[] = "-----BEGIN RSA PRIVATE KEY-----";
const char kEndMarker[] = "-----END RSA PRIVATE KEY-----";
constexpr int kMaxModulusBytes = 512;
constexpr int kShaBytes = 20;
constexpr int kMinSignedMessageBytes = 32;

struct BignumFree { void operator()(BIGNUM *b) const { BN_clear_free(b); } };
using Bignum = std::unique_ptr<BIGNUM, BignumFree>;
struct ParamBuildFree { void operator()(OSSL_PARAM_BLD *b) const { OSSL_PARAM_BLD_free(b); } };
struct ParamFree { void operator()(OSSL_PARAM *p) const { OSSL_PARAM_free(p); } };
struct PkeyCtxFree { void operator()(EVP_PKEY_CTX *c) const { EVP_PKEY_CTX_free(c); } };

// One DER INTEGER, as a view into the decoded bytes.
struct DerInteger
{
    const unsigned char *bytes = nullptr;
    int length = 0;
};

// Reads tag 0x02 with a short, 0x81 or 0x82 length at *pos; every length
// is checked against the data that remains.
bool readInteger(const unsigned char *der, size_t size, size_t *pos, DerInteger *out)
{
    if (*pos + 2 > size || der[*pos] != 0x02)
        return false;
    size_t p = *pos + 1;
    size_t length = der[p++];
    if (length == 0x81) {
        if (p + 1 > size)
            return false;
        length = der[p++];
    } else if (length == 0x82) {
        if (p + 2 > size)
            return false;
        length = size_t(der[p]) << 8 | der[p + 1];
        p += 2;
    } else if (length > 0x80) {
        return false;
    }
    if (length > size - p)
        return false;
    out->bytes = der + p;
    out->length = int(length);
    *pos = p + length;
    return true;
}

void stripLeadingZeros(DerInteger *value)
{
    while (value->length > 0 && value->bytes[0] == 0) {
        ++value->bytes;
        --value->length;
    }
}

bool sha1(const unsigned char *data, size_t length, unsigned char out[kShaBytes])
{
    unsigned int written = 0;
    return EVP_Digest(data, length, out, &written, EVP_sha1(), nullptr) == 1 && written == kShaBytes;
}

} // namespace

struct rsa_private_key
{
    int keyLength = 0;
    EVP_PKEY *pkey = nullptr;
    bool hasCrt = false;
    base64_coder *coder = nullptr;
};

void rsa_private_key_free(rsa_private_key *key)
{
    if (!key)
        return;
    EVP_PKEY_free(key->pkey);
    base64_coder_destroy(key->coder);
    delete key;
}

int rsa_private_key_length(const rsa_private_key *key)
{
    return key ? key->keyLength : 0;
}

static bool pushNumber(OSSL_PARAM_BLD *build, const char *name, const unsigned char *bytes,
                       int length, std::vector<Bignum> *keep)
{
    Bignum number(BN_bin2bn(bytes, length, nullptr));
    if (!number)
        return false;
    const bool pushed = OSSL_PARAM_BLD_push_BN(build, name, number.get()) == 1;
    keep->push_back(std::move(number));
    return pushed;
}

rsa_private_key *rsa_private_key_from_parts(const unsigned char *n, int n_length,
                                            const unsigned char *e, int e_length,
                                            const unsigned char *d, int d_length,
                                            const unsigned char *p, int p_length,
                                            const unsigned char *q, int q_length,
                                            const unsigned char *dp, int dp_length,
                                            const unsigned char *dq, int dq_length,
                                            const unsigned char *qinv, int qinv_length)
{
    DerInteger modulus{n, n ? n_length : 0};
    stripLeadingZeros(&modulus);
    if (modulus.length <= 0 || modulus.length > kMaxModulusBytes || !e || e_length <= 0 || !d
        || d_length <= 0)
        return nullptr;
    const bool hasCrt = p && p_length > 0 && q && q_length > 0 && dp && dp_length > 0 && dq
        && dq_length > 0 && qinv && qinv_length > 0;

    std::unique_ptr<OSSL_PARAM_BLD, ParamBuildFree> build(OSSL_PARAM_BLD_new());
    std::vector<Bignum> keep;
    if (!build)
        return nullptr;
    bool ok = pushNumber(build.get(), OSSL_PKEY_PARAM_RSA_N, modulus.bytes, modulus.length, &keep)
        && pushNumber(build.get(), OSSL_PKEY_PARAM_RSA_E, e, e_length, &keep)
        && pushNumber(build.get(), OSSL_PKEY_PARAM_RSA_D, d, d_length, &keep);
    if (ok && hasCrt) {
        ok = pushNumber(build.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, p, p_length, &keep)
            && pushNumber(build.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, q, q_length, &keep)
            && pushNumber(build.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, dp, dp_length, &keep)
            && pushNumber(build.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, dq, dq_length, &keep)
            && pushNumber(build.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, qinv, qinv_length, &keep);
    }
    if (!ok)
        return nullptr;
    std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(build.get()));
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY *pkey = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1
        || EVP_PKEY_fromdata(context.get(), &pkey, EVP_PKEY_KEYPAIR, params.get()) != 1)
        return nullptr;

    auto *key = new (std::nothrow) rsa_private_key;
    if (!key) {
        EVP_PKEY_free(pkey);
        return nullptr;
    }
    key->pkey = pkey;
    key->keyLength = modulus.length;
    key->hasCrt = hasCrt;
    key->coder = base64_coder_init(nullptr, 0, 0);
    if (!key->coder) {
        rsa_private_key_free(key);
        return nullptr;
    }
    return key;
}

rsa_private_key *rsa_private_key_init(const char *pem)
{
    if (!pem)
        return nullptr;
    const size_t beginLength = strlen(kBeginMarker);
    if (strncmp(pem, kBeginMarker, beginLength) != 0)
        return nullptr;
    const char *body = pem + beginLength;
    const char *end = strstr(body, kEndMarker);
    if (!end)
        return nullptr;
    base64_coder *coder = base64_coder_init(nullptr, 0, 1);
    if (!coder)
        return nullptr;
    unsigned char *der = nullptr;
    const int size = base64_decode(coder, &der, body, int(end - body));
    base64_coder_destroy(coder);
    if (size < 0)
        return nullptr;
    std::unique_ptr<unsigned char, decltype(&free)> owner(der, &free);

    // SEQUENCE with a two-byte length covering the rest exactly.
    if (size < 4 || der[0] != 0x30 || der[1] != 0x82 || (size_t(der[2]) << 8 | der[3]) + 4 != size_t(size))
        return nullptr;
    size_t pos = 4;
    DerInteger version;
    if (!readInteger(der, size_t(size), &pos, &version))
        return nullptr;
    if (version.length > 1 && version.bytes[0] != 0)
        return nullptr;
    DerInteger parts[8];
    for (DerInteger &part : parts) {
        if (!readInteger(der, size_t(size), &pos, &part))
            break; // missing CRT parts leave the key without them
    }
    rsa_private_key *key = rsa_private_key_from_parts(
        parts[0].bytes, parts[0].length, parts[1].bytes, parts[1].length, parts[2].bytes,
        parts[2].length, parts[3].bytes, parts[3].length, parts[4].bytes, parts[4].length,
        parts[5].bytes, parts[5].length, parts[6].bytes, parts[6].length, parts[7].bytes,
        parts[7].length);
    OPENSSL_cleanse(der, size_t(size));
    return key;
}

int rsa_private_key_apply(const rsa_private_key *key, unsigned char *out, const unsigned char *in)
{
    if (!key || !out || !in)
        return -1;
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> context(EVP_PKEY_CTX_new_from_pkey(nullptr, key->pkey, nullptr));
    size_t written = size_t(key->keyLength);
    if (!context || EVP_PKEY_decrypt_init(context.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_NO_PADDING) != 1
        || EVP_PKEY_decrypt(context.get(), out, &written, in, size_t(key->keyLength)) != 1)
        return -1;
    if (written != size_t(key->keyLength)) {
        // Right-align a shorter result.
        memmove(out + (key->keyLength - int(written)), out, written);
        memset(out, 0, size_t(key->keyLength) - written);
    }
    return key->keyLength;
}

int rsa_private_key_base64_decode(const rsa_private_key *key, unsigned char **out,
                                  const char *text, int length)
{
    if (!key || !out || !text)
        return BASE64_ERROR_MEMORY;
    return base64_decode(key->coder, out, text, length);
}

int rsa_private_key_sign_challenge(const rsa_private_key *key, char *out, int capacity,
                                   const char *challenge, const unsigned char *address,
                                   int address_length, const unsigned char *hw_address,
                                   int hw_address_length)
{
    if (!key || !out || !challenge || address_length < 0 || hw_address_length < 0
        || (!address && address_length > 0) || (!hw_address && hw_address_length > 0))
        return -1;
    const int keyLength = key->keyLength;
    if (capacity < base64_encoded_size(key->coder, keyLength))
        return -1;
    unsigned char *decoded = nullptr;
    const int challengeLength = base64_decode(key->coder, &decoded, challenge, int(strlen(challenge)));
    if (challengeLength < 0)
        return -2;
    std::unique_ptr<unsigned char, decltype(&free)> owner(decoded, &free);

    const int64_t messageLength = int64_t(challengeLength) + address_length + hw_address_length;
    if (keyLength - 11 < messageLength)
        return -3;
    std::vector<unsigned char> message(decoded, decoded + challengeLength);
    message.insert(message.end(), address, address + address_length);
    message.insert(message.end(), hw_address, hw_address + hw_address_length);
    if (message.size() < size_t(kMinSignedMessageBytes))
        message.resize(kMinSignedMessageBytes, 0);
    // A key of fewer than 35 bytes (from a key file) has no room for
    // 00 01 .. 00 around the padded message.
    if (message.size() + 3 > size_t(keyLength))
        return -3;

    // 00 01 FF..FF 00 message
    std::vector<unsigned char> block(size_t(keyLength), 0xFF);
    block[0] = 0x00;
    block[1] = 0x01;
    const size_t separator = size_t(keyLength) - message.size() - 1;
    block[separator] = 0x00;
    memcpy(block.data() + separator + 1, message.data(), message.size());

    std::vector<unsigned char> signature(static_cast<size_t>(keyLength));
    if (rsa_private_key_apply(key, signature.data(), block.data()) < 0)
        return -1;
    base64_encode(key->coder, out, signature.data(), keyLength);
    return 0;
}

int mgf1_sha1(unsigned char *out, int capacity, const unsigned char *seed, int seed_length,
              int wanted)
{
    if (!out || !seed || seed_length < 0 || wanted < 0)
        return -1;
    const int64_t rounded = (int64_t(wanted) + kShaBytes - 1) / kShaBytes * kShaBytes;
    if (capacity < rounded)
        return -1;
    std::vector<unsigned char> input(seed, seed + seed_length);
    input.resize(size_t(seed_length) + 4);
    for (int64_t done = 0, counter = 0; done < wanted; done += kShaBytes, ++counter) {
        unsigned char *c = input.data() + seed_length;
        c[0] = static_cast<unsigned char>(counter >> 24);
        c[1] = static_cast<unsigned char>(counter >> 16);
        c[2] = static_cast<unsigned char>(counter >> 8);
        c[3] = static_cast<unsigned char>(counter);
        if (!sha1(input.data(), input.size(), out + done))
            return -1;
    }
    return wanted;
}

int rsa_private_key_decrypt_oaep(const rsa_private_key *key, unsigned char *out, int capacity,
                                 const char *text)
{
    if (!key || !out || !text)
        return -1;
    const int keyLength = key->keyLength;
    unsigned char *decoded = nullptr;
    const int length = base64_decode(key->coder, &decoded, text, int(strlen(text)));
    if (length < 0)
        return -2;
    std::unique_ptr<unsigned char, decltype(&free)> owner(decoded, &free);
    if (length > keyLength || keyLength < 2 * kShaBytes + 2)
        return -2;

    std::vector<unsigned char> cipher(size_t(keyLength), 0);
    memcpy(cipher.data() + (keyLength - length), decoded, size_t(length));
    std::vector<unsigned char> block(static_cast<size_t>(keyLength));
    if (rsa_private_key_apply(key, block.data(), cipher.data()) < 0)
        return -2;

    unsigned char *seed = block.data() + 1;
    unsigned char *data = block.data() + 1 + kShaBytes;
    const int dataLength = keyLength - 1 - kShaBytes;
    unsigned char seedMask[kShaBytes];
    if (mgf1_sha1(seedMask, sizeof seedMask, data, dataLength, kShaBytes) < 0)
        return -3;
    for (int i = 0; i < kShaBytes; ++i)
        seed[i] ^= seedMask[i];
    std::vector<unsigned char> dataMask(size_t((dataLength + kShaBytes - 1) / kShaBytes * kShaBytes));
    if (mgf1_sha1(dataMask.data(), int(dataMask.size()), seed, kShaBytes, dataLength) < 0)
        return -4;
    for (int i = 0; i < dataLength; ++i)
        data[i] ^= dataMask[size_t(i)];

    // Behind the label hash: zero bytes, one separator, the message.
    int start = -1;
    for (int i = 1 + 2 * kShaBytes; i < keyLength; ++i) {
        if (block[size_t(i)] != 0) {
            start = i + 1;
            break;
        }
    }
    OPENSSL_cleanse(seedMask, sizeof seedMask);
    if (start < 0) {
        OPENSSL_cleanse(block.data(), block.size());
        return -2;
    }
    const int messageLength = keyLength - start;
    if (messageLength > capacity) {
        OPENSSL_cleanse(block.data(), block.size());
        return -5;
    }
    memcpy(out, block.data() + start, size_t(messageLength));
    OPENSSL_cleanse(block.data(), block.size());
    return messageLength;
}

int rsa_private_key_decode_iv(const rsa_private_key *key, unsigned char *out, int capacity,
                              const char *text)
{
    if (!key || !out || !text)
        return -1;
    unsigned char *decoded = nullptr;
    const int length = base64_decode(key->coder, &decoded, text, int(strlen(text)));
    if (length < 0)
        return -1;
    std::unique_ptr<unsigned char, decltype(&free)> owner(decoded, &free);
    if (length > capacity)
        return -2;
    memcpy(out, decoded, size_t(length));
    return length;
}
