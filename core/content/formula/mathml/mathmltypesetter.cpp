// Over 800 lines: one layout routine per MathML element on one private Setter that shares the font metrics and style between them.
#include "mathml/mathmltypesetter.h"

#include "mathml/mathmldocument.h"
#include "mathml/mathmloperators.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Doc = MathMLDocument;
using Item = MathMLDrawing::Item;
namespace Ops = MathMLOperators;

// Scripts are this much smaller than their base, level by level, down to a
// smallest size that stays legible.
constexpr qreal ScriptScale = 0.71;
// Length of the size table in Setter. Code that deepens the script level stops at Levels - 1, and
// em() clamps once more before indexing.
constexpr int Levels = 8;
// Large operators in display style, against the text around them.
constexpr qreal DisplayOperatorScale = 1.5;
// For large operators whose limits do not move beside them in running text, such as integrals;
// operatorBox() picks between the two scales by the operator's movableLimits flag.
constexpr qreal DisplayIntegralScale = 1.8;

// MathML's named spaces, in em.
constexpr qreal Thin = 3.0 / 18;
constexpr qreal Medium = 4.0 / 18;
constexpr qreal Thick = 5.0 / 18;

// VariantAuto means that nothing has been chosen yet: token() then asks the surrounding style and
// last the default for the kind of element.
enum Variant { VariantAuto = -1, VariantNormal = 0, VariantItalic = 1, VariantBold = 2, VariantBoldItalic = 3 };

// What an element inherits from those around it. Layout routines take it by const reference and
// change a copy for their children, so a change cannot leak to siblings.
struct Style
{
    // Index into Setter's table of sizes: 0 is the full size and higher levels are smaller. Level
    // 0 is also where row() puts space around operators.
    int level = 0;
    bool display = true;
    int variant = VariantAuto;
};

// A laid-out part: its advance width, how far its ink reaches above and
// below the baseline (either may be negative: an accent floats above the
// baseline), and the drawing's items [first, last) that make it, placed
// with the part's baseline origin at (0, 0) until it is moved.
struct Box
{
    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;
    // How far the ink leans out past the advance (slanted letters), so a
    // superscript clears it.
    qreal italic = 0;
    // Indices rather than pointers, because the item list grows while the parts are being laid
    // out. A part's range encloses the ranges of the parts laid out inside it.
    int first = 0;
    int last = 0;
};

// One member of a row: an element, or an operator the row itself adds
// (the fences and separators of <mfenced>).
struct Entry
{
    // Set to -1 when text holds an operator the row adds. A null text is what tells row() to use
    // node instead.
    int node = -1;
    QString text;
};

// Where text's glyphs put ink, relative to the left end of its baseline,
// glyph by glyph as Qt shapes it (fallback fonts included). The metrics'
// own tight rectangle reaches down to the baseline for every glyph, which
// would sink accents and raise bars.
QRectF inkOf(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return QRectF();
    // Glyph positions count from the top of the line, so taking the line's ascent off makes the
    // baseline y = 0, with ink above it negative.
    const QPointF origin(0, line.ascent());
    QRectF ink;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QVector<quint32> glyphs = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        for (int i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF glyph = raw.boundingRect(glyphs.at(i));
            // Blank glyphs such as a space have no valid rectangle and are left out, so text of
            // spaces alone gives a null result.
            if (glyph.isValid())
                ink = ink.united(glyph.translated(positions.at(i) - origin));
        }
    }
    return ink;
}

bool isTrue(const QString &value)
{
    return value.trimmed() == QLatin1String("true");
}

bool isFalse(const QString &value)
{
    return value.trimmed() == QLatin1String("false");
}

int variantOf(const QString &value)
{
    const QString v = value.trimmed();
    if (v == QLatin1String("italic"))
        return VariantItalic;
    if (v == QLatin1String("bold"))
        return VariantBold;
    if (v == QLatin1String("bold-italic"))
        return VariantBoldItalic;
    if (v.isEmpty())
        return VariantAuto;
    // Values with no style here, "normal" among them, mean upright, while an empty value above
    // means that no choice was made.
    return VariantNormal;
}

// A single Latin or Greek letter is set in italics, as an identifier.
bool isItalicByDefault(const QString &text)
{
    if (text.size() != 1 || !text.at(0).isLetter())
        return false;
    const ushort c = text.at(0).unicode();
    // Accepts letters below U+0250 and from U+0370 to U+03FF. So "x" becomes italic, while "sin"
    // is already refused for its length and a Cyrillic letter for its code.
    return c < 0x0250 || (c >= 0x0370 && c < 0x0400);
}

// Walks the document from a node down and appends items to the drawing as it goes. A routine calls
// begin(), lays out its parts, moves them into place with move(), sets the measures and calls
// finish(). Vertical values in a Box are positive away from the baseline, whereas item coordinates
// grow downwards, so a part is raised by moving it by a negative dy.
class Setter
{
public:
    Setter(const Doc &doc, const QFont &font, MathMLDrawing &out);

    Box layout(int node, const Style &style);

private:
    // Sizes and fonts.
    qreal em(const Style &style) const { return m_sizes[std::clamp(style.level, 0, Levels - 1)]; }
    int fontFor(int pixelSize, int variant);
    // The reference points into m_fonts, which may reallocate when fontFor() adds a font, so it
    // must be used before the next call that can add one.
    const QFontMetricsF &metricsFor(const Style &style);
    qreal xHeight(const Style &style) { return metricsFor(style).xHeight(); }
    // Height above the baseline of the line on which fraction bars, large operators, tables and
    // drawn fences are centred.
    qreal axis(const Style &style) { return xHeight(style) / 2; }
    // Thickness of bars and strokes in whole pixels, at least one: an em of 16 gives 0.96, so 1,
    // and an em of 40 gives 2.4, so 2.
    qreal rule(const Style &style) const { return std::max<qreal>(1, std::round(em(style) * 0.06)); }
    qreal length(const QString &value, const Style &style, qreal fallback);

    // Items.
    Box begin() const;
    Box &finish(Box &box) const;
    void move(const Box &box, qreal dx, qreal dy);
    void addItem(Item item);
    Box glyphs(const QString &text, int font);

    // Elements.
    Box row(const QVector<Entry> &entries, const Style &style);
    Box children(int node, const Style &style);
    Box token(int node, const Style &style);
    Box operatorBox(const QString &text, int node, const Style &style);
    Box space(int node, const Style &style);
    Box fraction(int node, const Style &style);
    Box radical(int node, const Style &style, bool withIndex);
    Box scripts(int base, int sub, int sup, const Style &style);
    Box limits(int base, int under, int over, int node, const Style &style);
    Box fenced(int node, const Style &style);
    Box table(int node, const Style &style);

    // Stretched shapes.
    Box fence(const QString &text, qreal ascent, qreal descent, const Style &style);
    Box horizontal(const QString &text, qreal width, const Style &style);
    Box overOrUnder(int node, qreal baseWidth, const Style &style);

    // The operator text an element stands for in a row: an <mo>, or an
    // operator carrying scripts or limits; null for anything else.
    QString embellishedOperator(int node) const;
    bool hasMovableLimits(int node) const;

