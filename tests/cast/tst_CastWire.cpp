// The cast's wire formats: frame headers, the SETUP and TEARDOWN property
// lists (also judged by plistutil), the SETUP reply readers, the request
// texts and the cursor datagrams.
#include "cast/CastPlist.h"
#include "cast/CursorDatagram.h"
#include "protocol/MirrorFrameHeader.h"
#include "cast/desktop_namager.h"
#include "cast/desktop_rtsp.h"
#include "tests/support/FakeCastReceiver.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test runs a slot ending in _data first, to fill the table for the slot of the same name
// without the suffix, which then runs once per row. Expected bytes are written out literally where
// the layout matters, because an encoder and a decoder that changed together would still agree.
class tst_CastWire : public QObject
{
    Q_OBJECT
private slots:
    void frameHeaderBytes();
    void ntpTime_data();
    void ntpTime();
    void videoPlist();
    void videoPlistWithPlistutil();
    void audioPlist();
    void videoSetupReply_data();
    void videoSetupReply();
    void audioSetupReply_data();
    void audioSetupReply();
    void requestTexts();
    void startCodes();
    void cursorDatagramRoundTrip();
    void cursorDatagramRejects_data();
    void cursorDatagramRejects();
    void cursorScaling_data();
    void cursorScaling();
    void largeCursorIsRedoneSmall();
};

// The header is 16 bytes of fields followed by 112 zero bytes. Within the length and the time no
// byte value occurs twice, so a swapped byte order or swapped halves would show in the hex.
void tst_CastWire::frameHeaderBytes()
{
    MirrorFrameHeader header;
    header.payloadLength = 0x01020304;
    header.payloadType = 257;
    header.ntpTime = (quint64(0x0A0B0C0D) << 32) | 0x11223344;
    const QByteArray bytes = header.encode();
    QCOMPARE(bytes.size(), 128);
    // In order: the length in 32 bits, the type in 16, two zero bytes, then the 64-bit time.
    // Length and time are little-endian, so the time's low half 0x11223344 comes first. Type 257
    // is 0x0101 and reads the same either way round.
    QCOMPARE(bytes.left(16).toHex(), QByteArray("04030201" "0101" "0000" "44332211" "0d0c0b0a"));
    QCOMPARE(bytes.mid(16), QByteArray(112, '\0'));
    const auto back = MirrorFrameHeader::decode(bytes);
    QVERIFY(back);
    QCOMPARE(back->payloadLength, header.payloadLength);
    QCOMPARE(back->payloadType, header.payloadType);
    QCOMPARE(back->ntpTime, header.ntpTime);
    QByteArray dirty = bytes;
    // Byte 100 lies in the zero padding, and decode refuses a header with anything set there.
    dirty[100] = 1;
    QVERIFY(!MirrorFrameHeader::decode(dirty));
    QVERIFY(!MirrorFrameHeader::decode(bytes.left(127)));
    // The sender's own header carries the payload length and type.
    const QByteArray sent = desktop_namager::frameHeader(600, 256);
    QCOMPARE(sent.size(), 128);
    QCOMPARE(MirrorFrameHeader::decode(sent)->payloadLength, 600u);
    QCOMPARE(MirrorFrameHeader::decode(sent)->payloadType, quint16(256));
}

// The high 32 bits hold whole seconds, the low 32 bits the fraction of a second in units of
// 1/4294967296. Ticks are milliseconds: 1500 gives 1 second and 500 / 1000 x 4294967296 =
// 2147483648.
void tst_CastWire::ntpTime_data()
{
    QTest::addColumn<quint32>("ticks");
    QTest::addColumn<quint32>("seconds");
    QTest::addColumn<quint32>("fraction");
    QTest::newRow("zero") << 0u << 0u << 0u;
    QTest::newRow("half second") << 1500u << 1u << 2147483648u;
    QTest::newRow("quarter") << 250u << 0u << 1073741824u;
    // One millisecond is 4294967.296 units, which becomes 4294967. The fraction comes from the 1
    // ms left over after 10 whole seconds.
    QTest::newRow("1 ms") << 10001u << 10u << 4294967u;
}

void tst_CastWire::ntpTime()
{
    QFETCH(quint32, ticks);
    QFETCH(quint32, seconds);
    QFETCH(quint32, fraction);
    const quint64 t = ntpTimeFromTicks(ticks);
    QCOMPARE(quint32(t >> 32), seconds);
    QCOMPARE(quint32(t & 0xffffffffu), fraction);
}

