/*
 * Runs one thread that polls a waker, the listening socket and up to eight connections, and feeds
 * what each connection receives to its own frame reader. tcpserver_start opens the socket and the
 * waker before it launches the thread; tcpserver_stop sets a flag, wakes the poll and joins. The
 * connection slots and the refused set are touched by the server thread alone and so need no lock,
 * while the stop flag and the connection count are atomic because other threads use them. The
 * socket, its port and the waker outlast a stop, so a later start takes them up again.
 */
#include "streamreceiver/tcpserver.h"

#include "streamreceiver/mirror_frame_reader.h"
#include "streamreceiver/stream_log.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr int kReadBytes = 1024;
// No timeout: the loop has nothing to do on a clock, and tcpserver_stop ends the
// wait through the waker.
constexpr int kPollTimeoutMs = -1;
constexpr int kListenBacklog = 5;
} // namespace

// One slot of the fixed table. A free slot has inUse false; while in use it owns its socket and
// its reader.
struct tcpserver_connection
{
    bool inUse = false;
    int socket = -1;
    char address[32] = {};
    mirror_frame_reader *reader = nullptr;
};

struct tcpserver
{
    int listenSocket = -1;
    unsigned short port = 0;
    std::atomic<bool> stopRequested{false};
    const ridevez_callbacks *callbacks = nullptr;
    // Joinable from a successful start until stop has joined it; start and stop take this as the
    // sign that the server was started.
    std::thread thread;
    std::mutex mutex; // serialises start and stop
    std::atomic<int> connectionCount{0};
    tcpserver_connection connections[TCPSERVER_MAX_CONNECTIONS];
    stream_accept_filter filter;
    // Kept across stop and start, so a refused address is logged once in the server's lifetime.
    std::set<std::string> refused;
    stream_waker waker;
};

tcpserver *tcpserver_create(unsigned short port, const ridevez_callbacks *callbacks)
{
    auto *server = new (std::nothrow) tcpserver;
    if (!server)
        return nullptr;
    server->port = port;
    server->callbacks = callbacks;
    return server;
}

void tcpserver_set_accept_filter(tcpserver *server, const stream_accept_filter &filter)
{
    if (server)
        server->filter = filter;
}

unsigned short tcpserver_get_port(const tcpserver *server)
{
    return server ? server->port : 0;
}

int tcpserver_connection_count(const tcpserver *server)
{
    return server ? server->connectionCount.load() : 0;
}

// Runs on the server thread. The socket and the reader must be released before the slot is
// overwritten, as that drops the only references to them.
static void removeConnection(tcpserver *server, tcpserver_connection &slot)
{
    stream_socket_close(slot.socket);
    mirror_frame_reader_free(slot.reader);
    slot = tcpserver_connection();
    server->connectionCount--;
}

// Takes over the socket: it ends up either in a slot or closed.
static void addConnection(tcpserver *server, int socket, const unsigned char *local,
                          int localLength, const unsigned char *remote, int remoteLength)
{
    tcpserver_connection *slot = nullptr;
    for (auto &candidate : server->connections) {
        if (!candidate.inUse) {
            slot = &candidate;
            break;
        }
    }
    if (!slot) {
        qCDebug(lcStreamReceiver, "Max connections reached");
        stream_socket_close(socket, true);
        return;
    }
    mirror_frame_reader *reader = mirror_frame_reader_init(server->callbacks);
    if (!reader) {
        qCWarning(lcStreamReceiver) << "no memory for the frame reader of a data connection";
        stream_socket_close(socket, true);
        return;
    }
    // The reader gets this text with every read. The listening socket is IPv4, so it is the
    // sender's dotted quad.
    memset(slot->address, 0, sizeof slot->address);
    if (localLength == 4)
        snprintf(slot->address, sizeof slot->address, "%s",
                 stream_address_text(remote, remoteLength).c_str());
    server->connectionCount++;
    slot->socket = socket;
    slot->inUse = true;
    slot->reader = reader;
}