    // The document and the drawing are held by reference and must outlive the Setter; typeset()
    // keeps all three in one scope.
    const Doc &m_doc;
    MathMLDrawing &m_out;
    QFont m_font;
    qreal m_sizes[Levels];
    struct FontEntry
    {
        int pixelSize;
        int variant;
        QFontMetricsF metrics;
    };
    // Runs parallel to m_out.fonts(): one index names the same font in both lists, and it is the
    // index stored in a glyph item. That holds because the drawing starts without fonts and
    // fontFor() appends to both.
    QVector<FontEntry> m_fonts;
};

Setter::Setter(const Doc &doc, const QFont &font, MathMLDrawing &out)
    : m_doc(doc)
    , m_out(out)
    , m_font(font)
{
    // pixelSize() is -1 for a font whose size was set in points; QFontInfo then gives the size in
    // pixels.
    int base = font.pixelSize();
    if (base <= 0)
        base = QFontInfo(font).pixelSize();
    base = std::clamp(base, 4, 1000);
    // The outer minimum keeps scripts from being larger than a tiny base: a base of 4 gives 4
    // here, not 6.
    const qreal smallest = std::min<qreal>(base, std::max(6.0, std::round(base * 0.4)));
    qreal size = base;
    // The unrounded size is carried on, so rounding errors do not add up. A base of 16 gives 16,
    // 11 and 8, then 6 for the remaining levels, where the smallest size takes over from level 4.
    for (int i = 0; i < Levels; ++i) {
        m_sizes[i] = std::max(smallest, std::round(size));
        size *= ScriptScale;
    }
}

// Returns the index of the font with this size and variant, adding it on first use. A formula
// needs few fonts, so a plain search will do.
int Setter::fontFor(int pixelSize, int variant)
{
    for (int i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts.at(i).pixelSize == pixelSize && m_fonts.at(i).variant == variant)
            return i;
    }
    // Starts from the caller's font, so family and style hint carry over; italic and bold are set
    // outright, whatever the caller's font had.
    QFont font = m_font;
    font.setPixelSize(pixelSize);
    font.setItalic(variant == VariantItalic || variant == VariantBoldItalic);
    font.setBold(variant == VariantBold || variant == VariantBoldItalic);
    m_fonts.append({pixelSize, variant, QFontMetricsF(font)});
    m_out.fonts().append(font);
    return int(m_fonts.size()) - 1;
}

const QFontMetricsF &Setter::metricsFor(const Style &style)
{
    // em() gives a whole number of pixels, so the conversion to int loses nothing. Metrics are
    // taken from the upright font whatever the style's variant, which keeps the axis and x-height
    // the same within one level.
    return m_fonts.at(fontFor(int(em(style)), VariantNormal)).metrics;
}

// A MathML length in pixels: a number with a unit (em, ex, px, pt, in, cm,
// mm, %) or a named space. Anything unreadable gives fallback; the result
// stays within a hundred em either way.
qreal Setter::length(const QString &value, const Style &style, qreal fallback)
{
    const QString v = value.trimmed();
    const qreal e = em(style);
    static const struct
    {
        const char *name;
        qreal ems;
    } Named[] = {
        {"veryverythinmathspace", 1.0 / 18},  {"verythinmathspace", 2.0 / 18}, {"thinmathspace", 3.0 / 18},
        {"mediummathspace", 4.0 / 18},        {"thickmathspace", 5.0 / 18},    {"verythickmathspace", 6.0 / 18},
        {"veryverythickmathspace", 7.0 / 18},
    };
    qreal result = fallback;
    bool negative = v.startsWith(QLatin1String("negative"));
    // Cuts the eight letters of "negative", so "negativethinmathspace" is looked up as
    // "thinmathspace" and gives -3 at an em of 18.
    const QString name = negative ? v.mid(8) : v;
    bool named = false;
    for (const auto &entry : Named) {
        if (name == QLatin1String(entry.name)) {
            result = (negative ? -1 : 1) * entry.ems * e;
            named = true;
        }
    }
    if (!named) {
        int split = int(v.size());
        // Steps back over trailing letters and per cent signs to part the number from its unit:
        // "0.5em" splits into "0.5" and "em". Text without a unit, such as "12", counts as pixels.
        while (split > 0 && (v.at(split - 1).isLetter() || v.at(split - 1) == QLatin1Char('%')))
            --split;
        bool ok = false;
        const qreal number = v.left(split).trimmed().toDouble(&ok);
        const QString unit = v.mid(split);
        // An unknown unit changes nothing and leaves the fallback in place. A percentage is taken
        // of the fallback itself, so "150%" with a fallback of 2 gives 3.
        if (ok && std::isfinite(number)) {
            if (unit == QLatin1String("em"))
                result = number * e;
            else if (unit == QLatin1String("ex"))
                result = number * xHeight(style);
            else if (unit == QLatin1String("px") || unit.isEmpty())
                result = number;
            else if (unit == QLatin1String("pt"))
                result = number * 96 / 72;
            else if (unit == QLatin1String("in"))
                result = number * 96;
            else if (unit == QLatin1String("cm"))
                result = number * 96 / 2.54;
            else if (unit == QLatin1String("mm"))
                result = number * 96 / 25.4;
            else if (unit == QLatin1String("%"))
                result = number / 100 * fallback;
        }
    }
    // A finite number can still overflow when it is multiplied by its unit, so the result is
    // tested again before it is clamped.
    if (!std::isfinite(result))
        return fallback;
    return std::clamp(result, -100 * e, 100 * e);
}

Box Setter::begin() const
{
    Box box;
    // An empty range at the present end of the items. What is appended between here and finish()
    // falls into the part, its nested parts included.
    box.first = box.last = int(m_out.items().size());
    return box;
}

Box &Setter::finish(Box &box) const
{
    box.last = int(m_out.items().size());
    return box;
}

// Shifts add up in each item's offset, so a part can be placed in its parent and then carried
// along when the parent moves. The box's own measures stay as they were; a caller that moves a
// part vertically has to adjust them itself.
void Setter::move(const Box &box, qreal dx, qreal dy)
{
    QVector<Item> &items = m_out.items();
    for (int i = box.first; i < box.last; ++i)
        items[i].at += QPointF(dx, dy);
}

void Setter::addItem(Item item)
{
    m_out.items().append(std::move(item));
}

// Appends one run of text and measures it: the width is the font's advance, the ascent and descent
// come from the real ink. A glyph floating between 10 and 14 above the baseline gets an ascent of
// 14 and a descent of -10.
Box Setter::glyphs(const QString &text, int font)
{
    Box box = begin();
    if (text.isEmpty())
        return box;
    const QRectF ink = inkOf(text, m_out.fonts().at(font));
    // Text without ink, such as a space, keeps its advance and still becomes an item, with zero
    // ascent and descent.
    box.width = m_fonts.at(font).metrics.horizontalAdvance(text);
    if (ink.isValid()) {
        box.ascent = -ink.top();
        box.descent = ink.bottom();
        box.italic = std::max<qreal>(0, ink.right() - box.width);
    }
    Item item;
    item.kind = Item::Glyphs;
    item.font = font;
    item.text = text;
    item.bounds = ink;
    addItem(std::move(item));
    return finish(box);
}

