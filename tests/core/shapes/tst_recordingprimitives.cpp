/*
 * Checks the recording paint engine by drawing with a real QPainter on a RecordingPaintDevice and
 * then reading the engine's log. With recordPrimitives set, a call comes back as an op of its own
 * kind that carries its geometry and pen, brush or font; with the flag untouched, the same kinds
 * of call land in paths(). Both tests paint inside an inner block, so the painter has ended before
 * the log is read.
 */
#include "recordingpaintengine.h"

#include <QPainter>
#include <QtTest>

// The recording engine in primitives mode: one op per painter call with the
// state in force, and the old path logging when the mode is off.
class TestRecordingPrimitives : public QObject
{
    Q_OBJECT

private slots:
    void primitivesKeepTheirKind();
    void pathsWhenPrimitivesAreOff();
};

void TestRecordingPrimitives::primitivesKeepTheirKind()
{
    RecordingPaintDevice device;
    device.engine()->recordPrimitives = true;
    {
        QPainter painter(&device);
        painter.setPen(QPen(Qt::red, 3));
        painter.drawLine(QLineF(1, 2, 3, 4));
        QPen dotted(Qt::blue, 2);
        dotted.setStyle(Qt::DotLine);
        painter.setPen(dotted);
        painter.drawLines(QVector<QLineF>{QLineF(0, 0, 5, 0), QLineF(5, 0, 5, 5)});
        painter.setBrush(QColor(143, 143, 143));
        painter.drawRect(QRect(10, 20, 30, 40));
        painter.drawEllipse(QRectF(50, 60, -20, 10));
        painter.drawPolygon(QPolygonF({{0, 0}, {10, 0}, {5, 8}}), Qt::OddEvenFill);
        // Starting from the painter's own font changes size and weight but leaves the family as it
        // was.
        QFont font = painter.font();
        font.setPointSize(9);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QPointF(7, 9), QStringLiteral("50"));
    }
    RecordingPaintEngine *engine = device.engine();

    const auto segments = engine->segments();
    QCOMPARE(segments.size(), 3);
    QCOMPARE(segments[0].first, QLineF(1, 2, 3, 4));
    QCOMPARE(segments[0].second.color(), QColor(Qt::red));
    QCOMPARE(segments[0].second.width(), 3);
    QCOMPARE(segments[2].first, QLineF(5, 0, 5, 5));
    QCOMPARE(segments[2].second.style(), Qt::DotLine);
    // Two lines in one call make one op, so the three segments above come from two Lines ops, 1 +
    // 2.
    QCOMPARE(engine->ofKind(RecordingPaintEngine::Op::Lines).size(), 2);

    const auto rects = engine->ofKind(RecordingPaintEngine::Op::Rects);
    QCOMPARE(rects.size(), 1);
    QCOMPARE(rects[0].rects.value(0), QRectF(10, 20, 30, 40));
    QCOMPARE(rects[0].brush.color(), QColor(143, 143, 143));

    // QPainter hands the engine the normalised box.
    const auto ellipses = engine->ofKind(RecordingPaintEngine::Op::Ellipse);
    QCOMPARE(ellipses.size(), 1);
    // The box was given with width -20 from x 50, so its left edge is 50 - 20 = 30 and its width
    // 20.
    QCOMPARE(ellipses[0].rects.value(0), QRectF(30, 60, 20, 10));

    const auto polygons = engine->ofKind(RecordingPaintEngine::Op::Polygon);
    QCOMPARE(polygons.size(), 1);
    QCOMPARE(polygons[0].polygon, QPolygonF({{0, 0}, {10, 0}, {5, 8}}));
    QCOMPARE(polygons[0].polygonMode, QPaintEngine::OddEvenMode);

    const auto texts = engine->ofKind(RecordingPaintEngine::Op::Text);
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0].text, QStringLiteral("50"));
    QCOMPARE(texts[0].textOrigin, QPointF(7, 9));
    QCOMPARE(texts[0].font.pointSize(), 9);
    QVERIFY(texts[0].font.bold());
    // A primitive must not be logged a second time as a path or picture.
    QVERIFY(engine->paths().isEmpty());
    QVERIFY(engine->pictures().isEmpty());
}

void TestRecordingPrimitives::pathsWhenPrimitivesAreOff()
{
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        painter.drawLine(QLineF(1, 2, 3, 4));
        painter.drawRect(QRectF(10, 20, 30, 40));
        painter.drawEllipse(QRectF(0, 0, 10, 10));
    }
    RecordingPaintEngine *engine = device.engine();
    QVERIFY(engine->ofKind(RecordingPaintEngine::Op::Lines).isEmpty());
    QVERIFY(engine->ofKind(RecordingPaintEngine::Op::Rects).isEmpty());
    QVERIFY(engine->ofKind(RecordingPaintEngine::Op::Ellipse).isEmpty());
    QCOMPARE(engine->paths().size(), 3);
    // Index 1 is the rectangle, the second call, so the log keeps call order.
    QCOMPARE(engine->paths()[1].path.boundingRect(), QRectF(10, 20, 30, 40));
}

QTEST_MAIN(TestRecordingPrimitives)
#include "tst_recordingprimitives.moc"
