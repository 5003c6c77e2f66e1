/*
 * Builds a reply as one growing text: init writes the status line, add_header appends fields, and
 * finish adds the empty line and body. That order is required, since each call appends at the end
 * and a finished reply ignores further headers.
 */
#include "streamreceiver/rtsp_response.h"

#include <cstdio>
#include <new>
#include <string>

namespace {
constexpr size_t kInitialBytes = 4096;
} // namespace

struct rtsp_response
{
    bool complete = false;
    bool disconnect = false;
    std::string text;
};

rtsp_response *rtsp_response_init(const char *protocol, int code, const char *message)
{
    // The range keeps the code to three digits, which fit the status buffer.
    if (!protocol || !message || code < 0 || code > 999)
        return nullptr;
    auto *response = new (std::nothrow) rtsp_response;
    if (!response)
        return nullptr;
    response->text.reserve(kInitialBytes);
    char status[8];
    snprintf(status, sizeof status, "%d", code);
    response->text.append(protocol).append(" ").append(status).append(" ").append(message).append("\r\n");
    return response;
}

void rtsp_response_destroy(rtsp_response *response)
{
    delete response;
}

void rtsp_response_add_header(rtsp_response *response, const char *name, const char *value)
{
    if (!response || !name || !value || response->complete)
        return;
    response->text.append(name).append(": ").append(value).append("\r\n");
}

void rtsp_response_finish(rtsp_response *response, const char *data, int length)
{
    if (!response || response->complete)
        return;
    // Only a reply with a body gets a Content-Length field; otherwise the empty line alone ends
    // it.
    if (data && length > 0) {
        response->text.append("Content-Length: ").append(std::to_string(length)).append("\r\n\r\n");
        response->text.append(data, size_t(length));
    } else {
        response->text.append("\r\n");
    }
    response->complete = true;
}

// The flag is kept beside the text and can still be changed after finish.
void rtsp_response_set_disconnect(rtsp_response *response, int disconnect)
{
    if (response)
        response->disconnect = disconnect != 0;
}

int rtsp_response_get_disconnect(const rtsp_response *response)
{
    return response && response->disconnect;
}

const char *rtsp_response_get_data(const rtsp_response *response, int *length)
{
    // Use this length for sending, since a body may contain zero bytes.
    if (length)
        *length = response ? int(response->text.size()) : 0;
    return response ? response->text.c_str() : nullptr;
}
