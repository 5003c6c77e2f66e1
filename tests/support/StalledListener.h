// A port on 127.0.0.1 whose connection attempts neither succeed nor fail:
// it listens with an accept queue of one, never accepts, and fills the queue
// itself, so the kernel drops every further handshake. Stands in for a
// receiver that does not answer while a client waits for its connect.
#pragma once

#include <QtGlobal>

class QTcpSocket;

class StalledListener
{
public:
    StalledListener();
    ~StalledListener();

    StalledListener(const StalledListener &) = delete;
    StalledListener &operator=(const StalledListener &) = delete;

    bool isValid() const { return m_port != 0; }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    QTcpSocket *m_filler = nullptr;
};
