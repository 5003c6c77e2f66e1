// The history panel shows its empty state whatever history exists.
#include "connect/HistoryWidget.h"

#include <QLabel>
#include <QStackedWidget>
#include <QtTest>

class tst_HistoryWidget : public QObject
{
    Q_OBJECT
private slots:
    void showsEmptyState()
    {
        // Nothing is stored or passed in beforehand: size, current page and text must all be right
        // straight from the constructor.
        HistoryWidget page;
        QCOMPARE(page.size(), QSize(860, 312));
        QCOMPARE(page.stackedWidget()->currentWidget()->objectName(), QStringLiteral("page_empty"));
        QLabel *text = page.findChild<QLabel *>("label_2");
        QCOMPARE(text->text(), QStringLiteral("empty history"));
        // Only the colour is looked for, so the rest of the style sheet may change freely.
        QVERIFY(page.findChild<QWidget *>("widget_main")->styleSheet().contains("#F4F6F6"));
    }
};

QTEST_MAIN(tst_HistoryWidget)
#include "tst_HistoryWidget.moc"
