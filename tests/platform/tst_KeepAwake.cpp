// Keeping the display awake through the desktop's screen-saver service, on
// a private session bus with a stand-in service: one Inhibit however often
// it is asked for, UnInhibit with the cookie it gave, and a plain failure
// when no service answers.
#include "platform/KeepAwake.h"
#include "tests/support/FakeScreenSaver.h"

#include <QElapsedTimer>
#include <QtTest>

class tst_KeepAwake : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void noService();
    void inhibitOnceThenRelease();

private:
    FakeScreenSaver m_screenSaver;
};

void tst_KeepAwake::initTestCase()
{
    if (!m_screenSaver.start())
        QSKIP("no private session bus (dbus-daemon missing?)");
}

void tst_KeepAwake::noService()
{
    // Nobody owns the name: the bus says so at once.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!platform::setKeepAwake(true));
    QVERIFY(clock.elapsed() < 1500);
    QVERIFY(platform::setKeepAwake(false)); // nothing to lift
    QVERIFY(m_screenSaver.calls().isEmpty());
}

void tst_KeepAwake::inhibitOnceThenRelease()
{
    QVERIFY(m_screenSaver.registerService());
    QVERIFY(platform::setKeepAwake(true));
    QVERIFY(platform::setKeepAwake(true));
    QCOMPARE(m_screenSaver.calls(), QStringList{QStringLiteral("Inhibit vexocastClient|Casting the screen -> 41")});
    QCOMPARE(m_screenSaver.activeInhibitions(), 1);
    QVERIFY(platform::setKeepAwake(false));
    QCOMPARE(m_screenSaver.calls().last(), QStringLiteral("UnInhibit 41"));
    QCOMPARE(m_screenSaver.activeInhibitions(), 0);
    QVERIFY(platform::setKeepAwake(false));
    QCOMPARE(m_screenSaver.calls().size(), 2);
    m_screenSaver.unregisterService();
}

QTEST_GUILESS_MAIN(tst_KeepAwake)
#include "tst_KeepAwake.moc"
