/*
 * Builds kernel-style TCP tables as text and checks what the platform functions read out of them,
 * so no socket is opened and no real table is consulted. A heading constant plus one or more
 * generated rows makes a table, which goes to the parser, to the listener lookup or to the
 * connection-owner lookup. The expected ports, uids and inodes are those written into the rows, so
 * a mismatch points to the row that was misread. The tests share only constants, and none depends
 * on another having run.
 */
#include "platform/linux/TcpSocketTable.h"
#include "tests/support/ProgramSkip.h"

#include <QtTest>

// The kernel's TCP tables as the port test reads them: only a LISTEN row at
// exactly the port counts, in the IPv4 and the IPv6 table alike.
namespace {

// Each fixture table but the empty one starts with a heading, which must not come back as an
// entry.
const QByteArray kHeader4 =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
const QByteArray kHeader6 =
    "  sl  local_address                         remote_address                        st tx_queue rx_queue "
    "tr tm->when retrnsmt   uid  timeout inode\n";

// One row; addresses as a little-endian PC prints them.
QByteArray row(int slot, const char *local, const char *remote, const char *state, int uid, int inode)
{
    // State is passed as the table's two hex digits, uid and inode are written in decimal.
    // Starting from a QByteArray makes each + a concatenation; two plain char pointers could not
    // be added.
    return QByteArray::number(slot).rightJustified(4, ' ') + ": " + local + ' ' + remote + ' ' + state
           + " 00000000:00000000 00:00000000 00000000 " + QByteArray::number(uid).rightJustified(5, ' ')
           + "        0 " + QByteArray::number(inode) + " 1 0000000000000000 100 0 0 10 0\n";
}

// 8121 is 1FB9, 18121 is 46C9.
const char *const kLoop4 = "0100007F";
const char *const kAny4 = "00000000";
// Each group of 32 bits is printed byte-swapped on its own: the last group of ::1, 00000001,
// appears as 01000000.
const char *const kLoop6 = "00000000000000000000000001000000";
const char *const kMapped6 = "0000000000000000FFFF00000100007F";
const char *const kAny6 = "00000000000000000000000000000000";

// The port is not byte-swapped as the address is: 40000 is simply 9C40.
QByteArray at(const char *address, const char *portHex)
{
    return QByteArray(address) + ':' + portHex;
}

} // namespace

