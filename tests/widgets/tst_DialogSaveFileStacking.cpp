// The offer card's save dialog under a window manager: the file dialog and
// its "replace the existing file?" question stack above every window of
// the program (the stay-on-top main window, a stay-on-top tool window and
// the card), even after the main window is raised again; the question's
// answer reaches the card.
#include "widgets/DialogSaveFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QX11Info>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The managed windows, bottom to top, as the window manager stacks them.
QVector<WId> stacking()
{
    QVector<WId> ids;
    Display *display = QX11Info::display();
    const Atom property = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, QX11Info::appRootWindow(), property, 0, 65536, False, XA_WINDOW, &type, &format,
                           &count, &after, &data)
            == Success
        && data && format == 32) {
        const auto *windows = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            ids.append(WId(windows[i]));
    }
    if (data)
        XFree(data);
    return ids;
}

// Whether the widget's window is the topmost of this program's visible
// windows; "why" tells the order when not.
bool isTopOfProgram(const QWidget *widget, QString *why = nullptr)
{
    QVector<WId> ours;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->testAttribute(Qt::WA_WState_Created))
            ours.append(w->winId());
    }
    QVector<WId> order;
    for (WId id : stacking()) {
        if (ours.contains(id))
            order.append(id);
    }
    if (why) {
        QStringList names;
        for (WId id : order) {
            QWidget *w = QWidget::find(id);
            names << (w ? QString::fromLatin1(w->metaObject()->className()) : QString::number(id));
        }
        *why = names.join(QStringLiteral(" < "));
    }
    return !order.isEmpty() && order.last() == widget->winId() && order.size() == ours.size();
}

template <typename T>
T *visibleWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(w); found && found->isVisible())
            return found;
    }
    return nullptr;
}

} // namespace

class tst_DialogSaveFileStacking : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server of the test runner");
    }

    void fileDialogAndQuestionOnTop()
    {
        // The main window as the program makes it: frameless, stay-on-top.
        QWidget mainWindow(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        mainWindow.setGeometry(100, 100, 900, 700);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        // And a floating tool of its own, like the board's ball and bars.
        QWidget tool(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        tool.setGeometry(300, 300, 200, 200);
        tool.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tool));

        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QVERIFY(QDir().mkpath(folder));
        const QString existing = folder + QStringLiteral("/minutes.txt");
        {
            QFile old(existing);
            QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("the older minutes");
        }

        DialogSaveFile card(&mainWindow);
        QSignalSpy answers(&card, &DialogSaveFile::offerAnswered);
        const int offer = card.showMessage(QStringLiteral("Room 4"), QStringLiteral("minutes.txt"));
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTest::mouseClick(card.findChild<QPushButton *>(QStringLiteral("btn_save")), Qt::LeftButton);

        QPointer<QFileDialog> files;
        QTRY_VERIFY((files = visibleWindow<QFileDialog>()) != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(files));
        QString why;
        QTRY_VERIFY2(isTopOfProgram(files, &why), qPrintable(why));

        // The user brings the main window forward: the dialog stays on top.
        mainWindow.raise();
        mainWindow.activateWindow();
        QTest::qWait(0);
        QTRY_VERIFY2(isTopOfProgram(files, &why), qPrintable(why));

        // Saving over the existing file asks first. The question runs its
        // own event loop, so it is looked at from a timer inside that loop.
        bool questionOnTop = false;
        bool questionSeen = false;
        QString questionWhy;
        QElapsedTimer sinceShown;
        QTimer look;
        look.setInterval(50);
        connect(&look, &QTimer::timeout, &look, [&] {
            QMessageBox *question = visibleWindow<QMessageBox>();
            if (!question || !question->windowHandle() || !question->windowHandle()->isExposed())
                return;
            if (!questionSeen) {
                questionSeen = true;
                sinceShown.start();
            }
            questionOnTop = isTopOfProgram(question, &questionWhy);
            if (questionOnTop || sinceShown.elapsed() > 5000) {
                look.stop();
                question->button(QMessageBox::Yes)->click();
            }
        });
        look.start();
        files->selectFile(existing);
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 1, 15000);
        QVERIFY(questionSeen);
        QVERIFY2(questionOnTop, qPrintable(questionWhy));
        QCOMPARE(answers.at(0).at(0).toInt(), offer);
        QCOMPARE(answers.at(0).at(1).toInt(), int(DialogSaveFile::Saved));
        QCOMPARE(QFileInfo(answers.at(0).at(2).toString()), QFileInfo(existing));
        QTRY_VERIFY(!files || !files->isVisible());
    }
};

QTEST_MAIN(tst_DialogSaveFileStacking)
#include "tst_DialogSaveFileStacking.moc"
