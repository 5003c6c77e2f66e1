// Building blocks of the connection dialogs' forms, which are laid out by
// stretch factors: rows of springs and widgets, columns of rows, and the
// two button looks (accent and light). Every layout has spacing 0.
#pragma once

#include <QList>
#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

class CardForm
{
public:
    // Style sheets of the buttons, selected by object name.
    static QString accentButtonStyle(const QString &objectName);
    static QString lightButtonStyle(const QString &objectName);
    static QString linkButtonStyle(const QString &objectName);

    // A named widget holding a horizontal row: items in order, a null item
    // is an expanding spring; stretch gives one factor per item.
    static QWidget *row(QWidget *parent, const QString &objectName, const QList<QWidget *> &items,
                        const QList<int> &stretch);
    // Fills a vertical layout the same way (null: a vertical spring); margins 0.
    static void column(QBoxLayout *layout, const QList<QWidget *> &items, const QList<int> &stretch);

    // A page of a stacked widget holding one named container (returned in
    // holder) that fills it.
    static QWidget *page(const QString &pageName, const QString &holderName, QWidget **holder);
    // A push button that fills the space its row gives it.
    static QPushButton *button(QWidget *parent, const QString &objectName, const QString &text,
                               const QString &style);
    // A label with plain (never rich) text, centred, word wrap.
    static QLabel *label(QWidget *parent, const QString &objectName, const QString &style);
};
