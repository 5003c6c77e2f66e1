// The two receiver viewers with a recording event sender: the size and
// rotation rule, the side menu with touch withdrawn, a stroke on the drawing
// overlay and the local ink's clearing, the stills shown, and the
// pushed-stream viewer's reactions to its display's loading status and its
// receiver on the stream hub's allow-list.
#include "widgets/DialogPublic.h"
#include "widgets/MyLineEdit.h"
#include "preview/PreviewDrawWidget.h"
#include "preview/ScribbleAreaV1.h"
#include "preview/StreamReceiverLink.h"
#include "preview/VideoPreviewServer.h"
#include "preview/desktop_preview.h"
#include "preview/desktop_preview_toolbar.h"
#include "preview/desktop_preview_v2.h"
#include "tests/preview/RecordingSender.h"
#include "tests/support/CapturedLog.h"

#include <QtTest>

#include <QBuffer>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

const QString kReceiver = QStringLiteral("127.0.0.1");
// Differs from kReceiver so that the receiver counts as another PC; stillsShown passes kReceiver
// as both addresses to check that the text field is then hidden.
const QString kLocal = QStringLiteral("10.0.0.5");

// A stand-in for the stream receiver: remembers the allowed senders.
class AllowListLink : public StreamReceiverLink
{
public:
    explicit AllowListLink(QStringList *allowed) : m_allowed(allowed) {}
    int start() override { return 0; }
    // Replaces the whole list, so m_allowed shows exactly the last set the hub passed on, an empty
    // one included.
    void setAllowedSenders(const QStringList &addresses) override { *m_allowed = addresses; }

private:
    // Not owned; it points at the fixture's list, which has to outlive the link.
    QStringList *m_allowed;
};

// Delivers the event directly, so its handlers have run when this returns and m_log can be
// compared at once, without polling. The button is the one that caused the event, held are those
// still down after it: a release has none left, and a move has no causing button.
void sendMouse(QWidget *to, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, to->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

bool contains(const QList<QByteArray> &log, const QByteArray &prefix)
{
    for (const QByteArray &m : log)
        if (m.startsWith(prefix))
            return true;
    return false;
}

} // namespace

// Drives both viewers without a real receiver. makeViewer gives a viewer a factory whose senders
// record into m_log, and the hub shared by the pushed viewers uses AllowListLink, so m_allowed
// shows which receivers it lets in. A test starts a session, works the viewer's own buttons,
// fields and slots, and compares m_log, m_senders and m_allowed. init() resets the first two
// before each test, so expected logs start from nothing.
class tst_desktop_preview : public QObject
{
    Q_OBJECT

    QStringList m_allowed;
    // Declared after m_allowed, to which its link keeps a pointer. The pushed viewers get the hub
    // as a plain pointer, so they have to be gone before it is.
    std::unique_ptr<VideoPreviewServer> m_hub;
    QList<QByteArray> m_log;
    int m_senders = 0;

    // A viewer of the kind asked for, recording into m_log.
    std::unique_ptr<desktop_preview_base> makeViewer(bool pushed)
    {
        std::unique_ptr<desktop_preview_base> viewer;
        if (pushed)
            viewer = std::make_unique<desktop_preview_v2>(nullptr, m_hub.get());
        else
            viewer = std::make_unique<desktop_preview>();
        // Has to be set before startPreview, which makes the session's sender through it. The
        // lambda refers to this fixture, which outlives the viewers made in its tests.
        viewer->setSenderFactory([this](const QString &ip) {
            ++m_senders;
            return new RecordingSender(ip, &m_log);
        });
        if (!pushed)
            static_cast<desktop_preview *>(viewer.get())->setStillsPort(1);   // nothing answers there
        return viewer;
    }

private slots:
    void initTestCase()
    {
        // Registers the Qt resources named res, which does not happen on its own when they are
        // linked in from a static library.
        Q_INIT_RESOURCE(res);
        VideoPreviewServer::setStreamReceiverFactory([this](const StreamReceiverCallbacks &, void *) {
            return std::unique_ptr<StreamReceiverLink>(new AllowListLink(&m_allowed));
        });
        m_hub = std::make_unique<VideoPreviewServer>();
    }
    void cleanupTestCase() { m_hub.reset(); }
    void init()
    {
        m_log.clear();
        m_senders = 0;
    }

