// The card look shared by the password, message, loading and reconnect
// dialogs: the size rule over desktop sizes, the fonts that follow it, the
// window flags, and the band around the card with and without a compositor.
#include "widgets/CardDialog.h"
#include "widgets/ConnectScale.h"
#include "connect/DialogLoading.h"
#include "connect/DialogPassword.h"
#include "widgets/DialogPublic.h"
#include "connect/DialogReconnect.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Any kind other than the first three yields DialogReconnect, so a misspelt row name would test
// the wrong dialog instead of failing.
std::unique_ptr<CardDialog> makeDialog(const QString &kind)
{
    if (kind == QLatin1String("password"))
        return std::make_unique<DialogPassword>();
    if (kind == QLatin1String("message"))
        return std::make_unique<DialogPublic>();
    if (kind == QLatin1String("loading"))
        return std::make_unique<DialogLoading>();
    return std::make_unique<DialogReconnect>();
}

// A widget of each dialog that carries the 16-pixel design font.
const char *sixteenPixelWidget(const QString &kind)
{
    // These are object names for findChild. The fall-through has to pair with the one in
    // makeDialog, or the lookup returns null.
    if (kind == QLatin1String("password"))
        return "btn_ok";
    if (kind == QLatin1String("message"))
        return "label_msg";
    if (kind == QLatin1String("loading"))
        return "label_loading";
    return "label_request_msg";
}

} // namespace

