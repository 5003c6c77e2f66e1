/*
 * Renders a printf-like format by walking it byte by byte and handing snprintf one rebuilt
 * conversion at a time. Flags, width and precision are parsed and bounded first, so the format
 * text itself never reaches snprintf and its argument type always fits the conversion. Numbers are
 * rounded before printing where the conversion calls for it, and whatever is not recognised is
 * copied as literal text.
 */
#include "widgets/StyleFormat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Widths and precisions beyond this are taken for literal text, not a conversion.
constexpr int kMaxFieldDigits = 64;

QByteArray printOne(const QByteArray &conversionText, double value)
{
    char buffer[kMaxFieldDigits * 2 + 400];
    // snprintf returns the length the full text needs without its terminator, so a result below
    // the buffer size means that nothing was cut.
    const int n = std::snprintf(buffer, sizeof(buffer), conversionText.constData(), value);
    if (n < 0)
        return QByteArray();
    if (n < int(sizeof(buffer)))
        return QByteArray(buffer, n);
    // Very large magnitudes with %f: print again into a buffer of the right size.
    QByteArray big(n + 1, '\0');
    // The extra byte takes the terminator, which is then chopped off so that it does not become
    // part of the text.
    std::snprintf(big.data(), size_t(big.size()), conversionText.constData(), value);
    big.chop(1);
    return big;
}

QByteArray printInt(const QByteArray &conversionText, long long value)
{
    char buffer[kMaxFieldDigits * 2 + 64];
    const int n = std::snprintf(buffer, sizeof(buffer), conversionText.constData(), value);
    return n < 0 ? QByteArray() : QByteArray(buffer, qMin(n, int(sizeof(buffer)) - 1));
}

} // namespace

// Rounding is done here because printf commonly settles exact ties towards the even digit,
// printing 2.5 as "2" with "%.0f". With two decimals, 0.125 is scaled to 12.5, rounded to 13 and
// returned as 0.13; negative values mirror this, so -2.5 gives -3.
double StyleFormat::roundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    if (decimals <= 0)
        return std::round(value);
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // If the scaling overflows, the value is returned as it came instead of turning into infinity.
    if (!std::isfinite(scaled))
        return value;
    return std::round(scaled) / scale;
}

QByteArray StyleFormat::format(const QByteArray &fmt, const QVector<double> &numbers,
                               const QList<QByteArray> &texts)
{
    QByteArray out;
    out.reserve(fmt.size() + 32);
    // Numbers and texts are counted separately, so "%s %d" takes the first entry of each list.
    int nextNumber = 0;
    int nextText = 0;
    const int size = fmt.size();
    int i = 0;
    while (i < size) {
        const char c = fmt.at(i);
        if (c != '%') {
            out.append(c);
            ++i;
            continue;
        }
        if (i + 1 < size && fmt.at(i + 1) == '%') {
            out.append('%');
            i += 2;
            continue;
        }
        // %[flags][width][.precision][length]conversion
        int j = i + 1;
        QByteArray flags;
        // strchr also finds the terminator of its search string, so a zero byte in the format has
        // to be excluded explicitly.
        while (j < size && std::strchr("-+ 0#", fmt.at(j)) && fmt.at(j) != '\0')
            flags.append(fmt.at(j++));
        int width = 0;
        int widthDigits = 0;
        while (j < size && fmt.at(j) >= '0' && fmt.at(j) <= '9') {
            // Only nine digits are accumulated, which keeps the int from overflowing. Leading
            // zeros were already taken as flags, so a longer width is far above the limit anyway.
            if (widthDigits < 9)
                width = width * 10 + (fmt.at(j) - '0');
            ++widthDigits;
            ++j;
        }
        // -1 means that no precision was given; a bare "." means 0, as in printf.
        int precision = -1;
        if (j < size && fmt.at(j) == '.') {
            ++j;
            precision = 0;
            int precisionDigits = 0;
            while (j < size && fmt.at(j) >= '0' && fmt.at(j) <= '9') {
                if (precisionDigits < 9)
                    precision = precision * 10 + (fmt.at(j) - '0');
                ++precisionDigits;
                ++j;
            }
        }
        // Length modifiers are skipped and left out of the rebuilt conversion, since the values
        // passed on are always a double or a long long.
        while (j < size && std::strchr("hlLqjzt", fmt.at(j)) && fmt.at(j) != '\0')
            ++j;
        const char conversion = j < size ? fmt.at(j) : '\0';
        // An oversized width or precision sends the conversion to the default branch, which also
        // keeps the output within what the print buffers are sized for.
        const bool sane = width <= kMaxFieldDigits && precision <= kMaxFieldDigits;
        QByteArray conversionText = "%" + flags;
        if (widthDigits > 0)
            conversionText += QByteArray::number(width);

        switch (sane ? conversion : '\0') {
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': {
            double value = nextNumber < numbers.size() ? numbers.at(nextNumber) : 0.0;
            ++nextNumber;
            // Without a precision, printf prints six decimals, so the rounding uses six as well.
            // The e and g forms are not rounded beforehand.
            if (conversion == 'f' || conversion == 'F')
                value = roundHalfAway(value, precision < 0 ? 6 : precision);
            if (precision >= 0)
                conversionText += "." + QByteArray::number(precision);
            conversionText += conversion;
            out += printOne(conversionText, value);
            break;
        }
        case 'd': case 'i': case 'u': {
            double value = nextNumber < numbers.size() ? numbers.at(nextNumber) : 0.0;
            ++nextNumber;
            value = roundHalfAway(value, 0);
            // Converting a double outside the range of long long is undefined, so such values,
            // infinities and NaN print as 0.
            if (!std::isfinite(value) || std::fabs(value) > 9.0e18)
                value = 0.0;
            if (precision >= 0)
                conversionText += "." + QByteArray::number(precision);
            conversionText += "lld";
            out += printInt(conversionText, static_cast<long long>(value));
            break;
        }
        case 's': {
            QByteArray text = nextText < texts.size() ? texts.at(nextText) : QByteArray();
            ++nextText;
            // Precision and width count bytes, not characters. "%-5s" with "ab" gives "ab" and
            // three spaces; without the "-" the spaces come first.
            if (precision >= 0 && precision < text.size())
                text.truncate(precision);
            const int pad = width - text.size();
            if (pad > 0) {
                if (flags.contains('-'))
                    text.append(QByteArray(pad, ' '));
                else
                    text.prepend(QByteArray(pad, ' '));
            }
            out += text;
            break;
        }
        default:
            // Not a conversion we render: keep the text as written.
            out.append('%');
            // Only the percent sign is consumed and no argument is used up. For "50%;" the loop
            // goes on at ";" and copies it as ordinary text.
            ++i;
            continue;
        }
        i = j + 1;
    }
    return out;
}