// With window8up and extendScreen at their defaults, both keys are left out of the list rather
// than sent as false. The second build sets both and expects both keys.
void tst_CastWire::videoPlist()
{
    castplist::VideoStreamInfo info;
    // The name holds a non-ASCII letter, so a change of encoding would be noticed: the list must
    // carry these UTF-8 bytes as binary data, not as a string.
    info.machineName = QStringLiteral("Büro-PC").toUtf8();
    info.machineIp = "192.168.1.20";
    info.machineMac = "00:1a:2b:3c:4d:5e";
    const QByteArray body = castplist::buildVideoStreamPlist(info);
    QVERIFY(body.startsWith("bplist00"));
    const QVariantMap root = FakeCastReceiver::plistToVariant(body).toMap();
    QCOMPARE(root.keys(), QStringList{QStringLiteral("streams")});
    const QVariantList streams = root.value(QStringLiteral("streams")).toList();
    QCOMPARE(streams.size(), 1);
    const QVariantMap stream = streams.first().toMap();
    QCOMPARE(stream.value(QStringLiteral("type")).toULongLong(), 110ull);
    QCOMPARE(stream.value(QStringLiteral("windowStream")).toBool(), true);
    QVERIFY(!stream.contains(QStringLiteral("window8upVersion")));
    QVERIFY(!stream.contains(QStringLiteral("extend_screen")));
    QCOMPARE(stream.value(QStringLiteral("machine_name")).userType(), int(QMetaType::QByteArray));
    QCOMPARE(stream.value(QStringLiteral("machine_name")).toByteArray(), info.machineName);
    QCOMPARE(stream.value(QStringLiteral("machine_ip")).toByteArray(), info.machineIp);
    QCOMPARE(stream.value(QStringLiteral("machine_mac_address")).toByteArray(), info.machineMac);
    QCOMPARE(stream.value(QStringLiteral("showKeyboardMenu")).toBool(), true);
    QCOMPARE(stream.value(QStringLiteral("allkeyboard")).toBool(), true);

    info.window8up = true;
    info.extendScreen = true;
    const QVariantMap extended = FakeCastReceiver::plistToVariant(castplist::buildVideoStreamPlist(info))
                                     .toMap()
                                     .value(QStringLiteral("streams"))
                                     .toList()
                                     .first()
                                     .toMap();
    QCOMPARE(extended.value(QStringLiteral("window8upVersion")).toBool(), true);
    QCOMPARE(extended.value(QStringLiteral("extend_screen")).toBool(), true);
}

// Converting to XML shows what videoPlist cannot: a QVariantMap sorts its keys, so the order in
// which they were written is lost there.
void tst_CastWire::videoPlistWithPlistutil()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("plistutil"));
    if (tool.isEmpty())
        QSKIP("plistutil is not installed (package libplist-utils)");
    castplist::VideoStreamInfo info;
    info.machineName = "desk";
    info.machineIp = "10.0.0.2";
    info.machineMac = "UNKNOWN MAC";
    info.extendScreen = true;
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("video.bplist"));
    const QString out = dir.filePath(QStringLiteral("video.xml"));
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(castplist::buildVideoStreamPlist(info));
    // Closing writes out the buffered bytes; plistutil opens the file by name and could otherwise
    // find it incomplete.
    file.close();
    QProcess process;
    process.start(tool, {QStringLiteral("-i"), in, QStringLiteral("-o"), out});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QFile xmlFile(out);
    QVERIFY(xmlFile.open(QIODevice::ReadOnly));
    const QByteArray xml = xmlFile.readAll();
    // Keys in the order they were inserted, with their types.
    const QList<QByteArray> keys = {"type", "windowStream", "extend_screen", "machine_name", "machine_ip",
                                    "machine_mac_address", "showKeyboardMenu", "allkeyboard"};
    int at = xml.indexOf("<key>streams</key>");
    QVERIFY(at >= 0);
    // Each search starts at the key found before, so a key that is missing (-1) or stands before
    // its predecessor fails. window8upVersion is not expected, as window8up keeps its default
    // here.
    for (const QByteArray &key : keys) {
        const int next = xml.indexOf("<key>" + key + "</key>", at);
        QVERIFY2(next > at, key.constData());
        at = next;
    }
    QVERIFY(xml.contains("<integer>110</integer>"));
    QVERIFY(xml.contains("<data>"));
    QVERIFY(xml.contains("ZGVzaw==")); // "desk"
}

