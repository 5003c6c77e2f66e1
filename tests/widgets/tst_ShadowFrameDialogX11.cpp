// The small frameless dialogs on a real X server over a dark window: without
// a compositor the band around the panel is opaque white with a faint frame
// (not black), with one (xcompmgr) it is translucent and the dark window
// shows through it.
#include "platform/Compositing.h"
#include "tests/support/ProgramSkip.h"
#include "tests/support/TestCompositor.h"
#include "widgets/DialogAbout.h"

#include <QScreen>
#include <QX11Info>
#include <QtTest>

class tst_ShadowFrameDialogX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!QX11Info::isPlatformX11())
            testhelpers::skipProgram("no X11 display");
        QVERIFY(!platform::isCompositingManagerRunning());
    }

    void band_data()
    {
        TestCompositor::addRows();
    }

    void band()
    {
        FETCH_COMPOSITOR(compositor);
        QWidget behind;
        behind.setStyleSheet(QStringLiteral("background:#3060a0;"));
        behind.setGeometry(50, 50, 900, 700);
        behind.show();
        QVERIFY(QTest::qWaitForWindowExposed(&behind));

        DialogAbout dialog;
        dialog.move(150, 150);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.softShadow(), composited);
        const auto screenPixel = [&dialog](const QPoint &at) {
            const QPoint global = dialog.mapToGlobal(at);
            return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
        };
        // The panel is white on screen in both cases.
        QTRY_COMPARE(screenPixel(QPoint(dialog.width() / 2, 12)), QColor(Qt::white));
        const QPoint band(2, dialog.height() / 2);
        if (composited)
            // What lies behind, darkened a little by the soft shadow.
            QTRY_VERIFY2(qAbs(screenPixel(band).red() - 0x30) <= 8 && qAbs(screenPixel(band).green() - 0x60) <= 8
                             && qAbs(screenPixel(band).blue() - 0xa0) <= 8,
                         qPrintable(screenPixel(band).name()));
        else
            QVERIFY2(screenPixel(band).lightness() > 220, qPrintable(screenPixel(band).name()));

        dialog.hide();
        if (composited)
            QVERIFY(compositor.stop());
    }
};

QTEST_MAIN(tst_ShadowFrameDialogX11)
#include "tst_ShadowFrameDialogX11.moc"
