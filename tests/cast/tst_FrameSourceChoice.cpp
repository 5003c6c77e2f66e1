/*
 * Checks which way of capturing the picture chooseFrameSource picks for given facts about the
 * cast. Each table row sets six facts and the expected kind; the test copies them into a
 * FrameSourceFacts and compares the answer. Several rows differ from another in one fact only, so
 * a failing row points to the rule that changed.
 */
#include "cast/FrameSourceChoice.h"

#include <QtTest>

class tst_FrameSourceChoice : public QObject
{
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
};

void tst_FrameSourceChoice::choice_data()
{
    QTest::addColumn<bool>("isDesktop");
    QTest::addColumn<bool>("extendEnabled");
    QTest::addColumn<bool>("virtualMonitorPrimary");
    QTest::addColumn<bool>("duplication");
    QTest::addColumn<bool>("virtualMonitor");
    QTest::addColumn<bool>("givenUp");
    // The enum travels as int, which Qt Test can store and print without registering the type.
    QTest::addColumn<int>("kind");
    const int copy = int(FrameSourceKind::ScreenCopy);
    const int dup = int(FrameSourceKind::Duplication);
    QTest::newRow("desktop, duplication offered") << true << false << true << true << false << false << dup;
    QTest::newRow("desktop, duplication given up") << true << false << true << true << false << true << copy;
    QTest::newRow("desktop, no duplication") << true << false << true << false << false << false << copy;
    QTest::newRow("extended screen beside the primary") << true << true << false << true << false << false << dup;
    // Differs from the first row only in extendEnabled. With extending off, virtualMonitorPrimary
    // does not prevent duplication; it is also true when there is no virtual monitor, as
    // tst_CastSettings checks.
    QTest::newRow("virtual monitor made primary") << true << true << true << true << false << false << copy;
    QTest::newRow("one window") << false << false << true << true << false << false << int(FrameSourceKind::OneWindow);
    const int extended = int(FrameSourceKind::ExtendedMonitor);
    QTest::newRow("virtual monitor made") << true << true << false << true << true << false << extended;
    // Once the virtual monitor is made and is not the primary, a window cast gives the same kind
    // as a desktop cast.
    QTest::newRow("one window, virtual monitor made") << false << true << false << true << true << false << extended;
    QTest::newRow("virtual monitor made, then made primary") << true << true << true << true << true << false << copy;
    QTest::newRow("one window, virtual monitor primary") << false << true << true << true << false << false << copy;
}

void tst_FrameSourceChoice::choice()
{
    QFETCH(bool, isDesktop);
    QFETCH(bool, extendEnabled);
    QFETCH(bool, virtualMonitorPrimary);
    QFETCH(bool, duplication);
    QFETCH(bool, virtualMonitor);
    QFETCH(bool, givenUp);
    QFETCH(int, kind);
    FrameSourceFacts facts;
    facts.isDesktop = isDesktop;
    facts.extendEnabled = extendEnabled;
    facts.virtualMonitorPrimary = virtualMonitorPrimary;
    facts.duplicationAvailable = duplication;
    facts.virtualMonitorMade = virtualMonitor;
    facts.duplicationGivenUp = givenUp;
    QCOMPARE(int(chooseFrameSource(facts)), kind);
}

QTEST_MAIN(tst_FrameSourceChoice)
#include "tst_FrameSourceChoice.moc"
