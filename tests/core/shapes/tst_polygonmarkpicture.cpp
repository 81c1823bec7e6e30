// A polygon's marks as a shown page draws them: every angle label, side
// label and right-angle square of every kind of polygon can be seen, in
// both winding directions, with and without a fill, under its circles.
#include "canvas/page/workspace.h"
#include "shapes/custompolygonitem.h"
#include "shapes/polygongenerators.h"
#include "shapes/shapetypes.h"

#include "shapepainting.h"
#include "shownpage.h"
#include "textink.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QtTest>
#include <cmath>

using Op = RecordingPaintEngine::Op;

namespace {

const QChar Degree(0x00B0);
const QColor Ink(20, 40, 160);
const QColor Fill(255, 230, 140);
// Where the polygon's item origin lies on the page.
const QPointF Origin(170, 150);

// A label as the marks draw it: its text, font and baseline (item
// coordinates).
struct Label
{
    QString text;
    QFont font;
    QPointF baseline;
};

QFont labelFont(int pointSize)
{
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    font.setWeight(QFont::Bold);
    return font;
}

QPointF unit(const QPointF &v)
{
    return v / std::hypot(v.x(), v.y());
}

bool coincide(const QPointF &a, const QPointF &b)
{
    return a == b;
}

// The angle labels of the vertices that have one, in drawing order:
// vertices 1 to n-1, then vertex 0. Each sits centred on the point 35 units
// from its vertex along the bisector of the angle shown.
QList<QPair<int, QPointF>> angleLabelPoints(const QPolygonF &v)
{
    QList<QPair<int, QPointF>> points;
    const int n = v.size();
    for (int k = 1; k <= n; ++k) {
        const int i = k % n;
        const QPointF vertex = v.at(i);
        const QPointF next = v.at((i + 1) % n);
        const QPointF previous = v.at((i + n - 1) % n);
        if (coincide(vertex, next) || coincide(vertex, previous))
            continue;
        const QPointF p1 = vertex + unit(previous - vertex) * 35;
        const QPointF n1 = vertex + unit(next - vertex) * 35;
        const QPointF m = (p1 + n1) / 2;
        points << qMakePair(i, vertex + unit(m - vertex) * 35);
    }
    return points;
}

// The baseline of an edge's side label by the edge's direction; a label of
// width w and font height h.
QPointF sideLabelBaseline(const QPointF &a, const QPointF &b, double w, double h)
{
    const QPointF m = (a + b) / 2;
    if (a.y() == b.y())
        return a.x() < b.x() ? QPointF(m.x() - w / 2, a.y() + h) : QPointF(m.x() - w / 2, a.y());
    if (a.x() == b.x())
        return a.y() < b.y() ? QPointF(a.x() - w, m.y()) : QPointF(m.x() + w / 2, m.y());
    if (a.x() < b.x())
        return a.y() < b.y() ? QPointF(m.x() - w, m.y() + h) : QPointF(m.x(), m.y() + h);
    return a.y() < b.y() ? QPointF(m.x() - w, m.y()) : m;
}

// The labels the polygon shows, placed as the marks place them; the texts
// come from what the item hands its painter, in the same order.
struct Labels
{
    QList<Label> sides;
    QList<Label> angles;
    // The vertex of each angle label.
    QList<int> vertices;
};

Labels expectedLabels(CustomPolygonItem *item, const QPaintDevice *device)
{
    QStringList sideTexts;
    QStringList angleTexts;
    for (const Op &op : ShapePainting::record(item)) {
        if (op.kind != Op::Text)
            continue;
        (op.text.endsWith(Degree) ? angleTexts : sideTexts) << op.text;
    }
    const QPolygonF v = item->polygon();
    const int n = v.size();
    Labels labels;

    const QFont sideFont = labelFont(10);
    const QFontMetricsF side(sideFont, const_cast<QPaintDevice *>(device));
    int s = 0;
    for (int i = 0; i < n; ++i) {
        const QPointF a = v.at(i);
        const QPointF b = v.at((i + 1) % n);
        if (coincide(a, b))
            continue;
        if (s >= sideTexts.size())
            return {};
        const QString text = sideTexts.at(s++);
        labels.sides << Label{text, sideFont, sideLabelBaseline(a, b, side.horizontalAdvance(text), side.height())};
    }
    if (s != sideTexts.size())
        return {};

    const QFont angleFont = labelFont(9);
    const QFontMetricsF angle(angleFont, const_cast<QPaintDevice *>(device));
    const QList<QPair<int, QPointF>> points = angleLabelPoints(v);
    if (points.size() != angleTexts.size())
        return {};
    for (int k = 0; k < points.size(); ++k) {
        const QString text = angleTexts.at(k);
        const QPointF t = points.at(k).second;
        labels.angles << Label{text, angleFont, QPointF(t.x() - angle.horizontalAdvance(text) / 2, t.y())};
        labels.vertices << points.at(k).first;
    }
    return labels;
}

// The middles of a right-angle square's two strokes (item coordinates): the
// square lies clockwise on the page of the edge to the next vertex.
QList<QPointF> squareStrokeMiddles(const QPolygonF &v, int i)
{
    const int n = v.size();
    QTransform t;
    t.translate(v.at(i).x(), v.at(i).y());
    t.rotate(-QLineF(v.at(i), v.at((i + 1) % n)).angle());
    return {t.map(QPointF(15, 7.5)), t.map(QPointF(7.5, 15))};
}

QPolygonF reversed(const QPolygonF &v)
{
    QPolygonF r;
    for (int i = v.size() - 1; i >= 0; --i)
        r << v.at(i);
    return r;
}

} // namespace

class TestPolygonMarkPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyMarkShows_data();
    void everyMarkShows();
};

void TestPolygonMarkPicture::initTestCase()
{
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
}

void TestPolygonMarkPicture::everyMarkShows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPolygonF>("vertices");
    QTest::addColumn<bool>("filled");
    // clang-format off
    const char *const names[] = {"free, reflex vertex", "square", "isosceles triangle", "parallelogram",
                                 "rhombus", "right triangle", "star", "right trapezoid",
                                 "isosceles trapezoid", "pentagon", "hexagon"};
    // clang-format on
    for (int kind = PolygonTypeFree; kind <= PolygonTypeHexagon; ++kind) {
        // Every spanned kind comes out clockwise on the page; a free polygon
        // is clicked in any order, here one with a reflex vertex. The square
        // box makes the rectangle a square (both circles); the rhombus gets
        // an oblong one, or it would be a square too.
        const QPolygonF clockwise =
            kind == PolygonTypeFree
                ? QPolygonF({QPointF(0, 0), QPointF(200, 100), QPointF(0, 200), QPointF(80, 100)})
                : PolygonGenerators::makePolygon(kind, QPointF(0, 0),
                                                 kind == PolygonTypeRhombus ? QPointF(240, 160) : QPointF(200, 200));
        for (bool ccw : {false, true}) {
            for (bool filled : {false, true}) {
                QTest::addRow("%s, %s, %s", names[kind], ccw ? "counter-clockwise" : "clockwise",
                              filled ? "filled" : "outline")
                    << kind << (ccw ? reversed(clockwise) : clockwise) << filled;
            }
        }
    }
}

void TestPolygonMarkPicture::everyMarkShows()
{
    QFETCH(int, kind);
    QFETCH(QPolygonF, vertices);
    QFETCH(bool, filled);
    ShownPage shown(QSize(600, 520));
    auto *item = new CustomPolygonItem(PolygonType(kind), shown.page->parentItem());
    QPen pen(Ink, 2);
    pen.setJoinStyle(Qt::RoundJoin);
    item->setPen(pen);
    if (filled)
        item->setBrush(Fill);
    item->setPolygon(vertices);
    item->setPos(Origin);
    item->setShowPlanedSignal(true);
    item->setShowIncircle(true);
    item->setShowExcircle(true);

    const QImage shot = shown.view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Items draw into their cached pictures, pixmaps of the default dpi.
    QPixmap device(1, 1);
    const int dpi = device.logicalDpiY();
    const Labels labels = expectedLabels(item, &device);
    QVERIFY(!labels.angles.isEmpty());
    const QTransform toView = item->sceneTransform() * shown.view.viewportTransform();
    QVERIFY(toView.type() <= QTransform::TxTranslate);
    for (const Label &label : labels.sides + labels.angles) {
        const double share = TextInk::shown(shot, label.text, label.font, dpi, toView.map(label.baseline), Ink);
        QVERIFY2(share > 0.9, qPrintable(QStringLiteral("%1 at (%2, %3): %4 of it shows")
                                             .arg(label.text)
                                             .arg(label.baseline.x())
                                             .arg(label.baseline.y())
                                             .arg(share)));
    }
    // Every right angle has its square, inside or outside the outline.
    int squares = 0;
    for (int k = 0; k < labels.angles.size(); ++k) {
        if (labels.angles.at(k).text != QStringLiteral("90.0°"))
            continue;
        const int index = labels.vertices.at(k);
        for (const QPointF &middle : squareStrokeMiddles(vertices, index)) {
            QVERIFY2(TextInk::inkNear(shot, toView.map(middle), Ink),
                     qPrintable(QStringLiteral("square of vertex %1").arg(index)));
        }
        ++squares;
    }
    const bool rightAngled = kind == PolygonTypeRectangle || kind == PolygonTypeRightTriangle
                             || kind == PolygonTypeRightTrapezoid;
    QCOMPARE(squares > 0, rightAngled);
}

QTEST_MAIN(TestPolygonMarkPicture)
#include "tst_polygonmarkpicture.moc"
