// The volume popup: every change of the value is reported once, values are
// clamped to 0..100, and the scale sets the size and the handle.
#include "mainwindow/widget_voice.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

// Drives the volume popup through its public setters and through key presses, then compares its
// value, label, size and style with expected results. Two tests are table-driven: Qt runs each
// once per row of the matching _data slot, and QFETCH reads the row by column name. A new popup is
// built for every row, so no state carries over.
class tst_widget_voice : public QObject
{
    Q_OBJECT
private slots:
    void setVolumeReportsOnceAndClamps_data();
    void setVolumeReportsOnceAndClamps();
    void userMoveIsReported();
    void scale_data();
    void scale();
};

void tst_widget_voice::setVolumeReportsOnceAndClamps_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("value");
    QTest::newRow("inside") << 40 << 40;
    QTest::newRow("above") << 150 << 100;
    QTest::newRow("below") << -3 << 0;
    // 23 is the value a new popup starts with, so this row expects no signal at all.
    QTest::newRow("unchanged") << 23 << 23;
}

void tst_widget_voice::setVolumeReportsOnceAndClamps()
{
    QFETCH(int, volume);
    QFETCH(int, value);
    widget_voice popup;
    QCOMPARE(popup.volume(), 23);
    QSignalSpy moved(&popup, &widget_voice::sliderMoved);
    popup.setVolume(volume);
    QCOMPARE(popup.volume(), value);
    QCOMPARE(moved.count(), value == 23 ? 0 : 1);
    // first() must not be called on an empty list, and the unchanged row leaves the spy empty.
    if (!moved.isEmpty())
        QCOMPARE(moved.first().first().toInt(), value);
    // The label still reads 0 in the unchanged row, because its text is expected to follow only a
    // change of value.
    QCOMPARE(popup.findChild<QLabel *>("labelVol")->text(), value == 23 ? QStringLiteral("0") : QString::number(value));
    // The same value again: nothing.
    popup.setVolume(volume);
    QCOMPARE(moved.count(), value == 23 ? 0 : 1);
}

void tst_widget_voice::userMoveIsReported()
{
    widget_voice popup;
    popup.show();
    QSignalSpy moved(&popup, &widget_voice::sliderMoved);
    auto *slider = popup.findChild<QSlider *>("slider_voice");
    QTest::keyClick(slider, Qt::Key_Up);
    QCOMPARE(moved.count(), 1);
    // One key step up from the starting 23.
    QCOMPARE(moved.first().first().toInt(), 24);
    QTest::keyClick(slider, Qt::Key_End);
    QCOMPARE(moved.last().first().toInt(), 100);
    QVERIFY(popup.windowFlags() & Qt::Popup);
}

void tst_widget_voice::scale_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("font");
    QTest::addColumn<QString>("handle");
    QTest::newRow("1.0") << 1.0f << QSize(56, 180) << 14 << "height:18px;";
    // Each size is the 1.0 figure times 1.5, such as 56 to 84 and 18 to 27; the radius is half of
    // 27, cut to 13.
    QTest::newRow("1.5") << 1.5f << QSize(84, 270) << 21
                         << "{height:27px;width:27px;border-radius:13px;border:none;background:#DC4B29;margin:-12px;}";
}

void tst_widget_voice::scale()
{
    QFETCH(float, scale);
    QFETCH(QSize, size);
    QFETCH(int, font);
    QFETCH(QString, handle);
    widget_voice popup;
    popup.setScale(scale);
    QCOMPARE(popup.size(), size);
    QCOMPARE(popup.findChild<QLabel *>("labelVol")->font().pixelSize(), font);
    QVERIFY2(popup.findChild<QSlider *>("slider_voice")->styleSheet().contains(handle),
             qPrintable(popup.findChild<QSlider *>("slider_voice")->styleSheet()));
}

QTEST_MAIN(tst_widget_voice)
#include "tst_widget_voice.moc"
