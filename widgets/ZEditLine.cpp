/*
 * Rescales the font size written in a line edit's own style sheet. recordStyle() turns the
 * designer sheet into a template with %1 in place of the size, and setFontSize() fills in that
 * template, so repeated scaling starts from the recorded sheet and does not compound.
 */
#include "widgets/ZEditLine.h"

#include "widgets/KitFonts.h"

#include <QRegularExpression>
#include <QStringList>

ZEditLine::ZEditLine(QWidget *parent) : QLineEdit(parent)
{
    KitFonts::installAliases();
}

int ZEditLine::recordStyle()
{
    if (!m_recordPending)
        return -1;
    // Cleared even when the sheet holds no font size, so a call made before the sheet is set uses
    // up the single record.
    m_recordPending = false;
    const QString sheet = styleSheet();
    for (const QString &piece : sheet.split(QLatin1Char(';'))) {
        if (piece.contains(QLatin1String("font-size"))) {
            QString rest = piece;
            rest.remove(QStringLiteral("font-size: ")).remove(QStringLiteral("px"));
            m_recordedFontSize = rest.toInt();
            m_styleTemplate = sheet;
            // Replaces each matching size in the sheet, not just the first one recorded, so they
            // all become equal once a size is applied.
            m_styleTemplate.replace(QRegularExpression(QStringLiteral("font-size: ?\\d+px")),
                                    QStringLiteral("font-size: %1px"));
            break;
        }
    }
    return 0;
}

int ZEditLine::setFontSize(int pixelSize)
{
    if (styleSheet().contains(QLatin1String("image")))
        return 1;
    // Nothing recorded: keep the sheet rather than replacing it by an empty one.
    if (m_styleTemplate.isEmpty())
        return 1;
    m_appliedStyle = m_styleTemplate;
    m_appliedStyle.replace(QLatin1String("%1"), QString::number(pixelSize));
    setStyleSheet(m_appliedStyle);
    return 0;
}

int ZEditLine::fontSize()
{
    return m_recordedFontSize;
}

int ZEditLine::setStoredStyle(QString style)
{
    m_storedStyle = style;
    return 0;
}