// An empty streams list would give an invalid variant from value(0) and fail at the size check.
// The size of 2 also rules out further keys.
void tst_CastWire::audioPlist()
{
    const QVariantMap root = FakeCastReceiver::plistToVariant(castplist::buildAudioStreamPlist()).toMap();
    const QVariantMap stream = root.value(QStringLiteral("streams")).toList().value(0).toMap();
    QCOMPARE(stream.size(), 2);
    QCOMPARE(stream.value(QStringLiteral("type")).toULongLong(), 96ull);
    QCOMPARE(stream.value(QStringLiteral("audioFormat")).toULongLong(), 16777216ull);
}

// A reply is rejected when it is no dictionary or lacks one of the four keys. A value that is not
// text, or is text without a number, only turns into 0 and leaves the reply valid.
void tst_CastWire::videoSetupReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QList<int>>("values");
    const auto dict = [](const QVariantMap &m) { return FakeCastReceiver::variantToPlist(m); };
    const QVariantMap all = {{"casting_win_width", "1280"}, {"casting_win_height", "720"}, {"Framerate", "30"},
                             {"feature", "1"}};
    QTest::newRow("all four") << dict(all) << true << QList<int>{1280, 720, 30, 1};
    QVariantMap missing = all;
    missing.remove("feature");
    QTest::newRow("one missing") << dict(missing) << false << QList<int>{};
    QVariantMap numeric = all;
    numeric.insert("Framerate", 25); // an integer, not text
    QTest::newRow("not text counts 0") << dict(numeric) << true << QList<int>{1280, 720, 0, 1};
    QVariantMap garbage = all;
    garbage.insert("casting_win_width", "wide");
    QTest::newRow("no number") << dict(garbage) << true << QList<int>{0, 720, 30, 1};
    QTest::newRow("empty") << QByteArray() << false << QList<int>{};
    QTest::newRow("not a plist") << QByteArray("casting_win_width=1280") << false << QList<int>{};
    // Twenty bytes keep the bplist00 signature but lose the trailer at the end of the data, so the
    // signature alone must not be enough.
    QTest::newRow("cut plist") << dict(all).left(20) << false << QList<int>{};
    QTest::newRow("array root") << FakeCastReceiver::variantToPlist(QVariantList{1, 2}) << false << QList<int>{};
}

void tst_CastWire::videoSetupReply()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);
    QFETCH(QList<int>, values);
    const auto reply = castplist::parseVideoSetupReply(body);
    QCOMPARE(bool(reply), valid);
    if (valid)
        QCOMPARE((QList<int>{reply->width, reply->height, reply->framerate, reply->feature}), values);
}

// Unlike the video reply, this one is valid without any of its keys: each port is then 0. The
// mouse port has a flag of its own, so a missing key (0, 0) differs from a key whose number is no
// usable port (1, 0).
void tst_CastWire::audioSetupReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QList<int>>("values"); // data, control, has mouse, mouse
    const auto streams = [](const QVariantMap &s) {
        return FakeCastReceiver::variantToPlist(QVariantMap{{"streams", QVariantList{s}}});
    };
    QTest::newRow("with mouse") << streams({{"dataPort", 6000}, {"controlPort", 6001}, {"mousePort", 51050}})
                                << true << QList<int>{6000, 6001, 1, 51050};
    QTest::newRow("no mouse") << streams({{"dataPort", 6000}, {"controlPort", 6001}}) << true
                              << QList<int>{6000, 6001, 0, 0};
    QTest::newRow("no ports") << streams({}) << true << QList<int>{0, 0, 0, 0};
    // Ports must be integers, so the text 6000 gives 0. This is the reverse of the video reply,
    // where only text counts.
    QTest::newRow("text port") << streams({{"dataPort", "6000"}}) << true << QList<int>{0, 0, 0, 0};
    // Checked as sent: a value beyond 32 bits is no port, not its low half.
    QTest::newRow("port beyond 32 bits") << streams({{"dataPort", Q_INT64_C(0x100000000) + 8080},
                                                     {"controlPort", Q_INT64_C(0x100000000) + 6001},
                                                     {"mousePort", Q_INT64_C(0x100000000) + 51050}})
                                         << true << QList<int>{0, 0, 1, 0};
    // The largest 16-bit number passes and the next one gives 0. The mousePort key is present with
    // the value 0, so its flag is still 1.
    QTest::newRow("port bounds") << streams({{"dataPort", 65535}, {"controlPort", 65536}, {"mousePort", 0}})
                                 << true << QList<int>{65535, 0, 1, 0};
    QTest::newRow("no streams") << FakeCastReceiver::variantToPlist(QVariantMap{{"x", 1}}) << true
                                << QList<int>{0, 0, 0, 0};
    QTest::newRow("empty") << QByteArray() << false << QList<int>{};
}

