#pragma once

#include <QFont>
#include <QImage>
#include <QString>

class QwtTextEngine;

// Checks MathML text and renders it. The text engine cannot report
// malformed input and draws glyphs only, so text is parsed as XML first and
// only well-formed formulas reach the engine; the picture is pre-filled with
// opaque white.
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

    // True for text that is empty or only white space: the empty formula,
    // never given to the engine.
    static bool isBlank(const QString &text);

    // Well-formed XML with a `math` root element and no document type
    // declaration (a formula needs no entity declarations, and none are
    // expanded on its behalf). Blank text is not valid.
    static Check check(const QString &text);

    // The formula on opaque white (0xFFFFFFFF), ARGB32, with Margin on every
    // side. A null picture for blank or invalid text, for a formula that
    // draws nothing (an empty <mi/>) and for one larger than MaxPixels;
    // result, when given, tells whether the text was valid and why not.
    static QImage render(const QString &text, const QFont &font, Check *result = nullptr);

    // The engine formulas go to: QwtMathML's unless another was put in its
    // place (a test's recording engine); null puts QwtMathML's back. Not
    // owned. Returns the engine it replaced, null for QwtMathML's.
    static const QwtTextEngine *setTextEngine(const QwtTextEngine *engine);
};
