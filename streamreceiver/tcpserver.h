// The mirror data server: accepts up to 8 senders on one TCP port, cuts
// each connection's stream into frames (mirror_frame_reader) and hands each
// frame to the packet entry of the callback table, on its own thread.
#pragma once

#include "streamreceiver/stream_net.h"

struct ridevez_callbacks;
struct tcpserver;

constexpr int TCPSERVER_MAX_CONNECTIONS = 8;

// The table must outlive the server. Port 0 binds any free port.
tcpserver *tcpserver_create(unsigned short port, const ridevez_callbacks *callbacks);
// Only peers the filter allows are served; set it before the start.
void tcpserver_set_accept_filter(tcpserver *server, const stream_accept_filter &filter);
// Opens the listening socket (once) and starts the server thread.
// 0 when running, -1 when the port can't be opened or listened on.
int tcpserver_start(tcpserver *server);
// Stops the thread and closes its connections; the listening socket stays.
void tcpserver_stop(tcpserver *server);
void tcpserver_free(tcpserver *server);

// The bound port (the one asked for until started).
unsigned short tcpserver_get_port(const tcpserver *server);
int tcpserver_connection_count(const tcpserver *server);
