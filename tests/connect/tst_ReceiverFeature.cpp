/*
 * Checks that a receiver's sn text is read as a hexadecimal feature mask, that the feature queries
 * look at bits of that mask, and that a product text maps to a type number. Each _data slot fills
 * a table, and QtTest runs the slot of the same name once per row. The calls are static and the
 * tests keep no state, so they can run in any order.
 */
#include "connect/ReceiverFeature.h"

#include <QtTest>

class tst_ReceiverFeature : public QObject
{
    Q_OBJECT
private slots:
    void parseMask_data()
    {
        QTest::addColumn<QString>("sn");
        QTest::addColumn<int>("mask");
        QTest::newRow("prefixed") << "0x3043ff" << 0x3043ff;
        QTest::newRow("bare") << "3043ff" << 0x3043ff;
        QTest::newRow("upper case") << "0X40" << 0x40;
        QTest::newRow("largest") << "0x7fffffff" << 0x7fffffff;
        // One above the largest int, so it cannot come back as a positive mask and yields 0; the
        // row before is the last value that passes.
        QTest::newRow("too large") << "0x80000000" << 0;
        // Seventeen hex digits do not fit in 64 bits either, so a wider conversion overflows too
        // and must end at 0.
        QTest::newRow("far too large") << "0x1234567890abcdef1" << 0;
        QTest::newRow("not hex") << "zz" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("decimal digits read as hex") << "10" << 16;
    }
    void parseMask()
    {
        QFETCH(QString, sn);
        QFETCH(int, mask);
        QCOMPARE(ReceiverFeature::parseMask(sn), mask);
    }

    void bits()
    {
        const QString all = QStringLiteral("0x11300340");
        QVERIFY(ReceiverFeature::isHavePassword(all));
        QVERIFY(ReceiverFeature::isProVsionFeature(all));
        QVERIFY(ReceiverFeature::isWindowsFeature(all));
        QVERIFY(ReceiverFeature::isTarnelProFeature(all));
        QVERIFY(ReceiverFeature::isPreviewV2Feature(all));
        QVERIFY(ReceiverFeature::isSupportServerInfo(all));
        QVERIFY(ReceiverFeature::isSupportDynamicPort(all));
        const QString none = QStringLiteral("0x0eccfcbf"); // every other bit
        QVERIFY(!ReceiverFeature::isHavePassword(none));
        QVERIFY(!ReceiverFeature::isProVsionFeature(none));
        QVERIFY(!ReceiverFeature::isWindowsFeature(none));
        QVERIFY(!ReceiverFeature::isTarnelProFeature(none));
        QVERIFY(!ReceiverFeature::isPreviewV2Feature(none));
        // This mask has neither 0x1000000 nor 0x10000000; the next two checks show that either bit
        // alone is enough.
        QVERIFY(!ReceiverFeature::isNeedServerQuery(none));
        QVERIFY(ReceiverFeature::isNeedServerQuery(QStringLiteral("0x1000000")));
        QVERIFY(ReceiverFeature::isNeedServerQuery(QStringLiteral("0x10000000")));
    }

    void productType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::newRow("b2b") << "BrovoLumo B2B" << 0;
        QTest::newRow("b2c lite") << "BrovoLumo B2C Lite" << 1;
        QTest::newRow("lower case") << "brovolumo b2b" << -1;
        // The B2B name decides although it stands last, so the text is searched rather than
        // compared as a whole.
        QTest::newRow("both") << "BrovoLumo B2C / BrovoLumo B2B" << 0;
        QTest::newRow("empty") << "" << -1;
    }
    void productType()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QCOMPARE(ReceiverFeature::productType(text), type);
    }
};

QTEST_GUILESS_MAIN(tst_ReceiverFeature)
#include "tst_ReceiverFeature.moc"
