// A "padding:" declaration with one value or four (top, right, bottom, left),
// each in design pixels multiplied by the scale when rendered.
#pragma once

#include "widgets/StyleProperty.h"

#include <array>

class PaddingProperty : public StyleProperty
{
public:
    // Marks a value as unset (FLT_MIN, the smallest positive normal float).
    static const float kUnset;

    // One-value form: "padding:Npx;".
    PaddingProperty(float number, float scale);
    // Four-value form: "padding:Tpx Rpx Bpx Lpx;".
    PaddingProperty(float top, float right, float bottom, float left, float scale);

    QByteArray toString() const override;

    bool isFourValue() const { return m_number == kUnset; }
    std::array<float, 4> values() const { return m_values; }

private:
    std::array<float, 4> m_values;
};