// -1 accept failed, 0 the socket was dropped, 1 it was added.
static int acceptConnection(tcpserver *server)
{
    stream_accepted accepted;
    const int result = stream_accept(server->listenSocket, server->filter, &server->refused, &accepted);
    if (result < 0) {
        qCWarning(lcStreamReceiver, "error happened %s  %d (%s)", "tcpserver_accept_connection", 69,
                  strerror(errno));
        return -1;
    }
    // Three kinds of drop arrive here. A refused peer is logged the first time only; a known peer
    // that was not refused means its local address could not be read; an interrupted or aborted
    // accept has no remote address and passes silently.
    if (result == 0) {
        if (accepted.firstRefusal)
            qCWarning(lcStreamReceiver).noquote()
                << "data server refused a sender it was not told to accept:"
                << QString::fromStdString(stream_address_text(accepted.remoteBytes, accepted.remoteLength));
        else if (!accepted.refused && accepted.remoteLength > 0)
            qCWarning(lcStreamReceiver, "error happened %s  %d", "tcpserver_accept_connection", 81);
        return 0;
    }
    const int on = 1;
    setsockopt(accepted.socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    qCDebug(lcStreamReceiver, "Accepted %s client on socket %d at port: %d", "IPv4", accepted.socket, server->port);
    addConnection(server, accepted.socket, accepted.localBytes, accepted.localLength, accepted.remoteBytes,
                  accepted.remoteLength);
    return 1;
}

static void readConnection(tcpserver *server, tcpserver_connection &slot)
{
    unsigned char bytes[kReadBytes];
    // Called only after poll reported the socket, so this does not normally wait. One read per
    // turn keeps a busy sender from starving the others; what is left makes the next poll return
    // at once.
    const ssize_t received = recv(slot.socket, bytes, sizeof bytes, 0);
    if (received > 0) {
        // A negative result from the reader ends this connection only; the other senders go on.
        if (mirror_frame_reader_feed(slot.reader, slot.address, bytes, int(received)) < 0)
            removeConnection(server, slot);
        return;
    }
    // Nothing was lost, so the connection stays. Otherwise 0 means the peer closed its side and a
    // negative value is a real error, and both free the slot.
    if (received < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    qCDebug(lcStreamReceiver, "(read %d) Connection closed for err %d", int(received), received < 0 ? errno : 0);
    removeConnection(server, slot);
}

static void runServer(tcpserver *server)
{
    pthread_setname_np(pthread_self(), "mirror-data");
    qCDebug(lcStreamReceiver, "tcpserver task start(%d)", server->port);
    while (!server->stopRequested.load()) {
        pollfd fds[2 + TCPSERVER_MAX_CONNECTIONS];
        // Runs parallel to fds: owners[i] is the slot behind fds[i], and null for the waker and
        // the listening socket.
        tcpserver_connection *owners[2 + TCPSERVER_MAX_CONNECTIONS] = {};
        nfds_t count = 0;
        fds[count++] = {server->waker.readFd, POLLIN, 0};
        // With all slots taken the listening socket is left out. Otherwise a waiting peer would
        // make each poll return at once; now it stays in the backlog until a slot is free.
        const bool polling = server->connectionCount < TCPSERVER_MAX_CONNECTIONS;
        if (polling)
            fds[count++] = {server->listenSocket, POLLIN, 0};
        // 2 while the listening socket is polled, 1 when the table is full. With eight
        // connections, fds[1] is therefore the first connection, which is why the accept below
        // also tests polling.
        const nfds_t firstConnection = count;
        for (auto &slot : server->connections) {
            if (slot.inUse) {
                owners[count] = &slot;
                fds[count++] = {slot.socket, POLLIN, 0};
            }
        }
        const int ready = poll(fds, count, kPollTimeoutMs);
        if (ready == 0)
            continue;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            qCWarning(lcStreamReceiver, "Error in select (%s)", strerror(errno));
            break;
        }
        // The waker may hold a byte from an earlier stop that the thread noticed through the flag
        // alone. Draining it costs one extra turn and nothing more.
        if (fds[0].revents)
            stream_waker_drain(&server->waker);
        if (server->stopRequested.load())
            break;
        if (polling && (fds[1].revents & POLLIN)) {
            const int accepted = acceptConnection(server);
            if (accepted < 0)
                break;
            // Connections that were also ready are not forgotten: poll reports them again on the
            // next turn.
            if (accepted == 0)
                continue;
            qCDebug(lcStreamReceiver, "############################## new connection ##############################");
        }
        // A connection just accepted is not in fds yet and gets its first read next turn. Each
        // slot appears once, so removing one here does not affect the entries still to come.
        for (nfds_t i = firstConnection; i < count; ++i) {
            // Errors and hang-ups go through the read too, where recv returns the reason and the
            // slot is freed. Left alone, they would make poll return at once for ever.
            if (fds[i].revents & (POLLIN | POLLERR | POLLHUP))
                readConnection(server, *owners[i]);
        }
    }
    // Done by the thread itself before it ends, so after the join in tcpserver_stop no connection
    // is left.
    for (auto &slot : server->connections) {
        if (slot.inUse) {
            qCDebug(lcStreamReceiver, "Removing connection for socket %d", slot.socket);
            removeConnection(server, slot);
        }
    }
}

int tcpserver_start(tcpserver *server)
{
    if (!server)
        return -1;
    std::lock_guard<std::mutex> lock(server->mutex);
    if (server->thread.joinable())
        return 0;
    // Skipped on a restart. A server created with port 0 that was given 40123 thus keeps that
    // port, and peers that connected while it was stopped wait in the backlog.
    if (server->listenSocket < 0) {
        unsigned short port = server->port;
        const int fd = stream_socket_open(&port, 0, 0);
        if (fd < 0) {
            qCDebug(lcStreamReceiver, "tcpserver start failed.(port = %d) (%s)", server->port, strerror(errno));
            return -1;
        }
        const int on = 1;
        if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0) {
            close(fd);
            qCDebug(lcStreamReceiver, "tcpserver reuseaddr failed.(port = %d)", port);
            return -1;
        }
        if (listen(fd, kListenBacklog) < 0) {
            qCDebug(lcStreamReceiver, "tcpserver listen failed.(port = %d) (%s)", port, strerror(errno));
            close(fd);
            return -1;
        }
        server->listenSocket = fd;
        server->port = port;
    }
    if (server->waker.readFd < 0 && stream_waker_open(&server->waker) < 0) {
        qCWarning(lcStreamReceiver) << "tcpserver can't make its wake-up pipe:" << strerror(errno);
        return -1;
    }
    qCDebug(lcStreamReceiver, "tcpserver start.(port = %d) success", server->port);
    // Must be cleared before the thread exists, as its loop tests the flag first.
    server->stopRequested = false;
    try {
        server->thread = std::thread(runServer, server);
    } catch (const std::system_error &error) {
        qCWarning(lcStreamReceiver) << "tcpserver can't start its thread:" << error.what();
        // The socket and the waker stay open; a later start reuses them and tcpserver_free closes
        // them.
        return -1;
    }
    return 0;
}

// Must not be called from the server thread, for instance out of a frame callback, since the join
// would then wait for itself.
void tcpserver_stop(tcpserver *server)
{
    if (!server)
        return;
    std::lock_guard<std::mutex> lock(server->mutex);
    if (!server->thread.joinable())
        return;
    // The flag goes first: a thread woken before it was set would drain the byte, see no stop and
    // sleep again without a timeout.
    server->stopRequested = true;
    stream_waker_notify(&server->waker);
    server->thread.join();
    server->stopRequested = false;
}

void tcpserver_free(tcpserver *server)
{
    if (!server)
        return;
    // Joins before anything is closed, so the thread never polls a closed descriptor or uses the
    // deleted server.
    tcpserver_stop(server);
    if (server->listenSocket >= 0)
        close(server->listenSocket);
    stream_waker_close(&server->waker);
    delete server;
}
