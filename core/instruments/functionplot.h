#pragma once

#include "core_global.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>

// The function plotter's expression evaluator and plot geometry: a plain
// record owned by one plotter item.
//
// The evaluator is a text rewriter, not a parser: it splits an expression
// into bracket groups and rewrites each group, one function call or
// operation at a time, into the decimal text of its result until one number
// is left. Values are single precision and every intermediate result is
// written back with six significant digits, so results are those of these
// steps and not of an exact calculator. Domain errors and division by zero
// give ErrorValue, which then takes part in the rest of the calculation.
//
// Every pass ends: a rewrite that leaves the text unchanged, or one past a
// cap proportional to the text's length, ends it; non-finite results become
// ErrorValue, so callers never see inf or NaN.
//
// Geometry fields are in item coordinates (center) and pixels (cells, plot
// size); the accessors store what they are given.
class QPainter;

class CORE_EXPORT FunctionPlot
{
public:
    static constexpr float ErrorValue = 10000.0f;

    FunctionPlot();

    QPointF center() const { return m_center; }
    void setCenter(const QPointF &center) { m_center = center; }
    void setXcell(int cell) { xcell = cell; }
    void setYcell(int cell) { ycell = cell; }
    int type() const { return plotType; }
    void setType(const int &type) { plotType = type; }
    void setWidth(int width) { plotWidth = width; }
    void setHeight(int height) { plotHeight = height; }
    void setXString(const QString &text) { xExpression = text; }
    void setYString(const QString &text) { yExpression = text; }

    // Fills groups from expression: innermost bracket groups first, each
    // followed by its tag "#INSn@", the top level last. Unmatched brackets
    // stay in the text as ordinary characters.
    void splitBrackets(const QString &expression);

    // The value of the x expression (useX) or y expression at one sample:
    // a pixel offset from the centre along the x axis, or with degrees an
    // angle in degrees. Always finite.
    float plotValue(int sample, bool degrees, bool useX);

    // The value of a whole expression, brackets included, for the argument
    // x. What plotValue does once it has the argument. Always finite.
    float valueAt(const QString &expression, float x);

    // The value of one bracket-free text for the argument x. Always finite.
    float evaluateExpression(const QString &text, float x) const;

    // Plot geometry, item coordinates: the axes cross at center(); the plot
    // area is plotWidth x plotHeight around it; a unit is xcell (ycell)
    // pixels.

    // Rebuilds path: y = f(x) column by column (plot type 0) or the
    // parametric curve for t = 0, 3, ... 717 degrees (type 1). Points outside
    // the plot area break the line; so do values that are not finite or
    // would lie more than 1e6 px away, which are never converted to ints.
    void buildPlotPath();
    // The axes with arrowheads and unit ticks in the painter's pen at width
    // 2, and the four green squares of the drag handles.
    void drawPlotAxes(QPainter *painter) const;
    // path in the painter's pen at width 2, red.
    void drawPlotGraph(QPainter *painter) const;
    // Which part of the plot lies under the item point p (an emMouseMode):
    // axis ends, first unit ticks, the editor rows, else 7.
    int plotHitTest(const QPointF &p) const;

    // Working storage of plotValue; the plotter reads the cells directly.
    QList<QString> groups;
    int xcell = 20;
    int ycell = 15;
    int plotType = 0;
    int plotWidth = 300;
    int plotHeight = 200;
    QString xExpression;
    QString yExpression;
    QPainterPath path;

private:
    QPointF m_center{150, 100};
};