// Chooses the routine for a node by its kind. A negative node, or a kind without a case, gives an
// empty box. The routines come back here for their children, so the call depth follows the nesting
// of the elements.
Box Setter::layout(int node, const Style &style)
{
    if (node < 0)
        return begin();
    const Doc::Node &n = m_doc.node(node);
    switch (n.kind) {
    case Doc::Math:
    case Doc::Row:
    case Doc::TableRow:
    case Doc::TableCell:
        return children(node, style);
    case Doc::Style: {
        Style inner = style;
        const QString display = m_doc.attribute(node, Doc::DisplayStyle);
        if (isTrue(display))
            inner.display = true;
        else if (isFalse(display))
            inner.display = false;
        // A sign makes the level relative to the surrounding one: within level 1, "+1" gives 2 and
        // "-1" gives 0, while a bare "2" means level 2 wherever it stands. Text that is no integer
        // leaves the level alone.
        const QString level = m_doc.attribute(node, Doc::ScriptLevel).trimmed();
        bool ok = false;
        const int number = level.toInt(&ok);
        if (ok) {
            const bool relative = level.startsWith(QLatin1Char('+')) || level.startsWith(QLatin1Char('-'));
            inner.level = std::clamp(relative ? style.level + number : number, 0, Levels - 1);
        }
        // Null leaves the inherited variant, whereas an empty value becomes VariantAuto and so
        // cancels it for the children.
        const QString variant = m_doc.attribute(node, Doc::MathVariant);
        if (!variant.isNull())
            inner.variant = variantOf(variant);
        return children(node, inner);
    }
    case Doc::Identifier:
    case Doc::Number:
    case Doc::Text:
    case Doc::Operator:
        return token(node, style);
    case Doc::Space:
        return space(node, style);
    case Doc::Fraction:
        return fraction(node, style);
    case Doc::SquareRoot:
        return radical(node, style, false);
    case Doc::Root:
        return radical(node, style, true);
    // A script the element does not have is passed as -1, which scripts() and limits() take as
    // absent.
    case Doc::Superscript:
        return scripts(m_doc.child(node, 0), -1, m_doc.child(node, 1), style);
    case Doc::Subscript:
        return scripts(m_doc.child(node, 0), m_doc.child(node, 1), -1, style);
    case Doc::SubSuperscript:
        return scripts(m_doc.child(node, 0), m_doc.child(node, 1), m_doc.child(node, 2), style);
    case Doc::Over:
        return limits(m_doc.child(node, 0), -1, m_doc.child(node, 1), node, style);
    case Doc::Under:
        return limits(m_doc.child(node, 0), m_doc.child(node, 1), -1, node, style);
    case Doc::UnderOver:
        return limits(m_doc.child(node, 0), m_doc.child(node, 1), m_doc.child(node, 2), node, style);
    case Doc::Fenced:
        return fenced(node, style);
    case Doc::Table:
        return table(node, style);
    case Doc::Semantics:
        // The first child is the formula; the rest annotate it.
        return layout(m_doc.child(node, 0), style);
    }
    return begin();
}

Box Setter::children(int node, const Style &style)
{
    const Doc::Node &n = m_doc.node(node);
    // A single child that is no operator has no neighbours to be spaced or stretched against, so
    // its box is used as it is. A lone operator still goes through row(), which adds the space of
    // its class.
    if (n.childCount == 1 && m_doc.node(n.firstChild).kind != Doc::Operator)
        return layout(n.firstChild, style);
    QVector<Entry> entries;
    entries.reserve(n.childCount);
    for (int c = n.firstChild; c >= 0; c = m_doc.node(c).nextSibling)
        entries.append({c, QString()});
    return row(entries, style);
}

// Follows first children through scripts, limits and rows of one child until it meets an operator,
// so that a sum with limits is spaced as the sum itself. It looks at no more than eight nodes and
// returns null for anything deeper.
QString Setter::embellishedOperator(int node) const
{
    for (int depth = 0; node >= 0 && depth < 8; ++depth) {
        const Doc::Node &n = m_doc.node(node);
        switch (n.kind) {
        case Doc::Operator:
            return Ops::printed(n.text);
        case Doc::Superscript:
        case Doc::Subscript:
        case Doc::SubSuperscript:
        case Doc::Over:
        case Doc::Under:
        case Doc::UnderOver:
            node = n.firstChild;
            break;
        case Doc::Row:
            if (n.childCount != 1)
                return QString();
            node = n.firstChild;
            break;
        default:
            return QString();
        }
    }
    return QString();
}

// Looks at the base itself and not through rows or scripts. An attribute on the element decides if
// there is one; otherwise the operator table does.
bool Setter::hasMovableLimits(int node) const
{
    if (node < 0 || m_doc.node(node).kind != Doc::Operator)
        return false;
    const QString attribute = m_doc.attribute(node, Doc::MovableLimits);
    if (!attribute.isNull())
        return isTrue(attribute);
    return Ops::lookup(Ops::printed(m_doc.node(node).text)).movableLimits;
}

// Works in three passes: lay out everything but the stretchy fences and measure it, build the
// fences to that height, then place all parts from left to right. Fence items therefore come after
// the content's items in the drawing, although they stand beside it.
Box Setter::row(const QVector<Entry> &entries, const Style &style)
{
    const int n = int(entries.size());
    Box box = begin();
    QVector<Box> boxes(n);
    QVector<qreal> before(n, 0);
    QVector<qreal> after(n, 0);
    QVector<int> stretched;
    const qreal e = em(style);
    // Minus infinity stands for "nothing measured yet". Starting from 0 instead would hide a
    // negative descent, which content floating wholly above the baseline has.
    qreal ascent = -std::numeric_limits<qreal>::infinity();
    qreal descent = ascent;
    // The class of what came before, to tell a sign (-x) from an operation.
    Ops::Class previous = Ops::Relation;
    bool first = true;
    for (int i = 0; i < n; ++i) {
        const Entry &entry = entries.at(i);
        QString op;
        bool mayStretch = false;
        // Operators added by the row have no attributes and may stretch. An operator found through
        // embellishedOperator() lends its spacing but is not stretched, since its scripts were
        // placed around the glyph.
        if (!entry.text.isNull()) {
            op = entry.text;
            mayStretch = true;
        } else if (m_doc.node(entry.node).kind == Doc::Operator) {
            op = Ops::printed(m_doc.node(entry.node).text);
            mayStretch = !isFalse(m_doc.attribute(entry.node, Doc::Stretchy));
        } else {
            op = embellishedOperator(entry.node);
        }
        Ops::Class kind = Ops::Ordinary;
        if (!op.isNull()) {
            const Ops::Operator info = Ops::lookup(op);
            kind = info.kind;
            // A binary operator with nothing to its left to act on is a sign and gets no space. At
            // an em of 18, a binary between two letters has 4 pixels on both sides; straight after
            // a relation, or at the start of the row, it has none.
            if (kind == Ops::Binary
                && (first || previous == Ops::Binary || previous == Ops::Relation || previous == Ops::Punctuation
                    || previous == Ops::LargeOperator))
                kind = Ops::Ordinary;
            // In scripts and other reduced sizes operators are set tight, without this space.
            if (style.level == 0) {
                switch (kind) {
                case Ops::Binary:
                    before[i] = after[i] = Medium * e;
                    break;
                case Ops::Relation:
                    before[i] = after[i] = Thick * e;
                    break;
                case Ops::Punctuation:
                case Ops::LargeOperator:
                    after[i] = Thin * e;
                    break;
                default:
                    break;
                }
            }
            // A stretchy fence waits until the content is measured. For what follows, an opening
            // fence counts as a relation, so the minus in (-x) is a sign, and a closing one as an
            // ordinary part, so a minus after it is an operation.
            if (info.kind == Ops::Fence && mayStretch) {
                stretched.append(i);
                previous = info.opening ? Ops::Relation : Ops::Ordinary;
                first = false;
                continue;
            }
        }
        // Invisible operators leave no trace here: what follows is judged by the last visible
        // part.
        if (kind != Ops::Invisible) {
            previous = kind;
            first = false;
        }
        boxes[i] = entry.text.isNull() ? layout(entry.node, style) : operatorBox(entry.text, -1, style);
        ascent = std::max(ascent, boxes.at(i).ascent);
        descent = std::max(descent, boxes.at(i).descent);
    }
    // False when the row holds stretchy fences alone or nothing at all. There is then no height to
    // match, and the fences keep their normal glyphs.
    const bool content = std::isfinite(ascent);
    for (int i : stretched) {
        const QString text = entries.at(i).text.isNull() ? Ops::printed(m_doc.node(entries.at(i).node).text)
                                                         : entries.at(i).text;
        boxes[i] = content ? fence(text, ascent, descent, style) : operatorBox(text, entries.at(i).node, style);
    }
    qreal x = 0;
    box.ascent = content ? ascent : 0;
    box.descent = content ? descent : 0;
    // Parts were laid out at x = 0 and are now shifted to the running position. Fences were not in
    // the content's measure, so their reach, often greater than the content's, is added here.
    for (int i = 0; i < n; ++i) {
        x += before.at(i);
        move(boxes.at(i), x, 0);
        x += boxes.at(i).width + after.at(i);
        if (boxes.at(i).first != boxes.at(i).last || boxes.at(i).width != 0) {
            box.ascent = std::max(box.ascent, boxes.at(i).ascent);
            box.descent = std::max(box.descent, boxes.at(i).descent);
        }
    }
    box.width = x;
    // Passing on the last part's lean lets a superscript on the whole row clear a slanted final
    // letter.
    box.italic = n > 0 ? boxes.last().italic : 0;
    return finish(box);
}

