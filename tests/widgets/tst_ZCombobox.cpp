// ZCombobox: its two sheets for a table of screens, the screen a ZWidget
// parent recorded, and the wheel it ignores. Also ZWidget itself.
#include "widgets/ScreenScale.h"
#include "widgets/ZCombobox.h"
#include "widgets/ZWidget.h"

#include <QListView>
#include <QMouseEvent>
#include <QtTest>

namespace {
// Sets up screens, builds a ZCombobox under a ZWidget, under a plain widget or alone, calls
// applyStyle() and checks the two sheets it produces, one for the box and one for its list view.
// The expected font part comes from this helper, as both sheets share it. Two scales are at work:
// one fixed when the box is built, for frame, radius and box padding, and one read by
// applyStyle(), for the rest. So the order of setting screens, constructing and applying decides
// the result. The last cases cover wheel and mouse events and the reported class names.
QString font(int px)
{
    return QStringLiteral("color:black;font-size:%1px;font-weight:normal;font-family:\"微软雅黑\";").arg(px);
}
}

class tst_ZCombobox : public QObject
{
    Q_OBJECT
private slots:
    // There is no init(), so a case that depends on the screen must set it itself before it builds
    // its widgets.
    void cleanup() { ScreenScale::setScreensForTest({}); }
    void sheetsAtDesignSize();
    void sheets_data();
    void sheets();
    void emptyObjectName();
    void constructionScaleStays();
    void repeatedApplyGivesSameSheets();
    void wheelIsIgnored();
    void classNameIsQComboBox();
    void zwidgetKeepsMouseMoves();
};

// At 1920x1080 the scale is 1, so the base values can be read off directly; the two sheets are
// compared in full here and only by fragments elsewhere.
void tst_ZCombobox::sheetsAtDesignSize()
{
    ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)});
    ZWidget holder;
    ZCombobox *box = new ZCombobox(&holder);
    // The name has to be set before applyStyle(), which writes it into the selectors and derives
    // the list view's name from it.
    box->setObjectName(QStringLiteral("box"));
    box->applyStyle();
    const QString f = font(18);
    QCOMPARE(box->styleSheet(),
             QStringLiteral("QComboBox#box{outline:none;border:1px solid gray;border-radius:5px;"
                            "background:#E7E7E7;")
                 + f
                 + QStringLiteral("padding:0px 0px 2px 8px;}QComboBox#box::drop-down{width:25px;"
                                  "background:transparent;}QComboBox#box::down-arrow{height:25px;"
                                  "width:25px;image:url(:/res/ic_v4_guide_hide_black_normal.png);}"));
    // The selected and the hovered item share this body. It repeats the font, which the plain item
    // rule leaves out.
    const QString item = QStringLiteral("border-left:6px solid transparent;outline:none;") + f
                         + QStringLiteral("background:#CDE8FF;padding:2px 0px 2px 0px;");
    QCOMPARE(box->listView()->objectName(), QStringLiteral("boxListView"));
    QCOMPARE(box->listView()->styleSheet(),
             QStringLiteral("QListView#boxListView{") + f
                 + QStringLiteral("outline:none;}QListView#boxListView::item{border-left:6px solid "
                                  "transparent;outline:none;padding:2px 0px 2px 0px;}"
                                  "QListView#boxListView::item:selected{")
                 + item + QStringLiteral("}QListView#boxListView::item:hover{") + item + QStringLiteral("}"));
}

