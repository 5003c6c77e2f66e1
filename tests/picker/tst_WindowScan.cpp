// The cast-source picker's window scan without a display: which windows are
// listed, and what the picker signals after each scan (selection rules).
#include "picker/WindowScan.h"
#include "tests/picker/FakeWindowList.h"

#include <QtTest>

using platform::WindowKind;
using platform::WindowRecord;
using namespace windowscan;

// Runs the window scan in two halves on a fake desktop. collectWindows() turns window records into
// a ScanResult, then pruneScan() and listScan() merge that result into a ScanState and return the
// events to signal. scanOf() and merge() wrap these halves, and describe() flattens the events
// into short strings so that a whole sequence is compared at once, order included. Two
// table-driven tests cover the listing filter and the selection rules; the other two look at
// collecting alone and at what a remembered window keeps. The metatype declaration lets a
// WindowRecord travel through a test data column.
Q_DECLARE_METATYPE(platform::WindowRecord)

namespace {

// Handle of the client's own window. scanOf() puts it in neverListed, so a window that a test
// expects to see listed must not be 50.
constexpr quintptr kMain = 50;

// One line per signal, in order.
QStringList describe(const QVector<ScanEvent> &events)
{
    QStringList lines;
    for (const ScanEvent &e : events) {
        switch (e.kind) {
        case ScanEvent::StartMirrorTool:
            lines << QStringLiteral("tool %1").arg(e.tool);
            break;
        case ScanEvent::UpdateWindowList:
            lines << QStringLiteral("clear");
            break;
        case ScanEvent::UpdateWinItem:
            lines << QStringLiteral("update %1%2").arg(e.info.hwnd).arg(e.info.checked ? " checked" : "");
            break;
        case ScanEvent::SelectedWindowChange:
            lines << QStringLiteral("select %1").arg(e.window);
            break;
        case ScanEvent::AddWinItem:
            // Window 12 at index 2 and checked becomes "add 12 #2 checked". In the expected rows
            // the index counts from 1.
            lines << QStringLiteral("add %1 #%2%3").arg(e.info.hwnd).arg(e.info.index).arg(e.info.checked ? " checked" : "");
            break;
        }
    }
    return lines;
}

// Each call builds a new fake desktop, so nothing carries over from one scan to the next except
// the remembered handles the caller passes in.
ScanResult scanOf(const QVector<WindowRecord> &windows, const QSet<WindowHandle> &remembered = {})
{
    auto desktop = std::make_shared<FakeDesktop>();
    desktop->setWindows(windows);
    FakeWindowList list(desktop);
    ScanRequest request;
    request.neverListed = {kMain};
    request.remembered = remembered;
    return collectWindows(list, request);
}

// Both calls work on the caller's state, which the tests inspect afterwards. The strings hold the
// prune events in front of the list events.
QStringList merge(ScanState &state, const ScanResult &result)
{
    return describe(pruneScan(state, result) + listScan(state, result, QPixmap()));
}

// The title differs from the "window N" and "renamed" titles given to scanned records, so a test
// can tell which of the two survived a merge.
WindowInfo remembered(WindowHandle id, bool checked)
{
    WindowInfo info;
    info.hwnd = id;
    info.title = QStringLiteral("remembered %1").arg(id);
    info.checked = checked;
    return info;
}

} // namespace

