// The control server's record, shared by raop_server and the request
// handling of rtsp_connection only.
#pragma once

#include "protocol/ReceiverPorts.h"
#include "streamreceiver/ridevez_callbacks.h"

#include <atomic>
#include <mutex>

struct raop_logger;
struct httpd;
struct rsa_private_key;

constexpr int RAOP_HW_ADDRESS_MAX = 6;
constexpr int RAOP_PASSWORD_MAX = 64;

struct raop_server
{
    ridevez_callbacks callbacks{};
    raop_logger *logger = nullptr;
    httpd *server = nullptr;
    rsa_private_key *key = nullptr;
    unsigned char hwAddress[RAOP_HW_ADDRESS_MAX] = {};
    int hwAddressLength = 0;
    char password[RAOP_PASSWORD_MAX + 1] = {};
    void *owner = nullptr;
    std::atomic<unsigned short> dataPort{ReceiverPorts::kStreamReceiverData};
};

// The connection entries the connection server calls (on its thread).
void *rtsp_connection_open(void *server, const unsigned char *local, int local_length,
                           const unsigned char *remote, int remote_length);
void rtsp_connection_handle(void *connection, struct rtsp_request *request,
                            struct rtsp_response **response);
void rtsp_connection_close(void *connection);
