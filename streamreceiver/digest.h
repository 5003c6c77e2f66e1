// HTTP Digest authentication without qop: the nonce a connection hands out,
// the expected response, and the check of an Authorization header.
#pragma once

// 32 lower-case hex digits of 16 random bytes and a terminating zero
// (size 33); a smaller buffer gets as many digits as fit.
void digest_nonce(char *out, int size);

// MD5(hex(MD5(user:realm:password)):nonce:hex(MD5(method:url))) as 32
// lower-case hex digits and a terminating zero in `out` (33 bytes).
void digest_response(const char *username, const char *realm, const char *password,
                     const char *nonce, const char *method, const char *url, char *out);

// 1 when the header answers with this realm, nonce and URL and the right
// response for the password, else 0.
int digest_check(const char *realm, const char *password, const char *nonce, const char *method,
                 const char *url, const char *authorization);
