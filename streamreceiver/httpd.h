// The RTSP connection server: accepts up to `max_connections` senders on one
// TCP port, parses their requests (rtsp_request) and hands each complete
// one to the owner's request entry, then sends the reply the entry built.
// One thread serves every connection, so requests are handled one at a
// time, in arrival order.
#pragma once

#include "streamreceiver/stream_net.h"

struct raop_logger;
struct rtsp_request;
struct rtsp_response;
struct httpd;

struct httpd_callbacks
{
    void *opaque;
    // Returns the per-connection context (null refuses the connection).
    void *(*conn_init)(void *opaque, const unsigned char *local, int local_length,
                       const unsigned char *remote, int remote_length);
    // Builds the reply to one request in *response, or leaves it null.
    void (*conn_request)(void *conn, rtsp_request *request, rtsp_response **response);
    void (*conn_destroy)(void *conn);
    void *reserved;
};

httpd *httpd_create(raop_logger *logger, const httpd_callbacks *callbacks, int max_connections);
void httpd_free(httpd *server);

// Only peers the filter allows are served; set it before listening.
void httpd_set_accept_filter(httpd *server, const stream_accept_filter &filter);

// 1 started, 0 already running, -1 the socket can't be opened, -2 listen
// failed. *port is the port asked for (0: any free one) and the bound one.
int httpd_listen(httpd *server, unsigned short *port);
// Stops the thread, closes every connection and waits for the thread.
void httpd_shutdown(httpd *server);

int httpd_is_running(httpd *server);
void httpd_request_reset(httpd *server);