    void sizeRule_data()
    {
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QRect>("geometry");
        const QRect fullHd(0, 0, 1920, 1080);
        // A primary monitor right of another one.
        const QRect onTheRight(1920, 0, 1920, 1080);
        for (bool pushed : {false, true}) {
            const char *kind = pushed ? "pushed" : "stills";
            QTest::addRow("%s 1920x1080", kind) << pushed << fullHd << 0 << QRect(480, 270, 960, 540);
            // Centred with whole numbers: (2560 - 1706) / 2 = 427, and (1440 - 959) / 2 = 240.5 is
            // cut to 240. The size keeps 16:9, as 1706 * 9 / 16 = 959.6 is cut to 959.
            QTest::addRow("%s 2560x1440", kind) << pushed << QRect(0, 0, 2560, 1440) << 0 << QRect(427, 240, 1706, 959);
            // Turned on its side the window is 9:16: a height of 980 gives 980 * 9 / 16 = 551.25,
            // cut to 551, and (1080 - 980) / 2 = 50 leaves an equal strip above and below.
            QTest::addRow("%s 1920x1080 rotated 270", kind)
                << pushed << fullHd << 270 << QRect(684, 50, 551, 980);
            QTest::addRow("%s 1920x1080 rotated 90", kind)
                << pushed << fullHd << 90 << QRect(684, 50, 551, 980);
            // The same 960 x 540 window, with the screen's own left edge added: 1920 + 480 = 2400.
            QTest::addRow("%s primary on the right", kind) << pushed << onTheRight << 0 << QRect(2400, 270, 960, 540);
        }
    }

    void sizeRule()
    {
        QFETCH(bool, pushed);
        QFETCH(QRect, screen);
        QFETCH(int, rotation);
        QFETCH(QRect, geometry);
        auto viewer = makeViewer(pushed);
        // Takes the place of the real monitor, so the result does not depend on the PC that runs
        // the test; set before showNormalWindow, which applies the geometry.
        viewer->setScreenAreaOverride(screen);
        viewer->setRotation(rotation);
        viewer->showNormalWindow();
        QCOMPARE(viewer->geometry(), geometry);
        const bool upright = rotation != 90 && rotation != 270;
        // isHidden tells whether the button itself was hidden, whatever the state of its parents,
        // so it does not depend on the window being on screen yet.
        QCOMPARE(!viewer->resizeButton()->isHidden(), upright);
        QCOMPARE(bool(viewer->windowFlags() & Qt::WindowMaximizeButtonHint), upright);
        QVERIFY(viewer->windowFlags() & Qt::WindowMinimizeButtonHint);
    }

