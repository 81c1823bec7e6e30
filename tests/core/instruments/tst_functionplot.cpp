/*
 * Feeds expressions to a formula evaluator and compares the values as short text. Most tests call
 * valueAt with an argument; others store an expression and call plotValue, which first turns a
 * sample number into the argument. The bracket tests call splitBrackets and read the list it
 * leaves in groups, where numbered markers take the place of closed brackets. Each test function
 * builds its own FunctionPlot, so no state passes between them.
 */
#include "instruments/functionplot.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

// Results are compared as the six-digit text the evaluator itself writes.
class TestFunctionPlot : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void guardsTerminate_data();
    void guardsTerminate();
    void longRandomTextTerminates();
    void degreeModeUsesItsOwnPi();
    void sampleArgument_data();
    void sampleArgument();
    void splitting_data();
    void splitting();
    void letterTIsTheArgument();
    void defaultsAndAccessors();
    void plotValueReadsTheChosenExpression();
};

namespace {

// Six significant digits hide the noise of widening: 0.3f is about 0.300000012 as a double, but is
// written as 0.3.
QString text(float value)
{
    return QString::number(double(value), 'g', 6);
}

} // namespace

void TestFunctionPlot::values_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<float>("a");
    QTest::addColumn<QString>("result");

    QTest::newRow("sinx at 0") << "sinx" << 0.0f << "0";
    QTest::newRow("sinx at pi/2") << "sinx" << 1.5708f << "1";
    QTest::newRow("cosx at pi/2 is cut to 0") << "cosx" << 1.5708f << "0";
    QTest::newRow("x^2") << "x^2" << -3.0f << "9";
    QTest::newRow("-x^2: the sign belongs to the base") << "-x^2" << 3.0f << "9";
    QTest::newRow("2*x+1") << "2*x+1" << 0.5f << "2";
    // 10000 is the result wherever an operation has no finite value: here a zero divisor, further
    // down the logarithm of 0 or -1 and an arc sine of 2.
    QTest::newRow("1/0") << "1/0" << 0.7f << "10000";
    QTest::newRow("ln0") << "ln0" << 0.0f << "10000";
    QTest::newRow("lnx at -1") << "lnx" << -1.0f << "10000";
    QTest::newRow("sqrt0") << "sqrt0" << 0.0f << "10000";
    QTest::newRow("asin2") << "asin2" << 0.0f << "10000";
    QTest::newRow("acos-1.5") << "acos-1.5" << 0.0f << "10000";
    QTest::newRow("asin1") << "asin1" << 0.0f << "1.5708";
    QTest::newRow("acos-1 is in the domain") << "acos-1" << 0.0f << "3.14159";
    // A step's result is written back as six-digit text before the next step reads it: 1/3 becomes
    // 0.333333, and three times that is 0.999999.
    QTest::newRow("(1/3)*3") << "(1/3)*3" << 0.0f << "0.999999";
    QTest::newRow("(2+3)*(4-1)") << "(2+3)*(4-1)" << 0.0f << "15";
    QTest::newRow("((2))") << "((2))" << 0.0f << "2";
    QTest::newRow("empty") << "" << 0.3f << "0";
    QTest::newRow("x") << "x" << 0.3f << "0.3";
    QTest::newRow("X") << "X" << -2.5f << "-2.5";
    QTest::newRow("2*cost") << "2*cost" << 0.3f << "1.91067";
    QTest::newRow("2*cosx") << "2*cosx" << 0.3f << "1.91067";
    QTest::newRow("atant") << "atant" << 1.0f << "0.785398";
    QTest::newRow("sqrtx") << "sqrtx" << 2.0f << "1.41421";
    QTest::newRow("sqrtt") << "sqrtt" << 2.0f << "1.41421";
    QTest::newRow("asinx is the arc sine") << "asinx" << 0.5f << "0.523599";
    QTest::newRow("sin+1: no operand") << "sin+1" << 0.0f << "0";
    // A function name followed directly by another has no number to work on, so the whole text
    // gives 0. With brackets, the inner value exists first: sin(1) is 0.841471, and its sine is
    // 0.745624.
    QTest::newRow("sinsinx") << "sinsinx" << 1.0f << "0";
    QTest::newRow("sin(sinx)") << "sin(sinx)" << 1.0f << "0.745624";
    QTest::newRow("2x: no implicit product") << "2x" << 1.0f << "0";
    QTest::newRow("(x+1: unmatched bracket") << "(x+1" << 0.25f << "0";
    QTest::newRow("worked example") << "2*(x+1)^2" << 0.25f << "3.125";
    QTest::newRow("1-2-3") << "1-2-3" << 0.0f << "-4";
    QTest::newRow("2--3") << "2--3" << 0.0f << "5";
    QTest::newRow("8/2*3") << "8/2*3" << 0.0f << "12";
    QTest::newRow("2^3") << "2^3" << 0.0f << "8";
    // Equal operators are taken from the left: 2^3 is 8, then 8^2 is 64; from the right it would
    // be 512.
    QTest::newRow("2^3^2 from the left") << "2^3^2" << 0.0f << "64";
    QTest::newRow("-2^2") << "-2^2" << 0.0f << "4";
    // A minus after an operand subtracts, so this is 3-4. At the start of the text, as in the row
    // above, it belongs to the number and is squared with it.
    QTest::newRow("3-2^2") << "3-2^2" << 0.0f << "-1";
    QTest::newRow("2^-1") << "2^-1" << 0.0f << "0.5";
    QTest::newRow("2^ has exponent 0") << "2^" << 0.0f << "1";
    QTest::newRow("0.0001*1 is cut to 0") << "0.0001*1" << 0.0f << "0";
    // The cut to 0 applies to the result of an operation; a number standing alone goes through
    // none and keeps its value.
    QTest::newRow("0.0001 alone stays") << "0.0001" << 0.0f << "0.0001";
    // 0.25-4 gives -3.75. Were x not seen as the end of an operand, the minus would become the
    // sign of 2 and the power would be +4.
    QTest::newRow("x-2^2: x ends an operand") << "x-2^2" << 0.25f << "-3.75";
    QTest::newRow("x-(x)^2") << "x-(x)^2" << 0.25f << "0.1875";
    QTest::newRow("x-1/0") << "x-1/0" << 0.25f << "-9999.75";
    // "sin2" becomes sin(a), leaving "x+1" to add up to "0.8414712".
    QTest::newRow("sin2x rewrites sin2 only") << "sin2x+1" << 1.0f << "0.841471";
    QTest::newRow("nested groups") << "((1+2)*(3))-(4)" << 0.0f << "5";
    QTest::newRow("1e+06 is read to the e") << "1000*1000-1" << 0.0f << "100000";
    QTest::newRow("2*-3") << "2*-3" << 0.0f << "-6";
    QTest::newRow("/ by -0") << "1/-0" << 0.0f << "10000";
    QTest::newRow("1.2.3 reads as 0") << "1.2.3+1" << 0.0f << "1";
}

