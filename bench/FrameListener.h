// A local listener in place of the receiver's video data port, for the cast
// benchmarks: a thread of its own accepts one connection, reads the 128-byte
// frame headers and their payloads as they come and stamps, for every
// payload, the arrival of its header and of its last byte (CLOCK_MONOTONIC).
// A plain blocking reader, so the stamps carry no event loop's delay.
#pragma once

#include "bench/ScreenAnimator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

class FrameListener
{
public:
    // Payload types of the header (u16 at byte 4).
    static constexpr uint16_t kCodecConfig = 256;
    static constexpr uint16_t kFrame = 257;

    struct Arrival
    {
        double headerMs = 0;
        double lastByteMs = 0;
        uint16_t type = 0;
        uint32_t bytes = 0;
        std::vector<uint8_t> payload; // only when kept
    };

    explicit FrameListener(bool keepPayloads = false) : m_keepPayloads(keepPayloads) {}
    ~FrameListener() { join(); }
    FrameListener(const FrameListener &) = delete;
    FrameListener &operator=(const FrameListener &) = delete;

    // Listens on 127.0.0.1, on a port the system picks.
    bool listen()
    {
        m_server = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_server < 0 || bind(m_server, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
            || ::listen(m_server, 1) != 0
            || getsockname(m_server, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return false;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
        return true;
    }
    uint16_t port() const { return m_port; }
    // Ends the reading once the sender has closed (or never connected); the
    // thread's CPU time is then in cpuMs().
    void join()
    {
        if (m_server >= 0)
            shutdown(m_server, SHUT_RDWR); // an accept still waiting returns
        if (m_thread.joinable())
            m_thread.join();
        if (m_server >= 0)
            close(m_server);
        m_server = -1;
    }
    std::vector<Arrival> arrivals()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrivals;
    }
    size_t count(uint16_t type)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return size_t(std::count_if(m_arrivals.begin(), m_arrivals.end(),
                                    [type](const Arrival &a) { return a.type == type; }));
    }
    double cpuMs() const { return m_cpuMs.load(); }

private:
    void run()
    {
        const int fd = accept(m_server, nullptr, nullptr);
        if (fd < 0)
            return;
        std::vector<unsigned char> buffer(1 << 20);
        unsigned char header[128];
        size_t headerBytes = 0;
        uint32_t payloadLeft = 0;
        Arrival current;
        for (;;) {
            const ssize_t n = read(fd, buffer.data(), buffer.size());
            if (n <= 0)
                break;
            const double now = nowMs();
            size_t at = 0;
            while (at < static_cast<size_t>(n)) {
                if (payloadLeft == 0 && headerBytes < sizeof(header)) {
                    const size_t take = std::min(sizeof(header) - headerBytes, static_cast<size_t>(n) - at);
                    std::memcpy(header + headerBytes, buffer.data() + at, take);
                    headerBytes += take;
                    at += take;
                    if (headerBytes < sizeof(header))
                        continue;
                    std::memcpy(&payloadLeft, header, 4); // little-endian host
                    current = Arrival{now, now, uint16_t(header[4] | header[5] << 8), payloadLeft, {}};
                    headerBytes = 0;
                    if (payloadLeft == 0)
                        record(std::move(current));
                    continue;
                }
                const size_t take = std::min<size_t>(payloadLeft, static_cast<size_t>(n) - at);
                if (m_keepPayloads)
                    current.payload.insert(current.payload.end(), buffer.data() + at, buffer.data() + at + take);
                payloadLeft -= static_cast<uint32_t>(take);
                at += take;
                if (payloadLeft == 0) {
                    current.lastByteMs = now;
                    record(std::move(current));
                }
            }
        }
        close(fd);
        m_cpuMs = nowMs(CLOCK_THREAD_CPUTIME_ID);
    }
    void record(Arrival arrival)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_arrivals.push_back(std::move(arrival));
    }

    const bool m_keepPayloads;
    int m_server = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Arrival> m_arrivals;
    std::atomic<double> m_cpuMs{0};
};

} // namespace bench
