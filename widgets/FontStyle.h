// The four font declarations of a kit widget (colour, size, weight, family),
// rendered together; only the size follows the scale factor.
#pragma once

#include "widgets/StyleProperty.h"

#include <QByteArray>

class FontStyle
{
public:
    FontStyle() = default;
    // size in design pixels; family, colour and weight as written in a sheet
    // ("微软雅黑", "black", "normal").
    FontStyle(float size, const QByteArray &family, const QByteArray &color,
              const QByteArray &weight, float scale);

    // "color:C;font-size:Npx;font-weight:W;font-family:"F";", also kept as
    // the last rendering.
    QByteArray toString();
    // Store the colour or the size's scale and return the new rendering.
    QByteArray setColor(const QByteArray &color);
    QByteArray setScale(float scale);

    QByteArray lastRendering() const { return m_lastRendering; }
    const StyleProperty &sizeProperty() const { return m_size; }
    const StyleProperty &colorProperty() const { return m_color; }
    const StyleProperty &familyProperty() const { return m_family; }
    const StyleProperty &weightProperty() const { return m_weight; }

private:
    StyleProperty m_size;
    StyleProperty m_color;
    StyleProperty m_family;
    StyleProperty m_weight;
    QByteArray m_lastRendering;
};
