// The text of one reply: status line, one line per header, then either
// "Content-Length: n", the empty line and the body, or the bare empty line.
#pragma once

struct rtsp_response;

rtsp_response *rtsp_response_init(const char *protocol, int code, const char *message);
void rtsp_response_destroy(rtsp_response *response);

void rtsp_response_add_header(rtsp_response *response, const char *name, const char *value);
// Ends the head; a body of length > 0 follows with its Content-Length.
void rtsp_response_finish(rtsp_response *response, const char *data, int length);

// The connection is closed once this reply has been sent whole.
void rtsp_response_set_disconnect(rtsp_response *response, int disconnect);
int rtsp_response_get_disconnect(const rtsp_response *response);

// The reply text; valid until the reply is destroyed.
const char *rtsp_response_get_data(const rtsp_response *response, int *length);
