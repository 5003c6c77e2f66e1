// Whether a line edit shows its whole placeholder: the width its painting
// gives the text (the contents rectangle of its style, less its text
// margins and its own 2 px on each side) holds the placeholder unelided.
#pragma once

#include <QFontMetrics>
#include <QDir>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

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

// The rows of a placeholder check: English and the language with the
// longest placeholder, at the window's scale factors (1920, 2560 and 3840
// wide desktops).
inline void addLanguageScaleRows()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<float>("scale");
    for (const char *language : {"en", "ru"}) {
        for (float scale : {1.0f, 1126.0f / 860, 1689.0f / 860})
            QTest::addRow("%s %.2f", language, double(scale)) << QString::fromLatin1(language) << scale;
    }
}

// What a failed check reports: the width the text had and the placeholder.
inline QByteArray describe(const QLineEdit *edit)
{
    return QStringLiteral("%1 px for \"%2\"").arg(textWidth(edit)).arg(edit->placeholderText()).toUtf8();
}

} // namespace testplaceholder
