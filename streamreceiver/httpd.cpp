/*
 * Serves RTSP clients from one thread that polls the waker, the listening socket and the open
 * connections. runServer hands a new socket to acceptConnection, which fills a free slot, and
 * received bytes to feedConnection, which parses them, calls conn_request and sends the reply
 * through sendReply. Slots, open count and listening socket belong to that thread while it runs;
 * other threads set a flag under the mutex and then notify the waker. A server is created, given
 * its filter, started with httpd_listen and ended with httpd_shutdown or httpd_free.
 */
#include "streamreceiver/httpd.h"

#include "streamreceiver/raop_logger.h"
#include "streamreceiver/rtsp_request.h"
#include "streamreceiver/rtsp_response.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kReadBytes = 1024;
// No timeout: the loop has nothing to do on a clock, and httpd_shutdown ends the
// wait through the waker.
constexpr int kPollTimeoutMs = -1;
// Senders that connect while all slots are taken queue here, as runServer then leaves the
// listening socket out of its poll.
constexpr int kListenBacklog = 5;
constexpr size_t kUrlSearchBytes = 1023;
// How long a peer that stops reading may hold the server thread (and so
// every other connection) with one reply.
constexpr int kSendDeadlineMs = 5000;
} // namespace

// One slot of the fixed table. A free slot has inUse false and socket -1; removeConnection
// restores that state by assigning a default-built value.
struct httpd_connection
{
    bool inUse = false;
    int type = 0;
    int socket = -1;
    void *user = nullptr;
    // The request being parsed, or null between two requests; owned by the slot.
    rtsp_request *request = nullptr;
    std::string peer; // the sender's address, for log lines
};

struct httpd
{
    // Borrowed: httpd_free leaves it alone, so it has to outlive the server.
    raop_logger *logger = nullptr;
    httpd_callbacks callbacks{};
    int maxConnections = 0;
    // Equals the number of slots in use; addConnection and removeConnection keep it so.
    int openConnections = 0;
    // Sized once in httpd_create and not resized later, because runServer keeps pointers to its
    // elements during a pass.
    std::vector<httpd_connection> connections;
    bool running = false;
    // False from the start of the thread until httpd_shutdown has joined it. With running false
    // too, the thread is stopping or has ended by itself.
    bool joined = true;
    bool resetRequested = false;
    std::thread thread;
    std::mutex mutex; // guards the three flags
    int listenSocket = -1;
    stream_accept_filter filter;
    std::set<std::string> refused;
    stream_waker waker;
};

// Builds a stopped server with all its slots. The callback table is copied, so the caller's may go
// away. Null for missing callbacks, a limit below 1 or a lack of memory.
httpd *httpd_create(raop_logger *logger, const httpd_callbacks *callbacks, int max_connections)
{
    if (!callbacks || max_connections <= 0)
        return nullptr;
    auto *server = new (std::nothrow) httpd;
    if (!server)
        return nullptr;
    try {
        server->connections.resize(size_t(max_connections));
    } catch (const std::bad_alloc &) {
        delete server;
        return nullptr;
    }
    server->logger = logger;
    server->callbacks = *callbacks;
    server->maxConnections = max_connections;
    return server;
}

// Stored without the lock although acceptConnection reads it on the server thread, hence the need
// to set it before httpd_listen.
void httpd_set_accept_filter(httpd *server, const stream_accept_filter &filter)
{
    if (server)
        server->filter = filter;
}

// Ends one connection and frees its slot. The owner's context goes before the socket is closed.
// The slot must be in use, or openConnections would fall below the true count.
static void removeConnection(httpd *server, httpd_connection &connection)
{
    raop_logger_log(server->logger, RAOP_LOG_INFO, "Raop httpd_remove_connection");
    rtsp_request_destroy(connection.request);
    if (server->callbacks.conn_destroy)
        server->callbacks.conn_destroy(connection.user);
    stream_socket_close(connection.socket);
    connection = httpd_connection();
    server->openConnections--;
}

static void clearConnections(httpd *server)
{
    for (auto &connection : server->connections) {
        if (connection.inUse) {
            raop_logger_log(server->logger, RAOP_LOG_INFO, "Raop Removing connection for socket %d",
                            connection.socket);
            removeConnection(server, connection);
        }
    }
}

