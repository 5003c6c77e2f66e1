// The stream receiver's shared helpers: the logger's threshold and sink, and
// the socket helpers.
#include "streamreceiver/raop_logger.h"
#include "streamreceiver/stream_net.h"

#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
QStringList g_lines;
// The logger hands back the pointer given to raop_logger_set_callback, here the test's call
// counter. A line is stored as level, space and text, so the first warning becomes "4 kept 4".
void collect(void *context, int level, const char *text)
{
    *static_cast<int *>(context) += 1;
    g_lines << QStringLiteral("%1 %2").arg(level).arg(QString::fromUtf8(text));
}
} // namespace

class tst_stream_net : public QObject
{
    Q_OBJECT
private slots:
    void loggerThresholdAndSink();
    void addressBytes_data();
    void addressBytes();
    void openBindsAFreePort_data();
    void openBindsAFreePort();
    void resolveNumeric();
};

// Tries both sides of the threshold: at first 4 passes and 6 is dropped, then with the level at 7,
// 7 passes and 8 is dropped. A message exactly at the threshold is kept.
void tst_stream_net::loggerThresholdAndSink()
{
    raop_logger *logger = raop_logger_init();
    int calls = 0;
    raop_logger_set_callback(logger, collect, &calls);
    raop_logger_log(logger, RAOP_LOG_WARNING, "kept %d", 4);     // threshold 4 at creation
    raop_logger_log(logger, RAOP_LOG_INFO, "dropped %d", 6);
    raop_logger_set_level(logger, 7);
    raop_logger_log(logger, RAOP_LOG_DEBUG, "kept %s", "débogage");
    raop_logger_log(logger, 8, "dropped");
    raop_logger_log(logger, RAOP_LOG_ERR, "%s", QByteArray(5000, 'x').constData());
    // This has to come before g_lines is indexed: a failed QCOMPARE leaves the function, so
    // g_lines[2] exists by the time it is read.
    QCOMPARE(calls, 3);
    QCOMPARE(g_lines.mid(0, 2), (QStringList{QStringLiteral("4 kept 4"), QStringLiteral("7 kept débogage")}));
    // The 5000 characters are cut to 4095; the other 2 are the one-digit level and the space that
    // collect puts in front.
    QCOMPARE(g_lines[2].size(), 2 + 4095);
    raop_logger_destroy(logger);
}

void tst_stream_net::addressBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("IPv4") << "192.168.1.20" << QByteArray::fromHex("c0a80114");
    // A mapped address is expected in its four-byte form, the same bytes a plain IPv4 socket
    // address would give.
    QTest::newRow("IPv4-mapped IPv6") << "::ffff:10.1.2.3" << QByteArray::fromHex("0a010203");
    QTest::newRow("IPv6") << "fe80::1" << QByteArray::fromHex("fe800000000000000000000000000001");
}

void tst_stream_net::addressBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    sockaddr_storage address{};
    if (text.contains(':')) {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(&address);
        in6->sin6_family = AF_INET6;
        QCOMPARE(inet_pton(AF_INET6, qPrintable(text), &in6->sin6_addr), 1);
    } else {
        auto *in4 = reinterpret_cast<sockaddr_in *>(&address);
        in4->sin_family = AF_INET;
        QCOMPARE(inet_pton(AF_INET, qPrintable(text), &in4->sin_addr), 1);
    }
    // Starts at a value no address can have, so a length left unwritten would show.
    int length = -1;
    const unsigned char *raw = stream_socket_address_bytes(reinterpret_cast<sockaddr *>(&address), &length);
    QCOMPARE(length, bytes.size());
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(raw), length), bytes);

    sockaddr_storage unix{};
    unix.ss_family = AF_UNIX;
    // length still holds 4 or 16 from the address above, so the check for zero proves that it is
    // reset for a family without IP bytes.
    QVERIFY(!stream_socket_address_bytes(reinterpret_cast<sockaddr *>(&unix), &length));
    QCOMPARE(length, 0);
}

void tst_stream_net::openBindsAFreePort_data()
{
    QTest::addColumn<int>("ipv6");
    QTest::addColumn<int>("udp");
    QTest::newRow("IPv4 TCP") << 0 << 0;
    QTest::newRow("IPv4 UDP") << 0 << 1;
    QTest::newRow("IPv6 UDP") << 1 << 1;
}

void tst_stream_net::openBindsAFreePort()
{
    QFETCH(int, ipv6);
    QFETCH(int, udp);
    // Zero asks for a free port, and the number chosen comes back through the pointer. getsockname
    // below compares it with what the kernel really bound.
    unsigned short port = 0;
    const int fd = stream_socket_open(&port, ipv6, udp);
    if (fd < 0 && ipv6)
        QSKIP("no IPv6 here");
    QVERIFY(fd >= 0);
    QVERIFY(port != 0);
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    QCOMPARE(getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &length), 0);
    const quint16 boundPort = ipv6 ? ntohs(reinterpret_cast<sockaddr_in6 *>(&bound)->sin6_port)
                                   : ntohs(reinterpret_cast<sockaddr_in *>(&bound)->sin_port);
    QCOMPARE(boundPort, port);
    int type = 0;
    // getsockopt reads length as the size of its buffer, and getsockname has just overwritten it.
    length = sizeof type;
    getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length);
    QCOMPARE(type, udp ? SOCK_DGRAM : SOCK_STREAM);

    if (!udp) { // the same port again while it listens
        QCOMPARE(listen(fd, 1), 0);
        // A nonzero port asks for exactly that one: the call must fail with -1 instead of falling
        // back to another free port.
        unsigned short again = port;
        QCOMPARE(stream_socket_open(&again, ipv6, udp), -1);
    }
    close(fd);
}

// Success returns the size of the address structure written. The refusals tried here give -1: IPv4
// text with 1 as the second argument, a host name, a buffer of 4 bytes and a null string.
void tst_stream_net::resolveNumeric()
{
    sockaddr_storage out{};
    QCOMPARE(stream_resolve_numeric("127.0.0.5", 0, reinterpret_cast<sockaddr *>(&out), sizeof out),
             int(sizeof(sockaddr_in)));
    QCOMPARE(stream_address_text(reinterpret_cast<const unsigned char *>(
                                     &reinterpret_cast<sockaddr_in *>(&out)->sin_addr), 4),
             std::string("127.0.0.5"));
    QCOMPARE(stream_resolve_numeric("127.0.0.5", 1, reinterpret_cast<sockaddr *>(&out), sizeof out), -1);
    QCOMPARE(stream_resolve_numeric("receiver.invalid", 0, reinterpret_cast<sockaddr *>(&out), sizeof out), -1);
    QCOMPARE(stream_resolve_numeric("127.0.0.5", 0, reinterpret_cast<sockaddr *>(&out), 4), -1);
    QCOMPARE(stream_resolve_numeric(nullptr, 0, reinterpret_cast<sockaddr *>(&out), sizeof out), -1);
}

QTEST_GUILESS_MAIN(tst_stream_net)
#include "tst_stream_net.moc"
