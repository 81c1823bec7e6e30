#pragma once

#include "mathmldocument.h"

#include <QString>

// Reads one formula's MathML into a MathMLDocument. Formulas come from pages
// of unknown origin, so the reader is bounded: it refuses text longer than
// MaxLength, elements nested deeper than MaxDepth and more than MaxElements
// elements, and any document type declaration (a formula needs no entity
// declarations, and none are expanded on its behalf). MathML's named
// entities (&alpha;, &InvisibleTimes; ...) are known by name; an unknown
// name stands for nothing, as it did for the formulas pages already hold.
class MathMLReader
{
public:
    static constexpr int MaxLength = 100000;
    static constexpr int MaxDepth = 64;
    static constexpr int MaxElements = 5000;

    // Why text was refused; line and column are 1-based, 0 when the fault
    // has no place (text too long).
    struct Error
    {
        QString message;
        int line = 0;
        int column = 0;
    };

    // Well-formed XML whose root is one <math> element, within the bounds.
    // On failure document is left empty and error, when given, says why.
    static bool read(const QString &text, MathMLDocument *document, Error *error = nullptr);

    // The character a MathML entity name stands for; null for unknown names.
    static QString entity(const QString &name);
};
