/*
 * Wraps one blocking TCP socket and a buffer that collects what the peer sends. The waiting
 * readers all go through readSome(), which polls, receives once and appends to m_received. They
 * test the whole buffer, so bytes left over from an earlier read count towards the next one until
 * take() removes them.
 */
#include "tests/support/RawClient.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

RawClient::~RawClient()
{
    close();
}

bool RawClient::connectTo(quint16 port, const QString &source)
{
    close();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    // The source port stays zero, so the kernel picks a free one.
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source.toLatin1().constData(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_fd, reinterpret_cast<sockaddr *>(&from), sizeof from) < 0
        || ::connect(m_fd, reinterpret_cast<sockaddr *>(&to), sizeof to) < 0) {
        close();
        return false;
    }
    return true;
}

bool RawClient::send(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the process. The call may accept only part of the bytes, hence the loop.
        const ssize_t sent = ::send(m_fd, p, size_t(left), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += sent;
        left -= sent;
    }
    return true;
}

int RawClient::readSome(int timeoutMs)
{
    pollfd fd{m_fd, POLLIN, 0};
    if (::poll(&fd, 1, timeoutMs) <= 0)
        return -1;
    char bytes[65536];
    const ssize_t got = ::recv(m_fd, bytes, sizeof bytes, 0);
    if (got <= 0)
        return 0;
    m_received.append(bytes, int(got));
    return int(got);
}

QByteArray RawClient::readAtLeast(int count, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (m_received.size() < count) {
        // The deadline covers the whole call: with 5000 ms given and 1200 ms gone, the next poll
        // waits at most 3800 ms.
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0 || readSome(left) <= 0)
            break;
    }
    return m_received;
}

QByteArray RawClient::readUntil(const QByteArray &marker, int times, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (m_received.count(marker) < times) {
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0 || readSome(left) <= 0)
            break;
    }
    return m_received;
}

// Data that arrives before the close is not lost: readSome() appends it to the buffer and the loop
// goes on with the time left.
bool RawClient::waitClosed(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0)
            return false;
        const int got = readSome(left);
        if (got == 0)
            return true;
        if (got < 0)
            return false;
    }
}

QByteArray RawClient::take(int count)
{
    const QByteArray head = m_received.left(count);
    // Removes head.size(), not count, because the buffer may hold fewer bytes than asked for.
    m_received.remove(0, head.size());
    return head;
}

void RawClient::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
