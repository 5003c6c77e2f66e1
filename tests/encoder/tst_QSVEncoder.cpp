// The hardware encoder's rules without a GPU (default bit rate, the kbit/s
// field, mode choice, frame alignment, usable versions, status texts), and
// on a PC without a VA-API render node: the probe says no and Init fails.
#include "encoder/core/MfxSession.h"
#include "encoder/core/QSVEncoder.h"
#include "encoder/core/QSVEncoderRules.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

class tst_QSVEncoder : public QObject
{
    Q_OBJECT
private slots:
    void defaultBitrate_data();
    void defaultBitrate();
    void targetKbps_data();
    void targetKbps();
    void modeAndFrame_data();
    void modeAndFrame();
    void usableVersions();
    void statusTexts_data();
    void statusTexts();
    void adapterChoice_data();
    void adapterChoice();
    void noHardwareHere();
};

void tst_QSVEncoder::defaultBitrate_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("encoded");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("bitrate");
    // At 720p the rate follows the pixel count: 921600 * 8.5 = 7833600 at 60 fps, and 921600 * 5.5
    // = 5068800 at 30 fps.
    QTest::newRow("720p at 60 fps") << QSize(1280, 720) << QSize(1280, 720) << 60 << 7833600;
    QTest::newRow("720p at 30 fps") << QSize(1280, 720) << QSize(1280, 720) << 30 << 5068800;
    // From here on the rates are multiples of 1048576: 5 for 1080p at 30 fps, 10 for 60 fps or for
    // a 4K picture at 30.
    QTest::newRow("1080p at 30 fps") << QSize(1920, 1080) << QSize(1920, 1080) << 30 << 5242880;
    QTest::newRow("1080p at 60 fps") << QSize(1920, 1080) << QSize(1920, 1080) << 60 << 10485760;
    QTest::newRow("4K into a 4K box at 30 fps") << QSize(3840, 2160) << QSize(3840, 2160) << 30 << 10485760;
    // Same source and frame rate as the row before, but half the rate: the encoded size decides,
    // not the source size.
    QTest::newRow("4K into 1080p at 30 fps") << QSize(3840, 2160) << QSize(1920, 1080) << 30 << 5242880;
}

void tst_QSVEncoder::defaultBitrate()
{
    QFETCH(QSize, source);
    QFETCH(QSize, encoded);
    QFETCH(int, fps);
    QFETCH(int, bitrate);
    QCOMPARE(qsv::defaultBitrate(source.width(), source.height(), encoded.width(), encoded.height(), fps), bitrate);
}

void tst_QSVEncoder::targetKbps_data()
{
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<int>("kbps");
    // 7833600 / 1000 is 7833.6, and the fraction is cut off, not rounded.
    QTest::newRow("truncated") << 7833600 << 7833;
    QTest::newRow("largest that fits") << 65535999 << 65535;
    // 100000 kbit/s does not fit 16 bits; wrapping would leave 100000 - 65536 = 34464, a plausible
    // but wrong rate.
    QTest::newRow("clamped, not wrapped") << 100000000 << 65535;
    // 999 / 1000 is 0 in integers and is raised to 1.
    QTest::newRow("never 0") << 999 << 1;
}

void tst_QSVEncoder::targetKbps()
{
    QFETCH(int, bitrate);
    QFETCH(int, kbps);
    QCOMPARE(int(qsv::targetKbps(bitrate)), kbps);
}

void tst_QSVEncoder::modeAndFrame_data()
{
    QTest::addColumn<bool>("rgbAccepted");
    QTest::addColumn<QSize>("encoded");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("crop");
    // The modes travel as plain ints, which need no meta-type declaration to be used in a data
    // column.
    const int bgra = int(qsv::Mode::Bgra), cpu = int(qsv::Mode::CpuNv12), vpp = int(qsv::Mode::VppNv12);
    // The frame is the aligned surface, the crop the visible part. 1366 rounds up to 1376, which
    // is 86 * 16, and the crop keeps the real width.
    QTest::newRow("BGRA taken at 1366") << true << QSize(1366, 768) << bgra << QSize(1376, 768) << QSize(1366, 768);
    // NV12 uses a coarser width step, so 1366 becomes 1408 and not 1376. Here the crop widens too,
    // so the picture itself is 1408 wide.
    QTest::newRow("NV12 at 1366 is 1408 wide") << false << QSize(1366, 768) << cpu << QSize(1408, 768)
                                              << QSize(1408, 768);
    // Height is padded to 1088, which is 68 * 16, but unlike the width it keeps its real value in
    // the crop.
    QTest::newRow("NV12 at 1080p") << false << QSize(1920, 1080) << cpu << QSize(1920, 1088) << QSize(1920, 1080);
    // 2560 * 1600 is exactly 4096000 pixels and still goes to the CPU; the 4K row, at 8294400,
    // goes to the pre-processor.
    QTest::newRow("NV12 at 4,096,000 pixels on the CPU") << false << QSize(2560, 1600) << cpu << QSize(2560, 1600)
                                                         << QSize(2560, 1600);
    QTest::newRow("NV12 at 4K through the pre-processor") << false << QSize(3840, 2160) << vpp << QSize(3840, 2160)
                                                          << QSize(3840, 2160);
}

void tst_QSVEncoder::modeAndFrame()
{
    QFETCH(bool, rgbAccepted);
    QFETCH(QSize, encoded);
    QFETCH(int, mode);
    QFETCH(QSize, frame);
    QFETCH(QSize, crop);
    QCOMPARE(int(qsv::chooseMode(rgbAccepted, encoded.width(), encoded.height())), mode);
    const qsv::FrameGeometry g = qsv::encoderFrame(rgbAccepted, encoded.width(), encoded.height());
    QCOMPARE(QSize(g.width, g.height), frame);
    QCOMPARE(QSize(g.cropWidth, g.cropHeight), crop);
}