// Takes over the socket: it ends up in a slot or is closed here. The open count rises only after
// conn_init agreed, so a refusal leaves the table as it was.
static void addConnection(httpd *server, int socket, const unsigned char *local, int localLength,
                          const unsigned char *remote, int remoteLength)
{
    httpd_connection *slot = nullptr;
    for (auto &candidate : server->connections) {
        if (!candidate.inUse) {
            slot = &candidate;
            break;
        }
    }
    if (!slot) {
        raop_logger_log(server->logger, RAOP_LOG_INFO, "Max connections reached");
        stream_socket_close(socket, true);
        return;
    }
    void *user = server->callbacks.conn_init
        ? server->callbacks.conn_init(server->callbacks.opaque, local, localLength, remote, remoteLength)
        : nullptr;
    if (!user) {
        raop_logger_log(server->logger, RAOP_LOG_ERR, "Raop Error creating the connection context");
        stream_socket_close(socket, true);
        return;
    }
    server->openConnections++;
    slot->type = 0;
    slot->socket = socket;
    slot->inUse = true;
    slot->user = user;
    slot->peer = stream_address_text(remote, remoteLength);
    if (server->openConnections == server->maxConnections)
        raop_logger_log_peer(server->logger, RAOP_LOG_WARNING, slot->peer.c_str(),
                             "Raop all %d connections are in use: new senders wait", server->maxConnections);
}

// -1 accept failed, 0 the socket was dropped, 1 it was added.
static int acceptConnection(httpd *server)
{
    stream_accepted accepted;
    const int result = stream_accept(server->listenSocket, server->filter, &server->refused, &accepted);
    if (result < 0) {
        raop_logger_log(server->logger, RAOP_LOG_ERR, "Raop error happened %s  %d (%s)",
                        "httpd_accept_connection", 233, strerror(errno));
        // Ends the loop in runServer, unlike a dropped socket, which costs just the current pass.
        return -1;
    }
    if (result == 0) {
        // The owner's filter made the refusal and reports it to the owner's log.
        if (accepted.firstRefusal)
            raop_logger_log(server->logger, RAOP_LOG_INFO,
                            "Raop refused a sender it was not told to accept: %s",
                            stream_address_text(accepted.remoteBytes, accepted.remoteLength).c_str());
        else if (!accepted.refused && accepted.remoteLength > 0)
            raop_logger_log(server->logger, RAOP_LOG_ERR, "Raop error happened %s  %d",
                            "httpd_accept_connection", 242);
        return 0;
    }
    raop_logger_log(server->logger, RAOP_LOG_INFO, "Raop Accepted %s client on socket %d", "IPv4",
                    accepted.socket);
    addConnection(server, accepted.socket, accepted.localBytes, accepted.localLength,
                  accepted.remoteBytes, accepted.remoteLength);
    // Also 1 when addConnection closed the socket for want of a slot or context; runServer only
    // needs to know that listening goes on.
    return 1;
}

// Where the last "rtsp://" starts in the URL, for the parse-error line.
static int lastRtspPrefix(const char *url)
{
    if (!url)
        return -1;
    const size_t length = strnlen(url, kUrlSearchBytes);
    int found = -1;
    for (size_t i = 0; i + 7 <= length; ++i) {
        if (strncasecmp(url + i, "rtsp://", 7) == 0)
            found = int(i);
    }
    return found;
}

// Takes the mutex, so it must not be called with the mutex held.
static bool isRunning(httpd *server)
{
    std::lock_guard<std::mutex> lock(server->mutex);
    return server->running;
}

