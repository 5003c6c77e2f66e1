// One style-sheet declaration whose numeric value is given in design pixels
// (for a 1920 x 1080 screen) and multiplied by a scale factor when rendered.
#pragma once

#include <QByteArray>
#include <QList>
#include <QVector>

class StyleProperty
{
public:
    // Marks a declaration that has only a text value.
    static constexpr float kTextOnly = -1.0f;

    StyleProperty() = default;
    // name includes its colon ("font-size:"); format is a printf format for
    // the value ("%.0fpx;", "%s;"); text is passed to the format after the number.
    StyleProperty(const QByteArray &name, const QByteArray &format, const QByteArray &text,
                  float number, float scale);
    virtual ~StyleProperty() = default;

    // name followed by the formatted value. With a scale other than -1 the
    // format gets number x scale (in single precision) and then the text;
    // with -1 it gets only the text.
    virtual QByteArray toString() const;

    QByteArray name() const { return m_name; }
    QByteArray format() const { return m_format; }
    QByteArray text() const { return m_text; }
    float number() const { return m_number; }
    float scale() const { return m_scale; }
    void setScale(float scale) { m_scale = scale; }
    void setText(const QByteArray &text) { m_text = text; }

    // Further pixel values of a declaration such as "padding: 2px 4px;",
    // scaled like the number and printed by the format's later conversions.
    QVector<float> extraNumbers() const { return m_extraNumbers; }
    void setExtraNumbers(const QVector<float> &numbers) { m_extraNumbers = numbers; }

    // Equal when name, format and number are equal; text and scale are not compared.
    bool operator==(const StyleProperty &other) const;
    bool operator!=(const StyleProperty &other) const { return !(*this == other); }

protected:
    QByteArray m_name;
    QByteArray m_format;
    QByteArray m_text;
    float m_number = 0.0f;
    float m_scale = kTextOnly;
    QVector<float> m_extraNumbers;
};

// The renderings of the declarations concatenated in list order.
QByteArray renderPropertyList(const QList<StyleProperty> &properties);