void tst_CastWire::audioSetupReply()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);
    QFETCH(QList<int>, values);
    const auto reply = castplist::parseAudioSetupReply(body);
    QCOMPARE(bool(reply), valid);
    if (valid)
        QCOMPARE((QList<int>{reply->dataPort, reply->controlPort, int(reply->hasMousePort), reply->mousePort}),
                 values);
}

// The texts are compared whole, so header order, line ends and the closing empty line all count.
// For SETUP and TEARDOWN the last argument is the length of a body that is not part of the text.
void tst_CastWire::requestTexts()
{
    QCOMPARE(desktop_rtsp::setupVideoRequest("10.0.0.9", 0, 2, 321),
             QByteArray("SETUP rtsp://10.0.0.9 RTSP/1.0\r\nCSeq: 0\r\nUser-Agent: Zelmor (Zelmor 1.0)\r\n"
                        "AspectRatio: 2\r\nContent-Length: 321\r\n\r\n"));
    QCOMPARE(desktop_rtsp::setupAudioRequest("10.0.0.9", 1, 60),
             QByteArray("SETUP rtsp://10.0.0.9 RTSP/1.0\r\nCSeq: 1\r\nUser-Agent: Zelmor (Zelmor 1.0)\r\n"
                        "Content-Length: 60\r\n\r\n"));
    QCOMPARE(desktop_rtsp::optionsRequest("10.0.0.9", 7, false, true),
             QByteArray("OPTIONS rtsp://10.0.0.9 RTSP/1.0\r\nCSeq: 7\r\nUser-Agent: Zelmor (Zelmor 1.0)\r\n"
                        "PPTSlideShow: 0\r\nWindowSharePause: 1\r\nContent-Length: 0\r\n\r\n"));
    QCOMPARE(desktop_rtsp::setParameterRequest("10.0.0.9", 8, 3),
             QByteArray("SET_PARAMETER rtsp://10.0.0.9 RTSP/1.0\r\nCSeq: 8\r\nUser-Agent: Zelmor (Zelmor 1.0)\r\n"
                        "Content-Length: 0\r\nAspectRatio: 3\r\n\r\n"));
    QCOMPARE(desktop_rtsp::teardownRequest("10.0.0.9", 9, 300),
             QByteArray("TEARDOWN rtsp://10.0.0.9 RTSP/1.0\r\nCSeq: 9\r\nUser-Agent: Zelmor (Zelmor 1.0)\r\n"
                        "Content-Length: 300\r\n\r\n"));
}

// The low five bits of the byte after an H.264 start code give the unit's type: 0x65 gives 5, an
// IDR slice, and 0x41 gives 1, a non-IDR slice.
void tst_CastWire::startCodes()
{
    const uchar idr[] = {0, 0, 0, 1, 0x65, 0x88};
    const uchar slice[] = {0, 0, 0, 1, 0x41, 0x9a};
    const uchar late[] = {9, 9, 0, 0, 0, 1, 0x67, 1, 2};
    QVERIFY(desktop_namager::isIdrAccessUnit(idr, 6));
    QVERIFY(!desktop_namager::isIdrAccessUnit(slice, 6));
    QVERIFY(!desktop_namager::isIdrAccessUnit(idr, 4));
    // The code begins at index 2. With length 9 that is below 9 - 4 = 5; with length 6 the limit
    // is 2 itself, and the code is not found.
    QCOMPARE(desktop_namager::findStartCode(late, 9), 2);
    QCOMPARE(desktop_namager::findStartCode(late, 6), -1); // the code must begin before length - 4
    QCOMPARE(desktop_namager::findStartCode(idr, 0), -1);
}