// The minor number counts only within its major version: 25 is too old for 1.x but accepted for
// 2.x. A test of the minor alone would refuse 2.25.
void tst_QSVEncoder::usableVersions()
{
    QVERIFY(!qsv::isUsableVersion(1, 25));
    QVERIFY(qsv::isUsableVersion(1, 35));
    QVERIFY(qsv::isUsableVersion(2, 25));
}

// Three text shapes: success without a position, known errors with file and line after a blank,
// and a tab-separated fallback for other codes. Positive warnings take the fallback as well.
void tst_QSVEncoder::statusTexts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("no error") << 0 << "\n No error.\n";
    QTest::newRow("null pointer") << -2 << "\n Null pointer.  Check filename/path + permissions? unit.cpp 7\n";
    QTest::newRow("more data") << -10 << "\n More input data expected. unit.cpp 7\n";
    QTest::newRow("invalid audio parameters") << -20 << "\n Invalid audio parameters. unit.cpp 7\n";
    // Directly beyond -20, which still has a text of its own.
    QTest::newRow("unknown -21") << -21 << "\nError code -21,\tunit.cpp\t7\n\n";
    QTest::newRow("warning") << 5 << "\nError code 5,\tunit.cpp\t7\n\n";
}

void tst_QSVEncoder::statusTexts()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(mfxStatusText(mfxStatus(status), "unit.cpp", 7)), text);
}

void tst_QSVEncoder::adapterChoice_data()
{
    QTest::addColumn<int>("implementation");
    QTest::addColumn<QStringList>("nodes"); // in the order they are tried
    // The chosen node comes first and the others follow in name order. The second Intel node,
    // renderD131, gets no preference and stays last.
    const QStringList intelFirst{"renderD129", "renderD128", "renderD130", "renderD131"};
    // The VA-API flag is combined with the implementation here and absent in the last two rows, so
    // the adapter must be found with or without it.
    QTest::newRow("hardware: the first Intel node") << int(MFX_IMPL_HARDWARE | MFX_IMPL_VIA_VAAPI) << intelFirst;
    QTest::newRow("hardware 2: the second Intel node")
        << int(MFX_IMPL_HARDWARE2 | MFX_IMPL_VIA_VAAPI)
        << QStringList{"renderD131", "renderD128", "renderD129", "renderD130"};
    // Only two Intel nodes exist, so nothing is moved to the front and plain name order remains.
    QTest::newRow("hardware 3: no third Intel node, by name") << int(MFX_IMPL_HARDWARE3)
                                                              << QStringList{"renderD128", "renderD129", "renderD130",
                                                                             "renderD131"};
    QTest::newRow("another implementation: adapter 0") << int(MFX_IMPL_SOFTWARE) << intelFirst;
}

void tst_QSVEncoder::adapterChoice()
{
    QFETCH(int, implementation);
    QFETCH(QStringList, nodes);
    // A sysfs drm folder: two other GPUs' nodes around two Intel ones, and a
    // primary node that is never a render node.
    QTemporaryDir sys;
    QVERIFY(sys.isValid());
    // card0 has the Intel id too, so a search by vendor alone would take it for the first adapter.
    // The ids end in a newline, as sysfs writes them, and the reader has to cope with that.
    const QList<QPair<QString, QByteArray>> devices{{"card0", "0x8086\n"},
                                                    {"renderD128", "0x10de\n"},
                                                    {"renderD129", "0x8086\n"},
                                                    {"renderD130", "0x1002\n"},
                                                    {"renderD131", "0x8086\n"}};
    for (const auto &device : devices) {
        QVERIFY(QDir(sys.path()).mkpath(device.first + "/device"));
        // The file closes at the end of each pass, so its content is on disk before
        // renderNodesForAdapter reads it.
        QFile vendor(sys.path() + "/" + device.first + "/device/vendor");
        QVERIFY(vendor.open(QIODevice::WriteOnly));
        vendor.write(device.second);
    }
    QCOMPARE(renderNodesForAdapter(adapterOfImplementation(mfxIMPL(implementation)), sys.path()), nodes);
}

void tst_QSVEncoder::noHardwareHere()
{
    // QDir::System is needed to list device nodes, which are neither regular files nor folders. A
    // missing /dev/dri gives an empty list as well, and the test goes on.
    if (!QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty())
        QSKIP("this PC has a render node; the probe's answer depends on its GPU");
    QVERIFY(!isQsvAvailable());
    QSVEncoder encoder;
    QVERIFY(encoder.Init(1280, 720, 0, 30, 0, 1920, 1080) < 0);
    std::vector<unsigned char> pixels(1280 * 720 * 4), output(IScreenEncoder::kOutputCapacity);
    int length = 0;
    // After a failed Init, Encode must refuse and leave the length at 0, even with buffers of the
    // full size.
    QVERIFY(encoder.Encode(pixels.data(), output.data(), &length, false) < 0);
    QCOMPARE(length, 0);
    unsigned char header[64];
    int headerLength = 0;
    // Differs from FFEncoder, whose GetHeader fails when Init has failed: here the call succeeds
    // with an empty header, so callers must look at the length.
    QCOMPARE(encoder.GetHeader(header, &headerLength), 0);
    QCOMPARE(headerLength, 0);
    QCOMPARE(encoder.Close(), 0);
}

QTEST_GUILESS_MAIN(tst_QSVEncoder)
#include "tst_QSVEncoder.moc"