class tst_CardDialog : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this after each data row, passed or failed. Both overrides are static and
    // outlive a dialog, so a forced size or compositor state would otherwise leak into the next
    // row.
    void cleanup()
    {
        ConnectScale::setDesktopLongSideOverride(0);
        CardDialog::setCompositingOverride(-1);
    }

    void sizeRule_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("longSide");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("font16");
        // k = 0.156, B = 300
        for (const char *kind : {"password", "loading"}) {
            // The width is k times the long side, cut to a whole number and at least B, plus 20.
            // At 2560, 399.36 becomes 399, so 419. The height scales 200 by 399 / 300 to 266, plus
            // 20, and the font goes from 16 to 21.28, cut to 21. At 1920 the product is 299.52, so
            // B holds and nothing scales.
            QTest::addRow("%s 1366", kind) << kind << 1366 << QSize(320, 220) << 16;
            QTest::addRow("%s 1920", kind) << kind << 1920 << QSize(320, 220) << 16;
            QTest::addRow("%s 2560", kind) << kind << 2560 << QSize(419, 286) << 21;
            QTest::addRow("%s 3840", kind) << kind << 3840 << QSize(619, 419) << 31;
        }
        // k = 0.182, B = 350
        for (const char *kind : {"message", "reconnect"}) {
            // At 3840, 698.88 becomes 698, so the width is 718; 200 * 698 / 350 is 398.86, cut to
            // 398, so the height is 418.
            QTest::addRow("%s 1366", kind) << kind << 1366 << QSize(370, 220) << 16;
            QTest::addRow("%s 1920", kind) << kind << 1920 << QSize(370, 220) << 16;
            QTest::addRow("%s 2560", kind) << kind << 2560 << QSize(485, 285) << 21;
            QTest::addRow("%s 3840", kind) << kind << 3840 << QSize(718, 418) << 31;
        }
    }

    void sizeRule()
    {
        QFETCH(QString, kind);
        QFETCH(int, longSide);
        QFETCH(QSize, size);
        QFETCH(int, font16);
        // This has to precede makeDialog: the size is first compared before the dialog is shown,
        // so it must be settled at construction.
        ConnectScale::setDesktopLongSideOverride(longSide);
        std::unique_ptr<CardDialog> dialog = makeDialog(kind);
        QCOMPARE(dialog->size(), size);
        QWidget *text = dialog->findChild<QWidget *>(QString::fromLatin1(sixteenPixelWidget(kind)));
        QVERIFY(text);
        QCOMPARE(text->font().pixelSize(), font16);
        QCOMPARE(text->font().weight(), int(QFont::Normal));
        // Showing does not let the layout grow the card.
        dialog->show();
        // Layout requests are posted events; without running them the second size check could pass
        // before the layout has acted.
        QCoreApplication::processEvents();
        QCOMPARE(dialog->size(), size);
        dialog->reject();
    }

    void passwordFontSizes()
    {
        ConnectScale::setDesktopLongSideOverride(3840); // s = 599 / 300
        DialogPassword dialog;
        // With truncation, 35 fits a design size of 18 pixels (35.94), 27 one of 14 (27.95) and 31
        // one of 16 (31.95).
        QCOMPARE(dialog.findChild<QWidget *>("label_title")->font().pixelSize(), 35);
        QCOMPARE(dialog.findChild<QWidget *>("lineEdit")->font().pixelSize(), 35);
        QCOMPARE(dialog.findChild<QWidget *>("label_empty")->font().pixelSize(), 27);
        QCOMPARE(dialog.findChild<QWidget *>("btn_reinput")->font().pixelSize(), 31);
    }

    void flags_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("tool");
        QTest::newRow("password") << "password" << false;
        QTest::newRow("message") << "message" << true;
        QTest::newRow("loading") << "loading" << true;
        QTest::newRow("reconnect") << "reconnect" << true;
    }

    void flags()
    {
        QFETCH(QString, kind);
        QFETCH(bool, tool);
        std::unique_ptr<CardDialog> dialog = makeDialog(kind);
        const Qt::WindowFlags f = dialog->windowFlags();
        QVERIFY(f.testFlag(Qt::FramelessWindowHint));
        QVERIFY(f.testFlag(Qt::WindowStaysOnTopHint));
        // The window type is one value in its own bits, not a set of independent flags, so it is
        // compared whole.
        QCOMPARE(dialog->windowType() == Qt::Tool, tool);
    }

    void band_data()
    {
        QTest::addColumn<bool>("composited");
        QTest::newRow("compositor") << true;
        QTest::newRow("no compositor") << false;
    }

    // With a compositor the band is translucent with a faint shadow; without
    // one it is opaque white with a faint frame, never undefined pixels.
    void band()
    {
        QFETCH(bool, composited);
        // Set before construction, because softShadow and the attribute are read from a dialog
        // that is not shown first.
        CardDialog::setCompositingOverride(composited ? 1 : 0);
        DialogReconnect dialog;
        QCOMPARE(dialog.softShadow(), composited);
        QCOMPARE(dialog.testAttribute(Qt::WA_TranslucentBackground), composited);
        // ARGB32 is not premultiplied, so the alpha and the colour of a faint shadow can be read
        // apart.
        const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QColor corner = image.pixelColor(0, 0);
        // With 10 pixels of band on each side, x = 9 is its last column, right beside the card.
        const QColor nearCard = image.pixelColor(9, dialog.height() / 2);
        const QColor card = image.pixelColor(20, 20);
        QCOMPARE(card, QColor(Qt::white));
        if (composited) {
            QVERIFY2(corner.alpha() < 10, qPrintable(corner.name(QColor::HexArgb)));
            // Above 0 proves that a shadow is painted at all; at most 15 of 255 keeps it faint.
            QVERIFY2(nearCard.alpha() > 0 && nearCard.alpha() <= 15, qPrintable(nearCard.name(QColor::HexArgb)));
        } else {
            QCOMPARE(corner.alpha(), 255);
            QVERIFY2(corner.lightness() > 245, qPrintable(corner.name()));
            QCOMPARE(nearCard.alpha(), 255);
            QVERIFY2(nearCard.lightness() < 255 && nearCard.lightness() > 225, qPrintable(nearCard.name()));
        }
    }
};

QTEST_MAIN(tst_CardDialog)
#include "tst_CardDialog.moc"
