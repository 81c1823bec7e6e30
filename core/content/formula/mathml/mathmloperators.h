#pragma once

#include <QString>

// What an operator's text says about its spacing and shape: a small
// dictionary of the operators formulas use, after MathML's own.
namespace MathMLOperators {

enum Class : quint8 {
    Ordinary,      // no space of its own: letters, digits, '/', '!'
    Binary,        // + - x ...: a medium space each side between operands
    Relation,      // = < <= -> ...: a thick space each side
    Punctuation,   // , ; : a thin space after
    LargeOperator, // sum, product, integral: drawn larger in display style
    Fence,         // brackets and bars: no space, stretch to their row
    Invisible,     // function application, invisible times and comma
};

struct Operator
{
    Class kind = Ordinary;
    // Limits go to the sides of the operator, not above and below it, when
    // the formula is not in display style (sum, product, union; not
    // integrals).
    bool movableLimits = false;
    // A fence's opening side; its mirror closes.
    bool opening = false;
};

Operator lookup(const QString &text);

// Characters stretched across the width of what they lie over or under
// (bars, arrows, braces).
bool isHorizontalStretchy(const QString &text);

// Marks placed close over a letter, at the letter's size (hat, bar, dot).
bool isAccent(const QString &text);

// The character a typed operator stands for in print: '-' is a minus sign.
QString printed(const QString &text);

} // namespace MathMLOperators
