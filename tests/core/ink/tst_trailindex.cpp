// The segments a trail index gives for an area are exactly those whose box
// meets it, in trail order, however the trail lies: long, short, with a
// far-off point, or a single point.
#include "ink/trailindex.h"

#include <QRandomGenerator>
#include <QtMath>
#include <QtTest>

namespace {

QRectF segmentBox(const QList<QPointF> &points, int i)
{
    // Segment 0 is the first point alone; segment i runs from point i - 1 to point i. normalized()
    // is needed where the trail goes left or up, and the half unit on each side gives a still
    // point an area, since QRectF::intersects() is false for an empty box: (50, 60) becomes 49.5
    // to 50.5 by 59.5 to 60.5.
    return QRectF(points.at(i == 0 ? 0 : i - 1), points.at(i)).normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
}

std::vector<int> everySegmentMeeting(const QList<QPointF> &points, const QRectF &area)
{
    std::vector<int> result;
    for (int i = 0; i < points.size(); ++i) {
        if (area.intersects(segmentBox(points, i)))
            result.push_back(i);
    }
    return result;
}

} // namespace

class TestTrailIndex : public QObject
{
    Q_OBJECT
private slots:
    void givesTheSegmentsMeetingAnArea_data();
    void givesTheSegmentsMeetingAnArea();
};

void TestTrailIndex::givesTheSegmentsMeetingAnArea_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QList<QPointF> wavy;
    for (int i = 0; i < 2000; ++i) {
        const int row = i / 300;
        const int col = i % 300;
        const double x = row % 2 ? 1820 - col * 6.0 : 20 + col * 6.0;
        wavy.append(QPointF(x, 120 + 40 * qSin(i * 0.05) + (row % 25) * 36.0));
    }
    QTest::newRow("back and forth over a page") << wavy;
    QList<QPointF> farOff = wavy.mid(0, 400);
    // One point far out makes two very long segments, out and back, in an otherwise even trail.
    farOff.insert(200, QPointF(4e7, -3e7));
    QTest::newRow("one point far off") << farOff;
    QTest::newRow("one point") << QList<QPointF>{QPointF(50, 60)};
    QList<QPointF> still;
    for (int i = 0; i < 50; ++i)
        still.append(QPointF(300, 300));
    QTest::newRow("never moving") << still;
    QList<QPointF> diagonal;
    for (int i = 0; i < 300; ++i)
        diagonal.append(QPointF(i * 40.0, i * 25.0));
    QTest::newRow("long diagonal") << diagonal;
}

void TestTrailIndex::givesTheSegmentsMeetingAnArea()
{
    QFETCH(QList<QPointF>, points);
    TrailIndex index(points);
    QRandomGenerator random(75);
    for (int k = 0; k < 400; ++k) {
        // Areas may start 200 units left of or above the origin and may lie past the trail's far
        // edges, where the right answer is an empty list.
        const QRectF area(random.bounded(2400.0) - 200, random.bounded(1400.0) - 200, random.bounded(300.0),
                          random.bounded(300.0));
        const std::vector<int> expected = everySegmentMeeting(points, area);
        QCOMPARE(index.near(area), expected);
    }
    // Areas around each point meet at least the segments ending there.
    for (int i = 0; i < points.size(); i += 7) {
        const QRectF area(points.at(i) - QPointF(3, 3), QSizeF(6, 6));
        const std::vector<int> expected = everySegmentMeeting(points, area);
        // Checks the reference list itself, so that two empty answers cannot pass as a match.
        QVERIFY(std::find(expected.begin(), expected.end(), i) != expected.end());
        QCOMPARE(index.near(area), expected);
    }
}

QTEST_MAIN(TestTrailIndex)
#include "tst_trailindex.moc"
