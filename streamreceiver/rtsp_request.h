// One RTSP (or HTTP/1.1-syntax) request being parsed incrementally: request
// line, header fields, and a body given by Content-Length or sent chunked.
// The parser stops right after a complete message, so the bytes of the next
// request in the same chunk stay for the next request record.
//
// Limits: the request line and headers together at most 64 KiB, the body at
// most 1 MiB; more is a parse error.
#pragma once

struct rtsp_request;

constexpr int RTSP_REQUEST_MAX_HEAD_BYTES = 64 * 1024;
constexpr int RTSP_REQUEST_MAX_BODY_BYTES = 1024 * 1024;

rtsp_request *rtsp_request_init();
void rtsp_request_destroy(rtsp_request *request);

// Parses as much of `length` bytes as belongs to this message and returns
// the count consumed: all of them unless the message completed earlier.
// After an error the request takes no more bytes.
int rtsp_request_add_data(rtsp_request *request, const char *data, int length);

int rtsp_request_is_complete(const rtsp_request *request);
int rtsp_request_has_error(const rtsp_request *request);
const char *rtsp_request_get_error_name(const rtsp_request *request);

// Null until the message is complete.
const char *rtsp_request_get_method(const rtsp_request *request);
// The URL as far as it has been read (whole once the request line is).
const char *rtsp_request_get_url(const rtsp_request *request);
// The first field whose name equals `name` without regard to case, or null.
const char *rtsp_request_get_header(const rtsp_request *request, const char *name);
const char *rtsp_request_get_data(const rtsp_request *request, int *length);

// Method numbering of the parser; "<unknown>" outside the table.
const char *rtsp_method_name(int method);
