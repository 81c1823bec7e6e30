// A finished stroke keeps its points and makes its smoothed path from them
// when asked: the path, its bounds and its record must be the ones the
// stroke had while it was written, to the bit, whichever way it was made.
#include "ink/custombrushlineitem.h"
#include "ink/customwritingitem.h"
#include "ink/inkstrokebuilder.h"
#include "recordbytes.h"

#include <QRandomGenerator>
#include <memory>
#include <QtTest>

namespace {

using Points = QList<QPointF>;

// Exact equality, element by element (QPainterPath's own is fuzzy).
bool samePath(const QPainterPath &a, const QPainterPath &b)
{
    // The count comes first: it keeps each b.elementAt(i) below in range, and a path that is only
    // the beginning of the other does not pass.
    if (a.elementCount() != b.elementCount())
        return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element &x = a.elementAt(i);
        const QPainterPath::Element &y = b.elementAt(i);
        if (x.type != y.type || x.x != y.x || x.y != y.y)
            return false;
    }
    return true;
}

// Compares the four numbers one by one, as QRectF's operator== is fuzzy too and would let a
// difference in the last bits through.
bool sameRect(const QRectF &a, const QRectF &b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// Handwriting-like points with fractions no short binary form holds.
Points wavyPoints(int n, quint32 seed)
{
    QRandomGenerator random(seed);
    Points points;
    double x = 30 + random.bounded(400.0), y = 40 + random.bounded(400.0);
    for (int i = 0; i < n; ++i) {
        // Before scaling, a step is 3 to just under 6.86 in x and at most 3.67 either way in y.
        // Times 150 / 72 the x step is at least 6.25, more than the 5 units within which
        // addPoint() drops a point, so all n points are kept.
        x += 3 + random.bounded(9.0) / 7.0 * 3;
        y += (random.bounded(2.0) - 1) * 11.0 / 3.0;
        points << QPointF(x * 150 / 72, y * 150 / 72);
    }
    return points;
}

QByteArray recordOf(CustomAbstractItem *item)
{
    return RecordBytes::write(item);
}

// Returns null unless the status ends as Ok. The item is made without a parent, so the caller owns
// it; the tests hold it in a unique_ptr.
CustomAbstractItem *readBack(const QByteArray &record)
{
    QDataStream::Status status = QDataStream::Ok;
    CustomAbstractItem *item = RecordBytes::read(record, nullptr, &status);
    return status == QDataStream::Ok ? item : nullptr;
}

} // namespace

class TestStrokePoints : public QObject
{
    Q_OBJECT

private slots:
    void finishedPathIsTheWrittenOne_data();
    void finishedPathIsTheWrittenOne();
    void controlRectIsThePaths_data();
    void controlRectIsThePaths();
    void readStrokeGrowsAsAWrittenOne();
    void strokeWrittenThroughATransformKeepsItsPath();
    void reopenedStrokeIsTheSame_data();
    void reopenedStrokeIsTheSame();
};

void TestStrokePoints::finishedPathIsTheWrittenOne_data()
{
    QTest::addColumn<Points>("points");
    QTest::newRow("one point") << Points{QPointF(10, 10)};
    QTest::newRow("two points") << Points{QPointF(10, 10), QPointF(40.25, 13.5)};
    // The first midpoint, (10, 10), equals the start, so the opening line has no length; both ways
    // of making the path must treat it alike.
    QTest::newRow("a repeated start") << Points{QPointF(10, 10), QPointF(10, 10), QPointF(30, 30), QPointF(60, 20)};
    QTest::newRow("turning back") << Points{QPointF(10, 10), QPointF(50, 10), QPointF(10, 10.5), QPointF(50, 11)};
    QTest::newRow("handwriting") << wavyPoints(150, 7);
    // Midpoints mix huge and tiny parts: the first is (0, 150000.0005). Adding and halving in
    // another order could round differently, which the exact comparison would show.
    QTest::newRow("far out") << Points{QPointF(-9e5, 1e-3), QPointF(9e5, 3e5), QPointF(1.0 / 3, -2.0 / 3)};
}

void TestStrokePoints::finishedPathIsTheWrittenOne()
{
    QFETCH(Points, points);
    CustomWritingItem pen;
    CustomBrushLineItem brush;
    pen.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    brush.setPen(QPen(Qt::black, 6));
    for (const QPointF &p : points) {
        pen.addPoint(p);
        brush.addPoint(p);
    }
    // These copies are the reference and have to be taken before redraw(): after it, path() gives
    // what the finished stroke makes, and nothing would be left to compare that with.
    const QPainterPath penWritten = pen.path();
    const QPainterPath brushWritten = brush.path();
    pen.redraw();
    brush.redraw();
    QVERIFY(samePath(pen.path(), penWritten));
    QVERIFY(samePath(brush.path(), brushWritten));
    QCOMPARE(pen.pointCount(), pen.points().size());
    // The points the pen kept are smoothed, not the ones it was given, as addPoint() may drop
    // some. smoothPath() wants a pointer and a count, hence the vector.
    const QVector<QPointF> kept = QVector<QPointF>::fromList(pen.points());
    QVERIFY(samePath(InkStrokeBuilder::smoothPath(kept.constData(), kept.size()), penWritten));
}

