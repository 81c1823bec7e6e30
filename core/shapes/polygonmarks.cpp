/*
 * Turns a polygon's vertices into circles, side labels and angle marks. The values shown come from
 * scene points, while positions and drawing use item points, so the angle painters take both sets.
 * A paint pass calls drawVertex for indices 0 to n-1 in order and then drawFirstLabel, with the
 * AngleLabels object carrying the sum and the correction between them. marksBounds repeats the
 * painters' placement rules and font sizes, so the two must change together.
 */
#include "shapes/polygonmarks.h"

#include "shapes/shapetypes.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QtMath>
#include <cmath>

namespace PolygonMarks {

namespace {

// Radius of an angle's arc and the length of a right-angle square's side.
constexpr double MarkRadius = 15;
// Distance of an angle label from its vertex.
constexpr double LabelDistance = 35;
// Below this cross product three points count as one line.
constexpr double MinimumCross = 1e-6;

double length(const QPointF &p)
{
    return std::hypot(p.x(), p.y());
}

QString oneDecimal(double value)
{
    QString text;
    text.setNum(value, 'f', 1);
    return text;
}

QFont boldFont(const QPainter *painter, int pointSize)
{
    QFont font = painter->font();
    font.setPointSize(pointSize);
    font.setWeight(QFont::Bold);
    return font;
}

bool finite(const QPointF &p)
{
    return qIsFinite(p.x()) && qIsFinite(p.y());
}

} // namespace

double calcDegree(const QPointF &vertex, const QPointF &a, const QPointF &b)
{
    const double u = qRadiansToDegrees(vectorAngle(a, vertex));
    const double v = qRadiansToDegrees(vectorAngle(b, vertex));
    // Directions of 350 and 20 degrees differ by 330, more than 180, so the result is the 30
    // degrees across the zero direction.
    const double d = qMax(u, v) - qMin(u, v);
    return d <= 180 ? d : 360 - d;
}

bool isTriangle(const QPointF &a, const QPointF &b, const QPointF &c)
{
    const QPointF u = b - a;
    const QPointF v = c - a;
    // Twice the signed area. Overflow and NaN fail the finite test below, so they count as no
    // triangle.
    const double cross = u.x() * v.y() - u.y() * v.x();
    return qIsFinite(cross) && qAbs(cross) >= MinimumCross;
}

bool circumcircle(const QPolygonF &vertices, bool rectangleKind, double penWidth, Circle *circle)
{
    QPointF centre;
    if (vertices.size() == 3) {
        const QPointF a = vertices.at(0);
        const QPointF b = vertices.at(1);
        const QPointF c = vertices.at(2);
        if (!isTriangle(a, b, c))
            return false;
        // Intersection of the perpendicular bisectors.
        const double d = 2 * (a.x() * (b.y() - c.y()) + b.x() * (c.y() - a.y()) + c.x() * (a.y() - b.y()));
        const double a2 = QPointF::dotProduct(a, a);
        const double b2 = QPointF::dotProduct(b, b);
        const double c2 = QPointF::dotProduct(c, c);
        // For (0, 0), (4, 0) and (0, 3), d is 24 and the squared lengths are 0, 16 and 9. The
        // centre is (2, 1.5) and the radius 2.5 with a pen of width 1.
        centre = QPointF((a2 * (b.y() - c.y()) + b2 * (c.y() - a.y()) + c2 * (a.y() - b.y())) / d,
                         (a2 * (c.x() - b.x()) + b2 * (a.x() - c.x()) + c2 * (b.x() - a.x())) / d);
    } else if (rectangleKind && vertices.size() == 4) {
        centre = vertices.boundingRect().center();
    } else {
        return false;
    }
    const double radius = length(centre - vertices.first()) + penWidth - 1;
    // Large coordinates can pass the triangle test and still overflow in the products above, so
    // the result is checked before circle is written.
    if (!finite(centre) || !qIsFinite(radius))
        return false;
    circle->centre = centre;
    circle->radius = radius;
    return true;
}

bool incircle(const QPolygonF &vertices, bool rectangleKind, double penWidth, Circle *circle)
{
    QPointF centre;
    double radius = 0;
    if (vertices.size() == 3) {
        const QPointF a = vertices.at(0);
        const QPointF b = vertices.at(1);
        const QPointF c = vertices.at(2);
        if (!isTriangle(a, b, c))
            return false;
        // Each vertex weighted by the side opposite it.
        const double la = length(b - c);
        const double lb = length(c - a);
        const double lc = length(a - b);
        const double perimeter = la + lb + lc;
        // For (0, 0), (4, 0) and (0, 3) the opposite sides are 5, 3 and 4, so the centre is (12,
        // 12) / 12 = (1, 1).
        centre = (a * la + b * lb + c * lc) / perimeter;
        const QPointF u = b - a;
        const QPointF v = c - a;
        // Twice the area over the perimeter is the inradius: 12 / 12 = 1 for the same triangle.
        radius = qAbs(u.x() * v.y() - u.y() * v.x()) / perimeter;
    } else if (rectangleKind && vertices.size() == 4) {
        centre = vertices.boundingRect().center();
        radius = length(vertices.at(1) - vertices.at(0)) / 2;
    } else {
        return false;
    }
    radius = radius - penWidth + 1;
    if (!finite(centre) || !qIsFinite(radius))
        return false;
    circle->centre = centre;
    circle->radius = radius;
    return true;
}

// A length of 100 gives "2.5". Zero is tested before rounding, so a length of 1 gives "0.0" and
// not an empty label.
QString sideLabel(double sceneLength)
{
    if (!qIsFinite(sceneLength) || sceneLength <= 0)
        return QString();
    return oneDecimal(sceneLength / UnitsPerCentimetre);
}

// The position is the left end of the baseline, as drawText takes it. The text goes to the
// right-hand side of the way from a to b on screen, which is the inside of a polygon listed
// clockwise. The edge from (0, 0) to (100, 0) with w 20 and h 15 gives (40, 15), below the edge.
bool sideLabelPosition(const QPointF &a, const QPointF &b, double w, double h, QPointF *position)
{
    const QPointF m = (a + b) / 2;
    // Equal points match no branch, and neither does a NaN coordinate, because every comparison
    // with it is false; position then stays untouched.
    QPointF p;
    if (a.x() < b.x() && a.y() == b.y())
        p = QPointF(m.x() - w / 2, a.y() + h);
    else if (a.x() == b.x() && a.y() < b.y())
        p = QPointF(a.x() - w, m.y());
    else if (a.x() > b.x() && a.y() == b.y())
        p = QPointF(m.x() - w / 2, a.y());
    else if (a.x() == b.x() && a.y() > b.y())
        p = QPointF(m.x() + w / 2, m.y());
    else if (a.x() < b.x() && a.y() < b.y())
        p = QPointF(m.x() - w, m.y() + h);
    else if (a.x() > b.x() && a.y() < b.y())
        p = QPointF(m.x() - w, m.y());
    else if (a.x() > b.x() && a.y() > b.y())
        p = m;
    else if (a.x() < b.x() && a.y() > b.y())
        p = QPointF(m.x(), m.y() + h);
    else
        return false;
    *position = p;
    return true;
}

void drawSideLengths(QPainter *painter, double sceneLength, const QPointF &a, const QPointF &b)
{
    const QString label = sideLabel(sceneLength);
    if (!painter || label.isEmpty())
        return;
    // The painter's state is not saved here, so the bold font stays set for whatever the caller
    // draws next.
    const QFont font = boldFont(painter, 10);
    painter->setFont(font);
    const QFontMetricsF metrics(font, painter->device());
    QPointF position;
    if (sideLabelPosition(a, b, metrics.horizontalAdvance(label), metrics.height(), &position))
        painter->drawText(position, label);
}

double angleValue(const QPointF &nextScene, const QPointF &vertexScene, const QPointF &previousScene)
{
    return calcDegree(vertexScene, nextScene, previousScene);
}

bool angleLabelPoint(const QPointF &next, const QPointF &vertex, const QPointF &previous, QPointF *point)
{
    const double toPrevious = length(previous - vertex);
    const double toNext = length(next - vertex);
    // The negated comparisons refuse NaN as well as zero; both lengths are divisors below.
    if (!(toPrevious > 0) || !(toNext > 0) || !qIsFinite(toPrevious) || !qIsFinite(toNext))
        return false;
    const QPointF p1 = vertex + (previous - vertex) * LabelDistance / toPrevious;
    const QPointF n1 = vertex + (next - vertex) * LabelDistance / toNext;
    // Equal steps along both sides put the midpoint on the bisector, and it is then pushed out to
    // the full distance. Sides along +x and +y give (35, 0) and (0, 35), the midpoint (17.5, 17.5)
    // and a label near (24.7, 24.7).
    const QPointF m = (p1 + n1) / 2;
    const double toMiddle = length(m - vertex);
    if (toMiddle > 1e-9) {
        *point = vertex + (m - vertex) * LabelDistance / toMiddle;
        return true;
    }
    // A straight angle has no bisector point: take the middle of its arc,
    // which runs counter-clockwise (on the page) from the smaller direction.
    const double lo = qMin(vectorAngle(next, vertex), vectorAngle(previous, vertex));
    // Neighbours straight to the left and right have directions pi and 0, so the label goes to
    // pi/2, 35 units above the vertex. The sine is negated because vectorAngle takes y upwards.
    const double middle = lo + M_PI / 2;
    *point = vertex + QPointF(std::cos(middle), -std::sin(middle)) * LabelDistance;
    return true;
}

QRectF marksBounds(const QPolygonF &vertices, const QPolygonF &sceneVertices, const QFont &font)
{
    const int n = vertices.size();
    if (n == 0 || sceneVertices.size() != n)
        return QRectF();
    QFont sideFont = font;
    sideFont.setPointSize(10);
    sideFont.setWeight(QFont::Bold);
    QFont angleFont = font;
    angleFont.setPointSize(9);
    angleFont.setWeight(QFont::Bold);
    const QFontMetricsF side(sideFont);
    const QFontMetricsF angle(angleFont);
    // The widest angle label there is.
    const double angleWidth = angle.horizontalAdvance(QStringLiteral("180.1") + QChar(0x00B0));
    // A square's far corner lies MarkRadius x sqrt(2) from its vertex.
    const double markReach = MarkRadius * M_SQRT2;

    QRectF bounds;
    // One NaN or infinite rectangle would spoil the whole union, so such a rectangle is left out.
    const auto unite = [&bounds](const QRectF &r) {
        if (qIsFinite(r.x()) && qIsFinite(r.y()) && qIsFinite(r.width()) && qIsFinite(r.height()))
            bounds |= r;
    };
    for (int i = 0; i < n; ++i) {
        const QPointF vertex = vertices.at(i);
        const QPointF next = vertices.at((i + 1) % n);
        const QPointF previous = vertices.at((i + n - 1) % n);
        unite(QRectF(vertex.x() - markReach, vertex.y() - markReach, 2 * markReach, 2 * markReach));
        QPointF t;
        if (angleLabelPoint(next, vertex, previous, &t)) {
            unite(QRectF(t.x() - angleWidth / 2, t.y() - angle.ascent(), angleWidth, angle.ascent() + angle.descent()));
        }
        const QString label = sideLabel(QLineF(sceneVertices.at(i), sceneVertices.at((i + 1) % n)).length());
        if (label.isEmpty())
            continue;
        // A label's place moves with its width: the narrowest and the
        // widest it may take bound every place between.
        const double widest = side.horizontalAdvance(QLatin1Char('8') + label);
        for (double w : {0.0, widest}) {
            QPointF p;
            if (sideLabelPosition(vertex, next, w, side.height(), &p))
                unite(QRectF(p.x(), p.y() - side.ascent(), w, side.ascent() + side.descent()));
        }
    }
    // Antialiased edges of the glyphs.
    return bounds.adjusted(-2, -2, 2, 2);
}

AngleLabels::AngleLabels(int vertexCount)
    : m_vertexCount(vertexCount)
{
}

int AngleLabels::correctionTenths() const
{
    return m_correction;
}

QString AngleLabels::labelText(double value, int correctionTenths)
{
    // The tenth is the single-precision constant the labels always used.
    const double tenth = double(0.1f);
    return oneDecimal(value + correctionTenths * tenth) + QChar(0x00B0);
}

// Indices must ascend from 0, since the last one closes the sum. The sum does not depend on the
// painter, so the correction is worked out even when draw returns early for lack of one.
void AngleLabels::drawVertex(QPainter *painter, int index, const QPointF &next, const QPointF &vertex,
                             const QPointF &previous, const QPointF &nextScene, const QPointF &vertexScene,
                             const QPointF &previousScene)
{
    const bool usable = vertexScene != nextScene && vertexScene != previousScene;
    if (usable) {
        // The sum is taken from the labels as shown, so labels and correction
        // never disagree.
        m_sumTenths += qRound64(oneDecimal(angleValue(nextScene, vertexScene, previousScene)).toDouble() * 10);
    }
    if (index == m_vertexCount - 1 && index >= 1) {
        const qint64 expected = qint64(m_vertexCount - 2) * 1800;
        // Only the sign of the gap counts, so the shift is at most one tenth. Triangle angles of
        // 50.04, 60.04 and 69.92 show as 50.0, 60.0 and 69.9, a sum of 1799 against 1800; the
        // correction is +1 and vertex 0 reads 50.1.
        m_correction = m_sumTenths > expected ? -1 : (m_sumTenths < expected ? 1 : 0);
        m_sumTenths = 0;
    }
    // Vertex 0 gets its mark without a label, because its correction depends on vertices still to
    // come.
    draw(painter, next, vertex, previous, nextScene, vertexScene, previousScene, index != 0, 0);
}

void AngleLabels::drawFirstLabel(QPainter *painter, const QPointF &next, const QPointF &vertex, const QPointF &previous,
                                 const QPointF &nextScene, const QPointF &vertexScene, const QPointF &previousScene)
{
    draw(painter, next, vertex, previous, nextScene, vertexScene, previousScene, true, m_correction);
}

void AngleLabels::draw(QPainter *painter, const QPointF &next, const QPointF &vertex, const QPointF &previous,
                       const QPointF &nextScene, const QPointF &vertexScene, const QPointF &previousScene, bool label,
                       int correctionTenths)
{
    if (!painter || !painter->isActive())
        return;
    // A vertex on top of a neighbour has no angle.
    QPointF labelPoint;
    if (vertexScene == nextScene || vertexScene == previousScene
        || !angleLabelPoint(next, vertex, previous, &labelPoint))
        return;
    const double value = angleValue(nextScene, vertexScene, previousScene);
    if (!qIsFinite(value))
        return;
    painter->save();
    // Tested on the displayed text, so the square appears exactly when the uncorrected label reads
    // 90.0.
    if (oneDecimal(value) == QLatin1String("90.0")) {
        // The square lies clockwise (on the page) of the edge to next.
        painter->save();
        painter->translate(vertex);
        // QLineF::angle runs counter-clockwise and rotate clockwise, hence the minus. The local x
        // axis then points to next, and the two lines are the square's outer sides; the other two
        // would lie on the local axes.
        painter->rotate(-QLineF(vertex, next).angle());
        const QLineF first(MarkRadius, 0, MarkRadius, MarkRadius);
        const QLineF second(0, MarkRadius, MarkRadius, MarkRadius);
        painter->drawLines(&first, 1);
        painter->drawLines(&second, 1);
        painter->restore();
    } else {
        const double p = qRadiansToDegrees(vectorAngle(next, vertex));
        const double q = qRadiansToDegrees(vectorAngle(previous, vertex));
        const double lo = qMin(p, q);
        const double hi = qMax(p, q);
        const double d = hi - lo;
        // drawArc sweeps counter-clockwise in sixteenths of a degree. Directions of 20 and 350
        // differ by 330, so the arc starts at 350 and spans 30, passed as 5600 and 480.
        const double start = d <= 180 ? lo : hi;
        const double span = d <= 180 ? d : 360 - d;
        painter->drawArc(QRectF(vertex.x() - MarkRadius, vertex.y() - MarkRadius, 2 * MarkRadius, 2 * MarkRadius),
                         int(start * 16), int(span * 16));
    }
    const QString text = labelText(value, correctionTenths);
    const QFont font = boldFont(painter, 9);
    const double w = QFontMetricsF(font, painter->device()).horizontalAdvance(text);
    painter->setFont(font);
    // The label point is the middle of the baseline, so the text starts half its width to the
    // left.
    if (label)
        painter->drawText(QPointF(labelPoint.x() - w / 2, labelPoint.y()), text);
    painter->restore();
}

} // namespace PolygonMarks
