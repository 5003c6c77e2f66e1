/*
 * Turns a sheet into four style rules by matching text line by line rather than by a CSS grammar.
 * One pass picks out the lines that name the object, sorts them by state and resets that state's
 * rule; a second step then reads the block after the last such line of each state. Declarations
 * are stored with printf conversions in place of their pixel values, so the scaling itself happens
 * when a rule is rendered.
 */
#include "widgets/StateStyleParser.h"

#include "widgets/ScreenScale.h"

#include <QRegularExpression>

namespace {

// Compiled on first use and then shared by all calls. The capture holds the digits without their
// unit, ready for toFloat().
const QRegularExpression &pixelValue()
{
    static const QRegularExpression re(QStringLiteral("(\\d+)px"));
    return re;
}

QString withoutLineBreaksAndTabs(QString text)
{
    text.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return text;
}

} // namespace

StateStyleParser::State StateStyleParser::stateOfSelector(const QString &line)
{
    // The order of the tests decides when a line names several states:
    // "QWidget#tile:checked:hover" counts as Checked.
    if (line.contains(QLatin1String(":checked")))
        return State::Checked;
    if (line.contains(QLatin1String(":hover")))
        return State::Hover;
    if (line.contains(QLatin1String(":disable")))
        return State::Disabled;
    return State::Normal;
}

StyleRule StateStyleParser::ruleFor(State state, const QByteArray &typeName,
                                    const QByteArray &objectName)
{
    return StyleRule(objectName, typeName, QByteArray(),
                     state == State::Hover ? QByteArray("hover") : QByteArray());
}

StyleProperty StateStyleParser::declarationFromLine(const QString &rawLine, float scale,
                                                    Variant variant, bool *ok)
{
    const QString line = variant == Variant::RemoveTabs ? QString(rawLine).remove(QLatin1Char('\t'))
                                                        : rawLine;
    // A plain declaration gives two parts; "image: url(:/res/a.png);" gives three and takes the
    // kept-whole branch.
    const QStringList parts = line.split(QLatin1Char(':'));
    if (parts.size() < 2) {
        *ok = false;
        return StyleProperty();
    }
    *ok = true;
    if (parts.size() >= 3) {
        // A value with a colon of its own (a resource path "url(:/res/a.png)",
        // a "background" shorthand) is kept as written: cutting it at its
        // second colon would lose the rest of the value.
        QString whole = line;
        whole.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        // The whole line becomes the name, with an empty format, so toString() returns it
        // unchanged: its pixel values are not scaled and a "%" in it is never read as a
        // conversion.
        return StyleProperty(whole.toUtf8(), QByteArray(), QByteArray(), 0.0f,
                             StyleProperty::kTextOnly);
    }

    const QString name = withoutLineBreaksAndTabs(parts.at(0));
    QString value = parts.at(1).trimmed();

    // Every pixel value becomes a conversion that prints it scaled; the first
    // is the declaration's number, the others its extra numbers.
    QVector<float> numbers;
    // The numbers must be collected before the replacement below overwrites their digits.
    // "padding: 2px 4px;" becomes the format ":%.0fpx %.0fpx;" with number 2 and extra number 4,
    // which prints ":3px 6px;" at scale 1.5.
    QRegularExpressionMatchIterator it = pixelValue().globalMatch(value);
    while (it.hasNext())
        numbers.append(it.next().captured(1).toFloat());
    value.replace(pixelValue(), QStringLiteral("%.0fpx"));
    // The colon lost in the split is put at the head of the format, because the name is stored
    // without one here.
    const QString format = withoutLineBreaksAndTabs(QStringLiteral(":") + value);

    const QRegularExpressionMatch first = pixelValue().match(line);
    // A value without pixels, such as "color: red;", gets number 0, which is not printed because
    // its format has no conversion.
    const float number = first.hasMatch() ? first.captured(1).toFloat() : 0.0f;
    StyleProperty property(name.toUtf8(), format.toUtf8(), QByteArray(), number, scale);
    if (numbers.size() > 1)
        property.setExtraNumbers(numbers.mid(1));
    return property;
}

int StateStyleParser::parseRuleBody(const QStringList &lines, int selectorIndex, StyleRule &target,
                                    float scale, Variant variant)
{
    QList<StyleProperty> declarations;
    for (int i = selectorIndex + 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.isEmpty() || line.contains(QLatin1Char('{')))
            continue;
        // The declarations reach the target only at the closing brace, so the block is taken over
        // as a whole or not at all.
        if (line.contains(QLatin1Char('}'))) {
            target.setProperties(declarations);
            return i;
        }
        bool ok = false;
        const StyleProperty declaration = declarationFromLine(line, scale, variant, &ok);
        if (ok)
            declarations.append(declaration);
    }
    return lines.size();
}

StateStyleParser::Rules StateStyleParser::scan(const QString &sheet, const QByteArray &typeName,
                                               const QByteArray &objectName, float scale,
                                               Variant variant,
                                               const std::function<void(State)> &onSelector)
{
    Rules rules;
    const QStringList lines = sheet.split(QLatin1Char('\n'));
    const QString name = QString::fromUtf8(objectName);
    // A later selector of a state replaces the rule an earlier one built, so
    // only the last selector line of each state has its block read: reading
    // the block after every selector line costs the square of the sheet's
    // length when many lines name the object.
    struct LastSelector
    {
        StyleRule *target = nullptr;
        int index = -1;
    };
    // Indexed by the numeric value of State, so a new state needs a larger array as well as its
    // own case below.
    LastSelector last[4];
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // A selector that shares its line with a brace is passed over, as is a block written on a
        // single line.
        if (line.contains(QLatin1Char('{')) || line.contains(QLatin1Char('}')))
            continue;
        if (!line.contains(name))
            continue;
        // The rule is reset at each selector line, so nothing from an earlier block of the same
        // state is left. The target pointers refer to the local rules object and are used up
        // before it is returned.
        const State state = stateOfSelector(line);
        StyleRule *target = nullptr;
        switch (state) {
        case State::Checked: target = &rules.checked; break;
        case State::Hover: target = &rules.hover; break;
        case State::Disabled: target = &rules.disabled; break;
        case State::Normal: target = &rules.normal; break;
        }
        *target = ruleFor(state, typeName, objectName);
        // Called during the first pass, before any block is read, and also for selectors that a
        // later line replaces.
        if (onSelector)
            onSelector(state);
        last[int(state)] = {target, i};
    }
    // Each entry fills a rule of its own, so the order here has no effect. A state that was not
    // met has a null target and keeps its default rule, which renders as empty text.
    for (const LastSelector &selector : last) {
        if (selector.target)
            parseRuleBody(lines, selector.index, *selector.target, scale, variant);
    }
    return rules;
}

QList<StyleRule> parseNamedStateStyles(const QString &sheet, const QByteArray &typeName,
                                       const QByteArray &objectName)
{
    // The scale is read once here and copied into the parsed declarations, so rules already built
    // do not follow a later change of the screen factor.
    const StateStyleParser::Rules rules =
        StateStyleParser::scan(sheet, typeName, objectName, screenScaleFactor(),
                               StateStyleParser::Variant::RemoveTabs);
    return {rules.normal, rules.hover, rules.disabled, rules.checked};
}
