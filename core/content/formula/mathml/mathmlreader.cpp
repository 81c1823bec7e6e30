/*
 * Turns MathML text into a MathMLDocument in one pass of a streaming XML parser. A start tag adds
 * a node under the innermost open element and an end tag closes it; text is gathered only while a
 * token element is open and is tidied when that element ends. Entity names that XML does not
 * define are looked up in a table. Every failure leaves the document empty, so a caller gets a
 * whole formula or none.
 */
#include "mathml/mathmlreader.h"

#include <QCoreApplication>
#include <QXmlStreamEntityResolver>
#include <QXmlStreamReader>

namespace {

// Free functions have no tr() of their own; the context given here is the one under which
// translations of these messages are looked up.
QString tr(const char *text)
{
    return QCoreApplication::translate("MathMLReader", text);
}

struct NamedCharacter
{
    const char *name;
    char32_t code;
};

// The named characters formulas use most: Greek letters, operators,
// relations, arrows and the invisible operators.
// clang-format off
constexpr NamedCharacter Entities[] = {
    {"alpha", 0x03B1}, {"beta", 0x03B2}, {"gamma", 0x03B3}, {"delta", 0x03B4}, {"epsilon", 0x03B5},
    {"epsi", 0x03B5}, {"varepsilon", 0x03B5}, {"zeta", 0x03B6}, {"eta", 0x03B7}, {"theta", 0x03B8},
    {"thetav", 0x03D1}, {"vartheta", 0x03D1}, {"iota", 0x03B9}, {"kappa", 0x03BA}, {"lambda", 0x03BB},
    {"mu", 0x03BC}, {"nu", 0x03BD}, {"xi", 0x03BE}, {"omicron", 0x03BF}, {"pi", 0x03C0}, {"piv", 0x03D6},
    {"rho", 0x03C1}, {"sigma", 0x03C3}, {"sigmaf", 0x03C2}, {"tau", 0x03C4}, {"upsilon", 0x03C5},
    {"phi", 0x03C6}, {"varphi", 0x03D5}, {"chi", 0x03C7}, {"psi", 0x03C8}, {"omega", 0x03C9},
    {"Alpha", 0x0391}, {"Beta", 0x0392}, {"Gamma", 0x0393}, {"Delta", 0x0394}, {"Epsilon", 0x0395},
    {"Zeta", 0x0396}, {"Eta", 0x0397}, {"Theta", 0x0398}, {"Iota", 0x0399}, {"Kappa", 0x039A},
    {"Lambda", 0x039B}, {"Mu", 0x039C}, {"Nu", 0x039D}, {"Xi", 0x039E}, {"Omicron", 0x039F},
    {"Pi", 0x03A0}, {"Rho", 0x03A1}, {"Sigma", 0x03A3}, {"Tau", 0x03A4}, {"Upsilon", 0x03A5},
    {"Phi", 0x03A6}, {"Chi", 0x03A7}, {"Psi", 0x03A8}, {"Omega", 0x03A9},
    {"plus", 0x002B}, {"minus", 0x2212}, {"pm", 0x00B1}, {"PlusMinus", 0x00B1}, {"mp", 0x2213},
    {"MinusPlus", 0x2213}, {"times", 0x00D7}, {"div", 0x00F7}, {"divide", 0x00F7}, {"sdot", 0x22C5},
    {"middot", 0x00B7}, {"centerdot", 0x00B7}, {"CenterDot", 0x00B7}, {"cdot", 0x22C5}, {"compfn", 0x2218},
    {"ast", 0x002A}, {"lowast", 0x2217}, {"equals", 0x003D}, {"ne", 0x2260}, {"NotEqual", 0x2260},
    {"le", 0x2264}, {"leq", 0x2264}, {"LessEqual", 0x2264}, {"ge", 0x2265}, {"geq", 0x2265},
    {"GreaterEqual", 0x2265}, {"lt", 0x003C}, {"gt", 0x003E}, {"ll", 0x226A}, {"gg", 0x226B},
    {"approx", 0x2248}, {"asymp", 0x2248}, {"sim", 0x223C}, {"cong", 0x2245}, {"equiv", 0x2261},
    {"Congruent", 0x2261}, {"prop", 0x221D}, {"propto", 0x221D}, {"infin", 0x221E}, {"infty", 0x221E},
    {"sum", 0x2211}, {"Sum", 0x2211}, {"prod", 0x220F}, {"Product", 0x220F}, {"coprod", 0x2210},
    {"int", 0x222B}, {"Integral", 0x222B}, {"Int", 0x222C}, {"iiint", 0x222D}, {"oint", 0x222E},
    {"conint", 0x222E}, {"ContourIntegral", 0x222E}, {"part", 0x2202}, {"PartialD", 0x2202},
    {"nabla", 0x2207}, {"Del", 0x2207}, {"radic", 0x221A}, {"Sqrt", 0x221A}, {"prime", 0x2032},
    {"Prime", 0x2033}, {"deg", 0x00B0}, {"isin", 0x2208}, {"in", 0x2208}, {"Element", 0x2208},
    {"notin", 0x2209}, {"ni", 0x220B}, {"sub", 0x2282}, {"subset", 0x2282}, {"sup", 0x2283},
    {"supset", 0x2283}, {"sube", 0x2286}, {"supe", 0x2287}, {"cup", 0x222A}, {"cap", 0x2229},
    {"Union", 0x22C3}, {"Intersection", 0x22C2}, {"empty", 0x2205}, {"emptyset", 0x2205},
    {"forall", 0x2200}, {"ForAll", 0x2200}, {"exist", 0x2203}, {"exists", 0x2203}, {"Exists", 0x2203},
    {"not", 0x00AC}, {"and", 0x2227}, {"wedge", 0x2227}, {"or", 0x2228}, {"vee", 0x2228},
    {"perp", 0x22A5}, {"bot", 0x22A5}, {"par", 0x2225}, {"parallel", 0x2225}, {"angle", 0x2220},
    {"ang", 0x2220}, {"triangle", 0x25B3}, {"there4", 0x2234}, {"therefore", 0x2234},
    {"because", 0x2235}, {"rarr", 0x2192}, {"rightarrow", 0x2192}, {"RightArrow", 0x2192},
    {"larr", 0x2190}, {"leftarrow", 0x2190}, {"LeftArrow", 0x2190}, {"harr", 0x2194},
    {"leftrightarrow", 0x2194}, {"rArr", 0x21D2}, {"Rightarrow", 0x21D2}, {"Implies", 0x21D2},
    {"lArr", 0x21D0}, {"hArr", 0x21D4}, {"iff", 0x21D4}, {"uarr", 0x2191}, {"darr", 0x2193},
    {"map", 0x21A6}, {"mapsto", 0x21A6}, {"langle", 0x27E8}, {"lang", 0x27E8}, {"rangle", 0x27E9},
    {"rang", 0x27E9}, {"lceil", 0x2308}, {"rceil", 0x2309}, {"lfloor", 0x230A}, {"rfloor", 0x230B},
    {"lbrace", 0x007B}, {"lcub", 0x007B}, {"rbrace", 0x007D}, {"rcub", 0x007D}, {"lpar", 0x0028},
    {"rpar", 0x0029}, {"lsqb", 0x005B}, {"rsqb", 0x005D}, {"verbar", 0x007C}, {"vert", 0x007C},
    {"mid", 0x2223}, {"Verbar", 0x2016}, {"Vert", 0x2016}, {"OverBar", 0x00AF}, {"macr", 0x00AF},
    {"UnderBar", 0x005F}, {"hat", 0x005E}, {"tilde", 0x02DC}, {"dot", 0x02D9}, {"die", 0x00A8},
    {"uml", 0x00A8}, {"OverBrace", 0x23DE}, {"UnderBrace", 0x23DF}, {"hellip", 0x2026},
    {"ctdot", 0x22EF}, {"cdots", 0x22EF}, {"vellip", 0x22EE}, {"dtdot", 0x22F1}, {"ell", 0x2113},
    {"hbar", 0x210F}, {"planck", 0x210F}, {"Re", 0x211C}, {"Im", 0x2111}, {"aleph", 0x2135},
    {"naturals", 0x2115}, {"integers", 0x2124}, {"rationals", 0x211A}, {"reals", 0x211D},
    {"complexes", 0x2102}, {"percnt", 0x0025}, {"excl", 0x0021}, {"comma", 0x002C}, {"colon", 0x003A},
    {"semi", 0x003B}, {"quot", 0x0022}, {"apos", 0x0027}, {"amp", 0x0026}, {"nbsp", 0x00A0},
    {"NonBreakingSpace", 0x00A0}, {"ThinSpace", 0x2009}, {"thinsp", 0x2009}, {"MediumSpace", 0x205F},
    {"ThickSpace", 0x2005}, {"emsp", 0x2003}, {"ensp", 0x2002}, {"ZeroWidthSpace", 0x200B},
    {"ApplyFunction", 0x2061}, {"af", 0x2061}, {"InvisibleTimes", 0x2062}, {"it", 0x2062},
    {"InvisibleComma", 0x2063}, {"ic", 0x2063}, {"DifferentialD", 0x2146}, {"dd", 0x2146},
    {"ExponentialE", 0x2147}, {"ee", 0x2147}, {"ImaginaryI", 0x2148}, {"ii", 0x2148},
};
// clang-format on

// Undeclared entities: MathML's names are known; any other stands for a
// zero-width space, which the reader then drops, as formulas saved so far
// were read with unknown entities standing for nothing.
class EntityResolver : public QXmlStreamEntityResolver
{
public:
    // An empty answer would tell QXmlStreamReader that the entity is unresolved, so an unknown
    // name needs a real character, one that collapsed() removes again.
    QString resolveUndeclaredEntity(const QString &name) override
    {
        const QString known = MathMLReader::entity(name);
        return known.isNull() ? QString(QChar(0x200B)) : known;
    }
};

// Only XML's own four white space characters count. A no-break or thin space, such as from &nbsp;
// or &thinsp;, is content and survives collapsed().
bool isXmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// A token's text as MathML shows it: white space runs become one space,
// none at either end; zero-width spaces go.
QString collapsed(const QString &raw)
{
    QString out;
    out.reserve(raw.size());
    // Set while a space is owed but not yet written. It is paid only when another character
    // follows, so trailing white space vanishes: "  a \n b " becomes "a b".
    bool space = false;
    for (QChar c : raw) {
        // Skipped without touching the owed space, so a zero-width space between two blanks does
        // not split them into two runs.
        if (c.unicode() == 0x200B)
            continue;
        if (isXmlSpace(c)) {
            // Nothing is owed while the output is empty, which drops leading white space.
            space = !out.isEmpty();
            continue;
        }
        if (space)
            out.append(QLatin1Char(' '));
        space = false;
        out.append(c);
    }
    return out;
}

struct AttributeName
{
    const char *name;
    MathMLDocument::Attribute attribute;
};

constexpr AttributeName Attributes[] = {
    {"display", MathMLDocument::Display},
    {"displaystyle", MathMLDocument::DisplayStyle},
    {"scriptlevel", MathMLDocument::ScriptLevel},
    {"mathvariant", MathMLDocument::MathVariant},
    {"width", MathMLDocument::Width},
    {"linethickness", MathMLDocument::LineThickness},
    {"open", MathMLDocument::Open},
    {"close", MathMLDocument::Close},
    {"separators", MathMLDocument::Separators},
    {"stretchy", MathMLDocument::Stretchy},
    {"accent", MathMLDocument::Accent},
    {"accentunder", MathMLDocument::AccentUnder},
    {"movablelimits", MathMLDocument::MovableLimits},
    {"largeop", MathMLDocument::LargeOp},
};

// Does nothing when the caller passed no error. The position is where the parser stands now, which
// for a refused element is after its start tag, so this must be called before reading on.
void fail(MathMLReader::Error *error, const QString &message, const QXmlStreamReader &xml)
{
    if (!error)
        return;
    error->message = message;
    error->line = int(xml.lineNumber());
    error->column = int(xml.columnNumber());
}

} // namespace