Box Setter::token(int node, const Style &style)
{
    const Doc::Node &n = m_doc.node(node);
    if (n.kind == Doc::Operator)
        return operatorBox(Ops::printed(n.text), node, style);
    // The element's own variant wins, then that of the surrounding style, then the default, which
    // is italic for a one-letter identifier and upright for numbers, text and longer names.
    int variant = variantOf(m_doc.attribute(node, Doc::MathVariant));
    if (variant == VariantAuto)
        variant = style.variant;
    if (variant == VariantAuto)
        variant = n.kind == Doc::Identifier && isItalicByDefault(n.text) ? VariantItalic : VariantNormal;
    return glyphs(n.text, fontFor(int(em(style)), variant));
}

// Sets an operator as a glyph. node is -1 for operators without an element, which then have no
// attributes to read; text is expected in its printed form, as the operator table is searched with
// it.
Box Setter::operatorBox(const QString &text, int node, const Style &style)
{
    const Ops::Operator info = Ops::lookup(text);
    if (info.kind == Ops::Invisible)
        return begin();
    int variant = node >= 0 ? variantOf(m_doc.attribute(node, Doc::MathVariant)) : VariantAuto;
    // Of the surrounding variants only plain bold reaches operators; within an italic style they
    // stay upright.
    if (variant == VariantAuto)
        variant = style.variant == VariantBold ? VariantBold : VariantNormal;
    bool large = info.kind == Ops::LargeOperator;
    if (node >= 0) {
        const QString attribute = m_doc.attribute(node, Doc::LargeOp);
        if (!attribute.isNull())
            large = isTrue(attribute);
    }
    // At an em of 16 in display style, an operator with movable limits is set at 24 pixels and
    // other large ones at 29. Outside display style a large operator keeps the text size and is
    // merely centred.
    qreal size = em(style);
    if (large && style.display)
        size = std::round(size * (info.movableLimits ? DisplayOperatorScale : DisplayIntegralScale));
    Box box = glyphs(text, fontFor(int(size), variant));
    // Ascent 20, descent 4 and axis 4 give dy = -4 + 8 = 4: the glyph moves down, its ascent
    // becomes 16 and its descent 8, and its middle lies (16 - 8) / 2 = 4 above the baseline. The
    // measures change with the move because move() leaves them alone.
    if (large) {
        // Centred on the maths axis, whatever its size.
        const qreal dy = -axis(style) + (box.ascent - box.descent) / 2;
        move(box, 0, dy);
        box.ascent -= dy;
        box.descent += dy;
    }
    return box;
}

// An advance without items. A negative width is allowed and draws the next part back over the
// previous one.
Box Setter::space(int node, const Style &style)
{
    Box box = begin();
    box.width = length(m_doc.attribute(node, Doc::Width), style, 0);
    return box;
}

Box Setter::fraction(int node, const Style &style)
{
    Box box = begin();
    // In display style the parts keep their size but lose display style; elsewhere they go one
    // level down. A fraction nested in a display fraction therefore has parts at level 1, and one
    // nested in that at level 2.
    Style inner = style;
    inner.display = false;
    if (!style.display)
        inner.level = std::min(style.level + 1, Levels - 1);
    Box numerator = layout(m_doc.child(node, 0), inner);
    Box denominator = layout(m_doc.child(node, 1), inner);
    const qreal e = em(style);
    const qreal a = axis(style);
    const qreal standard = rule(style);
    // A keyword, or a length whose percentages refer to the standard thickness. The clamp below
    // turns negative values into 0, which means no bar, and stops at about half an em.
    const QString thickness = m_doc.attribute(node, Doc::LineThickness).trimmed();
    qreal t = standard;
    if (thickness == QLatin1String("thin"))
        t = std::max<qreal>(1, std::round(standard / 2));
    else if (thickness == QLatin1String("medium"))
        t = standard;
    else if (thickness == QLatin1String("thick"))
        t = 2 * standard;
    else if (!thickness.isEmpty())
        t = std::round(length(thickness, style, standard));
    t = std::clamp<qreal>(t, 0, std::max<qreal>(1, std::round(e / 2)));

    // How far the numerator's baseline rises and the denominator's falls. These are the least
    // distances; tall or deep parts push them further out below.
    qreal up = style.display ? 0.677 * e : 0.394 * e;
    qreal down = style.display ? 0.686 * e : 0.345 * e;
    // With an em of 20, axis 5, a bar of 1 and a numerator descent of 8, up becomes 3 + 5 + 0.5 +
    // 8 = 16.5 instead of 13.54. The numerator's ink then ends 8.5 above the baseline, 3 clear of
    // the bar's edge at 5.5, before the bar is rounded to a pixel.
    if (t > 0) {
        const qreal clearance = style.display ? 3 * t : t;
        up = std::max(up, clearance + a + t / 2 + numerator.descent);
        down = std::max(down, clearance - a + t / 2 + denominator.ascent);
    } else {
        // Without a bar the two parts must clear each other. Any shortfall is shared: a gap of 3
        // where 7 is needed moves both parts out by 2.
        const qreal clearance = (style.display ? 7 : 3) * standard;
        const qreal gap = (up - numerator.descent) - (denominator.ascent - down);
        if (gap < clearance) {
            up += (clearance - gap) / 2;
            down += (clearance - gap) / 2;
        }
    }
    // Margin on both sides of the wider part. The bar covers the inner half of it, so the bars of
    // two neighbouring fractions do not run together.
    const qreal side = 0.12 * e;
    const qreal inside = std::max(numerator.width, denominator.width);
    box.width = inside + 2 * side;
    move(numerator, (box.width - numerator.width) / 2, -up);
    move(denominator, (box.width - denominator.width) / 2, down);
    if (t > 0) {
        Item bar;
        bar.kind = Item::Rule;
        // Rounded so that the bar's edge falls on a whole pixel relative to the fraction's own
        // baseline.
        const qreal top = std::round(-a - t / 2);
        bar.rect = QRectF(side / 2, top, box.width - side, t);
        bar.bounds = bar.rect;
        addItem(std::move(bar));
    }
    box.ascent = std::max(up + numerator.ascent, a + t / 2);
    box.descent = std::max(down + denominator.descent, t / 2 - a);
    return finish(box);
}

