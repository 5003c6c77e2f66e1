/*
 * Runs one audio stream on its own thread, which receives RTP packets, passes them through the
 * jitter buffer and gives the resulting blocks to audio_process. raop_rtp_open opens the sockets
 * and starts runUdp or runTcp; raop_rtp_close stops and joins that thread. Other threads post
 * volume, flush, metadata, cover art and remote identity under the mutex and notify the waker;
 * takeEvents collects them at the top of each pass and calls the callbacks on the audio thread.
 * While the thread runs, the jitter buffer and the resend state are its alone.
 */
#include "streamreceiver/raop_rtp.h"

#include "streamreceiver/audio_jitter_buffer.h"
#include "streamreceiver/raop_logger.h"
#include "streamreceiver/ridevez_callbacks.h"
#include "streamreceiver/stream_net.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
// Marks that no flush is posted. It differs from -1, which raop_rtp_close itself passes to
// audio_jitter_buffer_reset.
constexpr int kNoFlush = -42;
constexpr int kPollTimeoutMs = 100; // posts and close wake the poll at once
constexpr int kResendBytes = 8;
constexpr unsigned char kRetransmittedPacket = 0x56;
// A retransmitted packet stands behind 4 bytes of the control datagram.
constexpr int kControlPrefixBytes = 4;
} // namespace

struct raop_rtp
{
    raop_logger *logger = nullptr;
    ridevez_callbacks callbacks{};
    audio_jitter_buffer *buffer = nullptr;
    // running tells the thread to go on; joined is false from its start until raop_rtp_close has
    // joined it and closed the sockets. raop_rtp_open does nothing unless both are at rest.
    bool running = false;
    bool joined = true;

    // The posted values hold one entry each: a newer post replaces one the thread has not taken
    // yet.
    bool volumeChanged = false;
    float volume = 0;
    std::vector<unsigned char> metadata;
    bool hasMetadata = false;
    std::vector<unsigned char> coverart;
    bool hasCoverart = false;
    std::string dacpId;
    std::string activeRemote;
    bool progressChanged = false;
    unsigned progress[3] = {};
    int flush = kNoFlush;

    std::thread thread;
    std::mutex mutex; // guards the posted values and both flags

    // Only compared with 0: without a control port, readData neither waits for gaps nor asks for
    // packets again.
    unsigned short controlRport = 0;
    unsigned short timingRport = 0;
    int controlSocket = -1;
    int timingSocket = -1;
    int dataSocket = -1;
    unsigned short controlLport = 0;
    unsigned short timingLport = 0;
    unsigned short dataLport = 0;
    // Source of the last control datagram taken from the peer, and the address resend requests go
    // to. Length 0 means none has come yet.
    sockaddr_storage controlSender{};
    socklen_t controlSenderLength = 0;
    unsigned short resendCounter = 0;
    int codec = 0;

    unsigned char remote[16] = {};
    int remoteLength = 0;
    stream_waker waker;
};

// Ready for posts at once: the waker opens here, not in raop_rtp_open, so values posted before the
// start are kept and delivered in the thread's first pass. Null when the callbacks are missing or
// the memory, jitter buffer or waker can't be had.
raop_rtp *raop_rtp_create(raop_logger *logger, const ridevez_callbacks *callbacks, int codec)
{
    if (!callbacks)
        return nullptr;
    auto *rtp = new (std::nothrow) raop_rtp;
    if (!rtp)
        return nullptr;
    rtp->logger = logger;
    rtp->callbacks = *callbacks;
    rtp->codec = codec;
    rtp->buffer = audio_jitter_buffer_init(codec);
    if (!rtp->buffer || stream_waker_open(&rtp->waker) < 0) {
        audio_jitter_buffer_free(rtp->buffer);
        delete rtp;
        return nullptr;
    }
    return rtp;
}

void raop_rtp_set_remote(raop_rtp *rtp, const unsigned char *address, int length)
{
    // An address longer than 16 bytes is ignored and the earlier one stays in force.
    if (!rtp || !address || length <= 0 || length > int(sizeof rtp->remote))
        return;
    std::lock_guard<std::mutex> lock(rtp->mutex);
    memcpy(rtp->remote, address, size_t(length));
    rtp->remoteLength = length;
}

