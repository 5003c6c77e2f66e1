// Reads a designer style sheet written for one widget and several states
// (one selector per line, braces on lines of their own, one declaration per
// line) into one StyleRule per state, with every pixel value scaled.
//
//     QWidget#tile
//     {
//         border-radius: 12px;
//     }
//     QWidget#tile:checked
//     {
//         border:3px solid #009EA1;
//     }
#pragma once

#include "widgets/StyleRule.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class StateStyleParser
{
public:
    enum class State { Normal, Hover, Disabled, Checked };

    // How lines kept whole (a value with a colon of its own, such as a
    // url(:/res/...)) keep their white space: the widget button keeps tabs,
    // the UI scaler's named restyle removes them.
    enum class Variant { KeepTabs, RemoveTabs };

    struct Rules
    {
        StyleRule normal;
        StyleRule hover;
        StyleRule disabled;
        StyleRule checked;
    };

    // The state a selector line names: ":checked", else ":hover", else
    // ":disable" (":disabled" matches), else the normal state.
    static State stateOfSelector(const QString &line);

    // The rule for one state of the object: type + "#" + name, with ":hover"
    // for the hover state only.
    static StyleRule ruleFor(State state, const QByteArray &typeName, const QByteArray &objectName);

    // One declaration line as a scaled declaration ("\tborder-radius: 12px;"
    // -> name "border-radius", format ":%.0fpx;", number 12), or kept whole
    // when its value holds a colon of its own. *ok is false for a line
    // without a colon.
    static StyleProperty declarationFromLine(const QString &line, float scale, Variant variant,
                                             bool *ok);

    // Reads the block that follows the selector at line `selectorIndex` into
    // target and returns the index of its closing "}". A block that never
    // closes leaves target without declarations and returns lines.size().
    static int parseRuleBody(const QStringList &lines, int selectorIndex, StyleRule &target,
                             float scale, Variant variant);

    // Finds every brace-free line that contains the object name, treats it as
    // the selector of the state it names and parses the block after it into
    // that state's rule (a later block of a state replaces an earlier one).
    // onSelector is told the state of each selector line met.
    static Rules scan(const QString &sheet, const QByteArray &typeName,
                      const QByteArray &objectName, float scale, Variant variant,
                      const std::function<void(State)> &onSelector = {});
};

// The rules of a sheet in the order normal, hover, disabled, checked, at the
// screen's scale, tabs removed from lines kept whole; rules whose selector
// never appeared are empty.
QList<StyleRule> parseNamedStateStyles(const QString &sheet, const QByteArray &typeName,
                                       const QByteArray &objectName);
