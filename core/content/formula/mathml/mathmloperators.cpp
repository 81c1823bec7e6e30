/*
 * Classifies operator text by searching short character lists, with a few longer spellings
 * compared whole. lookup() goes through the lists in a fixed order and the first match decides the
 * class. isHorizontalStretchy() and isAccent() are independent of that, so a right arrow is a
 * relation and also passes both of them.
 */
#include "mathml/mathmloperators.h"

namespace MathMLOperators {

namespace {

// Matches exactly one UTF-16 unit. Empty text, longer text and characters stored as surrogate
// pairs give false; the list ends at its zero terminator.
bool oneOf(const QString &text, const char16_t *set)
{
    if (text.size() != 1)
        return false;
    for (const char16_t *c = set; *c; ++c) {
        if (text.at(0).unicode() == *c)
            return true;
    }
    return false;
}

constexpr char16_t Binaries[] = u"+\u2212-\u00B1\u2213\u00D7\u00F7\u22C5\u00B7\u2218\u2217*\u2229\u222A\u2227\u2228"
                                u"\u2295\u2297\u2216\u2219";
constexpr char16_t Relations[] = u"=<>\u2260\u2264\u2265\u226A\u226B\u2248\u223C\u2245\u2261\u221D\u2192\u2190"
                                 u"\u2194\u21D2\u21D0\u21D4\u21A6\u2208\u2209\u220B\u2282\u2283\u2286\u2287\u2225"
                                 u"\u22A5\u2223\u2191\u2193\u2243\u2250\u2A7D\u2A7E";
constexpr char16_t Punctuations[] = u",;\u2063";
constexpr char16_t LimitOperators[] = u"\u2211\u220F\u2210\u22C3\u22C2\u2A01\u2A02\u2A00\u22C0\u22C1";
constexpr char16_t Integrals[] = u"\u222B\u222C\u222D\u222E\u222F\u2230";
constexpr char16_t OpeningFences[] = u"([{\u27E8\u2308\u230A\u2329";
constexpr char16_t ClosingFences[] = u")]}\u27E9\u2309\u230B\u232A";
// U+2223 and U+2225 also stand in Relations, which lookup() tests first, so from this list only |
// and U+2016 come out as fences.
constexpr char16_t Bars[] = u"|\u2016\u2223\u2225";
// The invisible comma U+2063 is in Punctuations instead, so lookup() gives it that class.
constexpr char16_t Invisibles[] = u"\u2061\u2062\u2064";
constexpr char16_t HorizontalStretchy[] = u"\u00AF\u203E_\u2192\u2190\u2194\u23DE\u23DF\u0332\u21D2\u21D0";
constexpr char16_t Accents[] = u"^\u02C6\u0302~\u02DC\u0303\u00AF\u203E\u02D9\u00A8\u2192\u20D7\u02C7\u00B4`"
                               u"\u02D8\u2218";

} // namespace

Operator lookup(const QString &text)
{
    Operator op;
    // The typed hyphen and U+2212 are both listed, so the class is the same before and after
    // printed().
    if (oneOf(text, Binaries)) {
        op.kind = Binary;
    } else if (oneOf(text, Relations) || text == QLatin1String(":=") || text == QLatin1String("<=")
               || text == QLatin1String(">=") || text == QLatin1String("!=") || text == QLatin1String("->")) {
        op.kind = Relation;
    } else if (oneOf(text, Punctuations)) {
        op.kind = Punctuation;
    } else if (oneOf(text, LimitOperators)) {
        op.kind = LargeOperator;
        op.movableLimits = true;
    } else if (oneOf(text, Integrals)) {
        op.kind = LargeOperator;
    } else if (oneOf(text, OpeningFences)) {
        op.kind = Fence;
        op.opening = true;
    } else if (oneOf(text, ClosingFences) || oneOf(text, Bars)) {
        // Bars look alike on both sides, so opening stays false for them just as for closing
        // brackets; the text alone cannot tell the side.
        op.kind = Fence;
    } else if (oneOf(text, Invisibles)) {
        op.kind = Invisible;
    } else if (text == QLatin1String("lim") || text == QLatin1String("max") || text == QLatin1String("min")
               || text == QLatin1String("sup") || text == QLatin1String("inf")) {
        // These names keep the Ordinary class and get only the rule for their limits.
        op.movableLimits = true;
    }
    return op;
}

bool isHorizontalStretchy(const QString &text)
{
    return oneOf(text, HorizontalStretchy);
}

bool isAccent(const QString &text)
{
    return oneOf(text, Accents);
}

QString printed(const QString &text)
{
    if (text == QLatin1String("-"))
        return QString(QChar(0x2212));
    if (text == QLatin1String("<="))
        return QString(QChar(0x2264));
    if (text == QLatin1String(">="))
        return QString(QChar(0x2265));
    if (text == QLatin1String("!="))
        return QString(QChar(0x2260));
    if (text == QLatin1String("->"))
        return QString(QChar(0x2192));
    if (text == QLatin1String("*"))
        return QString(QChar(0x2217));
    // Anything else passes through unchanged, including ":=", which lookup() still treats as a
    // relation.
    return text;
}

} // namespace MathMLOperators
