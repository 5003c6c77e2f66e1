/*
 * Wraps the POSIX calls with which a server opens its socket, takes in peers and gets woken from a
 * poll. The main path is stream_accept: it accepts, reduces the peer's address to raw bytes, asks
 * the filter, and only then reads the local address and hands the socket over. The set of refused
 * peers belongs to the caller and is passed in each time. A waker must be opened before it is of
 * use, and closed only when no thread still notifies or polls it.
 */
#include "streamreceiver/stream_net.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int stream_net_startup()
{
    return 0;
}

int stream_socket_open(unsigned short *port, int use_ipv6, int use_udp)
{
    if (!port)
        return -1;
    const int family = use_ipv6 ? AF_INET6 : AF_INET;
    const int fd = socket(family, (use_udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Has to come before bind to have an effect: it lets the port be bound again while old
    // connections on it linger in TIME_WAIT. A failure is only printed, since bind may still
    // succeed.
    if (!use_ipv6) {
        const int on = 1;
        if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0)
            printf("set resume address failed...\n");
    }

    sockaddr_storage address;
    memset(&address, 0, sizeof address);
    socklen_t length;
    if (use_ipv6) {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(&address);
        in6->sin6_family = AF_INET6;
        in6->sin6_addr = in6addr_any;
        in6->sin6_port = htons(*port);
        length = sizeof(sockaddr_in6);
    } else {
        auto *in4 = reinterpret_cast<sockaddr_in *>(&address);
        in4->sin_family = AF_INET;
        in4->sin_addr.s_addr = htonl(INADDR_ANY);
        in4->sin_port = htons(*port);
        length = sizeof(sockaddr_in);
    }
    // getsockname reads back what bind settled on: with *port 0 the system picks a free port, say
    // 40123, and that number reaches the caller.
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), length) < 0
        || getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) < 0) {
        // close may overwrite errno, and callers print the reason after this returns.
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    *port = use_ipv6 ? ntohs(reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port)
                     : ntohs(reinterpret_cast<sockaddr_in *>(&address)->sin_port);
    return fd;
}

// The result points into the given address, so it is valid only as long as that is.
const unsigned char *stream_socket_address_bytes(const sockaddr *address, int *length)
{
    int dummy;
    if (!length)
        length = &dummy;
    *length = 0;
    if (!address)
        return nullptr;
    if (address->sa_family == AF_INET) {
        *length = 4;
        return reinterpret_cast<const unsigned char *>(
            &reinterpret_cast<const sockaddr_in *>(address)->sin_addr);
    }
    if (address->sa_family == AF_INET6) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(
            &reinterpret_cast<const sockaddr_in6 *>(address)->sin6_addr);
        static const unsigned char mappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        if (memcmp(bytes, mappedPrefix, sizeof mappedPrefix) == 0) {
            *length = 4;
            return bytes + 12;
        }
        *length = 16;
        return bytes;
    }
    return nullptr;
}

int stream_resolve_numeric(const char *host, int use_ipv6, sockaddr *out, int capacity)
{
    if (!host || !out)
        return -1;
    addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = use_ipv6 ? AF_INET6 : AF_INET;
    // AI_NUMERICHOST keeps this from ever waiting on a name lookup; a host name simply fails.
    hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    addrinfo *result = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &result) != 0 || !result)
        return -1;
    int length = -1;
    for (addrinfo *ai = result; ai; ai = ai->ai_next) {
        if (ai->ai_family != hints.ai_family)
            continue;
        // Only the first entry of the family counts. If it is larger than capacity, nothing is
        // copied and the result stays -1.
        if (int(ai->ai_addrlen) <= capacity) {
            memcpy(out, ai->ai_addr, ai->ai_addrlen);
            length = int(ai->ai_addrlen);
        }
        break;
    }
    freeaddrinfo(result);
    return length;
}

std::string stream_address_text(const unsigned char *bytes, int length)
{
    if (!bytes || length < 4)
        return std::string();
    char text[32];
    snprintf(text, sizeof text, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

bool stream_accept_allowed(const stream_accept_filter &filter, const unsigned char *address,
                           int length, std::set<std::string> *refused, bool *first_refusal)
{
    if (first_refusal)
        *first_refusal = false;
    if (!filter.allow || filter.allow(filter.context, address, length))
        return true;
    if (refused && first_refusal) {
        // The key is the raw address without the port, so a peer that retries from another port
        // counts as the same one. insert reports true only for a new key.
        std::string key(reinterpret_cast<const char *>(address), size_t(length > 0 ? length : 0));
        *first_refusal = refused->insert(key).second;
    }
    return false;
}

int stream_accept(int listen_socket, const stream_accept_filter &filter,
                  std::set<std::string> *refused, stream_accepted *out)
{
    static_assert(sizeof(stream_accepted::Storage) >= sizeof(sockaddr_storage), "room for an address");
    *out = stream_accepted();
    auto *remote = reinterpret_cast<sockaddr *>(out->remote.bytes);
    socklen_t remoteLength = sizeof out->remote.bytes;
    const int fd = accept4(listen_socket, remote, &remoteLength, SOCK_CLOEXEC);
    // These errors concern one connection attempt, not the listening socket, so the server may go
    // on. *out then still has remoteLength 0, which tells this case from the other drops.
    if (fd < 0)
        return errno == EINTR || errno == ECONNABORTED || errno == EAGAIN ? 0 : -1;
    // The byte pointers lead into *out itself; a copy of the struct would still point at the
    // original.
    out->remoteBytes = stream_socket_address_bytes(remote, &out->remoteLength);
    if (!stream_accept_allowed(filter, out->remoteBytes, out->remoteLength, refused, &out->firstRefusal)) {
        out->refused = true;
        stream_socket_close(fd, true);
        return 0;
    }
    auto *local = reinterpret_cast<sockaddr *>(out->local.bytes);
    socklen_t localLength = sizeof out->local.bytes;
    if (getsockname(fd, local, &localLength) < 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return 0;
    }
    out->localBytes = stream_socket_address_bytes(local, &out->localLength);
    out->socket = fd;
    return 1;
}

int stream_waker_open(stream_waker *waker)
{
    int fds[2];
    // Both ends must be non-blocking: drain reads until the pipe is empty and would otherwise hang
    // there, and notify would hang on a full pipe.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) < 0)
        return -1;
    waker->readFd = fds[0];
    waker->writeFd = fds[1];
    return 0;
}

void stream_waker_notify(stream_waker *waker)
{
    if (waker->writeFd < 0)
        return;
    const char byte = 1;
    ssize_t written = write(waker->writeFd, &byte, 1);
    (void)written; // a full pipe already wakes the poll
}

void stream_waker_drain(stream_waker *waker)
{
    char bytes[64];
    // Takes out all pending bytes, so that many notifications cost one wake-up and the next poll
    // can sleep again.
    while (waker->readFd >= 0 && read(waker->readFd, bytes, sizeof bytes) > 0) {
    }
}

void stream_waker_close(stream_waker *waker)
{
    if (waker->readFd >= 0)
        close(waker->readFd);
    if (waker->writeFd >= 0)
        close(waker->writeFd);
    // Back to -1, so a second close or a late notify does not touch a descriptor number that has
    // since been reused.
    waker->readFd = waker->writeFd = -1;
}

void stream_socket_close(int socket, bool both_directions)
{
    if (socket < 0)
        return;
    // shutdown acts on the connection itself, even if another descriptor still refers to it,
    // whereas close only gives up this one.
    shutdown(socket, both_directions ? SHUT_RDWR : SHUT_WR);
    close(socket);
}
