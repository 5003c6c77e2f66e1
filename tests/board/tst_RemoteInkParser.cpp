/*
 * Checks how text messages from a remote sender become draw events and pens. Each data table holds
 * a message, whether it should be accepted and the expected result; Qt Test runs the matching test
 * once per row. A rejected message must give an empty optional, and its remaining expected columns
 * are only placeholders.
 */
#include "board/RemoteInkParser.h"

#include <QtTest>

class tst_RemoteInkParser : public QObject
{
    Q_OBJECT

private slots:
    void point_data();
    void point();
    void pen_data();
    void pen();
};

void tst_RemoteInkParser::point_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("type");
    QTest::addColumn<QPoint>("pos");
    const QSize fullHd(1920, 1080);
    // Positions arrive on a 1280 x 720 grid and are scaled to the screen: 640 * 1920 / 1280 = 960
    // and 360 * 1080 / 720 = 540.
    QTest::newRow("centre full hd") << "2 640 360" << fullHd << true << 2 << QPoint(960, 540);
    // 0.5 scales to 0.75 on both axes, so rounding gives 1 where truncation would give 0.
    QTest::newRow("fractions round") << "0 0.5 0.5" << fullHd << true << 0 << QPoint(1, 1);
    QTest::newRow("corner 1366") << "1 1280 720" << QSize(1366, 768) << true << 1 << QPoint(1366, 768);
    QTest::newRow("one part") << "2" << fullHd << false << 0 << QPoint();
    QTest::newRow("four parts") << "2 640 360 7" << fullHd << false << 0 << QPoint();
    // The two blanks enclose an empty part, which makes four parts instead of three.
    QTest::newRow("double blank keeps an empty part") << "2  640 360" << fullHd << false << 0 << QPoint();
    // Three parts are enough to be accepted; text that is no number counts as 0.
    QTest::newRow("not numbers") << "pen x y" << fullHd << true << 0 << QPoint(0, 0);
    // A hostile or broken sender: positions far outside the screen stay
    // within a bound the canvas can add and halve without overflow; values
    // that are no position at all are dropped.
    const int far = kRemoteInkMaxCoordinate;
    QTest::newRow("huge positions held at the bound") << "2 1e30 -1e30" << fullHd << true << 2 << QPoint(far, -far);
    QTest::newRow("large integers held at the bound")
        << "0 99999999999 -2147483648" << fullHd << true << 0 << QPoint(far, -far);
    // Scaling by 1.5 gives (-30, 1110); positions are not clipped to the screen edges.
    QTest::newRow("just off the screen kept") << "2 -20 740" << fullHd << true << 2 << QPoint(-30, 1110);
    QTest::newRow("infinity dropped") << "2 inf 360" << fullHd << false << 0 << QPoint();
    QTest::newRow("negative infinity dropped") << "2 640 -inf" << fullHd << false << 0 << QPoint();
    QTest::newRow("not a number dropped") << "2 nan 360" << fullHd << false << 0 << QPoint();
    QTest::newRow("empty text") << "" << fullHd << false << 0 << QPoint();
}

void tst_RemoteInkParser::point()
{
    QFETCH(QString, message);
    QFETCH(QSize, screen);
    QFETCH(bool, accepted);
    const std::optional<DrawEvent> event = parseRemotePoint(message, screen);
    // A mismatch leaves the test here, so the optional is dereferenced below only when it holds a
    // value.
    QCOMPARE(event.has_value(), accepted);
    if (!accepted)
        return;
    QTEST(event->type, "type");
    QTEST(event->pos, "pos");
}

void tst_RemoteInkParser::pen_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("width");
    QTest::newRow("red 8") << "16711680 8" << true << QColor(255, 0, 0, 255) << 8;
    // The colour is a decimal 0xRRGGBB value: 18 * 65536 + 68 * 256 + 235 = 1197291.
    QTest::newRow("palette blue") << "1197291 5" << true << QColor(18, 68, 235, 255) << 5;
    // Unlike a point message, a pen message may carry more parts than it needs.
    QTest::newRow("extra parts ignored") << "65280 11 x" << true << QColor(0, 255, 0, 255) << 11;
    QTest::newRow("one part") << "16711680" << false << QColor() << 0;
    QTest::newRow("not numbers") << "red wide" << true << QColor(0, 0, 0, 255) << 0;
    // Widths no pen has are held within the pen's range.
    QTest::newRow("negative width") << "16711680 -8" << true << QColor(255, 0, 0, 255) << 0;
    QTest::newRow("largest int width")
        << "16711680 2147483647" << true << QColor(255, 0, 0, 255) << kRemoteInkMaxPenWidth;
    QTest::newRow("widest pen kept") << "255 " + QString::number(kRemoteInkMaxPenWidth) << true
                                     << QColor(0, 0, 255, 255) << kRemoteInkMaxPenWidth;
    // The low 24 bits of -1 are all set, which gives white; alpha is 255 as in the other accepted
    // rows.
    QTest::newRow("negative colour") << "-1 5" << true << QColor(255, 255, 255, 255) << 5;
}

void tst_RemoteInkParser::pen()
{
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    const std::optional<DrawPen> pen = parseRemotePen(value);
    QCOMPARE(pen.has_value(), accepted);
    if (!accepted)
        return;
    QTEST(pen->color, "color");
    QTEST(pen->width, "width");
}

QTEST_GUILESS_MAIN(tst_RemoteInkParser)
#include "tst_RemoteInkParser.moc"
