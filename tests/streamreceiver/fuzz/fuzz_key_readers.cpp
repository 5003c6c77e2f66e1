// libFuzzer entry point: the readers of outside text in the key code, the
// PEM/DER key reader, base64 with and without padding, and the Digest
// header check.
#include "streamreceiver/base64_coder.h"
#include "streamreceiver/digest.h"
#include "streamreceiver/rsa_private_key.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);

    for (int padding = 0; padding < 2; ++padding) {
        base64_coder *coder = base64_coder_init(nullptr, padding, padding);
        unsigned char *out = nullptr;
        const int length = base64_decode(coder, &out, input.c_str(), int(input.size()));
        if (length > int(input.size()))
            abort();
        free(out);
        base64_coder_destroy(coder);
    }

    // The input as DER inside a PEM block, and as PEM text itself.
    base64_coder *encoder = base64_coder_init(nullptr, 1, 0);
    std::string body(size_t(base64_encoded_size(encoder, int(size))), '\0');
    base64_encode(encoder, &body[0], data, int(size));
    base64_coder_destroy(encoder);
    const std::string pem = "-----BEGIN RSA PRIVATE KEY-----\n" + std::string(body.c_str())
        + "\n-----END RSA PRIVATE KEY-----\n";
    rsa_private_key_free(rsa_private_key_init(pem.c_str()));
    rsa_private_key_free(rsa_private_key_init(("-----BEGIN RSA PRIVATE KEY-----" + input).c_str()));

    digest_check("airplay", "secret", "0123456789abcdef0123456789abcdef", "SETUP", "/", input.c_str());
    return 0;
}
