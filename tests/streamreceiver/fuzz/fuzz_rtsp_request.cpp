// libFuzzer entry point: request bytes, cut into reads at points the input
// chooses, through the request parser as the connection server feeds it.
#include "streamreceiver/rtsp_request.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t piece = data[0] % 64 + 1;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    size_t left = size - 1;
    rtsp_request *request = rtsp_request_init();
    while (left > 0 && request) {
        const int count = int(left < piece ? left : piece);
        int offset = 0;
        while (offset < count) {
            const int consumed = rtsp_request_add_data(request, bytes + offset, count - offset);
            if (consumed < 0 || consumed > count - offset)
                abort();
            offset += consumed;
            if (rtsp_request_has_error(request)) {
                rtsp_request_destroy(request);
                return 0;
            }
            if (!rtsp_request_is_complete(request))
                break;
            int length = 0;
            rtsp_request_get_data(request, &length);
            if (length > RTSP_REQUEST_MAX_BODY_BYTES || !rtsp_request_get_method(request))
                abort();
            rtsp_request_get_header(request, "CSeq");
            rtsp_request_destroy(request);
            request = rtsp_request_init();
        }
        bytes += count;
        left -= size_t(count);
    }
    rtsp_request_destroy(request);
    return 0;
}
