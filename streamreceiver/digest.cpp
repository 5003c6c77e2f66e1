/*
 * Makes and checks the MD5 answers of Digest authentication. digest_nonce produces the random
 * challenge, digest_response computes the answer for a set of credentials, and digest_check takes
 * a client's header apart and compares its answer with one computed by digest_response. The caller
 * must keep the nonce it sent, because digest_check needs the same text again.
 */
#include "streamreceiver/digest.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <string>

namespace {

constexpr int kMd5Bytes = 16;

// `out` must have room for 2 * count + 1 characters; the byte 0x3f becomes "3f".
void toHex(const unsigned char *bytes, int count, char *out)
{
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < count; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    out[2 * count] = '\0';
}

std::string md5Hex(const std::string &text)
{
    unsigned char digest[kMd5Bytes] = {};
    unsigned int written = 0;
    EVP_Digest(text.data(), text.size(), digest, &written, EVP_md5(), nullptr);
    char hex[2 * kMd5Bytes + 1];
    toHex(digest, kMd5Bytes, hex);
    return hex;
}

// Strips spaces only, not tabs; text of nothing but spaces becomes empty.
std::string trimmed(const std::string &text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

void digest_nonce(char *out, int size)
{
    if (!out || size <= 0)
        return;
    unsigned char random[kMd5Bytes];
    // Without random bytes the nonce is an empty string, which the caller can test for.
    if (RAND_bytes(random, sizeof random) != 1) {
        out[0] = '\0';
        return;
    }
    char hex[2 * kMd5Bytes + 1];
    toHex(random, kMd5Bytes, hex);
    // Cuts the nonce to the buffer: size 33 holds all 32 digits, size 17 the first 16.
    const int digits = size - 1 < 2 * kMd5Bytes ? size - 1 : 2 * kMd5Bytes;
    memcpy(out, hex, size_t(digits));
    out[digits] = '\0';
}

// Hashes user:realm:password and method:url, then joins both hashes around the nonce and hashes
// again. `out` needs 33 characters, and a null argument counts as empty text.
void digest_response(const char *username, const char *realm, const char *password,
                     const char *nonce, const char *method, const char *url, char *out)
{
    if (!out)
        return;
    auto text = [](const char *s) { return std::string(s ? s : ""); };
    const std::string ha1 = md5Hex(text(username) + ":" + text(realm) + ":" + text(password));
    const std::string ha2 = md5Hex(text(method) + ":" + text(url));
    const std::string response = md5Hex(ha1 + ":" + text(nonce) + ":" + ha2);
    memcpy(out, response.c_str(), response.size() + 1);
}

int digest_check(const char *realm, const char *password, const char *nonce, const char *method,
                 const char *url, const char *authorization)
{
    if (!authorization || !realm || !nonce || !url)
        return 0;
    const std::string header(authorization);
    if (header.compare(0, 6, "Digest") != 0)
        return 0;
    std::string fields[5];
    // Kept apart from the values so that an empty one, such as username="", still counts as given.
    bool present[5] = {};
    // The order fixes the indexes used below: 0 user name, 1 realm, 2 nonce, 3 uri, 4 response.
    static const char *const prefixes[5] = {"username=\"", "realm=\"", "nonce=\"", "uri=\"",
                                            "response=\""};
    size_t start = 6;
    while (start <= header.size()) {
        size_t comma = header.find(',', start);
        if (comma == std::string::npos)
            comma = header.size();
        std::string part = trimmed(header.substr(start, comma - start));
        // After the last part this is size + 1, which ends the loop.
        start = comma + 1;
        // Unquoted parts such as algorithm=MD5 are passed over.
        if (part.empty() || part.back() != '"')
            continue;
        part.pop_back();
        for (int i = 0; i < 5; ++i) {
            const size_t prefixLength = strlen(prefixes[i]);
            // Matched at the start of the part, so cnonce=" is not taken for nonce=". A repeated
            // field keeps its last value.
            if (part.compare(0, prefixLength, prefixes[i]) == 0) {
                fields[i] = part.substr(prefixLength);
                present[i] = true;
                break;
            }
        }
    }
    for (bool found : present) {
        if (!found)
            return 0;
    }
    // The client's realm, nonce and uri must equal the caller's; only the user name is taken from
    // the header.
    if (fields[1] != realm || fields[2] != nonce || fields[3] != url)
        return 0;
    char expected[2 * kMd5Bytes + 1];
    digest_response(fields[0].c_str(), realm, password, nonce, method, url, expected);
    return fields[4] == expected ? 1 : 0;
}