QString MathMLReader::entity(const QString &name)
{
    // Takes the first exact match, and case matters: "prime" gives U+2032 but "Prime" gives
    // U+2033.
    for (const NamedCharacter &entry : Entities) {
        if (name == QLatin1String(entry.name))
            return QString::fromUcs4(&entry.code, 1);
    }
    // Null means the name is unknown; EntityResolver tests for exactly that.
    return QString();
}

bool MathMLReader::read(const QString &text, MathMLDocument *document, Error *error)
{
    // Cleared before any check, so a document used again keeps nothing of its previous formula
    // even when this read fails at once.
    document->clear();
    // Counted in UTF-16 units before parsing starts; a text of exactly MaxLength still passes. The
    // error has position 0, 0 because no single place is at fault.
    if (text.size() > MaxLength) {
        if (error)
            *error = {tr("The formula is too long"), 0, 0};
        return false;
    }
    // Declared before the parser so that it outlives it: setEntityResolver() keeps the pointer
    // without taking ownership.
    EntityResolver resolver;
    QXmlStreamReader xml(text);
    xml.setEntityResolver(&resolver);
    // Open elements: the node each stands for (-1 inside a token).
    QVector<int> open;
    open.reserve(MaxDepth);
    // The node of the token element being read, or -1 outside tokens. It decides whether text is
    // kept and whether new elements become nodes.
    int token = -1;
    QString tokenText;
    int elements = 0;
    // Malformed XML also ends this loop, since the parser reports its end after an error; the
    // check behind the loop tells the two endings apart.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // A declaration could define entities of its own, which would expand into text that
            // the length check has not counted.
            fail(error, tr("A formula takes no document type declaration"), xml);
            document->clear();
            return false;
        case QXmlStreamReader::StartElement: {
            // The stack holds the elements already open, so exactly MaxDepth levels are accepted
            // and the next one is refused. Elements inside tokens count too.
            if (open.size() >= MaxDepth) {
                fail(error, tr("The formula is nested too deeply"), xml);
                document->clear();
                return false;
            }
            // Counts start tags rather than nodes, so markup inside tokens uses up the limit
            // although it adds nothing to the document.
            if (++elements > MaxElements) {
                fail(error, tr("The formula has too many parts"), xml);
                document->clear();
                return false;
            }
            const QStringRef name = xml.name();
            // Only the outermost element is checked here; a second one after it is already an XML
            // error. name() leaves out a namespace prefix, so <m:math> passes as well.
            if (open.isEmpty() && name != QLatin1String("math")) {
                fail(error, tr("The formula must be one <math> element"), xml);
                document->clear();
                return false;
            }
            if (token >= 0) {
                // Markup inside a token (a glyph, an alignment mark) adds
                // nothing but its text.
                open.append(-1);
                break;
            }
            const MathMLDocument::Kind kind = open.isEmpty() ? MathMLDocument::Math : MathMLDocument::kindOf(name);
            // Elements inside a token have left the switch above, so open.last() is a real node
            // here and never the -1 placeholder.
            const int node = document->addNode(kind, open.isEmpty() ? -1 : open.last());
            // Added at once, while this node is still the newest, as the document's attribute runs
            // require. Names outside the table match nothing and are dropped.
            for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                for (const AttributeName &known : Attributes) {
                    if (attribute.name() == QLatin1String(known.name)) {
                        document->addAttribute(node, known.attribute, attribute.value().toString());
                        break;
                    }
                }
            }
            open.append(node);
            if (MathMLDocument::isToken(kind)) {
                token = node;
                tokenText.clear();
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // Only the token's own end tag finishes it. In <mi>a<b>c</b></mi> the end of b finds
            // -1 on the stack and merely pops it, so the text goes on to become "ac".
            if (!open.isEmpty() && open.last() == token && token >= 0) {
                document->setText(token, collapsed(tokenText));
                token = -1;
            }
            if (!open.isEmpty())
                open.removeLast();
            break;
        // One token's text can arrive in several pieces, for example around inner markup, so
        // pieces are appended and collapsed together at the end tag.
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            // Text outside tokens is not shown.
            if (token >= 0)
                tokenText.append(xml.text());
            break;
        default:
            break;
        }
    }
    // Covers text that breaks off early as well as malformed markup. Nodes read before the error
    // are thrown away with the rest.
    if (xml.hasError()) {
        fail(error, xml.errorString(), xml);
        document->clear();
        return false;
    }
    // Reached when parsing ended without an error but no element was seen; no node was added, so
    // there is nothing to clear.
    if (document->isEmpty()) {
        if (error)
            *error = {tr("The formula must be one <math> element"), 1, 1};
        return false;
    }
    return true;
}
