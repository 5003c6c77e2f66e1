/*
 * Rescales the font size and corner radius written in a plain-text edit's style sheet.
 * recordStyle() reads both once and leaves a template with %1 for the size and %2 for the radius;
 * setFontSize() fills in that template and applies it, so each call starts from the recorded
 * values.
 */
#include "widgets/ZEditPlainText.h"

#include "widgets/KitFonts.h"

#include <QRegularExpression>
#include <QStringList>

ZEditPlainText::ZEditPlainText(QWidget *parent) : QPlainTextEdit(parent)
{
    KitFonts::installAliases();
}

int ZEditPlainText::recordStyle()
{
    if (!m_recordPending)
        return -1;
    m_recordPending = false;
    const QString sheet = styleSheet();
    QString templated = sheet;
    for (const QString &piece : sheet.split(QLatin1Char(';'))) {
        if (piece.contains(QLatin1String("font-size"))) {
            QString rest = piece;
            rest.remove(QStringLiteral("font-size: ")).remove(QStringLiteral("px"));
            m_recordedFontSize = rest.toInt();
            templated.replace(QRegularExpression(QStringLiteral("font-size: ?\\d+px")),
                              QStringLiteral("font-size: %1px"));
            m_styleTemplate = templated;
            break;
        }
    }
    // The radius is marked in m_styleTemplate, which is still empty when the first loop found no
    // font size. The radius is then recorded, but setFontSize() has no template and returns 1.
    for (const QString &piece : templated.split(QLatin1Char(';'))) {
        if (piece.contains(QLatin1String("border-radius"))) {
            QString rest = piece;
            rest.remove(QStringLiteral("border-radius:")).remove(QStringLiteral("px"));
            m_recordedRadius = rest.toInt();
            m_styleTemplate.replace(QRegularExpression(QStringLiteral("border-radius: ?\\d+px")),
                                    QStringLiteral("border-radius:%2px"));
            break;
        }
    }
    return 0;
}

// The ratio is an integer division: with a recorded size of 14 and radius of 6, size 28 gives
// radius 12, while size 20 keeps 6.
int ZEditPlainText::setFontSize(int pixelSize)
{
    if (styleSheet().contains(QLatin1String("image")))
        return 1;
    // Nothing recorded: keep the sheet rather than replacing it by an empty one.
    if (m_styleTemplate.isEmpty())
        return 1;
    // The radius grows by whole multiples of the recorded size; a recorded
    // size of 0 gives no ratio and keeps the recorded radius.
    const int radius = m_recordedFontSize != 0 ? (pixelSize / m_recordedFontSize) * m_recordedRadius
                                               : m_recordedRadius;
    m_appliedStyle = m_styleTemplate;
    m_appliedStyle.replace(QLatin1String("%1"), QString::number(pixelSize));
    m_appliedStyle.replace(QLatin1String("%2"), QString::number(radius));
    setStyleSheet(m_appliedStyle);
    return 0;
}

// The recorded size, not the one last applied, so a caller can multiply it by a factor each time;
// 0 until recordStyle() has found one.
int ZEditPlainText::fontSize()
{
    return m_recordedFontSize;
}

int ZEditPlainText::setStoredStyle(QString style)
{
    m_storedStyle = style;
    return 0;
}