// Sends a reply whole. The wait for a peer that reads slowly ends at the
// deadline, and at once when the server is shut down. 0; -2 when the peer
// took too little of it by the deadline; else -1.
static int sendReply(httpd *server, int socket, const char *data, int length)
{
    // One deadline covers the whole reply, so a peer that takes a byte now and then can't extend
    // it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSendDeadlineMs);
    while (length > 0) {
        // MSG_DONTWAIT keeps a full send buffer from blocking the thread; MSG_NOSIGNAL turns a
        // closed peer into an error instead of a SIGPIPE, which by default ends the process.
        const ssize_t sent = send(socket, data, size_t(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            // A send may take only a part: when 600 of 900 bytes go out, the next round offers the
            // other 300.
            data += sent;
            length -= int(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        // The wait shrinks with each round: 1200 ms into the reply, poll gets at most 3800 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return -2;
        pollfd fds[2] = {{socket, POLLOUT, 0}, {server->waker.readFd, POLLIN, 0}};
        if (poll(fds, 2, int(left)) < 0 && errno != EINTR)
            return -1;
        if (fds[1].revents & POLLIN) {
            if (!isRunning(server))
                return -1;
            // A reset request; its flag is read at the next pass.
            stream_waker_drain(&server->waker);
        }
    }
    return 0;
}

// Runs the received bytes through the parser until they are used up or the connection goes. One
// chunk may end a request and begin the next, so a complete request is answered before the rest is
// parsed; an unfinished one stays in connection.request for the next recv.
static void feedConnection(httpd *server, httpd_connection &connection, const char *bytes, int count)
{
    // inUse is tested as well because a reply that asks for a disconnect frees the slot while
    // bytes may be left.
    while (count > 0 && connection.inUse) {
        if (!connection.request && !(connection.request = rtsp_request_init())) {
            removeConnection(server, connection);
            return;
        }
        const int consumed = rtsp_request_add_data(connection.request, bytes, count);
        bytes += consumed;
        count -= consumed;
        if (rtsp_request_has_error(connection.request)) {
            // Logged first, since removeConnection destroys the request that the error name and
            // URL are read from.
            raop_logger_log_peer(server->logger, RAOP_LOG_WARNING, connection.peer.c_str(),
                                 "Raop Error in parsing: %s %d", rtsp_request_get_error_name(connection.request),
                                 lastRtspPrefix(rtsp_request_get_url(connection.request)));
            removeConnection(server, connection);
            return;
        }
        if (!rtsp_request_is_complete(connection.request)) {
            raop_logger_log(server->logger, RAOP_LOG_INFO,
                            "Raop Request not complete, waiting for more data...");
            return;
        }
        rtsp_response *response = nullptr;
        server->callbacks.conn_request(connection.user, connection.request, &response);
        rtsp_request_destroy(connection.request);
        connection.request = nullptr;
        if (!response) {
            raop_logger_log(server->logger, RAOP_LOG_INFO, "Raop Didn't get response");
            continue;
        }
        int length = 0;
        const char *text = rtsp_response_get_data(response, &length);
        const int sent = sendReply(server, connection.socket, text, length);
        if (sent == -2) {
            raop_logger_log_peer(server->logger, RAOP_LOG_WARNING, connection.peer.c_str(),
                                 "Raop Error in sending data: the peer took no reply for %d ms", kSendDeadlineMs);
        } else if (sent < 0 && isRunning(server)) {
            // Silent during a shutdown, when sendReply gives up on purpose with -1.
            raop_logger_log_peer(server->logger, RAOP_LOG_WARNING, connection.peer.c_str(),
                                 "Raop Error in sending data");
        }
        if (sent < 0) {
            // The peer would read the rest of a cut reply as the next one.
            rtsp_response_destroy(response);
            removeConnection(server, connection);
            return;
        }
        // Looked at after the send, so the peer still gets its last reply. The freed slot then
        // ends the loop.
        if (rtsp_response_get_disconnect(response)) {
            raop_logger_log(server->logger, RAOP_LOG_WARNING, "Raop Disconnecting on software request");
            removeConnection(server, connection);
        }
        rtsp_response_destroy(response);
    }
}

// Each pass applies a pending reset, rebuilds the poll set, waits, accepts at most one sender and
// reads at most 1024 bytes from each ready connection, so a busy sender can't shut out the others.
static void runServer(httpd *server)
{
    pthread_setname_np(pthread_self(), "rtsp-control");
    std::vector<pollfd> fds;
    std::vector<httpd_connection *> owners;
    while (isRunning(server)) {
        bool reset;
        {
            // Read and cleared under one lock, so a reset requested afterwards stays set for the
            // next pass.
            std::lock_guard<std::mutex> lock(server->mutex);
            reset = server->resetRequested;
            server->resetRequested = false;
        }
        if (reset) {
            raop_logger_log(server->logger, RAOP_LOG_INFO, "Raop http reset and clear connections");
            clearConnections(server);
        }
        fds.clear();
        owners.clear();
        // owners runs parallel to fds: the waker is at 0, the listening socket at 1 if a slot is
        // free, then the connections. With two of four slots taken they stand at 2 and 3, with all
        // four at 1 to 4.
        fds.push_back({server->waker.readFd, POLLIN, 0});
        owners.push_back(nullptr);
        // With a full table a waiting sender would make poll return at once, over and over, since
        // it can't be accepted yet.
        const bool polling = server->openConnections < server->maxConnections;
        if (polling) {
            fds.push_back({server->listenSocket, POLLIN, 0});
            owners.push_back(nullptr);
        }
        const size_t firstConnection = fds.size();
        for (auto &connection : server->connections) {
            if (connection.inUse) {
                fds.push_back({connection.socket, POLLIN, 0});
                owners.push_back(&connection);
            }
        }
        const int ready = poll(fds.data(), fds.size(), kPollTimeoutMs);
        if (ready == 0)
            continue;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            raop_logger_log(server->logger, RAOP_LOG_ERR, "Raop Error in select");
            break;
        }
        // Drained before the flags are read. The callers set their flag first and notify after, so
        // a request that comes later wakes the next poll.
        if (fds[0].revents)
            stream_waker_drain(&server->waker);
        if (!isRunning(server))
            break;
        if (polling && (fds[1].revents & POLLIN)) {
            const int accepted = acceptConnection(server);
            if (accepted < 0) {
                raop_logger_log(server->logger, RAOP_LOG_ERR, "Raop Accept socket error");
                break;
            }
            // The other connections lose nothing: their data is still unread and the next poll
            // reports it again.
            if (accepted == 0)
                continue;
        }
        // A sender accepted in this pass is not in fds yet; it is polled from the next pass on.
        for (size_t i = firstConnection; i < fds.size(); ++i) {
            httpd_connection &connection = *owners[i];
            if (!connection.inUse || !(fds[i].revents & (POLLIN | POLLERR | POLLHUP)))
                continue;
            char bytes[kReadBytes];
            // Also reached for POLLERR and POLLHUP, where recv tells whether data, the end or an
            // error is waiting. EINTR and EAGAIN leave the connection open.
            const ssize_t received = recv(connection.socket, bytes, sizeof bytes, 0);
            if (received > 0) {
                feedConnection(server, connection, bytes, int(received));
            } else if (received == 0) {
                raop_logger_log(server->logger, RAOP_LOG_INFO, "Raop (read %d) Connection closed for err %d",
                                int(received), 0);
                removeConnection(server, connection);
            } else if (errno != EINTR && errno != EAGAIN) {
                raop_logger_log_peer(server->logger, RAOP_LOG_WARNING, connection.peer.c_str(),
                                     "Raop (read %d) Connection closed for err %d", int(received), errno);
                removeConnection(server, connection);
            }
        }
    }
    // Done by the server thread itself, so conn_destroy runs on the same thread as the other
    // connection callbacks.
    for (auto &connection : server->connections) {
        if (connection.inUse) {
            raop_logger_log(server->logger, RAOP_LOG_INFO, "Removing connection for socket %d",
                            connection.socket);
            removeConnection(server, connection);
        }
    }
    close(server->listenSocket);
    server->listenSocket = -1;
    {
        // Matters when the loop ended by itself; after a shutdown the flag is already false.
        std::lock_guard<std::mutex> lock(server->mutex);
        server->running = false;
    }
    // A stop is no error; a failure that ended the loop was logged as one.
    raop_logger_log(server->logger, RAOP_LOG_INFO, "Raop HTTP thread Exiting ,Mirror can't running!");
}

// Opens the socket and starts the thread under the mutex, so two callers can't start two threads
// and runServer waits at its first isRunning until the start is complete. A thread that ended by
// itself still gives 0 here until httpd_shutdown has joined it.
int httpd_listen(httpd *server, unsigned short *port)
{
    if (!server || !port)
        return -1;
    std::lock_guard<std::mutex> lock(server->mutex);
    if (server->running || !server->joined)
        return 0;
    const int fd = stream_socket_open(port, 0, 0);
    if (fd < 0) {
        raop_logger_log(server->logger, RAOP_LOG_ERR, "Raop Error initialising socket %d", errno);
        return -1;
    }
    if (listen(fd, kListenBacklog) < 0) {
        raop_logger_log(server->logger, RAOP_LOG_ERR, "Raop Error listening to IPv4 socket");
        close(fd);
        return -2;
    }
    if (server->waker.readFd < 0 && stream_waker_open(&server->waker) < 0) {
        close(fd);
        return -1;
    }
    server->listenSocket = fd;
    raop_logger_log(server->logger, RAOP_LOG_INFO, "Raop Initialized server socket success");
    server->running = true;
    server->joined = false;
    try {
        server->thread = std::thread(runServer, server);
    } catch (const std::system_error &) {
        // Without a thread nobody else would close the socket, so the start is undone here and
        // httpd_listen may be tried again. The waker stays open for that.
        close(fd);
        server->listenSocket = -1;
        server->running = false;
        server->joined = true;
        return -1;
    }
    return 1;
}

// Not to be called from a callback: those run on the server thread, which can't join itself.
// Afterwards httpd_listen may start the server again.
void httpd_shutdown(httpd *server)
{
    if (!server)
        return;
    {
        std::lock_guard<std::mutex> lock(server->mutex);
        if (server->joined)
            return;
        server->running = false;
    }
    // Notified and joined without the mutex, because runServer takes it on its way out; holding it
    // here would deadlock.
    stream_waker_notify(&server->waker);
    server->thread.join();
    std::lock_guard<std::mutex> lock(server->mutex);
    server->joined = true;
}

void httpd_free(httpd *server)
{
    if (!server)
        return;
    // First, as the thread uses the waker and the server until it is joined, and destroying a
    // joinable std::thread ends the process.
    httpd_shutdown(server);
    stream_waker_close(&server->waker);
    delete server;
}

int httpd_is_running(httpd *server)
{
    if (!server)
        return 0;
    std::lock_guard<std::mutex> lock(server->mutex);
    return server->running || !server->joined;
}

// Only asks: the server thread closes the connections at its next pass, perhaps after this
// returns. Several requests before that pass count as one.
void httpd_request_reset(httpd *server)
{
    if (!server)
        return;
    {
        std::lock_guard<std::mutex> lock(server->mutex);
        server->resetRequested = true;
    }
    stream_waker_notify(&server->waker);
}
