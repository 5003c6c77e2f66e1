// The plain window list over a fake desktop: which windows become rows,
// once each and in stacking order, with icon, font and title.
#include "picker/AppListView.h"
#include "tests/picker/FakeWindowList.h"

#include <QtTest>

// Fills a fake desktop with ordinary windows and ones to be left out, then builds the view over it
// and compares its rows. The desktop must be filled first, because the rows are expected as soon
// as the constructor returns.
class tst_AppListView : public QObject
{
    Q_OBJECT
private slots:
    void rowsOfTheApplicationWindows()
    {
        auto desktop = std::make_shared<FakeDesktop>();
        // Windows 3 to 7 each differ from a normal one in a single property, so an unexpected row
        // points to the rule that failed.
        platform::WindowRecord owned = FakeDesktop::normal(3, QStringLiteral("owned"));
        owned.hasOwner = true;
        platform::WindowRecord hidden = FakeDesktop::normal(4, QStringLiteral("hidden"));
        hidden.mapped = false;
        platform::WindowRecord panel = FakeDesktop::normal(5, QStringLiteral("panel"));
        panel.windowClass = QStringLiteral("Xfce4-panel");
        platform::WindowRecord palette = FakeDesktop::normal(6, QStringLiteral("palette"));
        palette.kind = platform::WindowKind::Utility;
        platform::WindowRecord background = FakeDesktop::normal(7, QStringLiteral("desktop"));
        background.kind = platform::WindowKind::Desktop;
        desktop->setWindows({FakeDesktop::normal(2, QStringLiteral("top")), owned, hidden, panel, palette,
                             background, FakeDesktop::normal(8, QStringLiteral("no icon")),
                             FakeDesktop::normal(2, QStringLiteral("top again"))});
        desktop->withoutIcon = {8};

        AppListView view(nullptr, std::make_unique<FakeWindowList>(desktop));
        // Eight records leave two rows: 3 to 7 drop out, and the second record with id 2 adds
        // none.
        QCOMPARE(view.windows(), (QVector<WindowHandle>{2, 8}));
        QCOMPARE(view.count(), 2);
        // Reading "top", not "top again", shows that the first record of a repeated id wins.
        QCOMPARE(view.item(0)->text(), QStringLiteral("top"));
        QCOMPARE(view.item(1)->text(), QStringLiteral("no icon"));
        QVERIFY(!view.item(0)->icon().isNull());
        QVERIFY(view.item(1)->icon().isNull());
        QCOMPARE(view.item(0)->font().pixelSize(), AppListView::kFontPixelSize);

        // A snapshot: later windows do not appear.
        desktop->setWindows({FakeDesktop::normal(9, QStringLiteral("later"))});
        // Delivers pending events first, so a queued refresh would show in the count.
        QCoreApplication::processEvents();
        QCOMPARE(view.count(), 2);
    }
};

QTEST_MAIN(tst_AppListView)
#include "tst_AppListView.moc"
