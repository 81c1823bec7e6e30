// The formula reader: elements, attributes and token text as MathML means
// them, named entities, and the bounds that keep a page's formula from
// costing without end (length, nesting, element count, no document type).
#include "content/formula/mathml/mathmldocument.h"
#include "content/formula/mathml/mathmlreader.h"

#include <QtTest>

namespace {

// Indexes the table with the enum's numeric value, so Names must list the kinds in the enum's own
// order. There is no range check: the 22 names cover the values 0 to 21, and a kind added to the
// enum needs its name at the same position here.
QString kindName(MathMLDocument::Kind kind)
{
    static const char *const Names[] = {"math",      "row",    "mi",    "mn",  "mo",  "mtext",    "space", "style",
                                        "frac",      "sqrt",   "root",  "sup", "sub", "subsup",   "over",  "under",
                                        "underover", "fenced", "table", "tr",  "td",  "semantics"};
    return QString::fromLatin1(Names[kind]);
}

// The tree as text: kind, ':' and the text of tokens, children in
// brackets, the attributes the typesetter reads in braces.
QString dump(const MathMLDocument &document, int node)
{
    // Recursive, one call for each node. For a fraction of a over 2 the root gives "math", its
    // child "frac", and the two tokens "mi:a" and "mn:2", which join to math(frac(mi:a,mn:2)).
    const MathMLDocument::Node &n = document.node(node);
    QString out = kindName(n.kind);
    if (MathMLDocument::isToken(n.kind))
        out += QLatin1Char(':') + n.text;
    // The test is for a null string, not an empty one, so an attribute whose value is non-null but
    // empty would still show in the dump.
    const QString thickness = document.attribute(node, MathMLDocument::LineThickness);
    if (!thickness.isNull())
        out += QStringLiteral("{linethickness=%1}").arg(thickness);
    const QString open = document.attribute(node, MathMLDocument::Open);
    if (!open.isNull())
        out += QStringLiteral("{open=%1}").arg(open);
    // A node without children gets no brackets at all, which is why an empty formula dumps as
    // plain "math" rather than "math()".
    if (n.childCount > 0) {
        QStringList children;
        // Children form a linked list of node indices: firstChild starts it, nextSibling continues
        // it and a negative index ends it.
        for (int c = n.firstChild; c >= 0; c = document.node(c).nextSibling)
            children << dump(document, c);
        out += QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return out;
}

// A formula depth elements deep: math, rows, an identifier.
QString nested(int depth)
{
    // The math and mi elements account for two levels, so depth - 2 rows go between them: depth 3
    // gives one mrow. The result is right only from depth 2 upwards.
    return QStringLiteral("<math>") + QStringLiteral("<mrow>").repeated(depth - 2) + QStringLiteral("<mi>x</mi>")
           + QStringLiteral("</mrow>").repeated(depth - 2) + QStringLiteral("</math>");
}

QString siblings(int count)
{
    // The count includes the math element itself, so siblings(3) is a math holding two
    // identifiers. Every mi is 10 characters long, which the expected column of the element bound
    // relies on.
    return QStringLiteral("<math>") + QStringLiteral("<mi>x</mi>").repeated(count - 1) + QStringLiteral("</math>");
}

} // namespace

// Qt Test calls the private slots in the order of declaration. A slot ending in _data fills a
// table first, and the slot of the same name then runs once for each row. The refusal rows step
// one past a bound, while boundsAreReachable sits exactly on it, so together they pin each limit
// from both sides.
class TestMathMLReader : public QObject
{
    Q_OBJECT
private slots:
    void readsTheTree_data();
    void readsTheTree();
    void refusesText_data();
    void refusesText();
    void boundsAreReachable();
};

void TestMathMLReader::readsTheTree_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tree");

