/*
 * Checks the list of discovered receivers: merging results into name-sorted rows, removing
 * receivers no longer heard, the size limit, what a row shows and sends, scaling and scrolling by
 * drag. Records enter through mergeDevices(), and an address has one record, so a changed name or
 * mask replaces the row. Most tests read the result back through shownNames(), which also proves
 * that rows and records still match by index. Each test builds its own list; the scale override is
 * the one setting that outlives a test.
 */
#include "widgets/ConnectScale.h"
#include "connect/ZelmorDeviceItemWidget.h"
#include "connect/ZelmorDeviceListView.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {

// The default sn matters to the row test, which expects it back unchanged in the connect request.
DeviceInfo device(const QString &name, const QString &ip, const QString &sn = QStringLiteral("0x40"))
{
    DeviceInfo d;
    d.name = name;
    d.ip = ip;
    d.sn = sn;
    return d;
}

ZelmorDeviceItemWidget *rowWidget(const ZelmorDeviceListView &list, int row)
{
    // Gives null when the row has no widget or one of another type; shownNames() turns that into a
    // message.
    return qobject_cast<ZelmorDeviceItemWidget *>(list.itemWidget(list.item(row)));
}

// Names shown row by row, checked against the records behind the rows.
QStringList shownNames(const ZelmorDeviceListView &list)
{
    QStringList names;
    const QList<DeviceInfo> records = list.devices();
    // Must come before the loop, which uses one index for both sides; at() does not allow an index
    // past the end.
    if (records.size() != list.count())
        return {QStringLiteral("rows and records differ")};
    for (int i = 0; i < list.count(); ++i) {
        ZelmorDeviceItemWidget *row = rowWidget(list, i);
        if (!row || row->device() != records.at(i))
            return {QStringLiteral("row %1 shows another record").arg(i)};
        names << row->device().name;
    }
    return names;
}

} // namespace