// A null rectangle in "other" means a single screen. holderScreen is the index of the screen the
// ZWidget parent is on, -1 if it is on none.
void tst_ZCombobox::sheets_data()
{
    QTest::addColumn<QRect>("primary");
    QTest::addColumn<QRect>("other");
    QTest::addColumn<int>("holderScreen"); // -2: no ZWidget parent
    QTest::addColumn<QStringList>("expected");

    // The scale is 2560 / 1920 = 1.333 and results are rounded: radius 5 gives 6.67, so 7; arrow
    // 25 gives 33; marker 6 gives 8; font 18 gives 24; padding 2 and 8 give 3 and 11. The border
    // stays 1px.
    QTest::newRow("2560x1440")
        << QRect(0, 0, 2560, 1440) << QRect() << 0
        << QStringList{"border:1px solid gray;", "border-radius:7px;", "height:33px;width:33px;",
                       "border-left:8px solid transparent;", font(24), "padding:0px 0px 3px 11px;"};
    // An upright screen gives the same sizes as 1920x1080: turning the screen does not change the
    // scale.
    QTest::newRow("portrait 1080x1920")
        << QRect(0, 0, 1080, 1920) << QRect() << 0
        << QStringList{"border-radius:5px;", "height:25px;width:25px;", font(18)};
    // The holder is on the screen that is twice as wide, so arrow, font and marker double. The
    // radius stays 5, as the frame takes its scale from the primary screen.
    QTest::newRow("second screen 3840x2160")
        << QRect(0, 0, 1920, 1080) << QRect(1920, 0, 3840, 2160) << 1
        << QStringList{"height:50px;width:50px;", font(36), "border-left:12px solid transparent;",
                       "border-radius:5px;"};
    // With no screen found for the holder, the sizes are those of the first screen and not of the
    // larger second one.
    QTest::newRow("holder on no screen uses screen 0")
        << QRect(0, 0, 1920, 1080) << QRect(1920, 0, 3840, 2160) << -1
        << QStringList{"height:25px;width:25px;", font(18)};
    QTest::newRow("no ZWidget parent uses the primary")
        << QRect(0, 0, 1920, 1080) << QRect(1920, 0, 3840, 2160) << -2
        << QStringList{"height:25px;width:25px;", font(18)};
    // The scale is 0.711: 5 gives 3.56, so 4; 25 gives 17.8, so 18; 18 gives 12.8, so 13.
    QTest::newRow("1366x768")
        << QRect(0, 0, 1366, 768) << QRect() << 0
        << QStringList{"border:1px solid gray;", "border-radius:4px;", "height:18px;width:18px;", font(13)};
}

void tst_ZCombobox::sheets()
{
    QFETCH(QRect, primary);
    QFETCH(QRect, other);
    QFETCH(int, holderScreen);
    QFETCH(QStringList, expected);
    QVector<QRect> screens{primary};
    // Only a real second rectangle is added, so the rows with QRect() run with one screen.
    if (!other.isNull())
        screens << other;
    // This must come before the widgets are built, since the box fixes part of its scale in its
    // constructor. -2 is a mark of this table and no screen index, so 0 is passed for it.
    ScreenScale::setScreensForTest(screens, holderScreen == -2 ? 0 : holderScreen);
    ZWidget holder;
    QWidget plainHolder;
    ZCombobox *box = new ZCombobox(holderScreen == -2 ? &plainHolder : static_cast<QWidget *>(&holder));
    box->setObjectName(QStringLiteral("box"));
    box->applyStyle();
    // The sheets are joined, so a fragment may come from either of them; which one it is in is not
    // checked.
    const QString all = box->styleSheet() + box->listView()->styleSheet();
    for (const QString &part : expected)
        QVERIFY2(all.contains(part), qPrintable(part + QStringLiteral(" not in ") + all));
}

// Without an object name the selectors must drop the "#" as well, since "QComboBox#{" is not a
// valid selector. The list view still gets a name, just the suffix.
void tst_ZCombobox::emptyObjectName()
{
    ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)});
    ZCombobox box;
    box.applyStyle();
    QVERIFY(box.styleSheet().startsWith(QStringLiteral("QComboBox{")));
    QVERIFY(box.styleSheet().contains(QStringLiteral("}QComboBox::drop-down{")));
    QVERIFY(box.styleSheet().contains(QStringLiteral("}QComboBox::down-arrow{")));
    QCOMPARE(box.listView()->objectName(), QStringLiteral("ListView"));
    QVERIFY(box.listView()->styleSheet().startsWith(QStringLiteral("QListView#ListView{")));
}

