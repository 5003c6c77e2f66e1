/*
 * Checks the IPv4 reader from two sides. The first table pairs whole texts with the verdict and
 * 32-bit value that reading them must give. The second pairs longer tokens with the address to be
 * picked out and with whether the token looks like one at all. Each table is filled by the
 * function whose name ends in _data, which Qt Test runs before the function of the same name and
 * then repeats that function once per row.
 */
#include "protocol/Ipv4Address.h"

#include <QtTest>

// The one address reader of the command line, the address box and the
// local API: a decimal dotted quad, whole, and nothing that some other
// reader would take for another host.
class tst_Ipv4Address : public QObject
{
    Q_OBJECT
private slots:
    void read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("address");
        QTest::addColumn<quint32>("value");
        // The first octet is the highest byte: 192, 168, 1, 20 are C0, A8, 01, 14 in hexadecimal,
        // giving 0xC0A80114.
        QTest::newRow("plain") << "192.168.1.20" << true << quint32(0xC0A80114);
        QTest::newRow("loopback") << "127.0.0.1" << true << quint32(0x7F000001);
        QTest::newRow("zeros") << "0.0.0.0" << true << quint32(0);
        QTest::newRow("highest") << "255.255.255.255" << true << quint32(0xFFFFFFFF);
        QTest::newRow("zero octets") << "10.0.0.7" << true << quint32(0x0A000007);
        // A zero in front would be octal to other readers: 010 is 8 there.
        QTest::newRow("zero-led last octet") << "127.0.0.010" << false << quint32(0);
        QTest::newRow("zero-led first octet") << "010.0.0.1" << false << quint32(0);
        QTest::newRow("double zero") << "10.00.0.1" << false << quint32(0);
        QTest::newRow("octet too big") << "192.168.1.256" << false << quint32(0);
        QTest::newRow("four digits") << "1110.0.0.7" << false << quint32(0);
        QTest::newRow("three parts") << "10.0.5" << false << quint32(0);
        QTest::newRow("five parts") << "1.2.3.4.5" << false << quint32(0);
        QTest::newRow("empty part") << "1..3.4" << false << quint32(0);
        QTest::newRow("trailing dot") << "1.2.3.4." << false << quint32(0);
        QTest::newRow("hexadecimal") << "0x7f.0.0.1" << false << quint32(0);
        QTest::newRow("sign") << "+1.2.3.4" << false << quint32(0);
        QTest::newRow("blank before") << " 1.2.3.4" << false << quint32(0);
        QTest::newRow("line end after") << "10.0.0.1\n" << false << quint32(0);
        QTest::newRow("inside text") << "ip 192.168.1.2 x" << false << quint32(0);
        QTest::newRow("port") << "10.0.0.1:8121" << false << quint32(0);
        // The two bytes are the UTF-8 form of an Arabic-Indic four. QChar::isDigit() accepts that
        // character, so a reader relying on it would take this row.
        QTest::newRow("other digits") << QString::fromUtf8("1.2.3.\xd9\xa4") << false << quint32(0);
        QTest::newRow("letters") << "abc" << false << quint32(0);
        QTest::newRow("empty") << "" << false << quint32(0);
    }
    void read()
    {
        QFETCH(QString, text);
        QFETCH(bool, address);
        QFETCH(quint32, value);
        const std::optional<quint32> read = Ipv4Address::read(text);
        // A mismatch here leaves the function, so the value is read further down just when one
        // exists. Rejected rows carry 0 merely as filler.
        QCOMPARE(read.has_value(), address);
        QCOMPARE(Ipv4Address::isDottedQuad(text), address);
        if (address)
            QCOMPARE(*read, value);
    }

    // A command-line token: the first run of digits and dots that is an
    // address, not a piece cut out of a longer run.
    void findInToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("looksLikeAddress");
        QTest::newRow("address") << "192.168.1.20" << "192.168.1.20" << true;
        QTest::newRow("embedded") << "host10.0.0.5x" << "10.0.0.5" << true;
        QTest::newRow("URL-like") << "ip=172.16.0.9,tv" << "172.16.0.9" << true;
        // The run 1.2 is no address, so the search must go on to the next run instead of giving
        // up.
        QTest::newRow("second run") << "v1.2-10.0.0.3" << "10.0.0.3" << true;
        QTest::newRow("digit run") << "1110.0.0.7" << "" << true;
        QTest::newRow("long last octet") << "10.0.0.777" << "" << true;
        QTest::newRow("five parts") << "1.2.3.4.5" << "" << true;
        QTest::newRow("zero-led") << "010.0.0.1" << "" << true;
        QTest::newRow("version number") << "--scale=1.5" << "" << false;
        QTest::newRow("mode word") << "sharescreen" << "" << false;
        QTest::newRow("empty") << "" << "" << false;
    }
    void findInToken()
    {
        QFETCH(QString, token);
        QFETCH(QString, found);
        QFETCH(bool, looksLikeAddress);
        QCOMPARE(Ipv4Address::findInToken(token), found);
        QCOMPARE(Ipv4Address::looksLikeAddress(token), looksLikeAddress);
    }
};

QTEST_GUILESS_MAIN(tst_Ipv4Address)
#include "tst_Ipv4Address.moc"
