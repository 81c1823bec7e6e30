#pragma once

#include "core_global.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

class QFont;
class QPainter;

// Geometry and painters of a polygon's marks: the circles, the angle marks
// and the side lengths. Lengths are measured on the page (scene units) and
// labelled in centimetres at 40 scene units per centimetre; everything is
// drawn in item coordinates. Pure functions apart from the painters; the
// angle-label bookkeeping lives in one AngleLabels object per paint.
namespace PolygonMarks {

// Scene units per centimetre in every measurement label.
constexpr double UnitsPerCentimetre = 40;

// A circle in item coordinates.
struct Circle
{
    QPointF centre;
    double radius = 0;
};

// The angle at vertex between the directions to a and to b, in degrees, in
// [0, 180].
CORE_EXPORT double calcDegree(const QPointF &vertex, const QPointF &a, const QPointF &b);

// Whether three points span a triangle: the area test that keeps infinite
// and NaN circles away from degenerate ones.
CORE_EXPORT bool isTriangle(const QPointF &a, const QPointF &b, const QPointF &c);

// The circumscribed circle of a triangle, or of a rectangle-kind polygon
// (centre of the vertex box), its radius widened by penWidth - 1 so the
// stroke lies outside the vertices. False for anything else, a degenerate
// triangle included.
CORE_EXPORT bool circumcircle(const QPolygonF &vertices, bool rectangleKind, double penWidth, Circle *circle);
// The inscribed circle of a triangle, or of a square (centre of the vertex
// box, half the first side), its radius narrowed by penWidth - 1. False for
// anything else.
CORE_EXPORT bool incircle(const QPolygonF &vertices, bool rectangleKind, double penWidth, Circle *circle);

// The side-length label of a scene length, one decimal ("2.5"); empty for a
// zero or non-finite length.
CORE_EXPORT QString sideLabel(double sceneLength);
// The baseline of a side label of width w and font height h for the edge
// from a to b, by the edge's direction; false for a == b.
CORE_EXPORT bool sideLabelPosition(const QPointF &a, const QPointF &b, double w, double h, QPointF *position);
// Draws the label of the edge a-b (item coordinates) whose scene length is
// sceneLength: bold 10 pt, in the painter's pen.
CORE_EXPORT void drawSideLengths(QPainter *painter, double sceneLength, const QPointF &a, const QPointF &b);

// The value an angle label shows for the angle at vertex between next and
// previous (scene points), in degrees: the smaller of the two angles.
CORE_EXPORT double angleValue(const QPointF &nextScene, const QPointF &vertexScene, const QPointF &previousScene);
// Where an angle label sits: 35 units from the vertex on the bisector of
// the angle shown, or along the normal of a straight angle on the side of
// its arc. False when the vertex coincides with a neighbour.
CORE_EXPORT bool angleLabelPoint(const QPointF &next, const QPointF &vertex, const QPointF &previous, QPointF *point);

// Everything the marks of a polygon may cover, in item coordinates: the
// arcs and squares at the vertices, every angle label and every side label,
// in the bold label fonts made from font. Side labels are measured with one
// more digit than they show now, so a polygon that grows on the page
// (through a parent's transform) still has its labels inside. vertices are
// item points, sceneVertices the same points on the page. Null for no
// vertices.
CORE_EXPORT QRectF marksBounds(const QPolygonF &vertices, const QPolygonF &sceneVertices, const QFont &font);

// The angle labels of one polygon during one paint. The labels of vertices
// 1 to n-1 are drawn as they come; vertex 0's label is drawn last, moved by
// 0.1 when the displayed labels do not add up to (n - 2) x 180 degrees.
class CORE_EXPORT AngleLabels
{
public:
    explicit AngleLabels(int vertexCount);

    // The mark and, except for vertex 0, the label of vertex index (item
    // points, then the same points mapped to the scene).
    void drawVertex(QPainter *painter, int index, const QPointF &next, const QPointF &vertex, const QPointF &previous,
                    const QPointF &nextScene, const QPointF &vertexScene, const QPointF &previousScene);
    // Vertex 0's mark again and its corrected label, once every vertex was
    // drawn.
    void drawFirstLabel(QPainter *painter, const QPointF &next, const QPointF &vertex, const QPointF &previous,
                        const QPointF &nextScene, const QPointF &vertexScene, const QPointF &previousScene);

    // -1, 0 or +1 tenth of a degree for vertex 0's label; valid once the
    // last vertex was drawn.
    int correctionTenths() const;
    // The text of an angle label for a value and a correction in tenths.
    static QString labelText(double value, int correctionTenths);

private:
    void draw(QPainter *painter, const QPointF &next, const QPointF &vertex, const QPointF &previous,
              const QPointF &nextScene, const QPointF &vertexScene, const QPointF &previousScene, bool label,
              int correctionTenths);

    int m_vertexCount = 0;
    // Displayed values so far, in tenths of a degree.
    qint64 m_sumTenths = 0;
    int m_correction = 0;
};

} // namespace PolygonMarks