void TestFunctionPlot::values()
{
    QFETCH(QString, expression);
    QFETCH(float, a);
    QFETCH(QString, result);
    FunctionPlot plot;
    QCOMPARE(text(plot.valueAt(expression, a)), result);
}

// Covers text that cannot be fully reduced, such as unknown names, stray brackets or doubled
// signs, and arithmetic that leaves the range of a float. Each row must still end with a finite
// value.
void TestFunctionPlot::guardsTerminate_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<float>("a");
    QTest::addColumn<QString>("result");

    for (float a : {0.0f, 0.75f, -2.0f}) {
        for (const char *expression : {"y-1", "pi-1", "3*pi-x", "abs(x)-1", "x)-1", "e^x-1", "|x|-1", "--3"})
            QTest::addRow("%s at %g", expression, double(a)) << expression << a << "0";
        QTest::addRow("(0.00001) at %g", double(a)) << "(0.00001)" << a << "1e-05";
        // The root of a negative number is NaN, which becomes 10000 before 1 is taken off.
        QTest::addRow("(-8)^0.5-1 at %g", double(a)) << "(-8)^0.5-1" << a << "9999";
        QTest::addRow("inf at %g", double(a)) << "inf" << a << "10000";
        QTest::addRow("nan at %g", double(a)) << "nan" << a << "10000";
    }
    QTest::newRow("x^100-1") << "x^100-1" << 5.0f << "9999";
    QTest::newRow("x^-1-1") << "x^-1-1" << 0.0f << "9999";
    QTest::newRow("argument that is not finite") << "x" << std::numeric_limits<float>::infinity() << "10000";
    QTest::newRow("sinx of NaN") << "sinx" << std::numeric_limits<float>::quiet_NaN() << "10000";
    // An operand too large for a float is treated differently from a result that overflows: sixty
    // nines read as 0, which leaves 1.
    QTest::newRow("operand overflow reads as 0") << QString(60, QLatin1Char('9')) + "+1" << 0.0f << "1";
}

