/*
 * Checks the sums that settle an encode: the picture size fitted into a box and then made even,
 * and the rate-control figures for a source. Each test runs once for each row of its _data table,
 * which gives the input and the results worked out beforehand. fit() passes the result of
 * fitEncodeSize on to evenEncodeSize, so a row covers both steps in the order of use. The expected
 * sizes and rates are exact because truncation is part of what is tested.
 */
#include "encoder/core/EncodeSize.h"

#include <QtTest>

class tst_EncodeSize : public QObject
{
    Q_OBJECT
private slots:
    void fit_data();
    void fit();
    void rateControl_data();
    void rateControl();
};

void tst_EncodeSize::fit_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("fitted");
    QTest::addColumn<QSize>("even");

    QTest::newRow("1440p into 1080p") << QSize(2560, 1440) << QSize(1920, 1080)
                                      << QSize(1920, 1080) << QSize(1920, 1080);
    QTest::newRow("smaller source stays") << QSize(1366, 768) << QSize(1920, 1080)
                                          << QSize(1366, 768) << QSize(1366, 768);
    QTest::newRow("portrait, box turned") << QSize(1080, 1920) << QSize(1920, 1080)
                                          << QSize(1080, 1920) << QSize(1080, 1920);
    // A portrait source turns the box to 720x1280; both sides then shrink by 1.5. In an unturned
    // box the height would be held to 720.
    QTest::newRow("portrait into 720p") << QSize(1080, 1920) << QSize(1280, 720)
                                        << QSize(720, 1280) << QSize(720, 1280);
    // Single precision: 1920 / (1200 / 1080.0f) truncates to 1727, the height lands on 1080.
    QTest::newRow("16:10 into 16:9") << QSize(1920, 1200) << QSize(1920, 1080)
                                     << QSize(1727, 1080) << QSize(1728, 1080);
    // The source fits and is not enlarged. Making it even adds a row, 767 to 768, instead of
    // cutting one off.
    QTest::newRow("odd height, large box") << QSize(1366, 767) << QSize(3840, 2160)
                                           << QSize(1366, 767) << QSize(1366, 768);
    QTest::newRow("4K into 1080p") << QSize(3840, 2160) << QSize(1920, 1080)
                                   << QSize(1920, 1080) << QSize(1920, 1080);
    // Both sides are 1200, so the shorter side of the box decides: 720x720.
    QTest::newRow("square source") << QSize(1200, 1200) << QSize(1280, 720)
                                   << QSize(720, 720) << QSize(720, 720);
    QTest::newRow("empty box means no limit") << QSize(2560, 1440) << QSize(0, 0)
                                              << QSize(2560, 1440) << QSize(2560, 1440);
    // The width shrinks by 40, which would leave 2 / 40 = 0.05 of a row. The height is held at 1,
    // and evening makes that 2.
    QTest::newRow("thin strip keeps a row") << QSize(4000, 2) << QSize(100, 10)
                                            << QSize(100, 1) << QSize(100, 2);
    // One empty side makes the whole result empty, and evening must leave 0 as it is.
    QTest::newRow("empty source") << QSize(0, 1080) << QSize(1920, 1080) << QSize(0, 0)
                                  << QSize(0, 0);
}

void tst_EncodeSize::fit()
{
    QFETCH(QSize, source);
    QFETCH(QSize, box);
    QFETCH(QSize, fitted);
    QFETCH(QSize, even);
    const QSize got = fitEncodeSize(source.width(), source.height(), box.width(), box.height());
    QCOMPARE(got, fitted);
    QCOMPARE(evenEncodeSize(got), even);
}

void tst_EncodeSize::rateControl_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("bitRate");
    QTest::addColumn<int>("timeBaseFps");
    QTest::addColumn<int>("keyIntMin");
    QTest::addColumn<int>("expectedRate");
    QTest::addColumn<int>("maxRate");
    QTest::addColumn<int>("bufferSize");

    // The frame rate is capped at 20, so 30 becomes 20, while 15 in the next row stays. At quality
    // 0 the maximum is 0.7 of the rate, 5242880 * 0.7 = 3670016, and the buffer is half of it,
    // 2621440.
    QTest::newRow("1080p default") << QSize(1920, 1080) << 0 << 30 << 0 << 20 << 20 << 5242880
                                   << 3670016 << 2621440;
    QTest::newRow("720p default") << QSize(1280, 720) << 0 << 15 << 0 << 15 << 15 << 5068800
                                  << 3548160 << 2534400;
    // Here 8388608 * 0.7 is 5872025.6, and the fraction is dropped.
    QTest::newRow("4K default") << QSize(3840, 2160) << 0 << 20 << 0 << 20 << 20 << 8388608
                                << 5872025 << 4194304;
    // A positive bit rate is taken as given, and with quality 1 the maximum and the buffer equal
    // it instead of being scaled down.
    QTest::newRow("given rate, quality") << QSize(1920, 1080) << 1 << 60 << 4000000 << 20 << 20
                                         << 4000000 << 4000000 << 4000000;
    // A frame rate of 0 falls back to 20, and a negative bit rate counts as not given, so the
    // results match the first row.
    QTest::newRow("no frame rate") << QSize(1920, 1080) << 0 << 0 << -5 << 20 << 20 << 5242880
                                   << 3670016 << 2621440;
}

void tst_EncodeSize::rateControl()
{
    QFETCH(QSize, source);
    QFETCH(int, quality);
    QFETCH(int, fps);
    QFETCH(int, bitRate);
    const SoftwareRateControl rc =
        softwareRateControl(source.width(), source.height(), quality, fps, bitRate);
    QTEST(rc.timeBaseFps, "timeBaseFps");
    QTEST(rc.keyIntMin, "keyIntMin");
    // 43200 seconds' worth of frames: at 20 a second the group is 864000 frames, twelve hours
    // long, so regular key frames are practically absent.
    QCOMPARE(rc.gopSize, rc.timeBaseFps * 43200);
    QTEST(rc.bitRate, "expectedRate");
    QTEST(rc.maxRate, "maxRate");
    QTEST(rc.bufferSizeBits, "bufferSize");
    QCOMPARE(rc.qcompress, quality ? 1.0f : 0.5f);
}

QTEST_GUILESS_MAIN(tst_EncodeSize)
#include "tst_EncodeSize.moc"