    void fullScreenOfPushedViewer_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::newRow("primary at the origin") << QRect(0, 0, 1920, 1080);
        QTest::newRow("primary on the right") << QRect(1920, 0, 1920, 1080);
    }

    void fullScreenOfPushedViewer()
    {
        QFETCH(QRect, screen);
        auto viewer = makeViewer(true);
        viewer->setScreenAreaOverride(screen);
        viewer->startPreview(kReceiver, kLocal, false);
        viewer->toggleFullscreen();
        QVERIFY(viewer->isFullScreenMode());
        QVERIFY(viewer->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(viewer->pos(), screen.topLeft());
        QCOMPARE(viewer->size(), QSize(1920, 1081));
        viewer->toggleFullscreen();
        QVERIFY(!(viewer->windowFlags() & Qt::FramelessWindowHint));
        QTRY_COMPARE(viewer->size(), QSize(960, 540));
        viewer->stopPreview();
    }

    // With touch withdrawn, Back, Home, Draw and Clear send nothing and show
    // the notice; touches, keys and text still go.
    void touchWithdrawn_data()
    {
        QTest::addColumn<bool>("pushed");
        QTest::newRow("stills") << false;
        QTest::newRow("pushed") << true;
    }

    void touchWithdrawn()
    {
        QFETCH(bool, pushed);
        auto viewer = makeViewer(pushed);
        viewer->setTouchEnabled(false);
        viewer->startPreview(kReceiver, kLocal, false);
        QCOMPARE(m_senders, 1);
        // The pushed viewer has already asked for its stream here, while the stills viewer has
        // sent nothing; clearing lets both rows expect the same log.
        m_log.clear();
        desktop_preview_toolbar *menu = viewer->toolbar();
        for (auto hint : {desktop_preview_toolbar::HintBack, desktop_preview_toolbar::HintHome,
                          desktop_preview_toolbar::HintDrawOn, desktop_preview_toolbar::HintClear}) {
            menu->button(hint)->click();
            QVERIFY(viewer->notice());
            // The notice may come up only after the click has returned. Rejecting it below makes
            // the next button raise its own.
            QTRY_VERIFY(viewer->notice()->isVisible());
            QVERIFY(viewer->notice()->findChildren<QLabel *>().size() > 0);
            bool shown = false;
            for (QLabel *label : viewer->notice()->findChildren<QLabel *>())
                shown = shown || label->text() == QStringLiteral("Server has disabled this feature!");
            QVERIFY(shown);
            viewer->notice()->reject();
        }
        QVERIFY(!menu->isDrawChecked());
        QVERIFY(viewer->drawOverlay()->isHidden());
        QCOMPARE(m_log, QList<QByteArray>());

        sendMouse(viewer.get(), QEvent::MouseButtonPress, QPoint(480, 270), Qt::LeftButton, Qt::LeftButton);
        sendMouse(viewer.get(), QEvent::MouseButtonRelease, QPoint(480, 270), Qt::LeftButton, Qt::NoButton);
        viewer->textField()->setText(QStringLiteral("hi"));
        // The viewer takes the text out of the field as soon as it is sent. Emptying it changes
        // the text again, and the total of four messages shows that this sends nothing more.
        QCOMPARE(viewer->textField()->text(), QString());
        viewer->keySendEvent(66);
        QCOMPARE(m_log.size(), 4);
        // Only the action is compared: no screen size is set here, so the scaled point depends on
        // the monitor.
        QVERIFY(m_log.at(0).startsWith("MIRRORTOUCHEVENT\r\n0\r\n"));
        QVERIFY(m_log.at(1).startsWith("MIRRORTOUCHEVENT\r\n1\r\n"));
        QCOMPARE(m_log.at(2), QByteArray("CONTENT\r\n1\r\n2 hi\r\n\r\n"));
        QCOMPARE(m_log.at(3), QByteArray("KEYEVENT\r\n66\r\n\r\n"));
        viewer->stopPreview();
        QVERIFY(!viewer->isVisible());
        QVERIFY(!viewer->isPreviewing());
    }

    // Text typed into the viewer's field goes to the receiver; at the
    // program's own level (TRACE) the log shows only its length.
    void typedTextStaysOutOfTheLog()
    {
        CapturedLog log(QsLogging::TraceLevel);
        auto viewer = makeViewer(false);
        viewer->startPreview(kReceiver, kLocal, false);
        m_log.clear();
        viewer->textField()->setText(QStringLiteral("Sekr3tPa55"));
        QCOMPARE(m_log, QList<QByteArray>{QByteArray("CONTENT\r\n1\r\n10 Sekr3tPa55\r\n\r\n")});
        viewer->stopPreview();
        QTRY_VERIFY(log.count(QStringLiteral("inputStringEvent 10 characters")) == 1);
        const QString all = log.lines().join(QLatin1Char('\n'));
        QVERIFY2(!all.contains(QLatin1String("Sekr3t")), qPrintable(all));
    }

    // The menu with touch allowed: navigation keys, draw on and off, clear.
    void menuWithTouch()
    {
        auto viewer = makeViewer(false);
        viewer->startPreview(kReceiver, kLocal, false);
        desktop_preview_toolbar *menu = viewer->toolbar();
        menu->button(desktop_preview_toolbar::HintBack)->click();
        menu->button(desktop_preview_toolbar::HintHome)->click();
        menu->button(desktop_preview_toolbar::HintDrawOn)->click();
        QVERIFY(viewer->drawOverlay()->isVisible());
        menu->button(desktop_preview_toolbar::HintClear)->click();
        menu->button(desktop_preview_toolbar::HintDrawOff)->click();
        QVERIFY(viewer->drawOverlay()->isHidden());
        QCOMPARE(m_log, (QList<QByteArray>{"KEYEVENT\r\n4\r\n", "KEYEVENT\r\n3\r\n", "DRAW\r\n1\r\n\r\n",
                                           "CLEAR\r\ntrue\r\n\r\n", "DRAW\r\n0\r\n\r\n"}));
        // Touch withdrawn while drawing: the overlay closes with a notice.
        menu->button(desktop_preview_toolbar::HintDrawOn)->click();
        m_log.clear();
        viewer->setTouchEnabled(false);
        // This check acts on the withdrawn permission: it closes the overlay, unchecks the button
        // and tells the receiver that drawing is off.
        viewer->checkTouchDisabled();
        QVERIFY(viewer->drawOverlay()->isHidden());
        QVERIFY(!menu->isDrawChecked());
        QTRY_VERIFY(viewer->notice() && viewer->notice()->isVisible());
        viewer->notice()->reject();
        QCOMPARE(m_log, QList<QByteArray>{"DRAW\r\n0\r\n\r\n"});
        viewer->stopPreview();
    }

    // A stroke sends the pen style, then press, every move and release, in
    // the surface's scale; the local ink goes after the clear delay.
    void overlayStroke()
    {
        auto viewer = makeViewer(true);
        viewer->setScreenSizeOverride(QSize(1920, 1080));
        viewer->startPreview(kReceiver, kLocal, false);
        viewer->showNormalWindow();
        QCOMPARE(viewer->size(), QSize(960, 540));
        viewer->toolbar()->button(desktop_preview_toolbar::HintDrawOn)->click();
        ScribbleAreaV1 *surface = viewer->drawOverlay()->surface();
        // Points are scaled by the surface's size, so the stroke has to wait until the surface has
        // the full 960 x 540.
        QTRY_COMPARE(surface->size(), QSize(960, 540));
        // Short enough for the ink to go well within the time QTRY_VERIFY waits below, yet long
        // enough for it to be there right after the release.
        surface->setClearDelayMs(100);
        m_log.clear();
        sendMouse(surface, QEvent::MouseButtonPress, QPoint(480, 270), Qt::RightButton, Qt::RightButton);
        sendMouse(surface, QEvent::MouseButtonRelease, QPoint(480, 270), Qt::RightButton, Qt::NoButton);
        QCOMPARE(m_log, QList<QByteArray>());
        sendMouse(surface, QEvent::MouseButtonPress, QPoint(480, 270), Qt::LeftButton, Qt::LeftButton);
        sendMouse(surface, QEvent::MouseMove, QPoint(490, 270), Qt::NoButton, Qt::LeftButton);
        sendMouse(surface, QEvent::MouseMove, QPoint(500, 280), Qt::NoButton, Qt::LeftButton);
        sendMouse(surface, QEvent::MouseButtonRelease, QPoint(510, 290), Qt::LeftButton, Qt::NoButton);
        // Each coordinate is multiplied by 4 / 3 and cut, not rounded: 500 gives 666.67 and goes
        // out as 666, 290 gives 386.67 and goes out as 386.
        QCOMPARE(m_log, (QList<QByteArray>{"PEN_STYLE\r\n-65536\r\n3\r\n\r\n", "PAINT_MSG\r\n0 640 360\r\n\r\n",
                                           "PAINT_MSG\r\n2 653 360\r\n\r\n", "PAINT_MSG\r\n2 666 373\r\n\r\n",
                                           "PAINT_MSG\r\n1 680 386\r\n\r\n"}));
        QVERIFY(surface->hasInk());
        QTRY_VERIFY(!surface->hasInk());
        viewer->stopPreview();
    }

    // Stills: a picture wider than the normal size is scaled to it; one that
    // cannot be decoded changes nothing; the session start queues nothing.
    void stillsShown()
    {
        auto owned = makeViewer(false);
        auto *viewer = static_cast<desktop_preview *>(owned.get());
        viewer->setScreenSizeOverride(QSize(1920, 1080));
        viewer->showNormalWindow();
        auto encode = [](const QSize &size) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::blue);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPG");
            return bytes;
        };
        viewer->showImage(encode(QSize(1280, 720)));
        QCOMPARE(viewer->pictureLabel()->pixmap()->size(), QSize(960, 540));
        // Narrower than the normal 960, so this picture keeps its size and is not scaled up.
        viewer->showImage(encode(QSize(640, 360)));
        QCOMPARE(viewer->pictureLabel()->pixmap()->size(), QSize(640, 360));
        viewer->showImage(QByteArray("not a picture"));
        QCOMPARE(viewer->pictureLabel()->pixmap()->size(), QSize(640, 360));
        viewer->startPreview(kReceiver, kReceiver, false);
        QVERIFY(viewer->isPreviewing());
        QVERIFY(viewer->textField()->isHidden());   // the receiver is this PC
        QCOMPARE(m_log, QList<QByteArray>());
        viewer->close();
        QVERIFY(!viewer->isPreviewing());
        QVERIFY(!viewer->isVisible());
        // A QLabel holds either text or a picture, so this also shows that the last still is gone
        // when the session ends.
        QCOMPARE(viewer->pictureLabel()->text(), QStringLiteral("Loading..."));
    }

    // Start and stop of a pushed session: the stream is asked for and ended
    // on the command port, and the receiver is on the hub's allow-list while
    // it is viewed.
    void pushedSession()
    {
        auto owned = makeViewer(true);
        auto *viewer = static_cast<desktop_preview_v2 *>(owned.get());
        viewer->startPreview(kReceiver, kLocal, false);
        QVERIFY(viewer->isPreviewing());
        // Exactly one entry, there from startPreview until stopPreview; a leftover would keep the
        // receiver allowed after its viewer is gone.
        QCOMPARE(m_allowed, QStringList{kReceiver});
        QCOMPARE(m_log, QList<QByteArray>{"TVMirrorStart\r\n0\r\n"});
        viewer->stopPreview();
        QVERIFY(!viewer->isPreviewing());
        QCOMPARE(m_allowed, QStringList());
        QCOMPARE(m_log, (QList<QByteArray>{"TVMirrorStart\r\n0\r\n", "TVMirrorStop\r\n0\r\n"}));
    }

    // Loading statuses: a time-out while hidden only counts; while shown it
    // reconnects (a new sender asks again after the wait) and the third in a
    // session stops it; a new session counts afresh; 4 stops and reports.
    void loadingStatuses()
    {
        auto owned = makeViewer(true);
        auto *viewer = static_cast<desktop_preview_v2 *>(owned.get());
        viewer->SLOT_VideoLoadingStatus(desktop_preview_v2::LoadingTimedOut);
        QCOMPARE(viewer->reconnectCount(), 1);
        QCOMPARE(m_senders, 0);
        QVERIFY(!viewer->isReconnectPending());

        viewer->startPreview(kReceiver, kLocal, false);
        // startPreview sets the count back, so the time-out counted while hidden does not bring
        // the third one nearer.
        QCOMPARE(viewer->reconnectCount(), 0);
        QVERIFY(!viewer->loadingLabel()->isHidden());
        for (int round = 1; round <= 2; ++round) {
            viewer->SLOT_VideoLoadingStatus(desktop_preview_v2::LoadingTimedOut);
            QVERIFY(viewer->isReconnectPending());
            // The old sender is given up at once and the new one is made only when the wait ends,
            // so eventHelper() is null in between and callers have to test it.
            QVERIFY(!viewer->eventHelper());
            QTRY_VERIFY(!viewer->isReconnectPending());
            // One sender from the start plus one per reconnect: 2 after the first round, 3 after
            // the second.
            QCOMPARE(m_senders, round + 1);
            QVERIFY(viewer->eventHelper());
        }
        QCOMPARE(m_log.count("TVMirrorStart\r\n0\r\n"), 3);
        // A reconnect goes without a stop message; the third time-out below ends the session and
        // does send one.
        QVERIFY(!contains(m_log, "TVMirrorStop"));
        viewer->SLOT_VideoLoadingStatus(desktop_preview_v2::LoadingTimedOut);
        QVERIFY(!viewer->isPreviewing());
        QCOMPARE(m_log.last(), QByteArray("TVMirrorStop\r\n0\r\n"));

        // A new session after those stalls still reconnects at its first.
        viewer->startPreview(kReceiver, kLocal, false);
        viewer->SLOT_VideoLoadingStatus(desktop_preview_v2::LoadingTimedOut);
        QVERIFY(viewer->isPreviewing());
        QVERIFY(viewer->isReconnectPending());
        // A stop during the wait cancels the reconnect.
        viewer->stopPreview();
        QVERIFY(!viewer->isReconnectPending());

        viewer->startPreview(kReceiver, kLocal, false);
        viewer->SLOT_VideoLoadingStatus(desktop_preview_v2::LoadingFirstFrame);
        QVERIFY(viewer->loadingLabel()->isHidden());
        // Attached before the status arrives, because a spy records only signals emitted after it
        // was made.
        QSignalSpy byServer(viewer, &desktop_preview_v2::previewStopByServerSignal);
        m_log.clear();
        viewer->SLOT_VideoLoadingStatus(desktop_preview_v2::LoadingEndedByReceiver);
        QCOMPARE(byServer.count(), 1);
        QVERIFY(!viewer->isPreviewing());
        // Even when the receiver ended the stream itself, the viewer still sends the stop, once.
        QCOMPARE(m_log, QList<QByteArray>{"TVMirrorStop\r\n0\r\n"});
    }
};

// Creates the QApplication that the viewers and the directly sent mouse events need.
QTEST_MAIN(tst_desktop_preview)
#include "tst_desktop_preview.moc"