void TestFunctionPlot::guardsTerminate()
{
    QFETCH(QString, expression);
    QFETCH(float, a);
    QFETCH(QString, result);
    FunctionPlot plot;
    const float value = plot.valueAt(expression, a);
    QVERIFY(std::isfinite(value));
    QCOMPARE(text(value), result);
}

void TestFunctionPlot::longRandomTextTerminates()
{
    // Every character the evaluator gives a meaning to, and some it does not.
    const QString alphabet = QStringLiteral("0123456789.xXtT+-*/^()asincotlqre#INS@ y|");
    // The fixed seed yields the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(20261217);
    FunctionPlot plot;
    for (int round = 0; round < 4; ++round) {
        QString expression;
        for (int i = 0; i < 10000; ++i)
            expression += alphabet.at(int(random.bounded(alphabet.size())));
        // Random text has no known value, so only a finite result is asked for. One evaluator
        // serves all rounds, so what one text leaves in groups must not disturb the next.
        for (float a : {0.0f, 0.25f, -3.5f})
            QVERIFY(std::isfinite(plot.valueAt(expression, a)));
    }
    // Long runs of one operator are the worst case for the rewrite passes.
    for (const char *unit : {"-", "x-", "1e-05-", "-(", "2^", "sin", "(x)*", ")-("}) {
        // The closing 1 gives the last operator an operand. For "x-" this makes 2000 subtractions
        // in 4001 characters.
        const QString expression = QString::fromLatin1(unit).repeated(2000) + QLatin1String("1");
        QVERIFY2(std::isfinite(plot.valueAt(expression, 0.5f)), unit);
    }
}

void TestFunctionPlot::degreeModeUsesItsOwnPi()
{
    FunctionPlot plot;
    plot.setYString(QStringLiteral("sint"));
    // In degree mode the sample is an angle and is not divided by xcell: 90 becomes 1.57075, whose
    // sine rounds to 1 in six digits.
    QCOMPARE(text(plot.plotValue(90, true, false)), QStringLiteral("1"));
    plot.setYString(QStringLiteral("x"));
    // 90 / 180 * 3.1415, not pi / 2.
    QCOMPARE(text(plot.plotValue(90, true, false)), QStringLiteral("1.57075"));
    QCOMPARE(text(plot.plotValue(-180, true, false)), QStringLiteral("-3.1415"));
}

void TestFunctionPlot::sampleArgument_data()
{
    QTest::addColumn<int>("xcell");
    QTest::addColumn<int>("sample");
    QTest::addColumn<QString>("result");
    // Outside degree mode the argument is the sample divided by xcell: 10/40 is 0.25.
    QTest::newRow("worked example") << 40 << 10 << "0.25";
    QTest::newRow("negative sample") << 40 << -30 << "-0.75";
    QTest::newRow("a third, in single precision") << 3 << 1 << "0.333333";
    // A zero cell never reaches a plotter, but the value stays finite.
    QTest::newRow("zero cell") << 0 << 5 << "10000";
    QTest::newRow("zero cell, zero sample") << 0 << 0 << "10000";
}

void TestFunctionPlot::sampleArgument()
{
    QFETCH(int, xcell);
    QFETCH(int, sample);
    QFETCH(QString, result);
    FunctionPlot plot;
    plot.setXcell(xcell);
    plot.setYString(QStringLiteral("x"));
    QCOMPARE(text(plot.plotValue(sample, false, false)), result);
}

