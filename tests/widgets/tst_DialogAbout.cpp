// The about dialog: the version line with and without the English catalogue,
// the update request, the sizes, the close cross's shape and the update
// button's legible text, under the program's theme.
#include "widgets/DialogAbout.h"
#include "tests/support/RenderedGlyph.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <cmath>

static void registerCatalogues()
{
    Q_INIT_RESOURCE(lang);
    Q_INIT_RESOURCE(res);
}

namespace {

// WCAG relative luminance of a colour.
double luminance(QRgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The contrast between a button's darkest inner pixel (its text) and the
// pixel at its centre's left edge inside the border (its background).
double textContrast(QWidget *button)
{
    QWidget *window = button->window();
    const QRect area(button->mapTo(window, QPoint(0, 0)), button->size());
    const QImage picture = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inner = picture.rect().adjusted(4, 4, -4, -4);
    const double background = luminance(picture.pixel(inner.left(), inner.center().y()));
    double darkest = background;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            darkest = qMin(darkest, luminance(picture.pixel(x, y)));
    return (background + 0.05) / (darkest + 0.05);
}

} // namespace

class tst_DialogAbout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCatalogues(); }
    void cleanup() { ShadowFrameDialog::setDesktopLongSideForTest(0); }

    void versionLine();
    void updateRequestKeepsItOpen();
    void sizes_data();
    void sizes();
    void closeCrossAndUpdateText_data();
    void closeCrossAndUpdateText();
};

void tst_DialogAbout::versionLine()
{
    {
        DialogAbout dialog;
        QCOMPARE(dialog.findChild<QLabel *>("label_ver")->text(), QStringLiteral("Ver:7.5.228"));
        // Only title, close, logo, name, version and update show.
        for (const char *name : {"btn_policy", "btn_protocol", "label_line"})
            QVERIFY(dialog.findChild<QWidget *>(name)->isHidden());
        QVERIFY(dialog.findChild<QLabel *>("label_bottom")->text().isEmpty());
    }
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/lang/en.qm")));
    QCoreApplication::installTranslator(&english);
    DialogAbout dialog;
    QCOMPARE(dialog.findChild<QLabel *>("label_ver")->text(), QStringLiteral("v7.5.228"));
    QCOMPARE(dialog.findChild<QPushButton *>("btn_update")->text(), QStringLiteral("Check Update"));
    QCoreApplication::removeTranslator(&english);
}

void tst_DialogAbout::updateRequestKeepsItOpen()
{
    DialogAbout dialog;
    QSignalSpy update(&dialog, &DialogAbout::updtateClickSignal);
    dialog.show();
    auto *button = dialog.findChild<QPushButton *>("btn_update");
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(update.count(), 2);
    QVERIFY(dialog.isVisible());
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_close"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_DialogAbout::sizes_data()
{
    QTest::addColumn<int>("longSide");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QVector<int>>("fonts"); // title, name, version
    QTest::newRow("1920") << 1920 << QSize(400, 430) << QVector<int>{16, 18, 12};
    QTest::newRow("2560") << 2560 << QSize(524, 563) << QVector<int>{21, 23, 15};
}

void tst_DialogAbout::sizes()
{
    QFETCH(int, longSide);
    QFETCH(QSize, size);
    QFETCH(QVector<int>, fonts);
    ShadowFrameDialog::setDesktopLongSideForTest(longSide);
    DialogAbout dialog;
    QCOMPARE(dialog.size(), size);
    QCOMPARE(dialog.findChild<QWidget *>("label_title")->font().pixelSize(), fonts[0]);
    QCOMPARE(dialog.findChild<QWidget *>("label_zelmor")->font().pixelSize(), fonts[1]);
    QCOMPARE(dialog.findChild<QWidget *>("label_ver")->font().pixelSize(), fonts[2]);
    QCOMPARE(dialog.findChild<QWidget *>("btn_update")->font().pixelSize(), fonts[2]);
}

void tst_DialogAbout::closeCrossAndUpdateText_data()
{
    QTest::addColumn<int>("longSide");
    QTest::newRow("1920") << 1920;
    QTest::newRow("2560") << 2560;
    QTest::newRow("3840") << 3840;
}

// The close cross keeps its own shape at every size (it was stretched into
// "><"), and "Check Update" is as legible as body text (it looked disabled).
void tst_DialogAbout::closeCrossAndUpdateText()
{
    QFETCH(int, longSide);
    const testglyph::ThemeGuard theme;
    QVERIFY(theme.loaded());
    ShadowFrameDialog::setDesktopLongSideForTest(longSide);
    DialogAbout dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QString fault = testglyph::closeCrossFault(dialog.findChild<QPushButton *>("btn_close"));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // WCAG AA for normal text: at least 4.5 : 1.
    const double contrast = textContrast(dialog.findChild<QPushButton *>("btn_update"));
    QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
}

QTEST_MAIN(tst_DialogAbout)
#include "tst_DialogAbout.moc"
