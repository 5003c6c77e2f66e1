#include "widgets/PaddingProperty.h"

#include "widgets/StyleFormat.h"

#include <cfloat>

const float PaddingProperty::kUnset = FLT_MIN;

PaddingProperty::PaddingProperty(float number, float scale)
    : StyleProperty("padding:", "%dpx;", QByteArray(), number, scale)
    , m_values{kUnset, kUnset, kUnset, kUnset}
{
}

PaddingProperty::PaddingProperty(float top, float right, float bottom, float left, float scale)
    : StyleProperty("padding:", "%.0fpx %.0fpx %.0fpx %.0fpx;", QByteArray(), kUnset, scale)
    , m_values{top, right, bottom, left}
{
}

QByteArray PaddingProperty::toString() const
{
    QVector<double> numbers;
    if (isFourValue()) {
        for (float value : m_values) {
            const float product = value * m_scale;
            numbers.append(double(product));
        }
    } else {
        // The one-value form prints number x scale as whole pixels, rounded
        // half away from zero like every other kit value.
        const float product = m_number * m_scale;
        numbers.append(double(product));
    }
    return m_name + StyleFormat::format(m_format, numbers);
}
