#pragma once

#include "mathmldrawing.h"

#include <QFont>
#include <QImage>
#include <QString>

// Checks MathML text and renders it: the one way formulas become pictures,
// for the editor's preview and picture and for formula items on pages.
// Text is read by MathMLReader (bounded: it may come from any page) and laid
// out by MathMLTypesetter; the picture is pre-filled with opaque white.
class MathMLRenderer
{
public:
    // Blank space around the formula, pixels, so anti-aliased edges are
    // not cut.
    static constexpr int Margin = 4;
    // Largest picture a formula may take (pixels): a formula this large is
    // refused rather than rendered.
    static constexpr qint64 MaxPixels = 4096LL * 4096;
    // Longest side a formula picture may have: the raster painter's limit.
    static constexpr int MaxSide = 32767;

    // What check() found. line and column are 1-based; 0 when the error has
    // no place (empty text, a formula too large to render).
    struct Check
    {
        bool valid = false;
        QString message;
        int line = 0;
        int column = 0;
    };

    // True for text that is empty or only white space: the empty formula.
    static bool isBlank(const QString &text);

    // Well-formed XML with one `math` root element, within the reader's
    // bounds, and no document type declaration. Blank text is not valid.
    static Check check(const QString &text);

    // The formula typeset in font; an empty drawing for blank or invalid
    // text. result, when given, tells whether the text was valid and why
    // not.
    static MathMLDrawing layout(const QString &text, const QFont &font, Check *result = nullptr);

    // The formula on opaque white (0xFFFFFFFF), ARGB32, with Margin on every
    // side. A null picture for blank or invalid text, for a formula that
    // draws nothing (an empty <mi/>) and for one larger than MaxPixels;
    // result, when given, tells whether the text was valid and why not.
    static QImage render(const QString &text, const QFont &font, Check *result = nullptr);

    // The font formulas are set in, in the editor and on pages: a serif
    // family with the maths operators (DejaVu Serif where it is installed,
    // else the application font's family) at the application font's size.
    static QFont formulaFont();
};