// Lays out the content first, sizes the sign to it, then shifts the content to the right of the
// sign. With an index, child 0 is the content and child 1 the index; without one, all children
// form a single row under the sign.
Box Setter::radical(int node, const Style &style, bool withIndex)
{
    Box box = begin();
    Box radicand;
    if (withIndex) {
        radicand = layout(m_doc.child(node, 0), style);
    } else {
        QVector<Entry> entries;
        for (int c = m_doc.node(node).firstChild; c >= 0; c = m_doc.node(c).nextSibling)
            entries.append({c, QString()});
        radicand = row(entries, style);
    }
    const qreal e = em(style);
    const qreal t = rule(style);
    const qreal gap = t + (style.display ? xHeight(style) : t) / 4;
    // A radicand lower than the x-height, even an empty one, still gets a sign of reasonable size.
    const qreal inkTop = std::max(radicand.ascent, xHeight(style));
    const qreal barTop = -(inkTop + gap + t);
    const qreal bottom = std::max(radicand.descent, 0.0) + t;
    const qreal height = bottom - barTop;
    // The sign keeps its tick at a fixed size; only the long stroke grows.
    const qreal tick = std::min(height, e);
    // The sign widens with its height up to a limit. At an em of 20 and a height of 23.5 it is 11
    // + 2.35 = 13.35 wide, and beyond a height of 60 it stays at 17.
    const qreal signWidth = 0.55 * e + std::min(0.1 * height, 0.3 * e);
    QPainterPath sign;
    sign.moveTo(0.05 * e, bottom - 0.45 * tick);
    sign.lineTo(0.17 * e, bottom - 0.55 * tick);
    sign.lineTo(0.36 * e, bottom);
    // Ends at the middle of the bar's thickness, so that the stroke and the bar meet without a
    // step.
    sign.lineTo(signWidth, barTop + t / 2);
    Item stroke;
    stroke.kind = Item::Stroke;
    stroke.penWidth = t;
    stroke.path = sign;
    // A path's bounding rectangle ignores the pen, so room is added for the line's thickness;
    // otherwise the frame made in typeset() could cut the stroke.
    stroke.bounds = sign.boundingRect().adjusted(-t, -t, t, t);
    addItem(stroke);
    // The descending stroke is drawn heavier, as in print.
    QPainterPath heavy;
    heavy.moveTo(0.17 * e, bottom - 0.55 * tick);
    heavy.lineTo(0.36 * e, bottom);
    Item down;
    down.kind = Item::Stroke;
    down.penWidth = 2 * t;
    down.path = heavy;
    down.bounds = heavy.boundingRect().adjusted(-2 * t, -2 * t, 2 * t, 2 * t);
    addItem(down);

    const qreal inner = signWidth + 0.1 * e;
    move(radicand, inner, 0);
    Item bar;
    bar.kind = Item::Rule;
    // Starts half a line's thickness before the sign's end, to overlap the stroke, and runs a
    // tenth of an em past the radicand. The box ends a little further on, so that what follows
    // does not touch the bar.
    bar.rect = QRectF(signWidth - t / 2, std::round(barTop), inner - signWidth + t / 2 + radicand.width + 0.1 * e, t);
    bar.bounds = bar.rect;
    addItem(std::move(bar));
    box.width = inner + radicand.width + 0.15 * e;
    box.ascent = -barTop + t;
    box.descent = std::max(radicand.descent, bottom + t);

    if (withIndex) {
        // An index is set two levels below the radical, at 8 pixels where the radical is set at
        // 16.
        Style script = style;
        script.display = false;
        script.level = std::min(style.level + 2, Levels - 1);
        Box index = layout(m_doc.child(node, 1), script);
        // Raised to sixty per cent of the sign, its right end over the tick.
        const qreal raise = bottom - 0.6 * height;
        const qreal right = 0.25 * e;
        const qreal shift = std::max<qreal>(0, index.width - right + 0.05 * e);
        move(index, right - index.width + shift, raise - index.descent);
        box.ascent = std::max(box.ascent, -(raise - index.descent) + index.ascent);
        box.last = int(m_out.items().size());
        // Everything moves right by what the index sticks out on the left.
        Box all = box;
        move(all, shift, 0);
        box.width += shift;
    }
    return finish(box);
}

// Sets the base in the given style and the scripts one level smaller, finds how far to raise and
// lower them, then places them to the right. limits() also comes here for operators that carry
// their limits as scripts.
Box Setter::scripts(int baseNode, int subNode, int supNode, const Style &style)
{
    Box box = begin();
    Style script = style;
    script.display = false;
    script.level = std::min(style.level + 1, Levels - 1);
    const Box base = layout(baseNode, style);
    const Box sub = subNode >= 0 ? layout(subNode, script) : begin();
    const Box sup = supNode >= 0 ? layout(supNode, script) : begin();
    const qreal e = em(style);
    const qreal x = xHeight(style);
    const qreal t = rule(style);
    // A sum or integral counts even when it sits inside scripts or a row of one child.
    const bool baseIsOperator = !embellishedOperator(baseNode).isNull()
                                && Ops::lookup(embellishedOperator(baseNode)).kind == Ops::LargeOperator;
    qreal up = 0;
    qreal down = 0;
    // The largest of three demands: stay near the top of a tall base, rise by a least amount, and
    // keep the superscript's ink a quarter of the x-height above the baseline.
    if (supNode >= 0)
        up = std::max({base.ascent - 0.25 * e, (style.display ? 0.42 : 0.36) * e, sup.descent + x / 4});
    // A subscript alone is lowered until its ink reaches no higher than 0.8 of the x-height, or
    // further if the base is deep.
    if (subNode >= 0 && supNode < 0)
        down = std::max({base.descent + 0.05 * e, 0.16 * e, sub.ascent - 0.8 * x});
    // First the subscript drops until four rule widths part the two, then both rise together if
    // the superscript's ink hangs too low. With an em of 20, x-height 10, rule 1, up 8.4,
    // superscript descent 2, subscript ascent 9 and down 5, the gap is 2.4, so down becomes 6.6; a
    // lift of 1.6 then gives up 10 and down 5, and the gap stays 4.
    if (subNode >= 0 && supNode >= 0) {
        down = std::max(base.descent + 0.05 * e, 0.25 * e);
        const qreal gap = (up - sup.descent) - (sub.ascent - down);
        if (gap < 4 * t)
            down += 4 * t - gap;
        const qreal lift = 0.8 * x - (up - sup.descent);
        if (lift > 0) {
            up += lift;
            down -= lift;
        }
    }
    // The superscript starts beyond the lean of a slanted base. The subscript ignores the lean,
    // and on a large operator it tucks in by half of it, as the lower end of an integral slants
    // away.
    const qreal supX = base.width + base.italic + 0.03 * e;
    const qreal subX = base.width - (baseIsOperator ? base.italic / 2 : 0);
    move(sup, supX, -up);
    move(sub, subX, down);
    box.width = base.width;
    box.ascent = base.ascent;
    box.descent = base.descent;
    if (supNode >= 0) {
        box.width = std::max(box.width, supX + sup.width);
        box.ascent = std::max(box.ascent, up + sup.ascent);
    }
    if (subNode >= 0) {
        box.width = std::max(box.width, subX + sub.width);
        box.descent = std::max(box.descent, down + sub.descent);
    }
    // A sliver of space keeps the next part off the scripts.
    box.width += 0.05 * e;
    return finish(box);
}

