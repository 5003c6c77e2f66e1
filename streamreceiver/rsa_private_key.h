// The stream receiver's RSA private key: read from a PKCS#1 PEM block, used
// to sign a sender's challenge (block type 1, raw private operation) and to
// decode an OAEP-SHA1 wrapped audio key. libcrypto does the arithmetic
// (constant time, blinded); the formats around it are ours.
// Key material is never logged.
#pragma once

struct rsa_private_key;

// PEM text of a PKCS#1 "RSA PRIVATE KEY" block; null when it can't be read.
rsa_private_key *rsa_private_key_init(const char *pem);
// From big-endian DER integers; the five CRT parts may all be null.
rsa_private_key *rsa_private_key_from_parts(const unsigned char *n, int n_length,
                                            const unsigned char *e, int e_length,
                                            const unsigned char *d, int d_length,
                                            const unsigned char *p, int p_length,
                                            const unsigned char *q, int q_length,
                                            const unsigned char *dp, int dp_length,
                                            const unsigned char *dq, int dq_length,
                                            const unsigned char *qinv, int qinv_length);
void rsa_private_key_free(rsa_private_key *key);

// The modulus length in bytes, leading zero bytes not counted.
int rsa_private_key_length(const rsa_private_key *key);

// m^d mod n of a key-length big-endian number into `out` (key length
// bytes). Returns the key length, or -1.
int rsa_private_key_apply(const rsa_private_key *key, unsigned char *out, const unsigned char *in);

// The challenge answer: base64 (no '=') of the signed block made of the
// challenge bytes, the local address bytes and the hardware address.
// 0, or -1 (capacity too small), -2 (challenge not base64), -3 (message too
// long for the key).
int rsa_private_key_sign_challenge(const rsa_private_key *key, char *out, int capacity,
                                   const char *challenge, const unsigned char *address,
                                   int address_length, const unsigned char *hw_address,
                                   int hw_address_length);

// The message of a base64 OAEP-SHA1 ciphertext. Its length, or -1 (null
// argument), -2 (not base64, longer than the key, no message), -3 or -4
// (mask generation failed), -5 (longer than the capacity).
int rsa_private_key_decrypt_oaep(const rsa_private_key *key, unsigned char *out, int capacity,
                                 const char *text);

// A base64 initialisation vector: its length, -1 (null argument or not
// base64) or -2 (longer than the capacity).
int rsa_private_key_decode_iv(const rsa_private_key *key, unsigned char *out, int capacity,
                              const char *text);

// Decodes with the key's coder (standard alphabet, padding completed).
// Same results as base64_decode.
int rsa_private_key_base64_decode(const rsa_private_key *key, unsigned char **out,
                                  const char *text, int length);

// MGF1 with SHA-1. Returns `wanted`, or -1 when the capacity is below the
// next multiple of 20 at or above it (or SHA-1 fails).
int mgf1_sha1(unsigned char *out, int capacity, const unsigned char *seed, int seed_length,
              int wanted);
