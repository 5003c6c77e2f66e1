// Base64 with a chosen alphabet, optional '=' padding and optional skipping
// of whitespace. Decoding without padding completes missing '=' itself.
#pragma once

struct base64_coder;

// Decoding errors (negative results of base64_decode).
enum base64_error {
    BASE64_ERROR_MEMORY = -1,
    BASE64_ERROR_BAD_LENGTH = -2,     // a length of 1 modulo 4
    BASE64_ERROR_NOT_QUADS = -3,      // not a multiple of 4 after padding
    BASE64_ERROR_MEMORY_OUT = -4,
    BASE64_ERROR_BAD_CHARACTER = -5,  // outside the alphabet
    BASE64_ERROR_BAD_PADDING = -6,    // '=' first or second in a quad
    BASE64_ERROR_LENGTH_MISMATCH = -7,
};

// Null alphabet: the standard one. Another must have exactly 64 characters
// and none of '\n', '\r' or '='. Null on a bad alphabet.
base64_coder *base64_coder_init(const char *alphabet, int use_padding, int skip_whitespace);
void base64_coder_destroy(base64_coder *coder);

// Bytes the text of `count` bytes takes, terminating zero included.
int base64_encoded_size(const base64_coder *coder, int count);
// Writes the text and its terminating zero to `out` (base64_encoded_size
// bytes); returns the text length.
int base64_encode(const base64_coder *coder, char *out, const unsigned char *in, int count);
// Decodes `length` characters into a buffer it allocates with malloc (the
// caller frees it). Returns the byte count, or a base64_error.
int base64_decode(const base64_coder *coder, unsigned char **out, const char *text, int length);
