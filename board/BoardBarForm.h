// The form shared by the board bar and the desktop bar: a white 440 x 70
// panel with six image buttons in one row, spaced by stretch factors so the
// row keeps its proportions when the bar is scaled. Also the style sheets of
// the board's image buttons.
#pragma once

#include <QString>
#include <QStringList>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace boardform {

// Button images: the normal one, the hover one (empty: none), the checked
// one (empty: none); `hoverOnWhite` puts the hover image on a white ground.
// All names are files under ":/res/icon_slices/".
QString imageButtonSheet(const QString &normal, const QString &hover, const QString &checked,
                         bool hoverOnWhite = false);

// Lays out `bar` as a stretch of `above`, a row of stretch `row` and a
// stretch of `below`, without spacing or margins; returns the row, in which
// the caller shares out the width by stretch factors.
QHBoxLayout *stretchedRow(QWidget *bar, int above, int row, int below);

// Builds the six-button row into `bar`, whose object name and design size
// the caller sets first. Returns the buttons, left to right, named as given.
QList<QPushButton *> buildSixButtonRow(QWidget *bar, const QStringList &buttonNames);

} // namespace boardform
