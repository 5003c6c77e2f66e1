/*
 * Binds a loopback port chosen by the kernel, listens with the smallest backlog and connects a
 * client of its own that is never accepted. The port is published only when that client is
 * connected, so isValid() means the queue is already taken. The destructor closes both ends.
 */
#include "tests/support/StalledListener.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

StalledListener::StalledListener()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // getsockname() replaces the zero port in address with the one the kernel chose.
    if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 || ::listen(m_fd, 0) != 0
        || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    const quint16 port = ntohs(address.sin_port);
    m_filler = new QTcpSocket();
    m_filler->connectToHost(QHostAddress::LocalHost, port);
    if (m_filler->waitForConnected(3000))
        m_port = port;
}

StalledListener::~StalledListener()
{
    delete m_filler;
    if (m_fd >= 0)
        ::close(m_fd);
}
