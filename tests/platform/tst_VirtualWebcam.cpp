// The v4l2loopback back-end. Without a loopback device (no kernel module)
// only the enumeration of a folder without devices runs; the rest skips.
#include "platform/VirtualWebcam.h"

#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

class tst_VirtualWebcam : public QObject
{
    Q_OBJECT
private slots:
    void filesThatAreNoDevicesAreNotListed()
    {
        QTemporaryDir dir;
        // Three of the five names look like real capture nodes, so these plain files would be
        // listed by code that goes by name alone.
        for (const char *name : {"video0", "video10", "video2", "videox", "media0"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        auto webcam = platform::createV4l2LoopbackWebcam(dir.path().toStdString());
        QVERIFY(webcam->enumerate(32).empty());
        // Opening a path that does not exist gives a result that tests false instead of throwing.
        QVERIFY(!webcam->open(dir.filePath(QStringLiteral("missing")).toStdString()));
    }

    void realLoopbackDeviceTakesFrames()
    {
        auto webcam = platform::createV4l2LoopbackWebcam();
        const auto devices = webcam->enumerate(32);
        for (size_t i = 1; i < devices.size(); ++i) {
            // substr(10) drops the ten characters of "/dev/video", so "/dev/video12" gives 12.
            // Comparing numbers matters: as text, video10 would sort before video2. With fewer
            // than two devices the loop does not run.
            const int a = std::stoi(devices[i - 1].path.substr(10));
            const int b = std::stoi(devices[i].path.substr(10));
            QVERIFY(a < b);
        }
        const platform::WebcamDeviceInfo *loopback = nullptr;
        for (const auto &d : devices) {
            if (d.loopbackOutput) {
                loopback = &d;
                break;
            }
        }
        if (!loopback)
            QSKIP("no v4l2loopback output device (modprobe v4l2loopback exclusive_caps=1)");
        auto device = webcam->open(loopback->path);
        QVERIFY(device);
        QVERIFY(device->setFormat(1280, 720, platform::WebcamDevice::PixelFormat::I420));
        // I420 holds a full luma plane and two quarter-size chroma planes: 921600 + 2 * 230400 =
        // 1382400 bytes, here mid-grey.
        std::vector<uint8_t> frame(1280 * 720 * 3 / 2, 128);
        QVERIFY(device->write(frame.data(), frame.size()));
    }
};

QTEST_GUILESS_MAIN(tst_VirtualWebcam)
#include "tst_VirtualWebcam.moc"
