#include "instruments/functionplot.h"

#include "instruments/instrumentgeometry.h"

#include <QPainter>

#include <cmath>

namespace {

const QLatin1String kTagStart("#INS");

bool isNumberChar(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

bool isArgument(QChar c)
{
    return c == QLatin1Char('x') || c == QLatin1Char('X');
}

bool isOperandChar(QChar c)
{
    return isNumberChar(c) || isArgument(c);
}

// Operand text as a value: anything that is not a number, overflow included,
// reads as 0.
float readNumber(const QString &text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    return ok && std::isfinite(value) ? value : 0.0f;
}

// A computed result as the rewriter keeps it: single precision, non-finite
// values as the error value, tiny magnitudes as 0. The comparison is made in
// double, so the float nearest to 0.0001 (just below it) becomes 0 too.
float settle(double result)
{
    const float value = float(result);
    if (!std::isfinite(value))
        return FunctionPlot::ErrorValue;
    if (double(value) < 0.0001 && double(value) > -0.0001)
        return 0.0f;
    return value;
}

QString written(float value)
{
    return QString::number(double(value), 'g', 6);
}

struct Operand
{
    float value = 0.0f;
    int start = 0; // first character of the span, sign included
    int end = 0;   // one past the last character of the span
};

// Rewrites one bracket-free text in place. Each pass runs to its end before
// the next; every pass stops when a rewrite changes nothing or after a
// number of rewrites that no honest text of this length needs.
class Rewriter
{
public:
    Rewriter(const QString &text, float argument)
        : m_text(text)
        , m_a(argument)
        , m_cap(4 * text.size() + 16)
    {
    }

    float run()
    {
        static const char *const functions[] = {"asin", "acos", "atan", "sin", "cos", "tan", "ln", "sqrt"};
        for (const char *name : functions)
            functionPass(QLatin1String(name));
        powerPass();
        binaryPass(false);
        binaryPass(true);
        return finalValue();
    }

private:
    QChar at(int i) const { return m_text.at(i); }
    int size() const { return m_text.size(); }

    // Writes result over [start, end); false when that changed nothing, which
    // ends the pass, as does reaching the cap.
    bool rewrite(int start, int end, float result, int &rewrites)
    {
        const QString before = m_text;
        m_text.replace(start, end - start, written(result));
        ++rewrites;
        return m_text != before && rewrites < m_cap;
    }

    // Left operand ending just before index op, scanning backwards: one
    // argument letter, or a run of number characters (an argument letter met
    // on the way makes the operand the argument and drops the digits). A '-'
    // in front is the operand's sign at the start of the text or after a
    // character that cannot end an operand; after a digit, '.', 'x' or 'X'
    // it is a subtraction.
    bool leftOperand(int op, Operand &operand) const
    {
        int q = op - 1;
        if (q < 0 || !isOperandChar(at(q)))
            return false;
        bool argument = false;
        int start = q;
        while (q >= 0) {
            const QChar c = at(q);
            if (isArgument(c)) {
                argument = true;
                start = q;
                break;
            }
            if (!isNumberChar(c))
                break;
            start = q;
            --q;
        }
        float value = argument ? m_a : readNumber(m_text.mid(start, op - start));
        if (start > 0 && at(start - 1) == QLatin1Char('-')) {
            const int sign = start - 1;
            if (sign == 0 || !isOperandChar(at(sign - 1))) {
                start = sign;
                value = -value;
            }
        }
        operand.value = value;
        operand.start = start;
        operand.end = op;
        return true;
    }

    enum class Right { Read, Absent };

    // Right operand from index p: an optional sign, then an argument letter
    // or a run of number characters (an argument letter ends the run and
    // drops the digits before it). A sign not followed by an operand
    // character is the operand 0, its span ending with the sign. Absent when
    // the text ends at p or after the sign, or p holds neither.
    Right rightOperand(int p, Operand &operand) const
    {
        operand.start = p;
        if (p >= size())
            return Right::Absent;
        bool sign = false;
        if (at(p) == QLatin1Char('-')) {
            sign = true;
            ++p;
            if (p >= size())
                return Right::Absent;
            if (!isOperandChar(at(p))) {
                operand.value = 0.0f;
                operand.end = p;
                return Right::Read;
            }
        } else if (!isOperandChar(at(p))) {
            return Right::Absent;
        }
        int q = p;
        bool argument = false;
        while (q < size()) {
            const QChar c = at(q);
            if (isArgument(c)) {
                argument = true;
                ++q;
                break;
            }
            if (!isNumberChar(c))
                break;
            ++q;
        }
        const float value = argument ? m_a : readNumber(m_text.mid(p, q - p));
        operand.value = sign ? -value : value;
        operand.end = q;
        return Right::Read;
    }

    void functionPass(QLatin1String name)
    {
        int rewrites = 0;
        for (;;) {
            const int index = m_text.indexOf(name);
            if (index < 0)
                return;
            int p = index + name.size();
            if (p >= size())
                return;
            bool sign = false;
            if (at(p) == QLatin1Char('-')) {
                sign = true;
                ++p;
                if (p >= size())
                    return;
            } else if (!isOperandChar(at(p))) {
                return;
            }
            float operand = 0.0f;
            int end = p; // a sign alone is the operand 0, its span ending there
            if (isOperandChar(at(p))) {
                int q = p;
                bool argument = false;
                while (q < size()) {
                    if (isArgument(at(q))) {
                        argument = true;
                        break;
                    }
                    if (!isNumberChar(at(q)))
                        break;
                    ++q;
                }
                if (argument) {
                    // The span is the name, the sign and one more character,
                    // so "sin2x" rewrites only "sin2".
                    operand = m_a;
                    end = p + 1;
                } else {
                    operand = readNumber(m_text.mid(p, q - p));
                    end = q;
                }
            }
            if (sign)
                operand = -operand;
            if (!rewrite(index, end, apply(name, operand), rewrites))
                return;
        }
    }

    static float apply(QLatin1String name, float v)
    {
        const double x = double(v);
        if (name == QLatin1String("asin"))
            return x < -1.0 || x > 1.0 ? FunctionPlot::ErrorValue : settle(std::asin(x));
        if (name == QLatin1String("acos"))
            return x < -1.0 || x > 1.0 ? FunctionPlot::ErrorValue : settle(std::acos(x));
        if (name == QLatin1String("atan"))
            return settle(std::atan(x));
        if (name == QLatin1String("sin"))
            return settle(std::sin(x));
        if (name == QLatin1String("cos"))
            return settle(std::cos(x));
        if (name == QLatin1String("tan"))
            return settle(std::tan(x));
        if (name == QLatin1String("ln"))
            return x <= 0.0 ? FunctionPlot::ErrorValue : settle(std::log(x));
        // sqrt: 0 is a domain error as well.
        return x <= 0.0 ? FunctionPlot::ErrorValue : settle(std::sqrt(x));
    }

    void powerPass()
    {
        int rewrites = 0;
        for (;;) {
            const int op = m_text.indexOf(QLatin1Char('^'));
            if (op < 0)
                return;
            Operand right;
            float exponent = 0.0f;
            int end = op + 1;
            if (rightOperand(op + 1, right) == Right::Read) {
                exponent = right.value;
                end = right.end;
            } else if (op + 1 < size() && at(op + 1) == QLatin1Char('-')) {
                end = op + 2; // a sign ending the text: exponent 0
            }
            Operand left;
            if (!leftOperand(op, left))
                return;
            const float result = settle(std::pow(double(left.value), double(exponent)));
            if (!rewrite(left.start, end, result, rewrites))
                return;
        }
    }

    // The product pass ('*' and '/') or the sum pass ('+' and '-').
    void binaryPass(bool sums)
    {
        int rewrites = 0;
        const QChar first = sums ? QLatin1Char('+') : QLatin1Char('*');
        const QChar second = sums ? QLatin1Char('-') : QLatin1Char('/');
        for (;;) {
            const int a = m_text.indexOf(first);
            // A '-' at the very start is always a sign.
            const int b = m_text.indexOf(second, sums ? 1 : 0);
            const int op = a < 0 ? b : (b < 0 ? a : qMin(a, b));
            if (op < 0)
                return;
            Operand left;
            if (!leftOperand(op, left)) {
                // A '-' with nothing before it is a sign, not a subtraction
                // from 0: rewriting it would give back the same text.
                if (at(op) == QLatin1Char('-'))
                    return;
                left.value = 0.0f;
                left.start = op;
            }
            Operand right;
            if (rightOperand(op + 1, right) != Right::Read)
                return;
            float result;
            const QChar c = at(op);
            if (c == QLatin1Char('*'))
                result = settle(left.value * right.value);
            else if (c == QLatin1Char('/'))
                result = right.value == 0.0f ? FunctionPlot::ErrorValue : settle(left.value / right.value);
            else if (c == QLatin1Char('+'))
                result = settle(left.value + right.value);
            else
                result = settle(left.value - right.value);
            if (!rewrite(left.start, right.end, result, rewrites))
                return;
        }
    }

    float finalValue()
    {
        if (!m_text.isEmpty() && isArgument(m_text.at(0)))
            m_text.replace(0, 1, written(m_a));
        bool ok = false;
        const float value = m_text.toFloat(&ok);
        if (!ok)
            return 0.0f;
        return std::isfinite(value) ? value : FunctionPlot::ErrorValue;
    }

    QString m_text;
    const float m_a;
    const int m_cap;
};

} // namespace

FunctionPlot::FunctionPlot() = default;

void FunctionPlot::splitBrackets(const QString &expression)
{
    groups.clear();
    QString w = expression;
    w.replace(QLatin1Char('t'), QLatin1Char('x'));
    w.replace(QLatin1Char('T'), QLatin1Char('X'));
    w.replace(QLatin1String("xan"), QLatin1String("tan"));
    // "sqrt" became "sqrx" above.
    for (int i = w.indexOf(QLatin1String("sqrx")); i >= 0; i = w.indexOf(QLatin1String("sqrx"), i + 4))
        w[i + 3] = QLatin1Char('t');

    int n = 0;
    while (!w.isEmpty()) {
        int open = w.indexOf(QLatin1Char('('));
        if (open < 0)
            break;
        int close = -1;
        for (int i = open + 1; i < w.size(); ++i) {
            if (w.at(i) == QLatin1Char('(')) {
                open = i;
            } else if (w.at(i) == QLatin1Char(')')) {
                close = i;
                break;
            }
        }
        if (close < 0)
            break;
        const QString tag = kTagStart + QString::number(n) + QLatin1Char('@');
        groups.append(w.mid(open + 1, close - open - 1) + tag);
        w.replace(open, close - open + 1, tag);
        ++n;
    }
    groups.append(w);
}

float FunctionPlot::plotValue(int sample, bool degrees, bool useX)
{
    const float a = degrees ? float(double(sample) / 180.0 * 3.1415) : float(double(sample) / double(xcell));
    return valueAt(useX ? xExpression : yExpression, a);
}

float FunctionPlot::valueAt(const QString &expression, float x)
{
    splitBrackets(expression);
    QList<QString> results; // number text followed by its tag
    for (int i = 0; i < groups.size(); ++i) {
        QString element = groups.at(i);
        // Each remembered result stands in for its tag once; repeat while a
        // replacement was made, since a number put in may complete a tag.
        for (bool replaced = element.contains(kTagStart); replaced;) {
            replaced = false;
            for (int r = 0; r < results.size();) {
                const QString &result = results.at(r);
                const int tagAt = result.indexOf(kTagStart);
                const QString tag = result.mid(tagAt);
                if (element.contains(tag)) {
                    element.replace(tag, result.left(tagAt));
                    results.removeAt(r);
                    replaced = true;
                } else {
                    ++r;
                }
            }
        }
        const int tagAt = element.indexOf(kTagStart);
        if (tagAt < 0)
            return evaluateExpression(element, x);
        if (i == groups.size() - 1)
            return evaluateExpression(element.left(tagAt), x);
        const float value = evaluateExpression(element.left(tagAt), x);
        results.append(written(value) + element.mid(tagAt));
    }
    return 0.0f;
}

float FunctionPlot::evaluateExpression(const QString &text, float x) const
{
    return Rewriter(text, x).run();
}

namespace {

// The point of one sample, or false when it is not finite or lies so far out
// that it could not be plotted anyway.
bool plotPoint(int cell, float value, double &offset)
{
    const double v = double(cell) * double(value);
    if (!std::isfinite(v) || std::abs(v) > 1e6)
        return false;
    offset = std::trunc(v);
    return true;
}

} // namespace

void FunctionPlot::buildPlotPath()
{
    path = QPainterPath();
    const double cx = m_center.x();
    const double cy = m_center.y();
    const double hw = plotWidth / 2;
    const double hh = plotHeight / 2;
    bool drawing = false;
    auto add = [&](bool inside, const QPointF &point) {
        if (!inside) {
            drawing = false;
            return;
        }
        if (drawing)
            path.lineTo(point);
        else
            path.moveTo(point);
        drawing = true;
    };
    if (plotType == 1) {
        for (int t = 0; t <= 717; t += 3) {
            const float vy = plotValue(t, true, false);
            const float vx = plotValue(t, true, true);
            double dy = 0;
            double dx = 0;
            const bool finite = plotPoint(ycell, vy, dy) && plotPoint(xcell, vx, dx);
            const double py = std::trunc(cy - dy);
            const double px = std::trunc(dx + cx);
            add(finite && px >= cx - hw && px <= cx + hw && py >= cy - hh && py <= cy + hh, QPointF(px, py));
        }
    } else if (plotType == 0) {
        for (double x = std::trunc(cx - hw); x < cx + hw; x += 1) {
            const float v = plotValue(int(std::trunc(x - cx)), false, false);
            double dy = 0;
            const bool finite = plotPoint(ycell, v, dy);
            const double py = std::trunc(cy - dy);
            add(finite && py >= cy - hh && py <= cy + hh, QPointF(x, py));
        }
    }
}

void FunctionPlot::drawPlotAxes(QPainter *painter) const
{
    QPen pen = painter->pen();
    pen.setWidth(2);
    painter->setPen(pen);
    const double cx = m_center.x();
    const double cy = m_center.y();
    const int hw = plotWidth / 2;
    const int hh = plotHeight / 2;
    painter->drawLine(QPointF(cx - hw, cy), QPointF(cx + hw, cy));
    painter->drawLine(QPointF(cx, cy - hh), QPointF(cx, cy + hh));
    painter->drawLine(QPointF(cx + hw - 5, cy + 5), QPointF(cx + hw, cy));
    painter->drawLine(QPointF(cx + hw - 5, cy - 5), QPointF(cx + hw, cy));
    painter->drawLine(QPointF(cx + 5, cy - hh + 5), QPointF(cx, cy - hh));
    painter->drawLine(QPointF(cx - 5, cy - hh + 5), QPointF(cx, cy - hh));
    // Index 0 marks the origin; the last tick stays one unit short of the
    // arrow.
    if (xcell > 0) {
        for (int i = 0; i < hw / xcell; ++i) {
            painter->drawLine(QPointF(cx + i * xcell, cy), QPointF(cx + i * xcell, cy + 4));
            painter->drawLine(QPointF(cx - i * xcell, cy), QPointF(cx - i * xcell, cy + 4));
        }
    }
    if (ycell > 0) {
        for (int i = 0; i < hh / ycell; ++i) {
            painter->drawLine(QPointF(cx, cy + i * ycell), QPointF(cx + 4, cy + i * ycell));
            painter->drawLine(QPointF(cx, cy - i * ycell), QPointF(cx + 4, cy - i * ycell));
        }
    }
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::green);
    const QPointF corners[] = {QPointF(cx + hw - 6, cy - 4), QPointF(cx + xcell - 4, cy - 4),
                               QPointF(cx - 4, cy - hh - 2), QPointF(cx - 4, cy - ycell - 4)};
    for (const QPointF &corner : corners) {
        const QPoint a(InstrumentGeometry::truncatedInt(corner.x()), InstrumentGeometry::truncatedInt(corner.y()));
        painter->drawRect(QRect(a, a + QPoint(7, 7)));
    }
    painter->restore();
}