// Stretches a suitable operator, such as a bar, brace or arrow, to the base's width. Anything
// else, and an operator marked stretchy="false", is laid out at its natural width.
Box Setter::overOrUnder(int node, qreal baseWidth, const Style &style)
{
    if (node >= 0 && m_doc.node(node).kind == Doc::Operator) {
        const QString text = Ops::printed(m_doc.node(node).text);
        if (Ops::isHorizontalStretchy(text) && !isFalse(m_doc.attribute(node, Doc::Stretchy)))
            return horizontal(text, baseWidth, style);
    }
    return layout(node, style);
}

Box Setter::limits(int baseNode, int underNode, int overNode, int node, const Style &style)
{
    // In running text a sum takes its limits as scripts at its side, which keeps the line low. In
    // display style they stay above and below.
    if (!style.display && hasMovableLimits(baseNode))
        return scripts(baseNode, underNode, overNode, style);
    Box box = begin();
    // An attribute on the enclosing element decides. Without one, an operator that the table lists
    // as an accent counts as such.
    auto accent = [this](int which, int scriptNode, Doc::Attribute attribute) {
        const QString value = m_doc.attribute(which, attribute);
        if (!value.isNull())
            return isTrue(value);
        return scriptNode >= 0 && m_doc.node(scriptNode).kind == Doc::Operator
               && Ops::isAccent(Ops::printed(m_doc.node(scriptNode).text));
    };
    const bool overAccent = accent(node, overNode, Doc::Accent);
    const bool underAccent = accent(node, underNode, Doc::AccentUnder);
    Style script = style;
    script.display = false;
    script.level = std::min(style.level + 1, Levels - 1);
    const Box base = layout(baseNode, style);
    // An accent is set at the base's own size and closer to it; an ordinary limit goes one level
    // down. Both stretch to the base's width, not to that of the opposite limit.
    const Box over = overNode >= 0 ? overOrUnder(overNode, base.width, overAccent ? style : script) : begin();
    const Box under = underNode >= 0 ? overOrUnder(underNode, base.width, underAccent ? style : script) : begin();
    const qreal e = em(style);
    // The widest of the three parts sets the width, and the others are centred in it.
    const qreal width = std::max({base.width, over.width, under.width});
    move(base, (width - base.width) / 2, 0);
    box.width = width;
    box.ascent = base.ascent;
    box.descent = base.descent;
    if (overNode >= 0) {
        const qreal gap = overAccent ? 0.08 * e : 0.15 * e;
        // Puts the lowest ink of the upper part just above the base's highest. For an accent whose
        // glyph floats 10 above its own baseline (descent -10), over a base of ascent 14 with a
        // gap of 1.6, y is -5.6 and the ink begins at 15.6.
        const qreal y = -(base.ascent + gap + over.descent);
        move(over, (width - over.width) / 2, y);
        box.ascent = -y + over.ascent;
    }
    if (underNode >= 0) {
        const qreal gap = underAccent ? 0.08 * e : 0.15 * e;
        const qreal y = base.descent + gap + under.ascent;
        move(under, (width - under.width) / 2, y);
        box.descent = y + under.descent;
    }
    box.italic = base.italic;
    return finish(box);
}

// Rewrites the element as a row of fences, children and separators, so that row() spaces and
// stretches it like written-out operators. A missing attribute gives the usual parentheses and
// comma, while a blank one means none.
Box Setter::fenced(int node, const Style &style)
{
    const QString openAttribute = m_doc.attribute(node, Doc::Open);
    const QString closeAttribute = m_doc.attribute(node, Doc::Close);
    const QString separatorAttribute = m_doc.attribute(node, Doc::Separators);
    const QString open = openAttribute.isNull() ? QStringLiteral("(") : openAttribute.trimmed();
    const QString close = closeAttribute.isNull() ? QStringLiteral(")") : closeAttribute.trimmed();
    QString separators;
    for (QChar c : separatorAttribute.isNull() ? QStringLiteral(",") : separatorAttribute) {
        if (!c.isSpace())
            separators.append(c);
    }
    QVector<Entry> entries;
    if (!open.isEmpty())
        entries.append({-1, open});
    int i = 0;
    for (int c = m_doc.node(node).firstChild; c >= 0; c = m_doc.node(c).nextSibling, ++i) {
        // The last separator repeats when there are more children than separators: ";," with four
        // children gives a;b,c,d. Surplus separators are not used.
        if (i > 0 && !separators.isEmpty())
            entries.append({-1, QString(separators.at(std::min(i - 1, int(separators.size()) - 1)))});
        entries.append({c, QString()});
    }
    if (!close.isEmpty())
        entries.append({-1, close});
    return row(entries, style);
}