class tst_TcpSocketTable : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
            testhelpers::skipProgram("the fixtures hold addresses as a little-endian PC prints them");
    }

    void rowsDecoded()
    {
        const QByteArray table4 = kHeader4 + row(0, at(kAny4, "1FB9"), at(kAny4, "0000"), "0A", 1000, 111)
                                  + row(1, at(kLoop4, "9C40"), at(kLoop4, "1FB9"), "01", 0, 112);
        const QList<platform::TcpSocketEntry> rows4 = platform::parseTcpSocketTable(table4);
        // A failed QCOMPARE leaves the function, so the at() calls below never run with too few
        // rows.
        QCOMPARE(rows4.size(), 2);
        QCOMPARE(rows4.at(0).localAddress, QHostAddress(QHostAddress::AnyIPv4));
        QCOMPARE(rows4.at(0).localPort, quint16(8121));
        QCOMPARE(rows4.at(0).state, platform::kTcpStateListen);
        QCOMPARE(rows4.at(0).uid, 1000u);
        QCOMPARE(rows4.at(0).inode, quint64(111));
        QCOMPARE(rows4.at(1).localAddress, QHostAddress(QStringLiteral("127.0.0.1")));
        QCOMPARE(rows4.at(1).localPort, quint16(40000));
        QCOMPARE(rows4.at(1).remoteAddress, QHostAddress(QStringLiteral("127.0.0.1")));
        QCOMPARE(rows4.at(1).remotePort, quint16(8121));
        QCOMPARE(rows4.at(1).state, platform::kTcpStateEstablished);

        const QByteArray table6 = kHeader6 + row(0, at(kLoop6, "1FB9"), at(kAny6, "0000"), "0A", 1000, 211)
                                  + row(1, at(kMapped6, "1FB9"), at(kMapped6, "9C40"), "01", 1001, 212);
        const QList<platform::TcpSocketEntry> rows6 = platform::parseTcpSocketTable(table6);
        QCOMPARE(rows6.size(), 2);
        QCOMPARE(rows6.at(0).localAddress, QHostAddress(QStringLiteral("::1")));
        // The parser keeps a mapped address in its IPv6 form; it does not turn it into 127.0.0.1.
        QCOMPARE(rows6.at(1).localAddress, QHostAddress(QStringLiteral("::ffff:127.0.0.1")));
        QCOMPARE(rows6.at(1).remotePort, quint16(40000));
        QCOMPARE(rows6.at(1).uid, 1001u);
    }

    void listenersAtThePort_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<int>("port");
        QTest::addColumn<QList<quint64>>("inodes");
        QTest::newRow("IPv4 listener")
            << kHeader4 + row(0, at(kAny4, "1FB9"), at(kAny4, "0000"), "0A", 1000, 11) << 8121
            << QList<quint64>{11};
        QTest::newRow("IPv6 listener")
            << kHeader6 + row(0, at(kAny6, "1FB9"), at(kAny6, "0000"), "0A", 1000, 21) << 8121
            << QList<quint64>{21};
        // Inodes are compared as an ordered list, so they must come back in row order.
        QTest::newRow("IPv6 loopback and mapped listeners")
            << kHeader6 + row(0, at(kLoop6, "1FB9"), at(kAny6, "0000"), "0A", 1000, 22)
                   + row(1, at(kMapped6, "1FB9"), at(kAny6, "0000"), "0A", 1000, 23)
            << 8121 << QList<quint64>{22, 23};
        QTest::newRow("established at the port, not listening")
            << kHeader4 + row(0, at(kLoop4, "1FB9"), at(kLoop4, "9C40"), "01", 1000, 12) << 8121
            << QList<quint64>{};
        // The second row is in the listening state but on local port 40001, so neither the state
        // nor a remote 8121 is enough.
        QTest::newRow("the port only as the remote port")
            << kHeader4 + row(0, at(kLoop4, "9C40"), at(kLoop4, "1FB9"), "01", 1000, 13)
                   + row(1, at(kLoop4, "9C41"), at(kLoop4, "1FB9"), "0A", 1000, 14)
            << 8121 << QList<quint64>{};
        QTest::newRow("18121 is not 8121")
            << kHeader4 + row(0, at(kAny4, "46C9"), at(kAny4, "0000"), "0A", 1000, 15) << 8121
            << QList<quint64>{};
        QTest::newRow("8121 is not 18121")
            << kHeader4 + row(0, at(kAny4, "1FB9"), at(kAny4, "0000"), "0A", 1000, 16)
                   + row(1, at(kAny4, "46C9"), at(kAny4, "0000"), "0A", 1000, 17)
            << 18121 << QList<quint64>{17};
        QTest::newRow("time-wait at the port")
            << kHeader4 + row(0, at(kLoop4, "1FB9"), at(kLoop4, "9C40"), "06", 0, 0) << 8121
            << QList<quint64>{};
        // In turn: a row cut off after the state, a port that is not hex, an address too short, an
        // inode that is not a number. Inode 18 or 19 in the result would mean a bad row was
        // accepted.
        QTest::newRow("broken rows skipped, later rows read")
            << kHeader4 + "   0: 0100007F:1FB9 00000000:0000 0A\n"
                   + "   1: 0100007F:XYZ 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0 18 1\n"
                   + "   2: 7F:1FB9 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0 19 1\n"
                   + "   3: 0100007F:1FB9 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0 x 1\n"
                   + row(4, at(kLoop4, "1FB9"), at(kAny4, "0000"), "0A", 1000, 20)
            << 8121 << QList<quint64>{20};
        QTest::newRow("heading only") << kHeader6 << 8121 << QList<quint64>{};
        QTest::newRow("empty") << QByteArray() << 8121 << QList<quint64>{};
    }
    void listenersAtThePort()
    {
        QFETCH(QByteArray, table);
        QFETCH(int, port);
        QFETCH(QList<quint64>, inodes);
        QCOMPARE(platform::listeningSocketInodes(table, port), inodes);
    }
    // The owner of a connection's client end, as the API server looks it up:
    // the row whose local end is the client and whose remote end is the
    // server; the server's own row and other ports do not count.
    void connectionOwnerFound()
    {
        // Client 127.0.0.1:40000 (9C40) of uid 1000, server 127.0.0.1:8121
        // of uid 0; a second client on 40001 (9C41) of uid 1001 in the
        // IPv6 table as a mapped address.
        const QByteArray table4 = kHeader4 + row(0, at(kLoop4, "1FB9"), at(kLoop4, "9C40"), "01", 0, 1)
                                  + row(1, at(kLoop4, "9C40"), at(kLoop4, "1FB9"), "01", 1000, 2);
        const QByteArray table6 = kHeader6 + row(0, at(kMapped6, "9C41"), at(kMapped6, "1FB9"), "01", 1001, 3);
        const QHostAddress loop(QStringLiteral("127.0.0.1"));
        QCOMPARE(platform::connectionOwner(table4, loop, 40000, loop, 8121), std::optional<quint32>(1000));
        // With the ends swapped the server's own row matches. Its uid 0 is a real answer, distinct
        // from the empty optional of the last two checks.
        QCOMPARE(platform::connectionOwner(table4, loop, 8121, loop, 40000), std::optional<quint32>(0));
        // Here the plain IPv4 address must match the mapped one in the row.
        QCOMPARE(platform::connectionOwner(table6, loop, 40001, loop, 8121), std::optional<quint32>(1001));
        QVERIFY(!platform::connectionOwner(table4, loop, 40001, loop, 8121));
        QVERIFY(!platform::connectionOwner(table4, loop, 40000, loop, 18121));
    }
};

QTEST_GUILESS_MAIN(tst_TcpSocketTable)
#include "tst_TcpSocketTable.moc"
