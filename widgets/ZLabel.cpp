/*
 * Keeps a label's designer sheet as lines with a placeholder for the font size, so that size and
 * colour can change without losing the rest. recordStyle() builds those lines once, setFontSize()
 * fills in a copy and applies it, and setColor() edits the stored lines before going through
 * setFontSize(). Line height takes another path: it is written into the text as HTML, not into the
 * sheet. Size and colour changes are refused until the record is made.
 */
#include "widgets/ZLabel.h"

#include "widgets/KitFonts.h"
#include "widgets/ScreenScale.h"

#include <QRegularExpression>

namespace {

const QString kFontSizePlaceholderLine = QStringLiteral("font-size: %1px;");

} // namespace

ZLabel::ZLabel(QWidget *parent) : QLabel(parent, Qt::WindowFlags())
{
    // Designer sheets name the Windows UI font.
    KitFonts::installAliases();
}

ZLabel::~ZLabel() = default;

int ZLabel::recordStyle()
{
    if (!m_recordPending)
        return -1;
    m_recordPending = false;

    const QString sheet = styleSheet();
    // The single record is already used up here, so after an image sheet setFontSize() keeps
    // returning -1, even if another sheet is set later.
    if (sheet.contains(QLatin1String("image")))
        return 0;

    const QStringList parts = sheet.split(QLatin1Char('\n'));
    QString fontLine;
    QString heightLine;
    bool haveFont = false;
    bool haveHeight = false;
    for (const QString &part : parts) {
        if (!haveFont && part.contains(QLatin1String("font-size"))) {
            fontLine = part;
            haveFont = true;
        }
        if (!haveHeight && part.contains(QLatin1String("line-height"))) {
            heightLine = part;
            haveHeight = true;
        }
    }

    if (haveFont) {
        QString rest = fontLine;
        // Trimming allows for an indented line: "\tfont-size: 14px;" is cut to "\t14" and read as
        // 14.
        rest.remove(QStringLiteral("font-size: ")).remove(QStringLiteral("px;"));
        m_fontSize = float(rest.trimmed().toInt());
        m_fontTemplate = sheet;
        m_fontTemplate.replace(QRegularExpression(QStringLiteral("font-size: \\d+px")),
                               QStringLiteral("font-size: %1px"));
        m_fontSizeRecorded = true;
    }
    if (haveHeight) {
        QString rest = heightLine;
        rest.remove(QStringLiteral("line-height: ")).remove(QStringLiteral("px"));
        m_lineHeight = float(rest.trimmed().toInt());
        setLineHeightText(text(), screenScaleFactor());
    }
    m_templateLines = m_fontTemplate.split(QLatin1Char('\n'));
    return 0;
}

// Asking for the size can make the record, so call this after the designer sheet is set; an
// earlier call would record the sheet of that moment for good.
float ZLabel::fontSize()
{
    if (m_recordPending)
        recordStyle();
    return m_fontSize;
}

int ZLabel::setFontSize(int pixelSize)
{
    if (m_recordPending)
        return -1;
    if (styleSheet().contains(QLatin1String("image")))
        return -1;
    // Without a recorded font size there is nothing to rescale; keep the sheet
    // rather than replacing it by an empty one.
    if (!m_fontSizeRecorded)
        return -1;

    // Works on a copy, so the stored lines keep their %1 for the next size.
    QStringList lines = m_templateLines;
    m_fontSizeLine = lines.indexOf(kFontSizePlaceholderLine);
    const QString size = QString::number(pixelSize);
    for (QString &line : lines) {
        // A size inside a longer line ("\tfont-size: %1px;") is filled in too,
        // so no placeholder is ever left in an applied sheet.
        if (line.contains(QLatin1String("font-size: %1px")))
            line.replace(QLatin1String("%1"), size);
    }
    m_appliedStyle = lines.join(QLatin1Char('\n'));
    setStyleSheet(m_appliedStyle);
    setMargin(0);
    return 0;
}

// Pass the bare text: once a line height has been used, text() returns the whole HTML, and passing
// that back would nest it. A recorded height of 20 with factor 1.5 gives "line-height:30px".
int ZLabel::setLineHeightText(const QString &text, float factor)
{
    if (m_lineHeight <= 0.0f) {
        setText(text);
        return -1;
    }
    const float height = m_lineHeight * factor;
    setText(QStringLiteral("<html><head/><body><p style='line-height:")
            + QString::number(double(height), 'g', 6) + QStringLiteral("px'>") + text
            + QStringLiteral("</p></body></html>"));
    return 0;
}

int ZLabel::setColor(const QString &color)
{
    if (m_recordPending)
        return -1;
    m_color = color;
    // The text colour's own line: "color:" as the declaration's name, not as
    // the end of "background-color:".
    static const QRegularExpression colorLine(QStringLiteral("^\\s*color\\s*:"));
    m_colorLine = -1;
    for (int i = 0; i < m_templateLines.size(); ++i) {
        if (colorLine.match(m_templateLines.at(i)).hasMatch()) {
            m_colorLine = i;
            break;
        }
    }
    // The whole line is replaced, which relies on one declaration per line. The change is made in
    // the stored lines, so later setFontSize() calls keep the colour.
    if (m_colorLine >= 0)
        m_templateLines[m_colorLine] = QStringLiteral("color:") + color + QStringLiteral(";\n");
    // Starts from the recorded size, so a size applied earlier with another factor is replaced.
    // The cast truncates: 15 at scale 1.5 is 22.5 and becomes 22.
    const float size = m_fontSize * screenScaleFactor();
    setFontSize(int(size));
    return 0;
}
