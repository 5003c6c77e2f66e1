/*
 * Drives the drop-down of earlier addresses: stored text is loaded into the shared helper, the
 * panel is filtered by what the user has typed, and its rows, size and visibility are read back.
 * The shared helper outlives a single test, so each one must call store before it builds the
 * panel. Visibility is asked relative to the parent window, which is never shown itself.
 */
#include "app/SettingsFiles.h"
#include "widgets/ConnectScale.h"
#include "connect/IPConnectDataHelper.h"
#include "connect/IPConnectHistoryItem.h"
#include "connect/IPConnectHistoryListView.h"
#include "connect/IPConnectHistoryWidget.h"

#include <QLabel>
#include <QtTest>

namespace {

// The inner block destroys the settings object, which writes the text to the file, before the
// shared helper reads it again.
void store(const QString &text)
{
    settingsfiles::ensureDataFolder();
    {
        QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
        settings.setValue("/other/ipConnectData", text);
    }
    IPConnectDataHelper::getInstance()->reloadData();
}

// Rows are widgets set on the list's items. The result is null if the index has no such widget, so
// callers stay within the count.
IPConnectHistoryItem *row(IPConnectHistoryWidget &panel, int i)
{
    QListWidget *list = panel.listView();
    return qobject_cast<IPConnectHistoryItem *>(list->itemWidget(list->item(i)));
}

QStringList rowTexts(IPConnectHistoryWidget &panel)
{
    QStringList out;
    for (int i = 0; i < panel.listView()->count(); ++i)
        out << row(panel, i)->fullText();
    return out;
}

} // namespace

class tst_IPConnectHistoryWidget : public QObject
{
    Q_OBJECT
private slots:
    // The override is shared by all panels, so it is cleared after each test, even a failed one.
    void cleanup() { ConnectScale::setDesktopLongSideOverride(0); }

    void emptyHistoryLeavesVisibility()
    {
        store(QString());
        QWidget window;
        IPConnectHistoryWidget panel(&window);
        QVERIFY(!panel.isVisibleTo(&window));
        // With nothing stored, updateHistory neither shows a hidden panel nor hides a shown one.
        // Both directions are tried.
        panel.updateHistory("192");
        QVERIFY(!panel.isVisibleTo(&window));
        panel.show();
        panel.updateHistory("192");
        QVERIFY(panel.isVisibleTo(&window));
    }

    void filterNewestFirst()
    {
        store("192.168.1.10&Room 1&1^10.1.0.5&&2^192.168.1.11&   &3^192.168.10.2&<i>Lab</i>&4");
        QWidget window;
        IPConnectHistoryWidget panel(&window);
        panel.updateHistory("192.168.1");
        QVERIFY(panel.isVisibleTo(&window));
        // The filter compares plain text, so "192.168.1" also finds 192.168.10.2. A name of blanks
        // gives no brackets but leaves the space after the address.
        QCOMPARE(rowTexts(panel), QStringList({"192.168.10.2 (<i>Lab</i>)", "192.168.1.11 ", "192.168.1.10 (Room 1)"}));
        // Three rows of 30 and a fixed 22 make a height of 112.
        QCOMPARE(panel.size(), QSize(264, 30 * 3 + 22));
        QCOMPARE(row(panel, 0)->label()->textFormat(), Qt::PlainText);
        QCOMPARE(row(panel, 0)->label()->text(), QStringLiteral("192.168.10.2 (<i>Lab</i>)"));
        QCOMPARE(panel.listView()->ipAt(2), QStringLiteral("192.168.1.10"));
        // An index past either end gives an empty string.
        QCOMPARE(panel.listView()->ipAt(3), QString());
        QCOMPARE(panel.listView()->ipAt(-1), QString());

        QSignalSpy clicks(&panel, &IPConnectHistoryWidget::ipClickSignal);
        panel.onItemClickedEvent(panel.listView()->item(1));
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.first().first().toString(), QStringLiteral("192.168.1.11"));
        QVERIFY(panel.isVisibleTo(&window)); // the panel does not hide itself

        // An empty filter matches all four records, while "10.0" occurs in none of them and hides
        // the panel.
        panel.updateHistory("");
        QCOMPARE(panel.listView()->count(), 4);
        panel.updateHistory("10.0");
        QVERIFY(!panel.isVisibleTo(&window));
    }

    void scaledForLargeDesktop()
    {
        ConnectScale::setDesktopLongSideOverride(2560);
        // The 200-character name belongs to the oldest record, so it lands in the last row, number
        // 2.
        store(QString("192.168.1.1&%1&1^192.168.1.2&b&2^192.168.1.3&c&3").arg(QString("Long name ").repeated(20)));
        QWidget window;
        IPConnectHistoryWidget panel(&window);
        panel.updateHistory("192");
        // The scale is 4/3: 264 becomes 352 and a row of 30 becomes 40. The extra 22 is not
        // scaled, so the height is 3 * 40 + 22 = 142.
        QCOMPARE(panel.size(), QSize(352, 142));
        QCOMPARE(panel.listView()->rowHeight(), 40);
        QCOMPARE(panel.listView()->item(0)->sizeHint(), QSize(40, 40));
        QLabel *label = row(panel, 2)->label();
        QCOMPARE(label->font().pixelSize(), 16);
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        // The label must be measured with its own scaled font, or the width would not match what
        // is drawn.
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= 320);
    }
};

QTEST_MAIN(tst_IPConnectHistoryWidget)
#include "tst_IPConnectHistoryWidget.moc"
