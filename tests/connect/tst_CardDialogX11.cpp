// The cards on a real X server with a window manager and no compositor (as
// on plain Xvfb): the band around the card is opaque white on screen, not
// undefined or black pixels, and the window asks to stay above others.
#include "connect/DialogReconnect.h"
#include "platform/Compositing.h"

#include <QScreen>
#include <QX11Info>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The atoms of the window's _NET_WM_STATE.
QList<Atom> wmState(Window window)
{
    Display *display = QX11Info::display();
    const Atom property = XInternAtom(display, "_NET_WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    QList<Atom> out;
    if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data)
            == Success
        && data) {
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        for (unsigned long i = 0; i < count; ++i)
            out << atoms[i];
        XFree(data);
    }
    return out;
}

} // namespace

class tst_CardDialogX11 : public QObject
{
    Q_OBJECT
private slots:
    void opaqueBandWithoutCompositor()
    {
        if (!QX11Info::isPlatformX11())
            QSKIP("no X11 display");
        QVERIFY(!platform::isCompositingManagerRunning());
        // A dark window behind the card, so black or see-through pixels show.
        QWidget behind;
        behind.setStyleSheet(QStringLiteral("background:#202020;"));
        behind.setGeometry(100, 100, 700, 500);
        behind.show();
        QVERIFY(QTest::qWaitForWindowExposed(&behind));

        DialogReconnect card;
        card.setReconnect(true);
        card.addReconnectCount();
        card.move(200, 200);
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QVERIFY(!card.softShadow());
        const Atom above = XInternAtom(QX11Info::display(), "_NET_WM_STATE_ABOVE", False);
        QTRY_VERIFY(wmState(Window(card.winId())).contains(above));

        // The card's first paint reaches the screen a moment after exposure,
        // and the window manager may still move it then: where it is now is
        // asked each time.
        auto grabCard = [&] {
            const QPoint origin = card.mapToGlobal(QPoint(0, 0));
            return QGuiApplication::primaryScreen()
                ->grabWindow(0, origin.x(), origin.y(), card.width(), card.height())
                .toImage();
        };
        QTRY_COMPARE(grabCard().pixelColor(card.width() / 2, 15), QColor(Qt::white));
        const QImage screen = grabCard();
        const QColor corner = screen.pixelColor(1, 1);
        const QColor band = screen.pixelColor(5, card.height() / 2);
        QVERIFY2(corner.lightness() > 240, qPrintable(corner.name()));
        QVERIFY2(band.lightness() > 220, qPrintable(band.name()));
        QCOMPARE(screen.pixelColor(card.width() / 2, 15), QColor(Qt::white));
    }
};

QTEST_MAIN(tst_CardDialogX11)
#include "tst_CardDialogX11.moc"
