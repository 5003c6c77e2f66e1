// The video sender's choice of encoder: the hardware encoder first, the
// software encoder when the hardware session cannot be opened (the real
// hardware encoder on a PC without a GPU) or after the hardware encoder
// failed once; the cast reaches the fake receiver as decodable H.264 either
// way.
#include "H264Check.h"
#include "SyntheticGrabber.h"

#include "app/socketPortTool.h"
#include "cast/desktop_namager.h"
#include "encoder/core/QSVEncoder.h"
#include "tests/support/FakeCastReceiver.h"

#include <QDir>
#include <QtTest>

namespace {

constexpr int kWaitMs = 20000;

// A hardware encoder that opens and then fails on every frame.
class FailingEncoder : public IScreenEncoder
{
public:
    int Init(int w, int h, int, int, int, int, int) override
    {
        m_w = w;
        m_h = h;
        return 0;
    }
    int GetHeader(unsigned char *, int *) override { return 0; }
    int Encode(const unsigned char *, unsigned char *, int *, bool) override { return -17; }
    int srcWidth() override { return m_w; }
    int srcHeight() override { return m_h; }
    int encWidth() override { return m_w; }
    int encHeight() override { return m_h; }
    int Close() override { return 0; }

private:
    int m_w = 0;
    int m_h = 0;
};

int countFrames(const QList<FakeCastReceiver::Frame> &frames)
{
    int n = 0;
    for (const auto &f : frames)
        n += f.type == 257 ? 1 : 0;
    return n;
}

} // namespace

class tst_desktop_namager_encoder : public QObject
{
    Q_OBJECT
private slots:
    void softwareWhenHardwareFails_data();
    void softwareWhenHardwareFails();
};

void tst_desktop_namager_encoder::softwareWhenHardwareFails_data()
{
    QTest::addColumn<bool>("realHardware");
    QTest::newRow("hardware session cannot open") << true;
    QTest::newRow("hardware encode fails") << false;
}

void tst_desktop_namager_encoder::softwareWhenHardwareFails()
{
    QFETCH(bool, realHardware);
    if (realHardware && !QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty())
        QSKIP("this PC has a render node: the hardware encoder may really work here");
    FakeCastReceiver fake;
    QVERIFY(fake.start());
    socketPortTool::getInstance()->setVideoDataPort(fake.video()->port());
    SyntheticScreen screen;
    screen.set(QSize(640, 480));
    CastEnvironment env = screen.environment();
    auto hardwareMade = std::make_shared<std::atomic<int>>(0);
    env.makeHardwareEncoder = [realHardware, hardwareMade] {
        ++*hardwareMade;
        return realHardware ? std::unique_ptr<IScreenEncoder>(std::make_unique<QSVEncoder>())
                            : std::unique_ptr<IScreenEncoder>(std::make_unique<FailingEncoder>());
    };
    desktop_namager sender("127.0.0.1", env);
    sender.setCaptureWindow(0);
    sender.updateEncodeParams(1920, 1080, 30, 0);
    sender.startMirror();
    QTRY_VERIFY_WITH_TIMEOUT(countFrames(fake.frames()) >= 4, kWaitMs);
    sender.stopMirror();
    QCOMPARE(hardwareMade->load(), 1); // never tried again in this cast

    H264Check check;
    for (const auto &f : fake.frames())
        check.feedPayload(f.type, f.payload);
    check.flush();
    QCOMPARE(check.errors, 0);
    QVERIFY(check.frames >= 4);
    QCOMPARE(check.lastSize, QSize(640, 480));
}

QTEST_GUILESS_MAIN(tst_desktop_namager_encoder)
#include "tst_desktop_namager_encoder.moc"
