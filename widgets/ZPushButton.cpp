/*
 * Styles a push button either by rescaling its designer sheet or by replacing it. recordStyle()
 * reads font size and corner radius once and leaves a template with %1 and %2, which setFontSize()
 * fills in with the new size and a radius in proportion. applyDefaultStyle() and applyStyleSheet()
 * set a different sheet and leave the recorded values and the template as they were.
 */
#include "widgets/ZPushButton.h"

#include "widgets/KitFonts.h"
#include "widgets/ScreenScale.h"

#include <QRegularExpression>
#include <QStringList>

ZPushButton::ZPushButton(QWidget *parent) : QPushButton(parent)
{
    KitFonts::installAliases();
}

ZPushButton::~ZPushButton() = default;

int ZPushButton::recordStyle()
{
    if (!m_recordPending)
        return -1;
    m_recordPending = false;

    const QString sheet = styleSheet();
    const QStringList parts = sheet.split(QLatin1Char('\n'));
    for (const QString &part : parts) {
        if (part.contains(QLatin1String("font-size"))) {
            QString rest = part;
            rest.remove(QStringLiteral("font-size: ")).remove(QStringLiteral("px;"));
            m_fontSize = rest.trimmed().toInt();
            m_styleTemplate = sheet;
            m_styleTemplate.replace(QRegularExpression(QStringLiteral("font-size: ?\\d+px")),
                                    QStringLiteral("font-size: %1px"));
            break;
        }
    }
    // Runs even when no font size was found. The radius is then recorded, but the template stays
    // empty and setFontSize() returns 1.
    for (const QString &part : parts) {
        if (part.contains(QLatin1String("border-radius"))) {
            QString rest = part;
            rest.remove(QStringLiteral("border-radius: ")).remove(QStringLiteral("px;"));
            m_borderRadius = rest.trimmed().toInt();
            m_styleTemplate.replace(QRegularExpression(QStringLiteral("border-radius: ?\\d+px")),
                                    QStringLiteral("border-radius:%2px"));
            break;
        }
    }
    return 0;
}

// The radius is computed in double, so fractions survive: a recorded size of 14 and radius of 6
// give 9 at size 21, and a radius of 5 gives 7.14286 at size 20. The check for "font-size" looks
// at the sheet now on the button, not at the recorded one.
int ZPushButton::setFontSize(int pixelSize)
{
    if (!styleSheet().contains(QLatin1String("font-size")))
        return 1;
    // Nothing recorded to rebuild from: keep the sheet instead of clearing it.
    if (m_styleTemplate.isEmpty())
        return 1;
    // A font size recorded as 0 gives no ratio; the radius then stays as recorded.
    const double radius = m_fontSize != 0
                              ? double(m_borderRadius) * pixelSize / m_fontSize
                              : double(m_borderRadius);
    m_appliedStyle = m_styleTemplate;
    m_appliedStyle.replace(QLatin1String("%1"), QString::number(pixelSize));
    m_appliedStyle.replace(QLatin1String("%2"), QString::number(radius, 'g', 6));
    setStyleSheet(m_appliedStyle);
    return 0;
}

int ZPushButton::fontSize()
{
    return m_fontSize;
}

int ZPushButton::setStoredStyle(QString style)
{
    m_storedStyle = style;
    return 0;
}

// Uses the recorded font size, so recordStyle() has to come first; before it the size is 0. The
// scale is read at each call, so a change of scale shows after calling this again.
int ZPushButton::applyDefaultStyle()
{
    m_fontGroup = FontStyle(float(m_fontSize), KitFonts::uiFamily(), "black", "normal",
                            screenScaleFactor());
    m_border = StyleProperty("border:", "%.0fpx solid %s;", "#E1E1E1", 0.5f, screenScaleFactor());
    m_radius = StyleProperty("border-radius:", "%.0fpx;", QByteArray(), 5.0f, screenScaleFactor());
    m_background = StyleProperty("background:", "%s;", "#D6D7D7", 0.0f, StyleProperty::kTextOnly);
    const QByteArray sheet = m_fontGroup.toString() + m_border.toString() + m_radius.toString()
                             + m_background.toString();
    setStyleSheet(QString::fromUtf8(sheet));
    return 0;
}

// The template is not refreshed: if this sheet contains "font-size", a later setFontSize()
// replaces it with the recorded one, provided a template exists.
int ZPushButton::applyStyleSheet(const QString &style)
{
    setStyleSheet(style);
    return 0;
}
