// The eight webcam client functions over the fake back-end.
#include "drivers/VirtualWebcamClient.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeVirtualWebcam.h"

#include <QTemporaryFile>
#include <QtTest>

#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

// The functions under test keep their state between calls, so a test installs its fake, calls
// CameraInit(), selects a device where it needs one and then sends frames. cleanup() undoes this
// after each test, also after a failed one.
class tst_VirtualWebcamClient : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FakeVirtualWebcam> m_fake;

    // Makes devices /dev/video0 upward, named "Cam 0" and so on. The fake is filled and installed
    // before CameraInit(), which must give -1 when it finds no device.
    void initWith(int devices)
    {
        m_fake = std::make_unique<FakeVirtualWebcam>();
        for (int i = 0; i < devices; ++i)
            m_fake->addDevice(QStringLiteral("/dev/video%1").arg(i), QStringLiteral("Cam %1").arg(i));
        m_fake->install();
        QCOMPARE(CameraInit(), devices > 0 ? 0 : -1);
    }

private slots:
    void cleanup()
    {
        // Closes the camera while the fake still exists; destroying the fake first would take the
        // device away from under the module.
        CameraUnInit();
        m_fake.reset();
    }

    void noDeviceFailsInit()
    {
        initWith(0);
        QCOMPARE(GetNumDevices(), -1);
        // The second argument is the length of the path without its terminator: "/dev/video0" has
        // 11 characters.
        QCOMPARE(SetDevice("/dev/video0", 11), 0);
    }

    // What the module says goes into the log, never onto the program's
    // standard output; with no virtual camera (the usual case) at DEBUG.
    void reportsToTheLogNotStdout()
    {
        QTemporaryFile out;
        QVERIFY(out.open());
        // Empties the stdio buffer before the switch, so that earlier output does not land in the
        // file and fail the test.
        std::fflush(stdout);
        // Keeps a second descriptor for the real standard output, which the dup2 below would
        // otherwise close for good.
        const int saved = ::dup(STDOUT_FILENO);
        QVERIFY(saved >= 0);
        QVERIFY(::dup2(out.handle(), STDOUT_FILENO) >= 0);
        CapturedLog log(QsLogging::TraceLevel);
        initWith(0);
        CameraUnInit();
        initWith(1);
        QCOMPARE(SetBuffer(nullptr, 0, 1280, 720, 1), -1); // no device selected
        // Pushes out text still held in the stdio buffer while the file is in place; without it,
        // output by the module could go unnoticed.
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        QVERIFY(out.seek(0)); // the offset is shared with the redirected descriptor
        QCOMPARE(out.readAll(), QByteArray());
        // Polls until the line has arrived, so the loop below does not run over a log that is
        // still empty.
        QTRY_COMPARE(log.count(QStringLiteral("EnumerateDevicePaths failed")), 1);
        for (const QString &line : log.lines()) {
            if (line.contains(QLatin1String("EnumerateDevice")) || line.contains(QLatin1String("Init success")))
                QVERIFY2(line.startsWith(QLatin1String("DEBUG")), qPrintable(line));
        }
        QTRY_COMPARE(log.count(QStringLiteral("setbuffer error activeDevice null")), 1);
    }

    void atMost32Devices()
    {
        // Forty devices are offered and 32 kept, so 31 is the last valid index and still holds its
        // own path.
        initWith(40);
        QCOMPARE(GetNumDevices(), 32);
        char path[64] = {};
        QCOMPARE(GetDevicePath(31, path, sizeof(path)), 1);
        QCOMPARE(QByteArray(path), QByteArray("/dev/video31"));
    }

    void indexOutsideTableLeavesBuffer_data()
    {
        // With three devices the valid indexes are 0 to 2; the rows try the values just outside on
        // both sides.
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        QTest::newRow("count") << 3;
    }
    void indexOutsideTableLeavesBuffer()
    {
        QFETCH(int, index);
        initWith(3);
        char buffer[16];
        // The known filling shows whether a refused call wrote something, even a terminator at the
        // front.
        std::memset(buffer, 'x', sizeof(buffer));
        QCOMPARE(GetDevicePath(index, buffer, sizeof(buffer)), -1);
        QCOMPARE(GetDeviceFriendlyName(index, buffer, sizeof(buffer)), -1);
        QCOMPARE(buffer[0], 'x');
        QCOMPARE(buffer[15], 'x');
    }

    void longNamesAreCutAndTerminated()
    {
        m_fake = std::make_unique<FakeVirtualWebcam>();
        // The name is longer than what is stored, and the 512-byte buffer below is larger than
        // both, so the cut to 255 comes from the stored name and not from the caller's buffer.
        m_fake->addDevice(QStringLiteral("/dev/video7"), QString(300, QLatin1Char('N')));
        m_fake->install();
        QCOMPARE(CameraInit(), 0);
        char small[8];
        std::memset(small, 'x', sizeof(small));
        QCOMPARE(GetDevicePath(0, small, sizeof(small)), 1);
        // Eight bytes hold seven characters and the terminator. A cut path still counts as
        // success.
        QCOMPARE(QByteArray(small), QByteArray("/dev/vi"));
        char name[512];
        std::memset(name, 'x', sizeof(name));
        QCOMPARE(GetDeviceFriendlyName(0, name, sizeof(name)), 1);
        // Stored names keep at most 255 bytes.
        QCOMPARE(int(std::strlen(name)), 255);
        // A length of 0 leaves no room even for the terminator, so it is refused.
        QCOMPARE(GetDevicePath(0, small, 0), -1);
    }

    void selectionIsExactAndNeedsOutputDevice()
    {
        m_fake = std::make_unique<FakeVirtualWebcam>();
        m_fake->addDevice(QStringLiteral("/dev/video0"), QStringLiteral("Real camera"), false);
        m_fake->addDevice(QStringLiteral("/dev/video1"), QStringLiteral("Ridi Doraror"), true);
        m_fake->install();
        QCOMPARE(CameraInit(), 0);
        // The path must match in case as well: this differs from an existing output device only in
        // its capitals.
        QCOMPARE(SetDevice("/DEV/VIDEO1", 11), 0);
        QCOMPARE(SetDevice("/dev/video0", 11), 0);   // a capture device takes no frames
        QCOMPARE(SetDevice("/dev/video1", 11), 1);
    }

    void setBufferRefusals()
    {
        initWith(1);
        // Big enough for the stride and height of the calls below, including the 1920x1080 one, so
        // a refusal is about the arguments and not a short buffer.
        std::vector<unsigned char> frame(4096 * 1080, 7);
        QCOMPARE(SetBuffer(frame.data(), 3840, 1280, 720, 1), -1);   // no device
        QCOMPARE(SetDevice("/dev/video0", 11), 1);
        QCOMPARE(SetBuffer(frame.data(), 3840, 1920, 1080, 1), -1);
        QCOMPARE(SetBuffer(nullptr, 3840, 1280, 720, 1), -1);
        // With format 0 a pixel takes 3 bytes, so a row of 1280 needs 3840; a stride of 1280 would
        // make rows overlap.
        QCOMPARE(SetBuffer(frame.data(), 1280, 1280, 720, 0), -1);   // stride shorter than a row
        // The refusals so far were decided before the device was written to. The next one comes
        // from the device itself.
        QVERIFY(m_fake->writes().isEmpty());
        m_fake->setWriteFails(true);
        QCOMPARE(SetBuffer(frame.data(), 3840, 1280, 720, 1), -1);
        m_fake->setWriteFails(false);
        QCOMPARE(SetBuffer(frame.data(), 3840, 1280, 720, 1), 1);
        QCOMPARE(m_fake->writes().size(), 1);
        // Format 1 takes 1.5 bytes a pixel: 1280 * 720 * 3 / 2 = 1382400.
        QCOMPARE(m_fake->writes().constLast().bytes.size(), 1382400);
    }

    // Refused frames come 30 a second while their cause lasts: a run is
    // logged as it starts (and when its cause changes), and once with its
    // length as it ends, never frame by frame.
    void refusedFramesLoggedPerRun()
    {
        initWith(1);
        QCOMPARE(SetDevice("/dev/video0", 11), 1);
        std::vector<unsigned char> frame(1382400, 7);
        // Capturing starts after the set-up, so its messages do not count among the five lines
        // expected at the end.
        CapturedLog log;
        m_fake->setWriteFails(true);
        // Ninety failures with one cause are a single run: one warning at its start and one
        // summary after it.
        for (int i = 0; i < 90; ++i)
            QCOMPARE(SetBuffer(frame.data(), 3840, 1280, 720, 1), -1);
        m_fake->setWriteFails(false);
        QCOMPARE(SetBuffer(frame.data(), 3840, 1280, 720, 1), 1);
        // A second good frame shows that the summary belongs to the end of the run and is not
        // repeated.
        QCOMPARE(SetBuffer(frame.data(), 3840, 1280, 720, 1), 1);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(SetBuffer(frame.data(), 3840, 1920, 1080, 1), -1);
        // The size changes within the run, so it gets its own warning, but the count goes on: 3 +
        // 1 = 4.
        QCOMPARE(SetBuffer(frame.data(), 3840, 640, 480, 1), -1);
        // No good frame follows, so closing the camera ends the run and brings out its summary.
        CameraUnInit();
        const auto lines = [&log](const QString &text) {
            QStringList found;
            for (const QString &line : log.lines()) {
                // The first four characters are the level, so each comparison below checks the
                // level and the number of matching lines together.
                if (line.contains(text))
                    found.append(line.left(4));
            }
            return found;
        };
        QTRY_COMPARE(lines(QStringLiteral("the device refused the frame")), QStringList{"WARN"});
        QCOMPARE(lines(QStringLiteral("SetBuffer: 90 frames refused in a row, now taken again")), QStringList{"INFO"});
        QCOMPARE(lines(QStringLiteral("SetBuffer width is error 1920x1080")), QStringList{"WARN"});
        QCOMPARE(lines(QStringLiteral("SetBuffer width is error 640x480")), QStringList{"WARN"});
        QCOMPARE(lines(QStringLiteral("SetBuffer: 4 frames refused in a row, until the camera was closed")), QStringList{"INFO"});
        QCOMPARE(log.lines().size(), 5); // nothing else, frame by frame
    }

    void rgbStridesGiveSameFrame()
    {
        initWith(1);
        QCOMPARE(SetDevice("/dev/video0", 11), 1);
        // Each wide row ends in 4096 - 3840 = 256 bytes of 0xaa; if padding were copied, the two
        // written frames would differ.
        std::vector<unsigned char> narrow(3840 * 720), wide(4096 * 720, 0xaa);
        for (int row = 0; row < 720; ++row) {
            for (int x = 0; x < 3840; ++x) {
                // The value moves on by 7 from row to row, so rows that are swapped or start at
                // the wrong offset show up as a difference.
                const auto value = static_cast<unsigned char>((row * 7 + x) & 0xff);
                narrow[static_cast<size_t>(row) * 3840 + x] = value;
                wide[static_cast<size_t>(row) * 4096 + x] = value;
            }
        }
        QCOMPARE(SetBuffer(narrow.data(), 3840, 1280, 720, 0), 1);
        QCOMPARE(SetBuffer(wide.data(), 4096, 1280, 720, 0), 1);
        const auto writes = m_fake->writes();
        QCOMPARE(writes.size(), 2);
        // Packed without padding: 1280 * 720 * 3 = 2764800 bytes, whatever the stride was.
        QCOMPARE(writes[0].bytes.size(), 2764800);
        QVERIFY(writes[0].bytes == writes[1].bytes);
        QVERIFY(writes[0].format == platform::WebcamDevice::PixelFormat::Rgb24);
        // The format is set once, and again when it changes.
        QCOMPARE(m_fake->formatChanges(), 1);
        std::vector<unsigned char> yuv(1382400, 1);
        QCOMPARE(SetBuffer(yuv.data(), 3840, 1280, 720, 1), 1);
        QCOMPARE(m_fake->formatChanges(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_VirtualWebcamClient)
#include "tst_VirtualWebcamClient.moc"
