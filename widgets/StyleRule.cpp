#include "widgets/StyleRule.h"

StyleRule::StyleRule(const QByteArray &objectName, const QByteArray &typeName,
                     const QByteArray &subControl, const QByteArray &state)
    : m_objectName(objectName), m_typeName(typeName)
{
    if (!subControl.isEmpty())
        m_subControlPart = "::" + subControl;
    if (!state.isEmpty())
        m_statePart = ":" + state;
    m_selector = m_typeName;
    if (!m_objectName.isEmpty())
        m_selector += "#" + m_objectName;
    m_selector += m_subControlPart + m_statePart;
}

int StyleRule::setProperties(const QList<StyleProperty> &properties)
{
    m_properties = properties;
    return m_properties.size();
}

QByteArray StyleRule::toString() const
{
    if (m_properties.isEmpty())
        return QByteArray();
    return toStyleSheet(renderPropertyList(m_properties));
}

QByteArray StyleRule::toStyleSheet(const QByteArray &body) const
{
    // Put together directly rather than through printf, so that a "%" in an
    // object name or a body cannot be taken for a conversion.
    return m_selector + "{" + body + "}";
}

QByteArray StyleRule::formatProperty(const StyleProperty &property) const
{
    return toStyleSheet(property.toString());
}