Box Setter::table(int node, const Style &style)
{
    Box box = begin();
    // Cells drop display style but keep the level, so they are set at the table's own size.
    Style cellStyle = style;
    cellStyle.display = false;
    // Cells row by row; a child that is no row is a row of one cell, a
    // child of a row that is no cell is a cell.
    QVector<Box> cells;
    // Index in cells at which each row starts. One more entry is added after the last row, so row
    // r runs from rowStart[r] to rowStart[r + 1]; two rows of two cells give 0, 2, 4.
    QVector<int> rowStart;
    QVector<qreal> widths;
    for (int r = m_doc.node(node).firstChild; r >= 0; r = m_doc.node(r).nextSibling) {
        rowStart.append(int(cells.size()));
        if (m_doc.node(r).kind == Doc::TableRow) {
            for (int c = m_doc.node(r).firstChild; c >= 0; c = m_doc.node(c).nextSibling)
                cells.append(layout(c, cellStyle));
        } else {
            cells.append(layout(r, cellStyle));
        }
    }
    rowStart.append(int(cells.size()));
    const int rows = int(rowStart.size()) - 1;
    QVector<qreal> ascents(rows, 0);
    QVector<qreal> descents(rows, 0);
    for (int r = 0; r < rows; ++r) {
        // Columns are added as longer rows turn up, so rows may differ in length; a short row just
        // leaves its right end blank.
        for (int i = rowStart.at(r); i < rowStart.at(r + 1); ++i) {
            const int column = i - rowStart.at(r);
            if (widths.size() <= column)
                widths.append(0);
            widths[column] = std::max(widths.at(column), cells.at(i).width);
            ascents[r] = std::max(ascents.at(r), cells.at(i).ascent);
            descents[r] = std::max(descents.at(r), cells.at(i).descent);
        }
    }
    const qreal e = em(style);
    const qreal columnGap = 0.8 * e;
    const qreal rowGap = xHeight(style);
    QVector<qreal> left(int(widths.size()), 0);
    qreal x = 0.1 * e;
    for (int c = 0; c < widths.size(); ++c) {
        left[c] = x;
        x += widths.at(c) + columnGap;
    }
    // Takes off the gap added after the last column. With an em of 20 and columns of 10 and 20, x
    // ends at 64 and the width is 64 - 16 + 2 = 50.
    box.width = widths.isEmpty() ? 0 : x - columnGap + 0.1 * e;
    qreal y = 0;
    for (int r = 0; r < rows; ++r) {
        // Rows are stacked downwards from y = 0 and the cells of a row share a baseline. Two rows
        // with ascent 14 and descent 4, parted by 10, have baselines at 14 and 42 and end at y =
        // 46; with an axis of 5 the table then moves up by 28, giving ascent 28 and descent 18.
        const qreal baseline = y + ascents.at(r);
        for (int i = rowStart.at(r); i < rowStart.at(r + 1); ++i) {
            const int column = i - rowStart.at(r);
            move(cells.at(i), left.at(column) + (widths.at(column) - cells.at(i).width) / 2, baseline);
        }
        y = baseline + descents.at(r) + (r + 1 < rows ? rowGap : 0);
    }
    // Centred on the maths axis.
    const qreal shift = -axis(style) - y / 2;
    // box.last is still the value begin() set, so moving box itself would move nothing; the copy
    // takes in all the cells.
    Box all = box;
    all.last = int(m_out.items().size());
    move(all, 0, shift);
    box.ascent = rows > 0 ? -shift : 0;
    box.descent = rows > 0 ? y + shift : 0;
    return finish(box);
}

// Gives a fence that covers content of the given reach: the font's own glyph where that is tall
// enough, else a shape drawn to size. The glyph is laid out first because its measures decide
// which.
Box Setter::fence(const QString &text, qreal ascent, qreal descent, const Style &style)
{
    Box normal = operatorBox(text, -1, style);
    const qreal a = axis(style);
    const qreal e = em(style);
    // A drawn fence is symmetrical about the axis, so the farther side of the content counts for
    // both. Ascent 25, descent 10, axis 5 and an em of 20 give 20 + 1 = 21, a shape 42 tall.
    const qreal half = std::max(ascent - a, descent + a) + 0.05 * e;
    // As in print, the glyph serves while it covers the content, or falls
    // only a little short of it; beyond that a taller bracket is drawn.
    const qreal slack = 0.1 * e;
    // In that example the glyph also passes if its whole ink is at least 37.8 tall, the larger of
    // nine tenths of 42 and 42 less half an em.
    if ((ascent <= normal.ascent + slack && descent <= normal.descent + slack)
        || std::max(2 * half * 0.9, 2 * half - 0.5 * e) <= normal.ascent + normal.descent)
        return normal;
    const ushort c = text.size() == 1 ? text.at(0).unicode() : 0;
    const bool round = c == '(' || c == ')';
    const bool square = c == '[' || c == ']' || (c >= 0x2308 && c <= 0x230B);
    const bool curly = c == '{' || c == '}';
    const bool bar = c == '|' || c == 0x2223;
    const bool doubleBar = c == 0x2016 || c == 0x2225;
    const bool angle = c == 0x27E8 || c == 0x27E9 || c == 0x2329 || c == 0x232A;
    // A fence with no drawn form keeps its glyph, however tall the content is.
    if (!round && !square && !curly && !bar && !doubleBar && !angle)
        return normal;
    // Replace the glyph with a drawn shape as tall as the content.
    m_out.items().resize(normal.first);
    // The glyph was the last thing appended, so cutting the list back to its start removed nothing
    // else. begin() has to follow the cut, or the range would start past the end of the list.
    Box box = begin();
    // The shapes below are drawn as opening fences; closing ones are mirrored at the end. Bars
    // look the same both ways and need no mirroring.
    const bool closing = c == ')' || c == ']' || c == '}' || c == 0x2309 || c == 0x230B || c == 0x27E9 || c == 0x232A;
    const qreal top = -a - half;
    const qreal bottom = -a + half;
    const qreal height = bottom - top;
    const qreal th = std::max<qreal>(1, 0.075 * e);
    QPainterPath path;
    qreal width = 0;
    Item item;
    item.kind = Item::Fill;
    if (round) {
        width = 0.35 * e + std::min(0.2 * e, 0.04 * height);
        const qreal l = 0.1 * e;
        const qreal r = width - 0.06 * e;
        const qreal k = 0.3 * height;
        // A cubic curve with both ends at r and both control points at p passes x = (2r + 6p) / 8
        // halfway. Solving for p makes the outer edge reach l there and the inner edge l + th, so
        // the bracket is th thick in the middle and thinner towards its tips.
        const qreal outer = (8 * l - 2 * r) / 6;
        const qreal inner = (8 * (l + th) - 2 * r) / 6;
        path.moveTo(r, top);
        path.cubicTo(outer, top + k, outer, bottom - k, r, bottom);
        path.lineTo(r, bottom - 0.8 * th);
        path.cubicTo(inner, bottom - k, inner, top + k, r, top + 0.8 * th);
        path.closeSubpath();
    } else if (square) {
        width = 0.3 * e + std::min(0.1 * e, 0.02 * height);
        const qreal l = 0.1 * e;
        const qreal r = width - 0.05 * e;
        path.addRect(QRectF(l, top, th, height));
        // Floor brackets lack the upper arm and ceiling brackets the lower one.
        if (c != 0x230A && c != 0x230B)
            path.addRect(QRectF(l, top, r - l, th));
        if (c != 0x2308 && c != 0x2309)
            path.addRect(QRectF(l, bottom - th, r - l, th));
        // The arms overlap the stem at the corners, which the default odd-even rule would leave
        // unfilled.
        path.setFillRule(Qt::WindingFill);
    } else if (curly) {
        width = 0.45 * e;
        const qreal l = 0.08 * e;
        const qreal r = width - 0.08 * e;
        const qreal m = (l + r) / 2;
        const qreal mid = (top + bottom) / 2;
        // Limits the bends to an eighth of the height, so that the four of them fit with straight
        // pieces in between.
        const qreal d = std::min(0.25 * e, height / 8);
        path.moveTo(r, top);
        path.quadTo(m, top, m, top + d);
        path.lineTo(m, mid - d);
        path.quadTo(m, mid, l, mid);
        path.quadTo(m, mid, m, mid + d);
        path.lineTo(m, bottom - d);
        path.quadTo(m, bottom, r, bottom);
        item.kind = Item::Stroke;
        item.penWidth = th;
    } else if (bar || doubleBar) {
        width = (doubleBar ? 0.45 : 0.3) * e;
        if (doubleBar) {
            // Two strokes set 0.16 em apart around the middle.
            path.addRect(QRectF(width / 2 - 0.08 * e - th, top, th, height));
            path.addRect(QRectF(width / 2 + 0.08 * e, top, th, height));
        } else {
            path.addRect(QRectF((width - th) / 2, top, th, height));
        }
    } else {
        width = 0.35 * e + std::min(0.25 * e, 0.05 * height);
        const qreal l = 0.08 * e;
        const qreal r = width - 0.08 * e;
        path.moveTo(r, top);
        path.lineTo(l, (top + bottom) / 2);
        path.lineTo(r, bottom);
        item.kind = Item::Stroke;
        item.penWidth = th;
    }
    // Maps x to width - x, so the shape stays within the same 0 to width.
    if (closing)
        path = QTransform(-1, 0, 0, 1, width, 0).map(path);
    item.path = path;
    // Widened for the pen of the stroked shapes. The box below is measured without this margin.
    item.bounds = path.boundingRect().adjusted(-th, -th, th, th);
    addItem(std::move(item));
    box.width = width;
    box.ascent = -top;
    box.descent = bottom;
    return finish(box);
}