    QTest::newRow("fraction") << QStringLiteral("<math><mfrac><mi>a</mi><mn>2</mn></mfrac></math>")
                              << QStringLiteral("math(frac(mi:a,mn:2))");
    // clang-format off
    QTest::newRow("xml declaration and blanks")
        << QStringLiteral("<?xml version=\"1.0\"?>\n<math>\n  <msup>\n    <mi>x</mi>\n    <mn>2</mn>\n  </msup>\n</math>\n")
        << QStringLiteral("math(sup(mi:x,mn:2))");
    // clang-format on
    QTest::newRow("token white space collapses")
        << QStringLiteral("<math><mtext>  two \n\t words  </mtext></math>") << QStringLiteral("math(mtext:two words)");
    // clang-format off
    QTest::newRow("named entities")
        << QStringLiteral("<math><mi>&alpha;</mi><mo>&InvisibleTimes;</mo><mi>&#x3B2;</mi><mo>&lt;</mo></math>")
        << QStringLiteral("math(mi:\u03B1,mo:\u2062,mi:\u03B2,mo:<)");
    // clang-format on
    QTest::newRow("unknown entity stands for nothing")
        << QStringLiteral("<math><mi>&nosuchname;x</mi><mi>&nosuchname;</mi></math>")
        << QStringLiteral("math(mi:x,mi:)");
    // The kind comes from the local name: m:mi reads the same as mi.
    QTest::newRow("namespace prefix") << QStringLiteral(
        "<m:math xmlns:m=\"http://www.w3.org/1998/Math/MathML\"><m:mi>a</m:mi></m:math>")
                                      << QStringLiteral("math(mi:a)");
    // An element without a kind of its own still keeps its children together and in order, so they
    // remain one argument of whatever encloses them.
    QTest::newRow("unknown element is a row") << QStringLiteral("<math><mpadded><mi>x</mi><mi>y</mi></mpadded></math>")
                                              << QStringLiteral("math(row(mi:x,mi:y))");
    // The inner elements make no nodes. The empty mglyph adds nothing and the malignmark adds its
    // "c", so a, b and c run together in one token.
    QTest::newRow("markup inside a token gives its text")
        << QStringLiteral("<math><mi>a<mglyph/>b<malignmark>c</malignmark></mi></math>")
        << QStringLiteral("math(mi:abc)");
    QTest::newRow("comments and character data")
        << QStringLiteral("<math><mi><![CDATA[<]]></mi><!-- note --><mo>=</mo></math>")
        << QStringLiteral("math(mi:<,mo:=)");
    QTest::newRow("text outside tokens is not shown")
        << QStringLiteral("<math>stray<mi>x</mi></math>") << QStringLiteral("math(mi:x)");
    QTest::newRow("attributes") << QStringLiteral(
        "<math><mfrac linethickness=\"0\"><mn>1</mn><mn>2</mn></mfrac><mfenced open=\"[\"><mi>x</mi></mfenced></math>")
                                << QStringLiteral("math(frac{linethickness=0}(mn:1,mn:2),fenced{open=[}(mi:x))");
    // A labelled row gives the same tr kind as a plain one, and its cell is an ordinary td.
    QTest::newRow("table") << QStringLiteral(
        "<math><mtable><mtr><mtd><mn>1</mn></mtd></mtr><mlabeledtr><mtd><mn>2</mn></mtd></mlabeledtr></mtable></math>")
                           << QStringLiteral("math(table(tr(td(mn:1)),tr(td(mn:2))))");
    QTest::newRow("empty math") << QStringLiteral("<math/>") << QStringLiteral("math");
}

void TestMathMLReader::readsTheTree()
{
    QFETCH(QString, text);
    QFETCH(QString, tree);
    MathMLDocument document;
    MathMLReader::Error error;
    QVERIFY2(MathMLReader::read(text, &document, &error), qPrintable(error.message));
    // Comparing the whole tree as one string makes a lost node, a wrong kind and a wrong order all
    // fail here.
    QCOMPARE(dump(document, document.root()), tree);
}

