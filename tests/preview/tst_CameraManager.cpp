// Opening, feeding and closing the virtual webcam, on the fake device.
#include "app/SettingsFiles.h"
#include "preview/CameraManager.h"
#include "preview/I420Buffer.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeVirtualWebcam.h"

#include <QtTest>

#include <QSettings>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

// Drives the process-wide camera manager against a fake device that records opens and writes. Each
// test adds its devices first, then calls init, pushes frames and reads the fake's records, since
// return values alone do not tell which device was used or what it was sent. The manager outlives
// the single tests, so cleanup has to bring it back to the closed state. The last test runs pushes
// on a second thread while the device is opened and closed.
class tst_CameraManager : public QObject
{
    Q_OBJECT
private:
    // Made anew for each test, so the devices, the write list and the open count start empty.
    std::unique_ptr<FakeVirtualWebcam> m_fake;
    CameraManager *manager() { return CameraManager::instance(); }

private slots:
    void init()
    {
        m_fake = std::make_unique<FakeVirtualWebcam>();
        m_fake->install();
    }
    void cleanup()
    {
        // The order matters: closing an open manager writes a black frame, so the fake must still
        // exist. The label is removed last, or it would steer the device choice of the next test.
        manager()->uninit();
        m_fake.reset();
        QSettings(settingsfiles::settingsIniPath(), QSettings::IniFormat).remove(QLatin1String(CameraManager::kLabelKey));
    }

    void initResults_data()
    {
        QTest::addColumn<QStringList>("cards");       // "name" or "name|capture"
        QTest::addColumn<QString>("label");           // settings value, empty = default
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("no device") << QStringList() << QString() << -1 << QString();
        // -2 means that devices exist but none fits, as opposed to -1 for no device at all. Here
        // one card has the wrong kind and the other the wrong name.
        QTest::newRow("none qualifies") << QStringList{"Integrated Camera|capture", "OBS Cam"} << QString() << -2 << QString();
        QTest::newRow("label on a capture device") << QStringList{"Ridi Doraror|capture"} << QString() << -2 << QString();
        QTest::newRow("label differs in case") << QStringList{"ridi doraror"} << QString() << -2 << QString();
        // The index in the list becomes the device number: entry 0 is a capture device, entries 1
        // and 2 both fit, and the earlier one wins.
        QTest::newRow("first qualifying") << QStringList{"Integrated Camera|capture", "Ridi Doraror 1", "Ridi Doraror 2"}
                                          << QString() << 0 << "/dev/video1";
        // A configured label replaces the default name, so video0 is passed over although it would
        // fit without the setting.
        QTest::newRow("configured label") << QStringList{"Ridi Doraror", "Room Cam"} << "Room Cam" << 0 << "/dev/video1";
    }
    void initResults()
    {
        QFETCH(QStringList, cards);
        QFETCH(QString, label);
        QFETCH(int, result);
        QFETCH(QString, chosen);
        // Has to be stored before init, which picks the device by it.
        if (!label.isEmpty())
            QSettings(settingsfiles::settingsIniPath(), QSettings::IniFormat).setValue(QLatin1String(CameraManager::kLabelKey), label);
        for (int i = 0; i < cards.size(); ++i) {
            const QStringList parts = cards[i].split(QLatin1Char('|'));
            // A card without the "|capture" suffix splits into one part and is added as an output
            // device.
            m_fake->addDevice(QStringLiteral("/dev/video%1").arg(i), parts[0], parts.size() == 1);
        }
        QCOMPARE(manager()->init(), result);
        QCOMPARE(manager()->isOpen(), result == 0);
        if (result == 0) {
            // The path of the recorded write reveals which device was opened.
            std::vector<unsigned char> frame(i420::kWebcamBufferBytes, 77);
            QCOMPARE(manager()->pushFrame(frame.data(), 3840, 1280, 720, true), 0);
            QCOMPARE(m_fake->writes().size(), 1);
            QCOMPARE(m_fake->writes()[0].path, chosen);
        }
    }

    void secondInitKeepsDevice()
    {
        m_fake->addDevice(QStringLiteral("/dev/video0"), QStringLiteral("Ridi Doraror"));
        CapturedLog log;
        QCOMPARE(manager()->init(), 0);
        QCOMPARE(manager()->init(), 0);
        QTRY_COMPARE(log.count(QStringLiteral("Camera is opened")), 1);
        QCOMPARE(m_fake->openCount(), 1);
    }

    void closedManagerIgnoresFramesAndUninitShowsBlack()
    {
        m_fake->addDevice(QStringLiteral("/dev/video0"), QStringLiteral("Ridi Doraror"));
        std::vector<unsigned char> frame(i420::kWebcamBufferBytes, 77);
        // Before init a push reports success and drops the frame, so a feed may run with the
        // camera off. Closing at this point writes nothing either.
        QCOMPARE(manager()->pushFrame(frame.data(), 3840, 1280, 720, true), 0);
        QCOMPARE(manager()->uninit(), 0);
        QVERIFY(m_fake->writes().isEmpty());

        QCOMPARE(manager()->init(), 0);
        // An open manager refuses a wrong size and writes nothing, which leaves the black frame
        // from uninit as the single write.
        QCOMPARE(manager()->pushFrame(frame.data(), 3840, 1920, 1080, true), int(CameraManager::kPushRefused));
        QCOMPARE(manager()->uninit(), 0);
        const auto writes = m_fake->writes();
        QCOMPARE(writes.size(), 1);
        // The first Y byte, the first U byte and the last V byte. Luma 0 with chroma 128 is black,
        // while all zeros would show as green.
        QCOMPARE(int(uchar(writes[0].bytes.at(0))), 0);
        QCOMPARE(int(uchar(writes[0].bytes.at(921600))), 128);
        QCOMPARE(int(uchar(writes[0].bytes.at(1382399))), 128);
        QCOMPARE(manager()->pushFrame(frame.data(), 3840, 1280, 720, true), 0);
        QCOMPARE(m_fake->writes().size(), 1);
    }

    // Switching the camera on and off while the feed thread pushes frames:
    // no frame may be copied into a freed buffer (run under a sanitizer).
    void uninitDuringPushes()
    {
        m_fake->addDevice(QStringLiteral("/dev/video0"), QStringLiteral("Ridi Doraror"));
        std::atomic<bool> stop{false};
        std::atomic<int> refused{0};
        std::unique_ptr<QThread> feed(QThread::create([&] {
            std::vector<unsigned char> frame(i420::kWebcamBufferBytes, 90);
            while (!stop.load()) {
                // A push to a closed manager returns 0, so a negative result here would mean an
                // error and not just an unlucky moment.
                if (manager()->pushFrame(frame.data(), 3840, 1280, 720, true) < 0)
                    ++refused;
            }
        }));
        feed->start();
        for (int i = 0; i < 200; ++i) {
            QCOMPARE(manager()->init(), 0);
            QCOMPARE(manager()->uninit(), 0);
        }
        // The thread uses these locals and the fake device, so it must have ended before either
        // goes away. Only then is the refused count final.
        stop = true;
        QVERIFY(feed->wait(10000));
        QCOMPARE(refused.load(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_CameraManager)
#include "tst_CameraManager.moc"
