#pragma once

#include "mathmldrawing.h"

class MathMLDocument;
class QFont;

// Lays out presentation MathML as maths is typeset: fractions with their bar
// on the maths axis between numerator and denominator, root signs whose bar
// covers the radicand, scripts raised and lowered from the baseline and
// made smaller, limits above and below large operators, brackets stretched
// to what they enclose, tables in columns. Elements without rules of their
// own are laid out as a row of their children.
//
// Sizes follow the font: its family for every glyph (Qt falls back to other
// installed fonts for characters it lacks), its pixel size (else its point
// size at the screen's resolution) for the formula's main size.
//
// A formula stands on its own on a page, so it is set in display style
// unless its <math> element says display="inline".
class MathMLTypesetter
{
public:
    static MathMLDrawing typeset(const MathMLDocument &document, const QFont &font);
};
