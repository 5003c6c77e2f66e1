// The helper that finds the client's main window on the X server, against
// windows of this process: a card shown over the main window and hidden
// again stays an X window of the same class above it, and is never taken
// for the main window.
#include "tests/support/TestHelpers.h"

#include <QApplication>
#include <QWidget>
#include <QtTest>

namespace {
// The X instance name (the program's name) and class (the application's
// name) of this process's windows, the same as the client's are.
const char kName[] = "ClientWindowTest";
const QString kClass = QString::fromLatin1(kName);
}

class tst_ClientWindowPosition : public QObject
{
    Q_OBJECT
private slots:
    void mainWindowNotItsCards()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("no X11 display");
        QWidget window;
        window.setGeometry(100, 120, 600, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(testhelpers::clientWindowPosition(kClass), QPoint(100, 120));

        QWidget card(&window, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        card.setGeometry(300, 300, 200, 150);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QCOMPARE(testhelpers::clientWindowPosition(kClass), QPoint(100, 120));
        card.hide();
        QTRY_VERIFY(!card.isVisible());
        QCOMPARE(testhelpers::clientWindowPosition(kClass), QPoint(100, 120));

        window.hide();
        QTRY_COMPARE(testhelpers::clientWindowPosition(kClass), QPoint(-1, -1));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(kClass);
    char name[sizeof kName];
    qstrcpy(name, kName);
    char *appArgv[] = {name, nullptr};
    int appArgc = 1;
    QApplication app(appArgc, appArgv);
    tst_ClientWindowPosition test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ClientWindowPosition.moc"
