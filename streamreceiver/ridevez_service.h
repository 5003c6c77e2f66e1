// The stream receiver as a service: the program's callback table, the
// control server (RTSP) and the mirror data server, on the ports of
// protocol/ReceiverPorts.h by default, created by ridevez_init and started by
// ridevez_start. Only senders the owner allows are accepted by either
// server; the list starts empty.
#pragma once

#include "protocol/ReceiverPorts.h"

#include <string>
#include <vector>

class StreamReceiverOwner;
struct ridevez_service;

typedef void (*ridevez_loading_callback)(void *owner, const char *address);

struct ridevez_config
{
    std::string keyPem;                    // PKCS#1 PEM text of the private key
    std::vector<unsigned char> hwAddress;  // 6 bytes, mixed into challenge answers
    std::string password;                  // empty: no authentication
    unsigned short controlPort = ReceiverPorts::kStreamReceiverControl; // 0: any free port (tests)
    unsigned short dataPort = ReceiverPorts::kStreamReceiverData;       // 0: any free port (tests)
};

// Null owner: payloads and audio go nowhere. The record exists also when
// the control server could not be made ("RidEvez init faliled.").
ridevez_service *ridevez_init(StreamReceiverOwner *owner, ridevez_loading_callback loading,
                              const ridevez_config &config);
// Starts the data server and the control server: 0 for a null service,
// else the control server's start result (1 started, 0 running already),
// or -1 when either server cannot listen (its port held by another
// program) or the control server is missing. Calling it again after a
// failure starts what did not start.
int ridevez_start(ridevez_service *service);
void ridevez_stop(ridevez_service *service);
void ridevez_free(ridevez_service *service);

// The senders both servers accept, as dotted IPv4 text. Callable from any
// thread; a change counts for the next connection.
void ridevez_allow_address(ridevez_service *service, const char *address);
void ridevez_disallow_address(ridevez_service *service, const char *address);
void ridevez_clear_allowed(ridevez_service *service);

// The bound ports (after a start; the configured ones before).
unsigned short ridevez_control_port(const ridevez_service *service);
unsigned short ridevez_data_port(const ridevez_service *service);
