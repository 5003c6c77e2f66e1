#include "mainwindow/MainWindowTexts.h"
#include "picker/MirrorItem.h"
#include "picker/StartMirror.h"
#include "picker/WindowMirror.h"
#include "platform/WindowCapture.h"
#include "platform/WindowState.h"
#include "tests/mainwindow/ConnectedWindow.h"
#include "tests/mainwindow/TestMainWindow.h"
#include "tests/support/ProgramSkip.h"
#include "tests/support/TestHelpers.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QWidget>
#include <QtTest>

// One window cast through the window's cast control, in this process under
// the private X server with a window manager: the window chosen (as the
// cast-source picker hands it over) is brought back from the task bar and
// made active, the receiver decodes that window's picture at its size, and
// when the window is closed the cast ends, the user is told why, and the
// next one is the whole screen again.
class tst_MainWindowOneWindowCast : public QObject
{
    Q_OBJECT
private:
    static constexpr QRect kTargetPlace{1400, 600, 320, 240};

    // A plain red window away from the screen's centre.
    static std::unique_ptr<QWidget> makeTarget()
    {
        auto target = std::make_unique<QWidget>();
        target->setWindowTitle(QStringLiteral("cast target"));
        QPalette palette = target->palette();
        palette.setColor(QPalette::Window, Qt::red);
        target->setPalette(palette);
        target->setAutoFillBackground(true);
        target->setGeometry(kTargetPlace);
        return target;
    }

    // The picture's centre in the decoded frame is red (BT.601: V far above
    // the grey 128, U below it).
    static bool isRed(const H264Check &decoder) { return decoder.v > 200 && decoder.u < 110; }

private slots:
    void initTestCase()
    {
        if (!testhelpers::inIsolatedNetwork())
            testhelpers::skipProgram("needs the isolated network of the test runner");
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            testhelpers::skipProgram("needs the X server of the test runner");
    }