class tst_ZelmorDeviceListView : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test, failed ones included, so the override made for the large desktop does
    // not change the sizes in a later test.
    void cleanup() { ConnectScale::setDesktopLongSideOverride(0); }

    void mergeKeepsNameOrder()
    {
        ZelmorDeviceListView list;
        // The list makes itself known on construction, so instance() can be used from here on.
        QCOMPARE(ZelmorDeviceListView::instance(), &list);
        list.mergeDevices({device("b", "10.0.0.2"), device("a", "10.0.0.1"), device("c", "10.0.0.3")});
        QCOMPARE(shownNames(list), QStringList({"a", "b", "c"}));
        // The same record twice in one result adds one row.
        list.mergeDevices({device("d", "10.0.0.4"), device("d", "10.0.0.4")});
        QCOMPARE(shownNames(list), QStringList({"a", "b", "c", "d"}));
        // Same name, other address: a row of its own, before the listed one.
        list.mergeDevices({device("b", "10.0.0.9", "0x1")});
        QCOMPARE(shownNames(list), QStringList({"a", "b", "b", "c", "d"}));
        QCOMPARE(list.devices().at(1).ip, QStringLiteral("10.0.0.9"));
        // Renamed: loses its row, gets one at its new name's place.
        list.mergeDevices({device("zz", "10.0.0.1")});
        QCOMPARE(shownNames(list), QStringList({"b", "b", "c", "d", "zz"}));
        // Only the mask changed: a new row as well.
        list.mergeDevices({device("c", "10.0.0.3", "0x240")});
        QCOMPARE(shownNames(list), QStringList({"b", "b", "c", "d", "zz"}));
        DeviceInfo found;
        // The names look the same before and after the mask change, so the stored record is what
        // shows that the new one took over.
        QVERIFY(list.getServerInfo("10.0.0.3", found));
        QCOMPARE(found.sn, QStringLiteral("0x240"));
        QVERIFY(!list.getServerInfo("10.0.0.30", found));
        QVERIFY(!list.getServerInfo("10.0.0", found));
    }

    void chineseCollation()
    {
        ZelmorDeviceListView list;
        // By code point 上 (U+4E0A) comes before 北 (U+5317); in pinyin bei before shang.
        list.mergeDevices({device(QString::fromUtf8("上海"), "10.0.0.1"), device(QString::fromUtf8("北京"), "10.0.0.2")});
        QCOMPARE(shownNames(list), QStringList({QString::fromUtf8("北京"), QString::fromUtf8("上海")}));
    }

    void sweep()
    {
        ZelmorDeviceListView list;
        list.mergeDevices({device("once", "10.0.0.1"), device("always", "10.0.0.2")});
        list.removeVanishedDevices(); // heard since the last sweep: both stay
        QCOMPARE(list.count(), 2);
        // Merging a record again marks it as heard without adding a row. "once" is missing from
        // this result, so the next sweep removes it.
        list.mergeDevices({device("always", "10.0.0.2")});
        list.removeVanishedDevices();
        QCOMPARE(shownNames(list), QStringList({"always"}));
        // A renamed receiver's old record does not keep anything alive.
        list.mergeDevices({device("renamed", "10.0.0.2")});
        list.removeVanishedDevices();
        QCOMPARE(shownNames(list), QStringList({"renamed"}));
        list.clearDevices();
        // A sweep of an empty list must change nothing.
        list.removeVanishedDevices();
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.devices().size(), 0);
    }

    // A flood of addresses or of names cannot grow the list without bound.
    void bounded()
    {
        ZelmorDeviceListView list;
        QList<DeviceInfo> flood;
        // 250 addresses per third number keep all of them different: i = 251 gives 10.1.1.1. The
        // names differ as well, so merging equal records cannot be what limits the rows.
        for (int i = 0; i < ZelmorDeviceListView::kMaxDevices + 50; ++i)
            flood << device(QString("r%1").arg(i), QString("10.1.%1.%2").arg(i / 250).arg(i % 250));
        list.mergeDevices(flood);
        QCOMPARE(list.count(), ZelmorDeviceListView::kMaxDevices);
        list.clearDevices();
        // One address renamed 500 times. Each name replaces the one before, so a single row with
        // the last name remains.
        for (int i = 0; i < 500; ++i)
            list.mergeDevices({device(QString("name %1").arg(i), "10.0.0.1")});
        QCOMPARE(shownNames(list), QStringList({"name 499"}));
    }

    void rowShowsPlainElidedNameAndEmitsRecord()
    {
        ZelmorDeviceListView list;
        QSignalSpy requests(&list, &ZelmorDeviceListView::connect_device_signal);
        const QString longName = QString("Meeting room ").repeated(10);
        // The mask 0x240 makes both feature checks below true. The markup name sorts first because
        // punctuation comes before letters, which puts it in row 0.
        list.mergeDevices({device("<b>Bold</b> &amp;", "10.0.0.1", "0x240"), device(longName, "10.0.0.2")});
        ZelmorDeviceItemWidget *markup = rowWidget(list, 0);
        // With automatic text format the label would read the tags as markup and show a bold word
        // instead of the name as sent.
        QCOMPARE(markup->nameLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(markup->nameLabel()->text(), QStringLiteral("<b>Bold</b> &amp;"));
        QCOMPARE(markup->ipLabel()->text(), QStringLiteral("10.0.0.1"));
        QVERIFY(markup->isWindowsFeature());
        QVERIFY(markup->isHavePassword());
        ZelmorDeviceItemWidget *elided = rowWidget(list, 1);
        // 0x2026 is the ellipsis character. The cut is for display alone: the click below must
        // still send the full name of 130 characters.
        QVERIFY(elided->nameLabel()->text().endsWith(QChar(0x2026)));
        QVERIFY(elided->nameLabel()->text().size() < longName.size());
        QTest::mouseClick(elided->connectButton(), Qt::LeftButton);
        QCOMPARE(requests.size(), 1);
        // The order of the arguments is address, name, sn.
        QCOMPARE(requests.first(), QList<QVariant>({"10.0.0.2", longName, "0x40"}));
    }

    void scaledForLargeDesktop()
    {
        // Set before the list is built, so that the list and its rows are both made under the
        // larger scale.
        ConnectScale::setDesktopLongSideOverride(2560);
        ZelmorDeviceListView list;
        QCOMPARE(list.rowHeight(), 80);
        list.mergeDevices({device("a", "10.0.0.1")});
        QCOMPARE(list.item(0)->sizeHint(), QSize(80, 80));
        QCOMPARE(rowWidget(list, 0)->nameLabel()->font().pixelSize(), 21);
        QCOMPARE(rowWidget(list, 0)->ipLabel()->font().pixelSize(), 16);
    }

    void dragScrolls()
    {
        ZelmorDeviceListView list;
        QList<DeviceInfo> many;
        // Forty rows need more height than the 300 pixels given below, so there is something to
        // scroll. Two-digit names keep name order and number order the same.
        for (int i = 0; i < 40; ++i)
            many << device(QString("r%1").arg(i, 2, 10, QChar('0')), QString("10.0.0.%1").arg(i + 1));
        list.mergeDevices(many);
        list.resize(400, 300);
        list.show();
        // The scroll range is worked out with the layout, so the window has to be on screen before
        // the maximum is read.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QScrollBar *bar = list.verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // sendEvent() delivers at once, so the scroll bar can be read right after a drag. As in
        // real input, the move names no button of its own and carries the pressed one in the
        // button state, while the release no longer has it there.
        auto drag = [&](Qt::MouseButton button, int fromY, int toY) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, fromY), button, button, Qt::NoModifier);
            QApplication::sendEvent(list.viewport(), &press);
            QMouseEvent move(QEvent::MouseMove, QPointF(100, toY), Qt::NoButton, button, Qt::NoModifier);
            QApplication::sendEvent(list.viewport(), &move);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(100, toY), button, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(list.viewport(), &release);
        };
        bar->setValue(0);
        // Dragging with the right button must not scroll, even over the same path that does with
        // the left.
        drag(Qt::RightButton, 200, 170);
        QCOMPARE(bar->value(), 0);
        drag(Qt::LeftButton, 200, 170); // upwards by 30: a wheel turn of -60 scrolls down
        QVERIFY(bar->value() > 0);
        const int down = bar->value();
        drag(Qt::LeftButton, 170, 200);
        QVERIFY(bar->value() < down);
    }
};

// Builds a full application object, which widgets need; QTEST_GUILESS_MAIN would not do here.
QTEST_MAIN(tst_ZelmorDeviceListView)
#include "tst_ZelmorDeviceListView.moc"
