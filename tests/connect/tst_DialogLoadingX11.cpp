// The loading card on a real X server without a window manager (plain
// Xvfb): once the card has been shown over a window and closed, a click on
// that window reaches it again.
#include "connect/DialogLoading.h"
#include "tests/support/XTestPointer.h"

#include <QPushButton>
#include <QX11Info>
#include <QtTest>

// Uses real pointer clicks sent through the X server to check that a closed loading card leaves
// nothing behind that swallows input. A button in a plain window counts the clicks it receives:
// one before the card is shown and two after it has been closed. The rows vary whether the card
// has a parent, how it is closed, and whether it was exposed by then. The test is skipped when the
// platform is not X11.
class tst_DialogLoadingX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Q_INIT_RESOURCE(res); }

    void windowTakesClicksAfterTheCard_data()
    {
        QTest::addColumn<bool>("parented");
        QTest::addColumn<bool>("byCancel");
        QTest::addColumn<bool>("waitMapped");
        QTest::newRow("closed by its owner") << true << false << true;
        QTest::newRow("closed by its owner, no parent") << false << false << true;
        // Without the wait for exposure, the card is closed right after it is shown, while the
        // server may still be handling the map request.
        QTest::newRow("closed before it is mapped") << true << false << false;
        QTest::newRow("closed before it is mapped, no parent") << false << false << false;
        QTest::newRow("cancelled with a click") << true << true << true;
    }

    void windowTakesClicksAfterTheCard()
    {
        QFETCH(bool, parented);
        QFETCH(bool, byCancel);
        QFETCH(bool, waitMapped);
        if (!QX11Info::isPlatformX11())
            QSKIP("no X11 display");
        XTestPointer pointer;
        QVERIFY2(pointer.isReady(), "no XTest on the display");

        QWidget window;
        window.setGeometry(100, 100, 700, 500);
        auto *target = new QPushButton(QStringLiteral("target"), &window);
        target->setGeometry(20, 20, 200, 60);
        int clicks = 0;
        connect(target, &QPushButton::clicked, [&clicks] { ++clicks; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint onTarget = target->mapToGlobal(target->rect().center());
        // The baseline: it proves that clicks reach the button at all, so a later miss can be put
        // down to the card.
        pointer.click(onTarget);
        QTRY_COMPARE(clicks, 1);

        DialogLoading card(parented ? &window : nullptr);
        // Centres the card over the window, so that the two overlap as they would in use.
        card.move(window.geometry().center() - QPoint(card.width() / 2, card.height() / 2));
        card.setCancelPage(true);
        if (waitMapped)
            QVERIFY(QTest::qWaitForWindowExposed(&card));
        QVERIFY(card.isVisible());
        if (byCancel) {
            QSignalSpy cancelled(&card, &DialogLoading::cancelConnectSignal);
            auto *cancel = card.findChild<QPushButton *>(QStringLiteral("btn_cancel_request"));
            pointer.click(cancel->mapToGlobal(cancel->rect().center()));
            QTRY_COMPARE(cancelled.count(), 1);
        } else {
            // Closes the card from code, as an owner does when its work has ended, with no click
            // on the card.
            card.reject();
        }
        QVERIFY(!card.isVisible());

        pointer.click(onTarget);
        QTRY_COMPARE(clicks, 2);
        // And again, with the card still alive but hidden.
        pointer.click(onTarget);
        QTRY_COMPARE(clicks, 3);
    }
};

QTEST_MAIN(tst_DialogLoadingX11)
#include "tst_DialogLoadingX11.moc"
