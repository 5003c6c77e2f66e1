// messageBox: its form, window flags, texts, and closing by either button.
#include "widgets/messageBox.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

// The form's objects, found by the names the form gives them.
template <typename T>
T *part(QWidget *box, const char *name)
{
    // Searches the whole tree below the box, layouts included. A missing part ends the program
    // through qFatal, so callers can use the result without a check. QVERIFY would not compile
    // here, because it returns without a value.
    T *found = box->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s in the form", name);
    return found;
}

} // namespace

// The boxes are created with new because they delete themselves when closed, and one on the stack
// would be destroyed twice. A test that never closes its box deletes it by hand.
class tst_messageBox : public QObject
{
    Q_OBJECT
private slots:
    void form();
    void windowOfItsOwnWithAParent();
    void texts();
    void closeButtonsDeleteIt_data();
    void closeButtonsDeleteIt();
};

void tst_messageBox::form()
{
    messageBox *box = new messageBox;
    QCOMPARE(box->objectName(), QStringLiteral("messageBox"));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(box->minimumSize(), QSize(400, 132));
    QCOMPARE(box->maximumSize(), QSize(400, 132));
    QVERIFY(!box->isModal());
    QVERIFY(!box->isSizeGripEnabled());
    // The low bits hold the window type, which is checked separately below. The remaining flags
    // must match exactly, so one flag too many fails as well.
    QCOMPARE(box->windowFlags() & ~Qt::WindowType_Mask,
             Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                 | Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint);
    QCOMPARE(box->windowType(), Qt::Dialog);
    QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(part<QLabel>(box, "label_icon")->styleSheet(), QStringLiteral("image: url(:/res/res/icon.png);\nPadding:4px;"));
    QCOMPARE(part<QPushButton>(box, "btn_close")->styleSheet(), QStringLiteral("image: url(:/res/close_hover.png)"));
    QVERIFY(part<QPushButton>(box, "btn_close")->isFlat());
    QVERIFY(part<QPushButton>(box, "btn_ok")->isFlat());
    // family() returns the name that was asked for, not the font found for it, so this holds on
    // machines without the font.
    QCOMPARE(part<QPushButton>(box, "btn_ok")->font().family(), QStringLiteral("新宋体"));
    QCOMPARE(part<QPushButton>(box, "btn_ok")->font().pointSize(), 12);
    QVERIFY(part<QPushButton>(box, "btn_ok")->font().bold());
    QCOMPARE(part<QLabel>(box, "label_title")->font().family(), QStringLiteral("微软雅黑"));
    QCOMPARE(part<QLabel>(box, "label_title")->font().pointSize(), 10);
    QCOMPARE(part<QLabel>(box, "label_top")->lineWidth(), 3);
    // Stretch factors are relative: spare height is shared 8 to 25 between the two rows.
    QCOMPARE(part<QBoxLayout>(box, "verticalLayout")->stretch(0), 8);
    QCOMPARE(part<QBoxLayout>(box, "verticalLayout")->stretch(1), 25);
    QCOMPARE(part<QBoxLayout>(box, "horizontalLayout")->stretch(1), 21);
    // The order is left, top, right, bottom: 10 at the sides and 5 above and below.
    QCOMPARE(part<QBoxLayout>(box, "horizontalLayout_3")->contentsMargins(), QMargins(10, 5, 10, 5));
    QCOMPARE(part<QBoxLayout>(box, "horizontalLayout_3")->spacing(), 2);
    QCOMPARE(part<QBoxLayout>(box, "horizontalLayout_2")->stretch(0), 10);
    QCOMPARE(part<QBoxLayout>(box, "horizontalLayout_4")->stretch(0), 10);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QCOMPARE(box->size(), QSize(400, 132));
    // Closing also schedules the deletion, so box must not be used after this line.
    box->close();
}

void tst_messageBox::windowOfItsOwnWithAParent()
{
    QWidget parent;
    parent.resize(200, 100);
    messageBox *box = new messageBox(&parent);
    // A widget with a parent is normally embedded in it. The dialog type keeps the box a separate
    // window, while the parent still owns it.
    QVERIFY(box->isWindow());
    QCOMPARE(box->parentWidget(), &parent);
    // Also takes the box out of the parent's list of children, so the parent does not delete it
    // again.
    delete box;
}

void tst_messageBox::texts()
{
    messageBox *box = new messageBox;
    QCOMPARE(part<QLabel>(box, "label_title")->text(), QStringLiteral("Zelmor"));
    // This test loads no translation, so texts appear as their keys.
    QCOMPARE(part<QPushButton>(box, "btn_ok")->text(), QStringLiteral("str_ok"));
    QCOMPARE(part<QLabel>(box, "label_top")->text(), QString());
    box->fillVersionTexts();
    // Matches the key followed by three numbers, such as str_version1.2.3, so a new version number
    // does not break the test.
    QVERIFY(part<QLabel>(box, "label_top")->text().contains(QRegularExpression(QStringLiteral("^str_version\\d+\\.\\d+\\.\\d+$"))));
    QCOMPARE(part<QLabel>(box, "label_middle")->text(), QStringLiteral("str_copyright"));
    QVERIFY(part<QLabel>(box, "label_bottom")->text().startsWith(QStringLiteral("str_company_website<a href=")));
    QVERIFY(part<QLabel>(box, "label_bottom")->openExternalLinks());
    box->setMessage(QStringLiteral("hello"));
    QCOMPARE(part<QLabel>(box, "label_middle")->text(), QStringLiteral("hello"));
    delete box;
}

void tst_messageBox::closeButtonsDeleteIt_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("close") << false;
    QTest::newRow("ok") << true;
}

void tst_messageBox::closeButtonsDeleteIt()
{
    QFETCH(bool, ok);
    // QPointer turns null when the box is destroyed, which makes the deletion visible without
    // touching freed memory.
    QPointer<messageBox> box = new messageBox;
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.data()));
    QTest::mouseClick(ok ? part<QPushButton>(box.data(), "btn_ok") : part<QPushButton>(box.data(), "btn_close"), Qt::LeftButton);
    // The deletion waits for the event loop. QTRY_VERIFY keeps that loop running until the pointer
    // is null or the time is up, whereas a plain QVERIFY would look too early.
    QTRY_VERIFY(box.isNull());
}

QTEST_MAIN(tst_messageBox)
#include "tst_messageBox.moc"
