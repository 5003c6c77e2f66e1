#include "widgets/FontStyle.h"

FontStyle::FontStyle(float size, const QByteArray &family, const QByteArray &color,
                     const QByteArray &weight, float scale)
    : m_size("font-size:", "%.0fpx;", QByteArray(), size, scale)
    , m_color("color:", "%s;", color, 0.0f, StyleProperty::kTextOnly)
    , m_family("font-family:", "\"" + family + "\";", QByteArray(), 0.0f, StyleProperty::kTextOnly)
    , m_weight("font-weight:", weight + ";", weight, 0.0f, StyleProperty::kTextOnly)
{
}

QByteArray FontStyle::toString()
{
    // Weight and family are written as name and format: their formats hold
    // the value itself and are not run through the formatter.
    m_lastRendering = m_color.toString() + m_size.toString() + m_weight.name() + m_weight.format()
                      + m_family.name() + m_family.format();
    return m_lastRendering;
}

QByteArray FontStyle::setColor(const QByteArray &color)
{
    m_color.setText(color);
    return toString();
}

QByteArray FontStyle::setScale(float scale)
{
    m_size.setScale(scale);
    return toString();
}
