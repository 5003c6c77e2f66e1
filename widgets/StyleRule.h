// One style-sheet rule: a selector built from type, object name, sub-control
// and state, around a body of declarations.
#pragma once

#include "widgets/StyleProperty.h"

#include <QByteArray>
#include <QList>

class StyleRule
{
public:
    StyleRule() = default;
    // Selector: type, then "#name" when a name is given, then "::subControl",
    // then ":state"; e.g. ("btn", "QWidget", "", "hover") -> "QWidget#btn:hover".
    StyleRule(const QByteArray &objectName, const QByteArray &typeName,
              const QByteArray &subControl, const QByteArray &state);

    // The selector followed by "{%s}", as a printf format (for inspection).
    QByteArray selectorFormat() const { return m_selector + "{%s}"; }
    QByteArray selector() const { return m_selector; }
    QByteArray objectName() const { return m_objectName; }
    QByteArray typeName() const { return m_typeName; }

    // Replaces the declarations; returns their number.
    int setProperties(const QList<StyleProperty> &properties);
    QList<StyleProperty> properties() const { return m_properties; }
    bool isEmpty() const { return m_properties.isEmpty(); }

    // The rule with its own declarations; empty text when it has none.
    QByteArray toString() const;
    // The rule around a ready declaration text (its own declarations unused).
    QByteArray toStyleSheet(const QByteArray &body) const;
    // The rule around one declaration.
    QByteArray formatProperty(const StyleProperty &property) const;

private:
    QByteArray m_selector;
    QByteArray m_objectName;
    QByteArray m_subControlPart;
    QByteArray m_statePart;
    QByteArray m_typeName;
    QList<StyleProperty> m_properties;
};