// Setting each to -1 makes a second call harmless. To be called with no thread running, since a
// closed descriptor number may be reused while poll still watches it.
static void closeSockets(raop_rtp *rtp)
{
    for (int *fd : {&rtp->controlSocket, &rtp->timingSocket, &rtp->dataSocket}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

static bool openSockets(raop_rtp *rtp, bool udp)
{
    if (udp) {
        // Zero asks for any free port; afterwards the fields hold the bound ones, which
        // raop_rtp_open reports.
        rtp->controlLport = rtp->timingLport = rtp->dataLport = 0;
        rtp->controlSocket = stream_socket_open(&rtp->controlLport, 0, 1);
        rtp->timingSocket = stream_socket_open(&rtp->timingLport, 0, 1);
        rtp->dataSocket = stream_socket_open(&rtp->dataLport, 0, 1);
        if (rtp->controlSocket >= 0 && rtp->timingSocket >= 0 && rtp->dataSocket >= 0)
            return true;
    } else {
        rtp->dataLport = 0;
        rtp->dataSocket = stream_socket_open(&rtp->dataLport, 0, 0);
        if (rtp->dataSocket >= 0 && listen(rtp->dataSocket, 1) == 0)
            return true;
    }
    closeSockets(rtp);
    return false;
}

// Takes what was posted; false once the stream is to stop.
static bool takeEvents(raop_rtp *rtp, void *handle)
{
    // The values move into locals under the lock and the callbacks run after its release, so a
    // callback may post again without deadlock and a slow one holds up no poster.
    bool volumeChanged;
    float volume;
    int flush;
    bool hasMetadata, hasCoverart, hasRemote;
    std::vector<unsigned char> metadata, coverart;
    std::string dacpId, activeRemote;
    {
        std::lock_guard<std::mutex> lock(rtp->mutex);
        // A stop wins over what is still posted; that stays in place for a later raop_rtp_open.
        if (!rtp->running)
            return false;
        volumeChanged = rtp->volumeChanged;
        volume = rtp->volume;
        rtp->volumeChanged = false;
        flush = rtp->flush;
        rtp->flush = kNoFlush;
        hasMetadata = rtp->hasMetadata;
        metadata.swap(rtp->metadata);
        rtp->hasMetadata = false;
        hasCoverart = rtp->hasCoverart;
        coverart.swap(rtp->coverart);
        rtp->hasCoverart = false;
        hasRemote = !rtp->dacpId.empty() && !rtp->activeRemote.empty();
        dacpId.swap(rtp->dacpId);
        activeRemote.swap(rtp->activeRemote);
        rtp->dacpId.clear();
        rtp->activeRemote.clear();
        rtp->progressChanged = false; // progress is not delivered
    }
    const ridevez_callbacks &cb = rtp->callbacks;
    void *context = cb.context;
    if (volumeChanged && cb.audio_set_volume)
        cb.audio_set_volume(context, handle, volume);
    if (flush != kNoFlush) {
        // Done here and not in raop_rtp_request_flush, because the jitter buffer is used by this
        // thread without a lock. It is reset before audio_flush is called.
        audio_jitter_buffer_reset(rtp->buffer, flush);
        if (cb.audio_flush)
            cb.audio_flush(context, handle);
    }
    if (hasMetadata && cb.audio_set_metadata)
        cb.audio_set_metadata(context, handle, metadata.data(), int(metadata.size()));
    if (hasCoverart && cb.audio_set_coverart)
        cb.audio_set_coverart(context, handle, coverart.data(), int(coverart.size()));
    if (hasRemote && cb.audio_remote_control_id)
        cb.audio_remote_control_id(context, dacpId.c_str(), activeRemote.c_str());
    return true;
}

static bool fromPeer(raop_rtp *rtp, const sockaddr_storage &sender)
{
    // Compares addresses only, not ports. The lock is needed because raop_rtp_set_remote may run
    // on another thread meanwhile.
    std::lock_guard<std::mutex> lock(rtp->mutex);
    if (rtp->remoteLength == 0)
        return true;
    int length = 0;
    const unsigned char *bytes = stream_socket_address_bytes(reinterpret_cast<const sockaddr *>(&sender), &length);
    return bytes && length == rtp->remoteLength && memcmp(bytes, rtp->remote, size_t(length)) == 0;
}

static void sendResendRequest(void *context, unsigned short first, unsigned short count)
{
    auto *rtp = static_cast<raop_rtp *>(context);
    raop_logger_log(rtp->logger, RAOP_LOG_DEBUG, "Got resend request %d %d", first, count);
    // Numbers go high byte first: counter 1, first 300 and count 2 give 80 D5 00 01 01 2C 00 02.
    const unsigned char request[kResendBytes] = {
        0x80, 0xD5, static_cast<unsigned char>(rtp->resendCounter >> 8),
        static_cast<unsigned char>(rtp->resendCounter), static_cast<unsigned char>(first >> 8),
        static_cast<unsigned char>(first), static_cast<unsigned char>(count >> 8),
        static_cast<unsigned char>(count)};
    if (sendto(rtp->controlSocket, request, sizeof request, 0,
               reinterpret_cast<sockaddr *>(&rtp->controlSender), rtp->controlSenderLength) < 0)
        raop_logger_log(rtp->logger, RAOP_LOG_WARNING, "Resend failed: %d", errno);
    // Counts failed sends too, and wraps from 65535 to 0.
    rtp->resendCounter++;
}

static void deliverBlocks(raop_rtp *rtp, void *handle, const char *address, bool noWait)
{
    int length = 0;
    // Runs until the buffer yields nothing, so one packet may lead to several blocks or none.
    while (const unsigned char *block = audio_jitter_buffer_take(rtp->buffer, &length, noWait)) {
        if (rtp->callbacks.audio_process)
            rtp->callbacks.audio_process(rtp->callbacks.context, handle, address, block, length, rtp->codec);
    }
}

// One datagram into the buffer, with its sender; -1 when none, or when it
// was longer than the buffer (MSG_TRUNC gives its real length): a cut
// datagram is dropped, never read as a whole one.
static ssize_t receiveDatagram(raop_rtp *rtp, int socket, unsigned char *packet, int capacity,
                               sockaddr_storage *sender, socklen_t *senderLength)
{
    *senderLength = sizeof *sender;
    const ssize_t length = recvfrom(socket, packet, size_t(capacity), MSG_TRUNC,
                                    reinterpret_cast<sockaddr *>(sender), senderLength);
    if (length > capacity) {
        raop_logger_log(rtp->logger, RAOP_LOG_INFO, "Dropped a datagram of %d bytes: longer than %d",
                        int(length), capacity);
        return -1;
    }
    return length;
}

static void readControl(raop_rtp *rtp, unsigned char *packet, int capacity)
{
    sockaddr_storage sender{};
    socklen_t senderLength = 0;
    const ssize_t length = receiveDatagram(rtp, rtp->controlSocket, packet, capacity, &sender, &senderLength);
    if (length < 0 || !fromPeer(rtp, sender))
        return;
    // Noted before the length test, so even a short datagram from the peer tells where resend
    // requests go.
    rtp->controlSender = sender;
    rtp->controlSenderLength = senderLength;
    if (length < RTP_MIN_PACKET_BYTES)
        return;
    // Drops the top bit, in RTP the marker: 0xD6 becomes 0x56, the type that carries a repeated
    // packet.
    const unsigned char type = packet[1] & 0x7F;
    raop_logger_log(rtp->logger, RAOP_LOG_DEBUG, "Got control packet of type 0x%02x", type);
    if (type == kRetransmittedPacket && length - kControlPrefixBytes <= RTP_MAX_PACKET_BYTES)
        audio_jitter_buffer_put(rtp->buffer, packet + kControlPrefixBytes, int(length) - kControlPrefixBytes, 1);
}

static void readData(raop_rtp *rtp, void *handle, unsigned char *packet, int capacity)
{
    sockaddr_storage sender{};
    socklen_t senderLength = 0;
    const ssize_t length = receiveDatagram(rtp, rtp->dataSocket, packet, capacity, &sender, &senderLength);
    // The buffer holds 4 bytes more than a data packet may have, so a datagram 1 to 4 bytes too
    // long arrives uncut and is dropped here.
    if (length < 0 || length > RTP_MAX_PACKET_BYTES || !fromPeer(rtp, sender))
        return;
    raop_logger_log(rtp->logger, RAOP_LOG_INFO, "recvfrom packetlen %d", int(length));
    if (length >= RTP_MIN_PACKET_BYTES)
        audio_jitter_buffer_put(rtp->buffer, packet, int(length), 1);
    int addressLength = 0;
    const unsigned char *bytes = stream_socket_address_bytes(reinterpret_cast<sockaddr *>(&sender), &addressLength);
    const std::string address = stream_address_text(bytes, addressLength);
    // Without a control port nothing lost can be asked for again, so waiting for it would be
    // pointless.
    deliverBlocks(rtp, handle, address.c_str(), rtp->controlRport == 0);
    // Asks after the delivery, and only once a control datagram has shown where to send.
    if (rtp->controlRport != 0 && rtp->controlSenderLength > 0)
        audio_jitter_buffer_request_missing(rtp->buffer, sendResendRequest, rtp);
}

// audio_init, where set, runs before and audio_destroy after the other callbacks, and its handle
// goes to those that take one. The loop ends when takeEvents sees the stop or poll fails.
static void runUdp(raop_rtp *rtp)
{
    pthread_setname_np(pthread_self(), "raop-audio");
    const ridevez_callbacks &cb = rtp->callbacks;
    void *handle = cb.audio_init ? cb.audio_init(cb.context, 16, 2, 44100) : nullptr;
    // The largest packet behind the control port's prefix; anything longer
    // is dropped whole.
    std::vector<unsigned char> packet(RTP_MAX_PACKET_BYTES + kControlPrefixBytes);
    while (takeEvents(rtp, handle)) {
        pollfd fds[4] = {{rtp->waker.readFd, POLLIN, 0},
                         {rtp->controlSocket, POLLIN, 0},
                         {rtp->timingSocket, POLLIN, 0},
                         {rtp->dataSocket, POLLIN, 0}};
        const int ready = poll(fds, 4, kPollTimeoutMs);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (ready == 0)
            continue;
        if (fds[0].revents)
            stream_waker_drain(&rtp->waker);
        // Every ready socket is served; a timing datagram left unread would
        // keep the poll ready and starve the data socket.
        if (fds[1].revents & POLLIN)
            readControl(rtp, packet.data(), int(packet.size()));
        if (fds[2].revents & POLLIN) {
            raop_logger_log(rtp->logger, RAOP_LOG_INFO, "Would have timing packet in queue");
            recv(rtp->timingSocket, packet.data(), packet.size(), 0);
        }
        if (fds[3].revents & POLLIN)
            readData(rtp, handle, packet.data(), int(packet.size()));
    }
    raop_logger_log(rtp->logger, RAOP_LOG_INFO, "Exiting UDP RAOP thread");
    if (cb.audio_destroy)
        cb.audio_destroy(cb.context, handle);
}

// Packets framed as '$', 0, a 16-bit length and the RTP packet, from one
// client of the listening data socket.
static void runTcp(raop_rtp *rtp)
{
    pthread_setname_np(pthread_self(), "raop-audio-tcp");
    const ridevez_callbacks &cb = rtp->callbacks;
    // Exactly the largest frame. What stays buffered is less than a whole frame, so recv has at
    // least one byte of room; with none it would return 0, which reads as a close.
    std::vector<unsigned char> packet(RTP_MAX_PACKET_BYTES + 4);
    int client = -1;
    int buffered = 0;
    uint16_t seqnum = 0;
    while (takeEvents(rtp, nullptr)) {
        // The listening socket is watched until a client comes, then the client in its place. When
        // that one leaves, the loop ends; no second one is accepted.
        pollfd fds[2] = {{rtp->waker.readFd, POLLIN, 0}, {client >= 0 ? client : rtp->dataSocket, POLLIN, 0}};
        const int ready = poll(fds, 2, kPollTimeoutMs);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        if (fds[0].revents)
            stream_waker_drain(&rtp->waker);
        if (!(fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        if (client < 0) {
            raop_logger_log(rtp->logger, RAOP_LOG_INFO, "Accepting client");
            client = accept4(rtp->dataSocket, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                raop_logger_log(rtp->logger, RAOP_LOG_INFO, "Error in accept %d %s", errno, strerror(errno));
                break;
            }
            continue;
        }
        // Appends behind an unfinished frame: TCP keeps no packet borders, so one recv may end
        // inside a frame or bring several.
        const ssize_t got = recv(client, packet.data() + buffered, packet.size() - size_t(buffered), 0);
        if (got <= 0) {
            raop_logger_log(rtp->logger, RAOP_LOG_INFO, got == 0 ? "TCP socket closed" : "Error in recv");
            break;
        }
        buffered += int(got);
        bool stop = false;
        while (buffered >= 4) {
            // Without the two marker bytes the frame border is lost and nothing tells where the
            // next one is, so the stream ends.
            if (packet[0] != '$' || packet[1] != 0) {
                stop = true;
                break;
            }
            // High byte first: 01 2C is 300, and the frame is complete with 304 bytes buffered.
            const int length = packet[2] << 8 | packet[3];
            if (length > RTP_MAX_PACKET_BYTES) {
                raop_logger_log(rtp->logger, RAOP_LOG_INFO, "Error, packet too long %d", length);
                stop = true;
                break;
            }
            if (buffered < 4 + length)
                break;
            // The stream's own numbering: consecutive, whatever the packet says.
            if (length >= RTP_MIN_PACKET_BYTES) {
                // Bytes 2 and 3 of the RTP header, its sequence number, behind the 4-byte frame
                // head. 258 is stored as 01 02, and 65535 is followed by 0.
                packet[6] = static_cast<unsigned char>(seqnum >> 8);
                packet[7] = static_cast<unsigned char>(seqnum);
                seqnum++;
            }
            audio_jitter_buffer_put(rtp->buffer, packet.data() + 4, length, 1);
            int blockLength = 0;
            // Taken without waiting: TCP delivers in order and the numbers are consecutive, so
            // there is no late packet to wait for.
            if (const unsigned char *block = audio_jitter_buffer_take(rtp->buffer, &blockLength, 1)) {
                if (cb.audio_process)
                    cb.audio_process(cb.context, nullptr, "127.0.0.1", block, blockLength, rtp->codec);
            }
            // From 500 buffered bytes a 300-byte packet takes 304, and the other 196 move to the
            // front, where the loop expects the next head.
            buffered -= 4 + length;
            memmove(packet.data(), packet.data() + 4 + length, size_t(buffered));
        }
        if (stop)
            break;
    }
    // Local to this function, so closeSockets can't reach it.
    if (client >= 0)
        close(client);
    raop_logger_log(rtp->logger, RAOP_LOG_INFO, "Exiting TCP RAOP thread");
    if (cb.audio_destroy)
        cb.audio_destroy(cb.context, nullptr);
}

// Gives no result: the port arguments are written only on success, so a caller has to preset them
// to recognise a failure. Nothing happens while an earlier thread has not been joined.
void raop_rtp_open(raop_rtp *rtp, int use_udp, unsigned short control_rport,
                   unsigned short timing_rport, unsigned short *control_lport,
                   unsigned short *timing_lport, unsigned short *data_lport)
{
    if (!rtp)
        return;
    std::lock_guard<std::mutex> lock(rtp->mutex);
    if (rtp->running || !rtp->joined)
        return;
    rtp->controlRport = control_rport;
    rtp->timingRport = timing_rport;
    if (!openSockets(rtp, use_udp != 0)) {
        raop_logger_log(rtp->logger, RAOP_LOG_INFO, "Initializing sockets failed");
        return;
    }
    rtp->running = true;
    rtp->joined = false;
    try {
        rtp->thread = use_udp ? std::thread(runUdp, rtp) : std::thread(runTcp, rtp);
    } catch (const std::system_error &) {
        // No thread took over the sockets, so they are closed here and the flags go back to rest
        // for another try.
        closeSockets(rtp);
        rtp->running = false;
        rtp->joined = true;
        return;
    }
    if (control_lport)
        *control_lport = rtp->controlLport;
    if (timing_lport)
        *timing_lport = rtp->timingLport;
    if (data_lport)
        *data_lport = rtp->dataLport;
}

// Not to be called from a callback: those run on the audio thread, which can't join itself. The
// stream can be opened again afterwards.
void raop_rtp_close(raop_rtp *rtp)
{
    if (!rtp)
        return;
    {
        std::lock_guard<std::mutex> lock(rtp->mutex);
        if (rtp->joined)
            return;
        rtp->running = false;
    }
    // Outside the lock, which the thread needs in takeEvents and fromPeer; joining with it held
    // could deadlock.
    stream_waker_notify(&rtp->waker);
    rtp->thread.join();
    // After the join the thread no longer uses the sockets or the jitter buffer. joined turns true
    // only after this clean-up, so raop_rtp_open can't put new sockets in place before.
    closeSockets(rtp);
    audio_jitter_buffer_reset(rtp->buffer, -1);
    std::lock_guard<std::mutex> lock(rtp->mutex);
    rtp->joined = true;
}

void raop_rtp_free(raop_rtp *rtp)
{
    if (!rtp)
        return;
    // First, because the thread uses the jitter buffer and the waker until it is joined.
    raop_rtp_close(rtp);
    audio_jitter_buffer_free(rtp->buffer);
    stream_waker_close(&rtp->waker);
    delete rtp;
}

int raop_rtp_is_running(raop_rtp *rtp)
{
    if (!rtp)
        return 0;
    std::lock_guard<std::mutex> lock(rtp->mutex);
    // Set by raop_rtp_open and cleared by raop_rtp_close; the thread itself only reads it.
    return rtp->running;
}

void raop_rtp_post_volume(raop_rtp *rtp, float volume)
{
    if (!rtp)
        return;
    // Keeps the volume within -144 to 0: 5 becomes 0, -200 becomes -144 and -20 stays.
    if (volume > 0.0f)
        volume = 0.0f;
    else if (!(volume >= -144.0f)) // below the range, or not a number at all
        volume = -144.0f;
    {
        std::lock_guard<std::mutex> lock(rtp->mutex);
        rtp->volume = volume;
        rtp->volumeChanged = true;
    }
    stream_waker_notify(&rtp->waker);
}

void raop_rtp_request_flush(raop_rtp *rtp, int next_seq)
{
    if (!rtp)
        return;
    {
        std::lock_guard<std::mutex> lock(rtp->mutex);
        // Reaches audio_jitter_buffer_reset unchanged on the audio thread; -42 would count as no
        // flush.
        rtp->flush = next_seq;
    }
    stream_waker_notify(&rtp->waker);
}

// One body for both byte values, picked through member pointers. The bytes are copied before the
// return, so the caller keeps its own; empty data is ignored and does not clear an earlier post.
static void postCopy(raop_rtp *rtp, std::vector<unsigned char> raop_rtp::*slot, bool raop_rtp::*flag,
                     const void *data, int length)
{
    if (!rtp || !data || length <= 0)
        return;
    {
        std::lock_guard<std::mutex> lock(rtp->mutex);
        // The copy replaces (and frees) one not yet delivered.
        const auto *bytes = static_cast<const unsigned char *>(data);
        (rtp->*slot).assign(bytes, bytes + length);
        rtp->*flag = true;
    }
    stream_waker_notify(&rtp->waker);
}

void raop_rtp_post_metadata(raop_rtp *rtp, const void *data, int length)
{
    postCopy(rtp, &raop_rtp::metadata, &raop_rtp::hasMetadata, data, length);
}

void raop_rtp_post_coverart(raop_rtp *rtp, const void *data, int length)
{
    postCopy(rtp, &raop_rtp::coverart, &raop_rtp::hasCoverart, data, length);
}

void raop_rtp_post_progress(raop_rtp *rtp, unsigned start, unsigned current, unsigned end)
{
    if (!rtp)
        return;
    // No notify here: takeEvents merely drops this flag, so there is nothing to wake the thread
    // for.
    std::lock_guard<std::mutex> lock(rtp->mutex);
    rtp->progress[0] = start;
    rtp->progress[1] = current;
    rtp->progress[2] = end;
    rtp->progressChanged = true;
}

void raop_rtp_post_remote_id(raop_rtp *rtp, const char *dacp_id, const char *active_remote)
{
    if (!rtp || !dacp_id || !active_remote)
        return;
    {
        // Both strings change under one lock, so the thread can't pair an old one with a new one.
        // If either is empty, takeEvents discards both without calling the callback.
        std::lock_guard<std::mutex> lock(rtp->mutex);
        rtp->dacpId = dacp_id;
        rtp->activeRemote = active_remote;
    }
    stream_waker_notify(&rtp->waker);
}
