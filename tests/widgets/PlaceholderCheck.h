// Whether a line edit shows its whole placeholder: the width its painting
// gives the text (the contents rectangle of its style, less its text
// margins and its own 2 px on each side) holds the placeholder unelided.
#pragma once

#include <QFontMetrics>
#include <QDir>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

// The catalogues (:/lang/*.qm) of the static language library.
inline void initLanguageCatalogues()
{
    Q_INIT_RESOURCE(lang);
}

namespace testplaceholder {

inline int textWidth(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2;
}

inline bool shownWhole(const QLineEdit *edit)
{
    const QString text = edit->placeholderText();
    return edit->fontMetrics().elidedText(text, Qt::ElideRight, textWidth(edit)) == text;
}

} // namespace testplaceholder
