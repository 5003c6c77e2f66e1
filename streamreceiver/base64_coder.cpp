/*
 * Turns bytes into Base64 text and back, driven by a coder that base64_coder_init fills once and
 * the other functions only read. The coder holds the alphabet for encoding and its inverse, a
 * table from character to 6-bit value, for decoding. A caller sizes its buffer with
 * base64_encoded_size before base64_encode, while base64_decode first brings the text to whole
 * quads, computes the byte count from its end and then checks that decoding yields just that many.
 */
#include "streamreceiver/base64_coder.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {
const char kStandardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both marks lie above the 6-bit values 0 to 63, so one table lookup tells data, padding and
// foreign characters apart.
constexpr unsigned char kPadMark = 64;
constexpr unsigned char kInvalidMark = 65;
} // namespace

struct base64_coder
{
    char alphabet[65] = {};
    bool usePadding = false;
    bool skipWhitespace = false;
    unsigned char decodeTable[256];
};

base64_coder *base64_coder_init(const char *alphabet, int use_padding, int skip_whitespace)
{
    if (!alphabet)
        alphabet = kStandardAlphabet;
    // '=' must stay out of the alphabet because its table entry is taken by the pad mark below.
    if (strlen(alphabet) != 64 || strpbrk(alphabet, "\r\n="))
        return nullptr;
    auto *coder = new (std::nothrow) base64_coder;
    if (!coder)
        return nullptr;
    memcpy(coder->alphabet, alphabet, 64);
    coder->usePadding = use_padding != 0;
    coder->skipWhitespace = skip_whitespace != 0;
    memset(coder->decodeTable, kInvalidMark, sizeof coder->decodeTable);
    // The unsigned cast keeps characters from 128 up from becoming negative indexes.
    for (int i = 0; i < 64; ++i)
        coder->decodeTable[static_cast<unsigned char>(alphabet[i])] = static_cast<unsigned char>(i);
    coder->decodeTable[static_cast<unsigned char>('=')] = kPadMark;
    return coder;
}

void base64_coder_destroy(base64_coder *coder)
{
    delete coder;
}

int base64_encoded_size(const base64_coder *coder, int count)
{
    if (!coder || count < 0)
        return 0;
    // For 4 bytes this gives 6 / 3 * 4 + 1 = 9; without padding the same 4 bytes take 4 + 2 + 1 =
    // 7.
    if (coder->usePadding)
        return (count + 2) / 3 * 4 + 1;
    const int rest = count % 3;
    return count / 3 * 4 + (rest == 1 ? 2 : rest == 2 ? 3 : 0) + 1;
}

int base64_encode(const base64_coder *coder, char *out, const unsigned char *in, int count)
{
    if (!coder || !out || (!in && count > 0) || count < 0)
        return 0;
    const char *a = coder->alphabet;
    int n = 0;
    int i = 0;
    for (; i + 3 <= count; i += 3) {
        // Three bytes form one 24-bit number that is cut into four 6-bit indexes: "Man" gives 19,
        // 22, 5, 46, in the standard alphabet "TWFu".
        const unsigned v = unsigned(in[i]) << 16 | unsigned(in[i + 1]) << 8 | in[i + 2];
        out[n++] = a[v >> 18 & 63];
        out[n++] = a[v >> 12 & 63];
        out[n++] = a[v >> 6 & 63];
        out[n++] = a[v & 63];
    }
    const int rest = count - i;
    if (rest > 0) {
        // The absent bytes count as zero bits. One byte left gives two characters, two give three:
        // "M" becomes "TQ" and "Ma" becomes "TWE", then '=' fills the quad if padding is on.
        const unsigned v = unsigned(in[i]) << 16 | (rest == 2 ? unsigned(in[i + 1]) << 8 : 0u);
        out[n++] = a[v >> 18 & 63];
        out[n++] = a[v >> 12 & 63];
        if (rest == 2)
            out[n++] = a[v >> 6 & 63];
        if (coder->usePadding) {
            if (rest == 1)
                out[n++] = '=';
            out[n++] = '=';
        }
    }
    out[n] = '\0';
    return n;
}

// Works on a copy, so the caller's text stays as it is. Once the arguments pass the first check,
// *out is null on every error, and a result of 0 still comes with a buffer to free.
int base64_decode(const base64_coder *coder, unsigned char **out, const char *text, int length)
{
    if (!coder || !out || !text || length < 0)
        return BASE64_ERROR_MEMORY;
    *out = nullptr;
    std::string input;
    try {
        input.assign(text, size_t(length));
        if (coder->skipWhitespace) {
            std::string kept;
            kept.reserve(input.size());
            for (char c : input) {
                if (!isspace(static_cast<unsigned char>(c)))
                    kept.push_back(c);
            }
            input.swap(kept);
        }
        // Runs after white space is removed, since the length modulo 4 must count data only. Text
        // that already carries its '=' has whole quads and passes unchanged.
        if (!coder->usePadding) {
            switch (input.size() % 4) {
            case 1:
                return BASE64_ERROR_BAD_LENGTH;
            case 2:
                input.append("==");
                break;
            case 3:
                input.append("=");
                break;
            }
        }
    } catch (const std::bad_alloc &) {
        return BASE64_ERROR_MEMORY;
    }
    if (input.size() % 4 != 0)
        return BASE64_ERROR_NOT_QUADS;

    // Three bytes per quad, less one for each '=' in the last two places: "TQ==" gives 3 - 2 = 1.
    int expected = int(input.size() / 4 * 3);
    if (!input.empty() && input[input.size() - 1] == '=')
        --expected;
    if (input.size() >= 2 && input[input.size() - 2] == '=')
        --expected;

    // The extra byte keeps empty text from asking malloc for 0 bytes, which may return null and
    // look like a failure.
    auto *bytes = static_cast<unsigned char *>(malloc(size_t(expected) + 1));
    if (!bytes)
        return BASE64_ERROR_MEMORY_OUT;
    int n = 0;
    for (size_t i = 0; i < input.size(); i += 4) {
        unsigned char v[4];
        for (int k = 0; k < 4; ++k) {
            v[k] = coder->decodeTable[static_cast<unsigned char>(input[i + k])];
            if (v[k] == kInvalidMark) {
                free(bytes);
                return BASE64_ERROR_BAD_CHARACTER;
            }
        }
        if (v[0] == kPadMark || v[1] == kPadMark) {
            free(bytes);
            return BASE64_ERROR_BAD_PADDING;
        }
        // Every write stays within the computed length: a text whose data
        // runs past it fails below instead of overflowing.
        auto put = [&](unsigned value) {
            if (n < expected)
                bytes[n] = static_cast<unsigned char>(value);
            // Counts even when nothing was written, so an excess shows up in the length check.
            ++n;
        };
        put(unsigned(v[0]) << 2 | v[1] >> 4);
        // Padding ends decoding wherever it stands. "TQ==TWFu" expects 6 bytes but stops after 1,
        // and "TQ=x" expects 2 but stops after 1, so both end as a length mismatch.
        if (v[2] == kPadMark)
            break;
        put(unsigned(v[1] & 15) << 4 | v[2] >> 2);
        if (v[3] == kPadMark)
            break;
        put(unsigned(v[2] & 3) << 6 | v[3]);
    }
    if (n != expected) {
        free(bytes);
        return BASE64_ERROR_LENGTH_MISMATCH;
    }
    *out = bytes;
    return n;
}