void TestStrokePoints::controlRectIsThePaths_data()
{
    QTest::addColumn<Points>("points");
    QTest::newRow("none") << Points{};
    QTest::newRow("one") << Points{QPointF(3, 4)};
    QTest::newRow("two") << Points{QPointF(3, 4), QPointF(-7.1, 9.3)};
    QTest::newRow("all the same") << Points{QPointF(3, 4), QPointF(3, 4), QPointF(3, 4)};
    // Point counts run from 9 for seed 1 to 142 for seed 20. The row's name holds the seed, so a
    // failing row can be made again with the same points.
    for (quint32 seed = 1; seed <= 20; ++seed)
        QTest::addRow("random %u", seed) << wavyPoints(int(2 + seed * 7), seed);
}

void TestStrokePoints::controlRectIsThePaths()
{
    QFETCH(Points, points);
    const QVector<QPointF> p = QVector<QPointF>::fromList(points);
    // The expected rectangle comes from building the whole path and asking Qt for the box of its
    // control points, which may reach past the curve itself. smoothControlRect() gets just the
    // points and must match to the last bit, also for no points at all.
    const QRectF expected = InkStrokeBuilder::smoothPath(p.constData(), p.size()).controlPointRect();
    QVERIFY(sameRect(InkStrokeBuilder::smoothControlRect(p.constData(), p.size()), expected));
}

void TestStrokePoints::readStrokeGrowsAsAWrittenOne()
{
    // A stroke read from a record keeps no path; written on again, it makes
    // the one it would have had.
    const Points points = wavyPoints(40, 3);
    CustomWritingItem whole;
    for (const QPointF &p : points)
        whole.addItemPoint(p);
    CustomWritingItem first;
    for (int i = 0; i < 25; ++i)
        first.addItemPoint(points.at(i));
    // Finished before saving, so that a finished stroke is what takes up writing again: 25 points
    // come from the record, the other 15 are added after it.
    first.redraw();
    const QByteArray record = recordOf(&first);
    std::unique_ptr<CustomAbstractItem> read(readBack(record));
    auto *grown = qobject_cast<CustomWritingItem *>(read.get());
    QVERIFY(grown);
    for (int i = 25; i < points.size(); ++i)
        grown->addItemPoint(points.at(i));
    QCOMPARE(grown->points(), whole.points());
    QVERIFY(samePath(grown->path(), whole.path()));
}

void TestStrokePoints::strokeWrittenThroughATransformKeepsItsPath()
{
    // Points mapped from the scene through a shift that does not give them
    // back exactly: the stroke cannot make its path from them again, so it
    // keeps the one it was written with.
    CustomWritingItem stroke;
    stroke.setPos(0.1, 0.3);
    const Points points = wavyPoints(30, 11);
    for (const QPointF &p : points)
        stroke.addPoint(p);
    const QPainterPath written = stroke.path();
    const QRectF bounds = stroke.boundingRect();
    stroke.redraw();
    QVERIFY(samePath(stroke.path(), written));
    QVERIFY(sameRect(stroke.boundingRect(), bounds));
    QCOMPARE(stroke.points(), points);
}

void TestStrokePoints::reopenedStrokeIsTheSame_data()
{
    QTest::addColumn<bool>("brush");
    QTest::newRow("pen") << false;
    QTest::newRow("brush") << true;
}

void TestStrokePoints::reopenedStrokeIsTheSame()
{
    // Written, finished, saved and read back: the same path, bounds and
    // record bytes as the stroke that was written.
    QFETCH(bool, brush);
    std::unique_ptr<CustomInkItem> stroke;
    if (brush)
        stroke.reset(new CustomBrushLineItem);
    else
        stroke.reset(new CustomWritingItem);
    stroke->setPen(QPen(Qt::blue, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The calls go through the concrete classes with unchecked casts, so brush has to match the
    // type made above.
    const auto add = [&](CustomInkItem *item, const QPointF &p) {
        if (brush)
            static_cast<CustomBrushLineItem *>(item)->addPoint(p);
        else
            static_cast<CustomWritingItem *>(item)->addPoint(p);
    };
    const auto pathOf = [&](CustomInkItem *item) {
        return brush ? static_cast<CustomBrushLineItem *>(item)->path()
                     : static_cast<CustomWritingItem *>(item)->path();
    };
    for (const QPointF &p : wavyPoints(120, 5))
        add(stroke.get(), p);
    const QPainterPath written = pathOf(stroke.get());
    const QRectF writtenBounds = stroke->boundingRect();
    if (brush)
        static_cast<CustomBrushLineItem *>(stroke.get())->redraw();
    else
        static_cast<CustomWritingItem *>(stroke.get())->redraw();
    const QByteArray record = recordOf(stroke.get());
    std::unique_ptr<CustomAbstractItem> read(readBack(record));
    auto *reopened = qobject_cast<CustomInkItem *>(read.get());
    // This proves only that some CustomInkItem came back; pathOf() then relies on the record
    // giving the same class as the one saved.
    QVERIFY(reopened);
    QVERIFY(samePath(pathOf(reopened), written));
    QVERIFY(sameRect(reopened->boundingRect(), stroke->boundingRect()));
    // Finishing may widen the bounds but must not cut into those the stroke had while writing.
    QVERIFY(stroke->boundingRect().contains(writtenBounds) || sameRect(stroke->boundingRect(), writtenBounds));
    QCOMPARE(recordOf(reopened), record);
}

QTEST_MAIN(TestStrokePoints)
#include "tst_strokepoints.moc"