void TestMathMLReader::refusesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    // The tags alone take 28 characters, so this text is MaxLength + 28 long. The expected line
    // and column are both 0, unlike the other rows, whose lines start at 1.
    QTest::newRow("too long") << QStringLiteral("<math><mtext>") + QString(MathMLReader::MaxLength, QLatin1Char('a'))
                                     + QStringLiteral("</mtext></math>")
                              << QStringLiteral("too long") << 0 << 0;
    // The refusal comes at the start tag one level too deep.
    const int deepColumn = 6 + 6 * (MathMLReader::MaxDepth - 1) + 4;
    // nested(MaxDepth + 1) holds MaxDepth - 1 rows, and its mi is the element too deep. The column
    // is the end of that start tag: 6 for the math tag, 6 for each mrow and 4 for the mi. With a
    // MaxDepth of 3 it would be 6 + 12 + 4 = 22.
    QTest::newRow("nested too deeply") << nested(MathMLReader::MaxDepth + 1) << QStringLiteral("nested too deeply") << 1
                                       << deepColumn;
    // Elements inside a token count towards the depth although they make no nodes. The math and mi
    // tags take 10 characters and two levels, so the b numbered MaxDepth - 1 is the first one too
    // deep, and each b tag adds 3 columns.
    QTest::newRow("nested too deeply inside a token")
        << QStringLiteral("<math><mi>") + QStringLiteral("<b>").repeated(MathMLReader::MaxDepth) + QStringLiteral("x")
               + QStringLiteral("</b>").repeated(MathMLReader::MaxDepth) + QStringLiteral("</mi></math>")
        << QStringLiteral("nested too deeply") << 1 << 10 + 3 * (MathMLReader::MaxDepth - 1);
    // The math element counts too, so the last mi is the one over the bound. Before it stand 6
    // characters of math and MaxElements - 1 identifiers of 10 each; its own start tag adds 4.
    QTest::newRow("too many elements") << siblings(MathMLReader::MaxElements + 1) << QStringLiteral("too many parts")
                                       << 1 << 6 + 10 * (MathMLReader::MaxElements - 1) + 4;
    // Column 86 is the end of the document type declaration, ahead of the math element, so the
    // refusal comes before the reference to b could grow into 100 letters.
    QTest::newRow("entity expansion") << QStringLiteral(
        "<!DOCTYPE math [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
        "<math><mi>&b;</mi></math>") << QStringLiteral("document type")
                                      << 1 << 86;
    QTest::newRow("root is not math") << QStringLiteral("<mrow><mi>x</mi></mrow>") << QStringLiteral("<math>") << 1
                                      << 6;
    // The closing mo tag starts the third line and is 5 characters long, so the position is the
    // end of the tag that does not match.
    QTest::newRow("tag mismatch") << QStringLiteral("<math>\n<mi>x\n</mo></math>") << QStringLiteral("tag mismatch")
                                  << 3 << 5;
    QTest::newRow("cut short") << QStringLiteral("<math><mi>x</mi>") << QStringLiteral("end of document") << 1 << 16;
    // The null message matches any error text, so this row and the next pin only the refusal and
    // its position.
    QTest::newRow("empty") << QString() << QString() << 1 << 0;
    QTest::newRow("words") << QStringLiteral("plain words") << QString() << 1 << 1;
}

void TestMathMLReader::refusesText()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, line);
    QFETCH(int, column);
    MathMLDocument document;
    // A document read before is dropped.
    QVERIFY(MathMLReader::read(QStringLiteral("<math><mi>y</mi></math>"), &document));
    MathMLReader::Error error;
    QVERIFY(!MathMLReader::read(text, &document, &error));
    QVERIFY(document.isEmpty());
    // Checked on its own because the contains() below is also true for an empty expected message,
    // even if the error had no text.
    QVERIFY(!error.message.isEmpty());
    QVERIFY2(error.message.contains(message), qPrintable(error.message));
    QCOMPARE(error.line, line);
    QCOMPARE(error.column, column);
    // No error wanted: still refused.
    QVERIFY(!MathMLReader::read(text, &document));
}

void TestMathMLReader::boundsAreReachable()
{
    MathMLDocument document;
    QVERIFY(MathMLReader::read(nested(MathMLReader::MaxDepth), &document));
    // Each element of this formula makes one node, so the node count equals the depth. The same
    // document is read into again below, where nodes left over from this read would spoil the next
    // count.
    QCOMPARE(document.nodeCount(), MathMLReader::MaxDepth);
    QVERIFY(MathMLReader::read(siblings(MathMLReader::MaxElements), &document));
    QCOMPARE(document.nodeCount(), MathMLReader::MaxElements);
    // The 28 is the length of the tags: 13 for the two opening ones and 15 for the two closing
    // ones. The size check below catches a change to the tags that forgets this number.
    const QString longest = QStringLiteral("<math><mtext>") + QString(MathMLReader::MaxLength - 28, QLatin1Char('a'))
                            + QStringLiteral("</mtext></math>");
    QCOMPARE(longest.size(), MathMLReader::MaxLength);
    QVERIFY(MathMLReader::read(longest, &document));
    // Node 1 is the mtext, the only child of math. Its full length shows that the text was not cut
    // at the bound.
    QCOMPARE(document.node(1).text.size(), MathMLReader::MaxLength - 28);
}

QTEST_MAIN(TestMathMLReader)
#include "tst_mathmlreader.moc"