class tst_WindowScan : public QObject
{
    Q_OBJECT
private slots:
    void listedWindows_data()
    {
        QTest::addColumn<WindowRecord>("record");
        QTest::addColumn<bool>("listed");
        const WindowRecord plain = FakeDesktop::normal(10, QStringLiteral("editor"));
        // Copies the listed window and changes the copy, so a row expected to be hidden is hidden
        // by the property it changes and by nothing else.
        auto with = [&plain](auto change) {
            WindowRecord r = plain;
            change(r);
            return r;
        };
        QTest::newRow("application window") << plain << true;
        QTest::newRow("without a title") << with([](WindowRecord &r) { r.title.clear(); }) << true;
        // Being unmapped is enough to hide a window, as the "invisible" row shows; the minimised
        // flag is what keeps this one listed.
        QTest::newRow("minimised (unmapped)") << with([](WindowRecord &r) { r.mapped = false; r.minimised = true; })
                                              << true;
        QTest::newRow("unowned dialog") << with([](WindowRecord &r) { r.kind = WindowKind::Dialog; }) << true;
        QTest::newRow("the client's own window") << with([](WindowRecord &r) { r.id = kMain; }) << false;
        QTest::newRow("the desktop") << with([](WindowRecord &r) { r.id = FakeDesktop::kRoot; }) << false;
        QTest::newRow("desktop kind") << with([](WindowRecord &r) { r.kind = WindowKind::Desktop; }) << false;
        QTest::newRow("owned") << with([](WindowRecord &r) { r.hasOwner = true; }) << false;
        QTest::newRow("invisible") << with([](WindowRecord &r) { r.mapped = false; }) << false;
        QTest::newRow("child") << with([](WindowRecord &r) { r.hasParent = true; }) << false;
        QTest::newRow("override-redirect") << with([](WindowRecord &r) { r.overrideRedirect = true; }) << false;
        QTest::newRow("excluded class") << with([](WindowRecord &r) { r.windowClass = QStringLiteral("Xfce4-panel"); })
                                        << false;
        const QVector<std::pair<const char *, WindowKind>> tools = {
            {"utility", WindowKind::Utility}, {"toolbar", WindowKind::Toolbar},
            {"menu", WindowKind::Menu},       {"dock", WindowKind::Dock},
            {"splash", WindowKind::Splash},   {"notification", WindowKind::Notification},
            {"popup", WindowKind::Popup},
        };
        for (const auto &tool : tools) {
            const WindowKind kind = tool.second;
            QTest::newRow(tool.first) << with([kind](WindowRecord &r) { r.kind = kind; }) << false;
        }
    }
    void listedWindows()
    {
        QFETCH(WindowRecord, record);
        QFETCH(bool, listed);
        // The rule is checked directly and again through a whole scan. A rejected window must also
        // be reported by handle: the "owned" row gives no listed entry and a notListed set
        // containing 10, while the plain window gives one entry and a set without 10.
        QCOMPARE(isListedWindow(record, FakeDesktop::kRoot, {kMain}), listed);
        const ScanResult result = scanOf({record});
        QCOMPARE(result.listed.size(), listed ? 1 : 0);
        QCOMPARE(result.notListed.contains(record.id), !listed);
    }

    // The pool half: stacking order kept, icons only for new windows, and
    // remembered windows that are gone are told apart from those still there.
    void collectsInOrderAndTellsGoneWindows()
    {
        WindowRecord owned = FakeDesktop::normal(12, QStringLiteral("dialog"));
        owned.hasOwner = true;
        // Windows 13 and 14 are remembered, but only 13 is on the desktop, so 14 is gone. Window
        // 12 exists but has an owner, so it counts as not listed rather than gone, and dropping it
        // leaves 11 ahead of 13.
        const ScanResult result = scanOf(
            {FakeDesktop::normal(11, QStringLiteral("top")), owned, FakeDesktop::normal(13, QStringLiteral("below"))},
            {13, 14});
        QCOMPARE(result.listed.size(), 2);
        QCOMPARE(result.listed.at(0).record.id, WindowHandle(11));
        QCOMPARE(result.listed.at(1).record.id, WindowHandle(13));
        QVERIFY(!result.listed.at(0).icon.isNull());
        QVERIFY(result.listed.at(1).icon.isNull());  // remembered: keeps its icon
        QVERIFY(!result.listed.at(0).picture.isNull());
        QCOMPARE(result.gone, QSet<WindowHandle>({14}));
        QCOMPARE(result.notListed, QSet<WindowHandle>({12}));
    }

    void selectionRules_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QList<WindowInfo>>("before");
        QTest::addColumn<QVector<WindowHandle>>("listed");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<WindowHandle>("checkedAfter");

