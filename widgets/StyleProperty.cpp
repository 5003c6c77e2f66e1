/*
 * Keeps a declaration as a format plus unscaled design numbers and multiplies only while
 * rendering, so setScale() changes later output without altering the stored values.
 */
#include "widgets/StyleProperty.h"

#include "widgets/StyleFormat.h"

StyleProperty::StyleProperty(const QByteArray &name, const QByteArray &format,
                             const QByteArray &text, float number, float scale)
    : m_name(name), m_format(format), m_text(text), m_number(number), m_scale(scale)
{
}

QByteArray StyleProperty::toString() const
{
    // An exact comparison works because -1 has an exact float representation.
    if (m_scale == kTextOnly)
        return m_name + StyleFormat::format(m_format, {}, {m_text});
    QVector<double> numbers;
    numbers.reserve(1 + m_extraNumbers.size());
    // The product is taken in single precision, as the design values are floats.
    const float product = m_number * m_scale;
    numbers.append(double(product));
    // The extras follow the main number in order, matching the later conversions: 2 and 4 at scale
    // 1.5 print as 3 and 6.
    for (float extra : m_extraNumbers) {
        const float scaled = extra * m_scale;
        numbers.append(double(scaled));
    }
    return m_name + StyleFormat::format(m_format, numbers, {m_text});
}

bool StyleProperty::operator==(const StyleProperty &other) const
{
    return m_name == other.m_name && m_format == other.m_format && m_number == other.m_number;
}

QByteArray renderPropertyList(const QList<StyleProperty> &properties)
{
    QByteArray out;
    for (const StyleProperty &property : properties)
        out += property.toString();
    return out;
}