void tst_ZCombobox::constructionScaleStays()
{
    ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)});
    ZCombobox box;
    box.setObjectName(QStringLiteral("box"));
    // The change falls between construction and applyStyle(), which pulls the two scales apart: 1
    // for what was fixed in the constructor, 2 for what is read now.
    ScreenScale::setScreensForTest({QRect(0, 0, 3840, 2160)});
    box.applyStyle();
    const QString sheet = box.styleSheet();
    // Frame, radius and the box's padding keep the scale of construction ...
    QVERIFY(sheet.contains(QStringLiteral("border:1px solid gray;border-radius:5px;")));
    QVERIFY(sheet.contains(QStringLiteral("padding:0px 0px 2px 8px;")));
    // ... fonts, marker, item padding and arrow follow the screen.
    QVERIFY(sheet.contains(font(36)));
    QVERIFY(sheet.contains(QStringLiteral("height:50px;width:50px;")));
    QVERIFY(box.listView()->styleSheet().contains(QStringLiteral("border-left:12px solid transparent;")));
    QVERIFY(box.listView()->styleSheet().contains(QStringLiteral("padding:4px 0px 4px 0px;")));
}

// Both sheets are built afresh on each call. Adding to the last result would show up as repeated
// rules or as a list named "boxListViewListView".
void tst_ZCombobox::repeatedApplyGivesSameSheets()
{
    ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)});
    ZCombobox box;
    box.setObjectName(QStringLiteral("box"));
    box.applyStyle();
    const QString combo = box.styleSheet();
    const QString list = box.listView()->styleSheet();
    box.applyStyle();
    QCOMPARE(box.styleSheet(), combo);
    QCOMPARE(box.listView()->styleSheet(), list);
}

void tst_ZCombobox::wheelIsIgnored()
{
    QWidget parent;
    ZCombobox *box = new ZCombobox(&parent);
    box->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // The middle entry is chosen so that a step in either direction would be seen.
    box->setCurrentIndex(1);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    const QPoint centre = box->rect().center();
    // An angle delta of -120 is one notch downwards, which would normally move a combo box to its
    // next entry.
    QWheelEvent wheel(centre, box->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    QCOMPARE(box->currentIndex(), 1);
    // Left ignored, so a window system's wheel event travels on to the parent.
    QVERIFY(!wheel.isAccepted());
}

// ZCombobox reports the name of its Qt base, so a check by class name cannot tell it from a plain
// QComboBox. ZWidget reports a name of its own.
void tst_ZCombobox::classNameIsQComboBox()
{
    ZCombobox box;
    QCOMPARE(QByteArray(box.metaObject()->className()), QByteArray("QComboBox"));
    ZWidget widget;
    QCOMPARE(QByteArray(widget.metaObject()->className()), QByteArray("ZWidget"));
}

// Qt passes an ignored mouse move on to the parent widget, so a filter on the parent can count the
// moves the children did not keep.
void tst_ZCombobox::zwidgetKeepsMouseMoves()
{
    QWidget parent;
    struct MoveCatcher : QObject
    {
        int moves = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::MouseMove)
                ++moves;
            // Returning false only watches the event; it still reaches the parent.
            return false;
        }
    } catcher;
    parent.installEventFilter(&catcher);
    ZWidget *z = new ZWidget(&parent);
    QWidget *plain = new QWidget(&parent);
    // The cast gives both entries one type, without which the braced list has no deducible element
    // type.
    for (QWidget *w : {static_cast<QWidget *>(z), plain}) {
        // With a button held, so that the move is delivered without mouse tracking.
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    // The plain widget's move travels on to the parent, the ZWidget's does not.
    QCOMPARE(catcher.moves, 1);
    QCOMPARE(z->screenNumber(), 0);
}

QTEST_MAIN(tst_ZCombobox)
#include "tst_ZCombobox.moc"