// Draws a bar, brace or arrow of the given width on its own baseline; limits() then places it by
// its ink. text must hold at least one character, as its first one picks the shape.
Box Setter::horizontal(const QString &text, qreal width, const Style &style)
{
    const qreal e = em(style);
    const qreal t = rule(style);
    const ushort c = text.at(0).unicode();
    // Over a narrow base the shape keeps a least width and sticks out on both sides, since
    // limits() centres it.
    const qreal w = std::max(width, 0.6 * e);
    Box box = begin();
    Item item;
    if (c == 0x00AF || c == 0x203E || c == '_' || c == 0x0332) {
        item.kind = Item::Rule;
        item.rect = QRectF(0, -t, w, t);
        item.bounds = item.rect;
    } else if (c == 0x23DE || c == 0x23DF) {
        // A brace across the width, opening towards what it spans.
        const qreal h = 0.3 * e;
        // Negative for the upper brace, so its tip points up, away from the base; the arms end at
        // y = 0. The lower brace points down and is afterwards raised by its height, so that its
        // tip rests on the baseline.
        const qreal s = c == 0x23DE ? -1 : 1;
        // At most a quarter of the width, so that the two bends of each half cannot cross. At an
        // em of 20 and the least width of 12, d is 3 and the straight pieces shrink to nothing.
        const qreal d = std::min(h, w / 4);
        QPainterPath path;
        path.moveTo(0, 0);
        path.quadTo(0, s * h / 2, d, s * h / 2);
        path.lineTo(w / 2 - d, s * h / 2);
        path.quadTo(w / 2, s * h / 2, w / 2, s * h);
        path.quadTo(w / 2, s * h / 2, w / 2 + d, s * h / 2);
        path.lineTo(w - d, s * h / 2);
        path.quadTo(w, s * h / 2, w, 0);
        if (c == 0x23DF)
            path.translate(0, -h);
        item.kind = Item::Stroke;
        item.penWidth = t;
        item.path = path;
    } else {
        // Arrows: a shaft the whole width, a head at one or both ends.
        const qreal y = -axis(style);
        const qreal head = 0.25 * e;
        const bool right = c == 0x2192 || c == 0x2194 || c == 0x21D2;
        const bool left = c == 0x2190 || c == 0x2194 || c == 0x21D0;
        const bool twoLines = c == 0x21D2 || c == 0x21D0;
        QPainterPath path;
        if (twoLines) {
            path.moveTo(0, y - 1.5 * t);
            path.lineTo(w, y - 1.5 * t);
            path.moveTo(0, y + 1.5 * t);
            path.lineTo(w, y + 1.5 * t);
        } else {
            path.moveTo(0, y);
            path.lineTo(w, y);
        }
        if (right) {
            path.moveTo(w - head, y - 0.6 * head);
            path.lineTo(w, y);
            path.lineTo(w - head, y + 0.6 * head);
        }
        if (left) {
            path.moveTo(head, y - 0.6 * head);
            path.lineTo(0, y);
            path.lineTo(head, y + 0.6 * head);
        }
        item.kind = Item::Stroke;
        item.penWidth = t;
        item.path = path;
    }
    // Room for the pen around stroked paths; a rule's rectangle is exact already.
    if (item.kind == Item::Stroke)
        item.bounds = item.path.boundingRect().adjusted(-t, -t, t, t);
    box.width = w;
    // Measured from the bounds, so that an arrow floating at the axis gets a negative descent and
    // no needless gap. With axis 5, head 5 and pen 1, its ink ends at -5 + 3 + 1 = -1.
    box.ascent = -item.bounds.top();
    box.descent = item.bounds.bottom();
    addItem(std::move(item));
    return finish(box);
}

} // namespace

// Lays the formula out around a baseline origin at (0, 0), finds the rectangle that holds all the
// ink, then shifts the items so that its top left corner becomes the origin.
MathMLDrawing MathMLTypesetter::typeset(const MathMLDocument &document, const QFont &font)
{
    MathMLDrawing drawing;
    if (document.isEmpty())
        return drawing;
    Setter setter(document, font, drawing);
    Style style;
    // Any value other than "inline" means display style, and so does a missing attribute.
    style.display = document.attribute(document.root(), MathMLDocument::Display).trimmed() != QLatin1String("inline");
    const Box box = setter.layout(document.root(), style);
    QRectF frame;
    // An item's bounds are relative to its own origin, so the offset gathered by move() is added.
    // Items without ink are passed over.
    for (const Item &item : drawing.items()) {
        if (item.bounds.isValid())
            frame = frame.isNull() ? item.bounds.translated(item.at) : frame.united(item.bounds.translated(item.at));
    }
    // Nothing visible, as with spaces alone, or a size that is not finite: the items are dropped
    // and the drawing goes back without a frame.
    if (frame.isNull() || !std::isfinite(frame.width()) || !std::isfinite(frame.height())) {
        drawing.items().clear();
        return drawing;
    }
    // The whole advance and the baseline's reach count too, so that spaces
    // at either end are kept.
    frame = frame.united(QRectF(0, -std::max<qreal>(box.ascent, 0), std::max<qreal>(box.width, 0),
                                std::max<qreal>(box.ascent, 0) + std::max<qreal>(box.descent, 0)));
    // Rounded outwards to whole pixels so that no edge is cut. Ink from -0.3 to 20.2 gives a frame
    // from -1 to 21, 22 wide, and the items move right by 1.
    const qreal left = std::floor(frame.left());
    const qreal top = std::floor(frame.top());
    const qreal right = std::ceil(frame.right());
    const qreal bottom = std::ceil(frame.bottom());
    for (Item &item : drawing.items())
        item.at += QPointF(-left, -top);
    // The second value is the baseline's distance from the top of the frame: with top at -18 it is
    // 18.
    drawing.setFrame(QSizeF(right - left, bottom - top), -top);
    return drawing;
}
