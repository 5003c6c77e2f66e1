// libFuzzer entry point: one parsed request through the request handler,
// as the connection server hands it over: the session description of an
// ANNOUNCE, the property lists of SETUP and TEARDOWN, the parameters, the
// challenge and, with a password set, the Digest header. The first input
// byte chooses whether a password is set.
#include "streamreceiver/raop_server.h"
#include "streamreceiver/raop_server_private.h"
#include "streamreceiver/rtsp_request.h"
#include "streamreceiver/rtsp_response.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void *audioInit(void *, int, int, int) { return nullptr; }
void audioBlock(void *, void *, const char *, const unsigned char *, int, int) {}
void audioDestroy(void *, void *) {}

// A key made for this run; what it signs matters to nobody.
std::string runKey()
{
    EVP_PKEY *key = EVP_RSA_gen(2048);
    BIO *bio = BIO_new(BIO_s_mem());
    std::string pem;
    if (key && bio && PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
        char *data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        pem.assign(data, size_t(length));
    }
    BIO_free(bio);
    EVP_PKEY_free(key);
    return pem;
}

raop_server *server()
{
    static raop_server *made = [] {
        static ridevez_callbacks table{};
        table.audio_init = audioInit;
        table.audio_process = audioBlock;
        table.audio_destroy = audioDestroy;
        raop_server *s = raop_server_create(48, &table, runKey().c_str(), 0, nullptr);
        if (!s)
            abort();
        raop_server_set_log_level(s, 7);
        raop_server_set_log_sink(s, [](void *, int, const char *) {}, nullptr);
        static const unsigned char hardware[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
        memcpy(s->hwAddress, hardware, sizeof hardware);
        s->hwAddressLength = 6;
        return s;
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    raop_server *s = server();
    strcpy(s->password, data[0] & 1 ? "secret" : "");
    rtsp_request *request = rtsp_request_init();
    const int length = int(size - 1);
    const int consumed = rtsp_request_add_data(request, reinterpret_cast<const char *>(data + 1), length);
    if (consumed < 0 || consumed > length)
        abort();
    if (rtsp_request_is_complete(request)) {
        static const unsigned char local[4] = {127, 0, 0, 1};
        static const unsigned char remote[4] = {127, 0, 0, 1};
        void *connection = rtsp_connection_open(s, local, 4, remote, 4);
        rtsp_response *response = nullptr;
        rtsp_connection_handle(connection, request, &response);
        int replyLength = 0;
        if (response && (!rtsp_response_get_data(response, &replyLength) || replyLength <= 0))
            abort();
        rtsp_response_destroy(response);
        rtsp_connection_close(connection);
    }
    rtsp_request_destroy(request);
    return 0;
}