// A 32-byte header comes before the image bytes, 32 + 8 = 40. These eight bytes are no complete
// image, so both directions must pass them on unread.
void tst_CastWire::cursorDatagramRoundTrip()
{
    CursorDatagram d;
    d.visible = true;
    d.x = -3;
    d.y = 540;
    d.png = QByteArray("\x89PNG....", 8);
    const QByteArray bytes = d.encode();
    QCOMPARE(bytes.size(), 40);
    // Five little-endian 32-bit fields: the magic, visible, x, y and the PNG length. x = -3 is
    // sent in two's complement as fdffffff, and y = 540 is 0x21c.
    QCOMPARE(bytes.left(20).toHex(), QByteArray("29290000" "01000000" "fdffffff" "1c020000" "08000000"));
    QCOMPARE(bytes.mid(20, 12), QByteArray(12, '\0'));
    const auto back = CursorDatagram::decode(bytes);
    QVERIFY(back);
    QCOMPARE(back->x, -3);
    QCOMPARE(back->png, d.png);
    const CursorDatagram hidden;
    QCOMPARE(hidden.encode(), QByteArray::fromHex("29290000") + QByteArray(28, '\0'));
}

// The good datagram is 32 + 3 = 35 bytes. 31 bytes is one short of the header, 34 bytes hold two
// of the three image bytes announced, and 36 is one too many: the length field must match exactly
// what arrived.
void tst_CastWire::cursorDatagramRejects_data()
{
    QTest::addColumn<QByteArray>("bytes");
    CursorDatagram d;
    d.png = "abc";
    const QByteArray good = d.encode();
    QTest::newRow("short") << good.left(31);
    QByteArray magic = good;
    magic[0] = 0x28;
    QTest::newRow("magic") << magic;
    QTest::newRow("length beyond") << good.left(34);
    QTest::newRow("trailing bytes") << good + "x";
}

void tst_CastWire::cursorDatagramRejects()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!CursorDatagram::decode(bytes));
}

// Positions are scaled from the sender's screen to 1920 x 1080: on a screen 3840 wide, x = 1920
// becomes 1920 x 1920 / 3840 = 960.
void tst_CastWire::cursorScaling_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("4k centre") << QPoint(1920, 1080) << QSize(3840, 2160) << QPoint(960, 540);
    QTest::newRow("native") << QPoint(100, 200) << QSize(1920, 1080) << QPoint(100, 200);
    QTest::newRow("rounds") << QPoint(1, 1) << QSize(1366, 768) << QPoint(1, 1);
    // QSize() is an invalid size with nothing to scale by, and the result is 0, 0 rather than the
    // unscaled position.
    QTest::newRow("no screen") << QPoint(5, 5) << QSize() << QPoint(0, 0);
}

void tst_CastWire::cursorScaling()
{
    QFETCH(QPoint, at);
    QFETCH(QSize, screen);
    QFETCH(QPoint, expected);
    QCOMPARE(CursorDatagram::scaleToReceiver(at, screen), expected);
}

// A cursor whose PNG exceeds kMaxPngBytes comes back as 16 x 16, where even the raw pixels take
// only 16 x 16 x 4 = 1024 bytes. A 16 x 16 cursor that fits keeps its size.
void tst_CastWire::largeCursorIsRedoneSmall()
{
    // Noise does not compress: a 64 x 64 cursor gives a PNG far beyond 1350 bytes.
    const QSize size(64, 64);
    QByteArray pixels(size.width() * size.height() * 4, '\0');
    // The fixed seed gives the same pixels on every run. The colours skip the lowest eight bits,
    // which repeat quickly in a generator of this kind.
    quint32 seed = 12345;
    for (int i = 0; i < pixels.size(); i += 4) {
        seed = seed * 1103515245u + 12345u;
        pixels[i] = char(seed >> 8);
        pixels[i + 1] = char(seed >> 16);
        pixels[i + 2] = char(seed >> 24);
        pixels[i + 3] = char(0xff);
    }
    const QByteArray png = CursorDatagram::cursorPng(pixels, size);
    QVERIFY(png.size() <= CursorDatagram::kMaxPngBytes);
    const QImage image = QImage::fromData(png, "PNG");
    QCOMPARE(image.size(), QSize(16, 16));

    QByteArray small(16 * 16 * 4, '\0');
    small[3] = char(0xff);
    const QImage kept = QImage::fromData(CursorDatagram::cursorPng(small, QSize(16, 16)), "PNG");
    QCOMPARE(kept.size(), QSize(16, 16));
    QVERIFY(CursorDatagram::cursorPng(QByteArray(), QSize()).isEmpty());
}

QTEST_GUILESS_MAIN(tst_CastWire)
#include "tst_CastWire.moc"
