// The control server of the stream receiver: the RTSP connection server
// (httpd) with the request handling of rtsp_connection, the private key
// that answers challenges, the hardware address and an optional password.
#pragma once

#include "streamreceiver/raop_logger.h"
#include "streamreceiver/stream_net.h"

struct ridevez_callbacks;
struct raop_server;

// Null when entries 6, 7 or 8 are missing, the key can't be read or memory
// runs out. `owner` is handed to the loading entry (entry 3).
raop_server *raop_server_create(int max_clients, const ridevez_callbacks *callbacks,
                                const char *pem_key, int unused, void *owner);
// Reads the key from a file first: -1 can't open, -2 no memory, -3 short
// read, null server on the other failures of raop_server_create.
raop_server *raop_server_create_from_file(int max_clients, const ridevez_callbacks *callbacks,
                                          const char *key_file, int unused, void *owner,
                                          int *error);
void raop_server_destroy(raop_server *server);

// 1 started, 0 already running, -1 bad argument (hardware address over 6
// bytes, password over 64 characters) or socket failure, -2 listen failure.
int raop_server_start(raop_server *server, unsigned short *port, const unsigned char *hw_address,
                      int hw_address_length, const char *password);
void raop_server_stop(raop_server *server);
int raop_server_is_running(raop_server *server);
void raop_server_request_reset(raop_server *server);

// Before the start: which senders may connect.
void raop_server_set_accept_filter(raop_server *server, const stream_accept_filter &filter);
// The data port a video SETUP reply names (the data server's bound port).
void raop_server_set_data_port(raop_server *server, unsigned short port);

void raop_server_set_log_level(raop_server *server, int level);
void raop_server_set_log_sink(raop_server *server, raop_log_callback_t sink, void *context);