    void castsTheChosenWindowUntilItCloses()
    {
        CastingReceiverRig rig;
        QVERIFY(rig.start());
        ConnectedWindow w;
        QVERIFY(w.connectTo(rig));

        // The chosen window waits minimised in the task bar.
        std::unique_ptr<QWidget> target = makeTarget();
        target->show();
        QVERIFY(QTest::qWaitForWindowExposed(target.get()));
        const quintptr targetId = target->winId();
        target->showMinimized();
        QTRY_VERIFY(!platform::windowShown(targetId));

        w.window->OnWindowMirrorSelected(targetId);
        QVERIFY(w.click("btn_screen_share"));
        // Restored and made active through the window manager.
        QTRY_VERIFY_WITH_TIMEOUT(platform::windowShown(targetId), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(platform::foregroundWindow(), targetId, 5000);

        QVERIFY(rig.waitForCastFrames(0));
        H264Check windowPicture;
        windowPicture.probe = QPoint(kTargetPlace.width() / 2, kTargetPlace.height() / 2);
        rig.decodeFrom(0, windowPicture);
        QVERIFY(windowPicture.frames > 0);
        QCOMPARE(windowPicture.errors, 0);
        // The window with its frame, at most evened out by the encoder.
        const QSize frame = platform::windowFrameSize(targetId);
        QVERIFY2(qAbs(windowPicture.lastSize.width() - frame.width()) <= 1
                     && qAbs(windowPicture.lastSize.height() - frame.height()) <= 1,
                 qPrintable(QStringLiteral("decoded %1x%2, window frame %3x%4")
                                .arg(windowPicture.lastSize.width())
                                .arg(windowPicture.lastSize.height())
                                .arg(frame.width())
                                .arg(frame.height())));
        QVERIFY2(isRed(windowPicture), qPrintable(QStringLiteral("centre Y %1 U %2 V %3")
                                                       .arg(windowPicture.y)
                                                       .arg(windowPicture.u)
                                                       .arg(windowPicture.v)));

        // The window closes: the cast ends and does not start again by itself.
        const int setups = rig.setupCount();
        target.reset();
        QTRY_COMPARE_WITH_TIMEOUT(rig.teardownCount(), 1, 10000);
        QTRY_COMPARE(rig.cast()->video()->openConnectionCount(), 0);
        QTRY_VERIFY(!w.window->findChild<QWidget *>(QStringLiteral("widget_connectedPage_share_bottom"))
                         ->isVisibleTo(w.window.get()));
        // The user is told why.
        QTRY_VERIFY([&] {
            for (QLabel *label : w.window->findChildren<QLabel *>())
                if (label->text() == uiText(UiText::SharedWindowClosed) && label->isVisible())
                    return true;
            return false;
        }());
        QTest::qWait(2500);
        QCOMPARE(rig.setupCount(), setups);

        // The next cast shows the whole screen.
        const int firstOfNextCast = rig.cast()->frames().size();
        const int framesBefore = rig.videoFrames();
        QVERIFY(w.click("btn_screen_share"));
        QVERIFY(rig.waitForCastFrames(framesBefore));
        H264Check screenPicture;
        rig.decodeFrom(firstOfNextCast, screenPicture);
        QCOMPARE(screenPicture.errors, 0);
        QCOMPARE(screenPicture.lastSize, platform::screenSize());
        QVERIFY(w.click("btn_share_stop"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.teardownCount(), 2, 10000);
    }

    // The user opens the picker from the source menu, ticks a window that
    // lies below another one and starts: the receiver decodes that window.
    void castsTheWindowPickedInThePicker()
    {
        CastingReceiverRig rig;
        QVERIFY(rig.start());
        ConnectedWindow w;
        QVERIFY(w.connectTo(rig));

        std::unique_ptr<QWidget> target = makeTarget();
        target->show();
        QVERIFY(QTest::qWaitForWindowExposed(target.get()));
        auto above = std::make_unique<QWidget>();
        above->setWindowTitle(QStringLiteral("above the target"));
        above->setGeometry(200, 200, 300, 200);
        above->show();
        QVERIFY(QTest::qWaitForWindowExposed(above.get()));
        above->raise();

        QAction *entry = menuEntry(w.window.get(), UiText::ShareApplication);
        QVERIFY(entry);
        entry->trigger();
        StartMirror *picker = w.window->castSourcePicker();
        QVERIFY(picker);
        QTRY_VERIFY(picker->isVisible());
        QTRY_VERIFY(picker->windowMap().contains(target->winId()) && picker->windowMap().contains(above->winId()));
        QVERIFY(!picker->windowMap().contains(w.window->winId()));
        QVERIFY(!picker->windowMap().contains(picker->winId()));

        MirrorItem *targetTile = nullptr;
        QTRY_VERIFY([&] {
            for (MirrorItem *tile : picker->windowList()->tiles()) {
                if (tile->info().hwnd == target->winId())
                    targetTile = tile;
            }
            return targetTile != nullptr;
        }());
        QWidget *card = targetTile->findChild<QWidget *>(QStringLiteral("widget_window_preview"));
        QTest::mousePress(card, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(card, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(targetTile->isChecked());
        // The choice reaches the main window queued, as the next user event
        // would find it.
        QCoreApplication::processEvents();
        QTRY_VERIFY(picker->startButton()->isEnabled());
        QTest::mouseClick(picker->startButton(), Qt::LeftButton);
        QVERIFY(!picker->isVisible());

        QVERIFY(rig.waitForCastFrames(0));
        H264Check windowPicture;
        windowPicture.probe = QPoint(kTargetPlace.width() / 2, kTargetPlace.height() / 2);
        rig.decodeFrom(0, windowPicture);
        QVERIFY(windowPicture.frames > 0);
        QCOMPARE(windowPicture.errors, 0);
        QVERIFY2(isRed(windowPicture), qPrintable(QStringLiteral("centre Y %1 U %2 V %3")
                                                       .arg(windowPicture.y)
                                                       .arg(windowPicture.u)
                                                       .arg(windowPicture.v)));
        QVERIFY(w.click("btn_share_stop"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.teardownCount(), 1, 10000);
    }
};

QTEST_MAIN(tst_MainWindowOneWindowCast)
#include "tst_MainWindowOneWindowCast.moc"