void TestFunctionPlot::splitting_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("groups");

    // A closed bracket's text is stored with its marker appended, and the same marker takes the
    // bracket's place outside. What remains becomes the last entry, with no marker of its own.
    QTest::newRow("worked example") << "2*(x+1)^2" << QStringList{"x+1#INS0@", "2*#INS0@^2"};
    // Markers are numbered as brackets close: 1+2 gets 0, 3 gets 1, the pair around both gets 2,
    // and 4 gets 3. A text thus refers only to entries before it.
    QTest::newRow("innermost first") << "((1+2)*(3))-(4)"
                                     << QStringList{"1+2#INS0@", "3#INS1@", "#INS0@*#INS1@#INS2@", "4#INS3@",
                                                    "#INS2@-#INS3@"};
    QTest::newRow("unmatched close stays") << "x)-(1)" << QStringList{"1#INS0@", "x)-#INS0@"};
    QTest::newRow("unmatched open stays") << "(x+(1)" << QStringList{"1#INS0@", "(x+#INS0@"};
    QTest::newRow("open as the last character") << "2*(" << QStringList{"2*("};
    QTest::newRow("empty brackets") << "()" << QStringList{"#INS0@", "#INS0@"};
    QTest::newRow("no brackets") << "x+1" << QStringList{"x+1"};
    QTest::newRow("empty") << "" << QStringList{""};
}

void TestFunctionPlot::splitting()
{
    QFETCH(QString, expression);
    QFETCH(QStringList, groups);
    FunctionPlot plot;
    plot.splitBrackets(expression);
    QCOMPARE(QStringList(plot.groups), groups);
}

void TestFunctionPlot::letterTIsTheArgument()
{
    FunctionPlot plot;
    // The t inside atan, sqrt or tan must stay while the one right after the name changes. Case is
    // kept, so T becomes X.
    plot.splitBrackets(QStringLiteral("atant+sqrtT*tanT-Ttt"));
    // The function names survive; every other t and T is the argument.
    QCOMPARE(plot.groups, QList<QString>{QStringLiteral("atanx+sqrtX*tanX-Xxx")});
    plot.splitBrackets(QStringLiteral("sqrt(t)"));
    QCOMPARE(plot.groups, (QList<QString>{QStringLiteral("x#INS0@"), QStringLiteral("sqrt#INS0@")}));
}

void TestFunctionPlot::defaultsAndAccessors()
{
    FunctionPlot plot;
    QCOMPARE(plot.center(), QPointF(150, 100));
    QCOMPARE(plot.xcell, 20);
    QCOMPARE(plot.ycell, 15);
    QCOMPARE(plot.type(), 0);
    QCOMPARE(plot.plotWidth, 300);
    QCOMPARE(plot.plotHeight, 200);
    QVERIFY(plot.xExpression.isEmpty() && plot.yExpression.isEmpty());
    QVERIFY(plot.path.isEmpty());
    QVERIFY(plot.groups.isEmpty());

    plot.setCenter(QPointF(200, 150));
    plot.setXcell(40);
    plot.setYcell(30);
    plot.setType(1);
    plot.setWidth(390);
    plot.setHeight(290);
    // The size setters leave the centre alone: the middle of 390 by 290 would be (195, 145), not
    // the point set above.
    QCOMPARE(plot.center(), QPointF(200, 150));
    QCOMPARE(plot.xcell, 40);
    QCOMPARE(plot.ycell, 30);
    QCOMPARE(plot.type(), 1);
    QCOMPARE(plot.plotWidth, 390);
    QCOMPARE(plot.plotHeight, 290);
}

void TestFunctionPlot::plotValueReadsTheChosenExpression()
{
    FunctionPlot plot;
    plot.setXcell(40);
    // The last parameter of plotValue picks the X expression when true and the Y expression when
    // false; two different formulas make a mix-up visible.
    plot.setXString(QStringLiteral("0.1*t*cost"));
    plot.setYString(QStringLiteral("x+1"));
    // cos(0.25) is written as 0.968912, then 0.1 * 0.25 * 0.968912.
    QCOMPARE(text(plot.plotValue(10, false, true)), QStringLiteral("0.0242228"));
    QCOMPARE(text(plot.plotValue(10, false, false)), QStringLiteral("1.25"));
    // The split of the last call is left in groups.
    QCOMPARE(plot.groups, QList<QString>{QStringLiteral("x+1")});
}

// The evaluator needs no window system, so a QCoreApplication is enough. The moc include is
// required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestFunctionPlot)
#include "tst_functionplot.moc"