        QTest::newRow("window tool, no choice: the topmost") << int(MirrorAppWindow) << QList<WindowInfo>()
                                                             << QVector<WindowHandle>{11, 12}
                                                             << QStringList{"clear", "select 11", "add 11 #1 checked",
                                                                            "add 12 #2"}
                                                             << WindowHandle(11);
        // Window 11 is on top and is picked first. When the scan reaches 12, remembered as
        // checked, the choice moves: "update 11" without "checked" shows the mark taken off, 12 is
        // updated and selected, and only then added as checked. Exactly one window ends up
        // checked.
        QTest::newRow("earlier choice below the top wins")
            << int(MirrorAppWindow) << QList<WindowInfo>{remembered(12, true)} << QVector<WindowHandle>{11, 12}
            << QStringList{"clear", "select 11", "add 11 #1 checked", "update 11", "update 12", "select 12",
                           "add 12 #2 checked"}
            << WindowHandle(12);
        // With one window the list is cleared and filled a second time, and a second select
        // follows the repeated add. The map must still hold a single entry.
        QTest::newRow("a single window: checked and listed once more")
            << int(MirrorAppWindow) << QList<WindowInfo>() << QVector<WindowHandle>{11}
            << QStringList{"clear", "select 11", "add 11 #1 checked", "clear", "add 11 #1 checked", "select 11"}
            << WindowHandle(11);
        // The tool signal comes before the list is cleared, and no select is expected. A
        // checkedAfter of 0 means that no window is checked.
        QTest::newRow("whole screen, nothing checked: the tool again")
            << int(MirrorWholeScreen) << QList<WindowInfo>() << QVector<WindowHandle>{11, 12}
            << QStringList{"tool 0", "clear", "add 11 #1", "add 12 #2"} << WindowHandle(0);
        QTest::newRow("whole screen, a window checked: no tool signal")
            << int(MirrorWholeScreen) << QList<WindowInfo>{remembered(11, true)} << QVector<WindowHandle>{11}
            << QStringList{"clear", "update 11", "select 11", "add 11 #1 checked"} << WindowHandle(11);
        // Window 99 is remembered but not on the desktop, so it leaves the map. Unlike the row
        // with nothing remembered, no "tool 0" is expected here, although no window ends up
        // checked.
        QTest::newRow("a closed window is forgotten")
            << int(MirrorWholeScreen) << QList<WindowInfo>{remembered(99, true)} << QVector<WindowHandle>{11}
            << QStringList{"clear", "add 11 #1"} << WindowHandle(0);
    }
    void selectionRules()
    {
        QFETCH(int, tool);
        QFETCH(QList<WindowInfo>, before);
        QFETCH(QVector<WindowHandle>, listed);
        QFETCH(QStringList, expected);
        QFETCH(WindowHandle, checkedAfter);

        ScanState state;
        state.currentTool = tool;
        state.toolChecked = {{0, tool == MirrorWholeScreen}, {1, false}};
        // Holds the same handles as windowMap, because the scan works out icons and gone windows
        // from this set while the merge works on the map. The two must agree.
        QSet<WindowHandle> known;
        for (const WindowInfo &info : before) {
            state.windowMap.insert(info.hwnd, info);
            known.insert(info.hwnd);
        }
        QVector<WindowRecord> records;
        for (WindowHandle id : listed)
            records.append(FakeDesktop::normal(id, QStringLiteral("window %1").arg(id)));
        QCOMPARE(merge(state, scanOf(records, known)), expected);

        WindowHandle checked = 0;
        for (const WindowInfo &info : qAsConst(state.windowMap)) {
            if (info.checked) {
                QCOMPARE(checked, WindowHandle(0));  // at most one
                checked = info.hwnd;
            }
        }
        QCOMPARE(checked, checkedAfter);
        // Closed windows must have left the map and new ones entered it: in the row with 99 it
        // starts as {99} and ends as {11}, size 1.
        QCOMPARE(state.windowMap.size(), listed.size());
    }

    // A remembered window keeps the title and icon of its first listing;
    // its picture is renewed and `visible` comes as false.
    void rememberedWindowKeepsTitleAndIcon()
    {
        ScanState state;
        state.currentTool = MirrorWholeScreen;
        WindowInfo info = remembered(11, false);
        QPixmap icon(8, 8);
        icon.fill(Qt::green);
        info.icon = icon;
        // Set to true beforehand so that the false checked at the end can only come from the scan.
        info.visible = true;
        state.windowMap.insert(11, info);
        // Window 11 is passed as remembered, so the scan brings no icon for it and the green one
        // has to come from the map entry.
        listScan(state, scanOf({FakeDesktop::normal(11, QStringLiteral("renamed"))}, {11}), QPixmap());
        const WindowInfo after = state.windowMap.value(11);
        QCOMPARE(after.title, QStringLiteral("remembered 11"));
        QCOMPARE(after.icon.toImage(), icon.toImage());
        QVERIFY(!after.screenshot.isNull());
        QVERIFY(!after.visible);
    }
};

QTEST_MAIN(tst_WindowScan)
#include "tst_WindowScan.moc"
