// Socket helpers shared by the stream receiver's servers, the accept filter
// both servers consult, and a wake-up pipe that lets a server thread leave
// its poll at once when it is asked to stop. No state is kept here.
#pragma once

#include <set>
#include <string>

struct sockaddr;

// Nothing to start on this platform; kept so the start-up reads as a step.
int stream_net_startup();

// Opens an IPv4 or IPv6, TCP or UDP socket bound to the any-address on
// *port (0: any free port) and stores the port actually bound in *port.
// Returns the socket, or -1 with errno kept.
int stream_socket_open(unsigned short *port, int use_ipv6, int use_udp);

// The raw address bytes of a socket address: 4 for IPv4, 16 for IPv6, and 4
// for an IPv4-mapped IPv6 address. Null (and *length 0) for other families.
const unsigned char *stream_socket_address_bytes(const sockaddr *address, int *length);

// Resolves numeric host text to the first socket address of the family
// (AI_NUMERICHOST, AI_PASSIVE). Returns the address length, or -1.
int stream_resolve_numeric(const char *host, int use_ipv6, sockaddr *out, int capacity);

// "a.b.c.d" of the first four address bytes (fewer give an empty text).
std::string stream_address_text(const unsigned char *bytes, int length);

// Which peers a server accepts: a predicate on the remote address bytes and
// its context. The predicate runs on the server's thread. No predicate
// accepts everyone.
struct stream_accept_filter
{
    int (*allow)(void *context, const unsigned char *address, int length) = nullptr;
    void *context = nullptr;
};

// Consults the filter. On a refusal, *first_refusal tells whether this
// address was refused before (the caller logs only the first time).
bool stream_accept_allowed(const stream_accept_filter &filter, const unsigned char *address,
                           int length, std::set<std::string> *refused, bool *first_refusal);

// One accepted connection with its addresses.
struct stream_accepted
{
    int socket = -1;
    const unsigned char *localBytes = nullptr;  // into `local`
    int localLength = 0;
    const unsigned char *remoteBytes = nullptr; // into `remote`
    int remoteLength = 0;
    bool refused = false;      // the filter refused the peer
    bool firstRefusal = false; // ... for the first time from this address
    struct Storage { alignas(8) unsigned char bytes[128]; } local{}, remote{};
};

// Accepts one connection and consults the filter. 1 accepted (out->socket
// is the caller's), 0 dropped (refused, or its local address unreadable;
// the socket is closed), -1 accept itself failed (errno kept). Aborted
// handshakes and interrupted calls count as dropped.
int stream_accept(int listen_socket, const stream_accept_filter &filter,
                  std::set<std::string> *refused, stream_accepted *out);

// A pipe whose read end joins a server's poll set; notify() wakes the poll.
struct stream_waker
{
    int readFd = -1;
    int writeFd = -1;
};
int stream_waker_open(stream_waker *waker);
void stream_waker_notify(stream_waker *waker);
void stream_waker_drain(stream_waker *waker);
void stream_waker_close(stream_waker *waker);

// Shuts down sending (or both directions) and closes; ignores -1.
void stream_socket_close(int socket, bool both_directions = false);