void FunctionPlot::drawPlotGraph(QPainter *painter) const
{
    QPen pen = painter->pen();
    pen.setWidth(2);
    pen.setColor(Qt::red);
    painter->setPen(pen);
    painter->drawPath(path);
}

int FunctionPlot::plotHitTest(const QPointF &p) const
{
    const double cx = m_center.x();
    const double cy = m_center.y();
    const int hw = plotWidth / 2;
    const int hh = plotHeight / 2;
    auto within = [](double value, double low, double high) {
        const double t = std::trunc(value);
        return t >= low && t <= high;
    };
    const bool onXAxis = within(p.y() - cy, -10, 10);
    const bool onYAxis = within(p.x() - cx, -10, 10);
    if (within(p.x() - cx - hw, -10, 10) && onXAxis)
        return 1;
    if (within(p.x() - cx - xcell, -10, 10) && onXAxis)
        return 3;
    if (onYAxis && within(cy - p.y() - hh, -10, 10))
        return 2;
    if (onYAxis && within(cy - p.y() - ycell, -10, 10))
        return 4;
    if (within(p.x() - cx, -159, 99)) {
        if (within(p.y() - cy, 146, 164))
            return 6;
        if (within(p.y() - cy, 169, 187))
            return 5;
    }
    return 7;
}
