/*
 * Checks a bar chart item from four sides: the geometry of its axes and bars, the strokes it
 * paints, the bytes of its record, and its behaviour under copying and replay. Most tests build a
 * small chart through one helper and compare it with numbers worked out again from the font
 * metrics, the chart rectangle and the row values. The chart computes its layout when rows are
 * set, so a test has to give the rectangle first. Record tests write a chart to bytes and read it
 * back, expecting the bars to be rebuilt from what was stored.
 */
#include "content/charts/customhistogramitem.h"
#include "content/charts/customhistogramitemelement.h"
#include "items/customitemtype.h"
#include "chartrecordwalk.h"
#include "pagefixture.h"
#include "recordbytes.h"
#include "replayrig.h"
#include "recordingpaintengine.h"
#include "records/itemrecord.h"
#include "testfixtures.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

// Qt Test runs these slots in the order declared, and a slot ending in _data fills the table for
// the test with the same base name. The two names must change together, or QFETCH finds no column
// to read.
class TestBarChart : public QObject
{
    Q_OBJECT
private slots:
    void replay_data();
    void replay();
    void axisMaximum_data();
    void axisMaximum();
    void layoutFollowsTheFontAndRectangle();
    void barsTakeEverySecondSlot();
    void negativeValuesDoNotLowerTheAxis();
    void gridLines_data();
    void gridLines();
    void recordEndsAfterTheEffectField();
    void goldenRecord();
    void roundTripRebuildsTheSameBars();
    void truncatedRecordFails();
    void copyRebuildsBarsWithNewIds();
};

namespace {

// The chart becomes a child of the page's parent item, so callers use the returned pointer without
// deleting it. Rows are named "bar 0", "bar 1" and so on, and the layout test measures exactly
// those strings. Changing the names here changes the left margin it expects.
CustomHistogramItem *makeChart(PageFixture &fixture, const QList<double> &values, bool threeD = false)
{
    auto *chart = new CustomHistogramItem(fixture.page->parentItem());
    chart->setEnable3D(threeD);
    chart->setTitle(QStringLiteral("Marks"));
    chart->setRect(QRectF(0, 0, 540, 360));
    chart->setBackgroundColor(Qt::white);
    chart->setPos(0, 0);
    QList<ChartData> data;
    for (int i = 0; i < values.size(); ++i)
        data.append({QStringLiteral("bar %1").arg(i), values[i], 0xff3366cc});
    // Rows go in last because this call computes the axes and bars from the current rectangle. A
    // rectangle set afterwards would leave the bars at their old places.
    chart->setChartData(data);
    return chart;
}

// Calls the item's own paint directly, without a scene, so child items such as the bars add
// nothing to the list. Only the strokes and fills of the item itself are counted.
QList<RecordingPaintEngine::Op> paintOps(QGraphicsItem *item)
{
    RecordingPaintDevice device;
    {
        // The inner scope ends the painter, and with it the painting, before the recorded paths
        // are read from the engine.
        QPainter painter(&device);
        QStyleOptionGraphicsItem option;
        item->paint(&painter, &option);
    }
    return device.engine()->paths();
}

} // namespace

void TestBarChart::axisMaximum_data()
{
    QTest::addColumn<double>("largest");
    QTest::addColumn<double>("maximum");
    // The maximum is the value cut down to a whole ten, plus 20. So 45 gives 40 + 20 = 60, while
    // 50, already a whole ten, gives 70. There is always more than ten units of headroom above the
    // largest bar.
    QTest::newRow("45") << 45.0 << 60.0;
    QTest::newRow("50") << 50.0 << 70.0;
    QTest::newRow("0") << 0.0 << 20.0;
    QTest::newRow("59.9") << 59.9 << 70.0;
    QTest::newRow("beyond a 32-bit int") << 3e9 << 3e9 + 20;
    // The expected 2147483660 no longer fits a 32-bit int, so this row fails if the rounding
    // passes through int at any step.
    QTest::newRow("int maximum") << 2147483647.0 << 2147483660.0;
    QTest::newRow("huge") << 1e15 << 1e15 + 20;
}

void TestBarChart::axisMaximum()
{
    QFETCH(double, largest);
    QFETCH(double, maximum);
    QCOMPARE(CustomHistogramItem::axisMaximumFor(largest), maximum);
    PageFixture fixture;
    // The largest value is placed last, so the last element is the tallest bar. It must have a
    // positive height at huge values too; only the zero row may be flat.
    CustomHistogramItem *chart = makeChart(fixture, {largest / 2, largest});
    QCOMPARE(chart->axisMaximum(), maximum);
    QVERIFY(chart->elementList().last()->frontRect().height() > 0 || largest == 0);
}

void TestBarChart::layoutFollowsTheFontAndRectangle()
{
    PageFixture fixture;
    CustomHistogramItem *chart = makeChart(fixture, {30, 45});
    QCOMPARE(chart->axisMaximum(), 60.0);
    QCOMPARE(int(chart->flags()), 0x10803);
    QCOMPARE(chart->type(), int(CustomItemTypeHistogram));

    // Whole-pixel metrics are used on purpose. QFontMetricsF can return fractional advances, which
    // would shift the expected rectangles.
    const QFontMetrics f(QApplication::font());
    const double nameWidth = qMax(f.horizontalAdvance(QStringLiteral("bar 0")),
                                  f.horizontalAdvance(QStringLiteral("bar 1")));
    // The left margin holds the wider row name and the text of the axis maximum, here "60", plus
    // fixed gaps. Other test values could change the number of digits and so this width.
    const double left = 5.0 + 16.0 + nameWidth + f.horizontalAdvance(QStringLiteral("60")) + 40.0;
    const double top = 5.0 + 2 * f.height();
    const double width = 540 - left - 5.0;
    const double height = 360 - top - 5.0 - 2 * f.height();
    // Depth is a quarter of a bar's width, with the full width shared among rows + 1 slots. For a
    // width of 420 and two rows that is 420 / 3 * 0.5 * 0.25 = 17.5. It is taken off both axis
    // rectangles even though this chart is flat: the front one moves down by it, the back one
    // right.
    const double depth = width / 3 * 0.5 * 0.25;
    QCOMPARE(chart->frontAxisRect(), QRectF(left, top + depth, width - depth, height - depth));
    QCOMPARE(chart->backAxisRect(), QRectF(left + depth, top, width - depth, height - depth));

    // The 45 bar is three quarters of the axis high and stands on it.
    const QRectF a = chart->frontAxisRect();
    const QRectF bar = chart->elementList().last()->frontRect();
    QVERIFY(qFuzzyCompare(bar.height(), a.height() * 0.75));
    QVERIFY(qFuzzyCompare(bar.bottom(), a.bottom()));

    // setRect alone does not lay the chart out again.
    chart->setRect(QRectF(0, 0, 800, 600));
    QCOMPARE(chart->elementList().last()->frontRect(), bar);
}

void TestBarChart::barsTakeEverySecondSlot()
{
    PageFixture fixture;
    CustomHistogramItem *chart = makeChart(fixture, {10}, true);
    const QRectF a = chart->frontAxisRect();
    // One row: N = 2, so the bar is a quarter of the axis wide and starts
    // one bar width right of the value axis.
    const double b = 0.5 * a.width() / 2;
    CustomHistogramItemElement *bar = chart->elementList().first();
    QCOMPARE(bar->frontRect().x(), a.x() + b);
    QCOMPARE(bar->frontRect().width(), b);
    // The back face is the front face moved right and up by a quarter of the bar width. That width
    // comes from the front axis, which is already reduced by the depth, so this shift is slightly
    // smaller than the one between the two axis rectangles.
    QCOMPARE(bar->backRect(), bar->frontRect().translated(b * 0.25, -b * 0.25));
    QCOMPARE(bar->value(), 10.0);
    QVERIFY(bar->is3D());
    QCOMPARE(bar->color(), QColor(0x33, 0x66, 0xcc));
    QCOMPARE(int(bar->flags()), 0);
    // The faces and both texts: the value standing on the top face, the
    // name one line under the bar.
    const QRectF bounds = bar->boundingRect();
    QVERIFY(bounds.contains(bar->frontRect() | bar->backRect()));
    const QFontMetricsF f(QApplication::font());
    // The value text has its baseline on the top edge of the back face, so the bounds must reach
    // one ascent higher. Below the bar, the name's baseline is one line height down and its
    // descent reaches further still.
    QVERIFY(bounds.top() <= bar->backRect().y() - f.ascent());
    QVERIFY(bounds.bottom() >= bar->frontRect().bottom() + f.height() + f.descent());
    QVERIFY(bar->shape().contains(bar->frontRect().center()));

    PageFixture two;
    CustomHistogramItem *three = makeChart(two, {10, 20, 30});
    const QRectF a3 = three->frontAxisRect();
    // Three rows give four slots of two bar widths each. With an axis 400 wide, a bar is 50 wide
    // and the bars start at 50, 150 and 250, leaving 100 free at the right end.
    const double b3 = 0.5 * a3.width() / 4;
    for (int i = 0; i < 3; ++i)
        QCOMPARE(three->elementList()[i]->frontRect().x(), a3.x() + (2 * i + 1) * b3);
}

void TestBarChart::negativeValuesDoNotLowerTheAxis()
{
    PageFixture fixture;
    CustomHistogramItem *chart = makeChart(fixture, {-30, 0});
    // The largest of -30 and 0 is 0, which gives the same maximum of 20 as a chart holding only
    // zeros.
    QCOMPARE(chart->axisMaximum(), 20.0);
    // Below the category axis, and the zero bar is flat.
    QVERIFY(chart->elementList().first()->frontRect().height() < 0);
    QCOMPARE(chart->elementList().last()->frontRect().height(), 0.0);
    // Setting an empty list must remove the old bars as child items too, not just forget them in
    // the element list.
    chart->setChartData({});
    QVERIFY(chart->elementList().isEmpty());
    QVERIFY(chart->childItems().isEmpty());
}

void TestBarChart::gridLines_data()
{
    QTest::addColumn<bool>("threeD");
    QTest::addColumn<int>("dashed");
    // Ten diagonal and back-wall pairs, the bottom one included; or nine
    // plain lines with none at the bottom or the top.
    QTest::newRow("3D") << true << 20;
    QTest::newRow("2D") << false << 9;
}

void TestBarChart::gridLines()
{
    QFETCH(bool, threeD);
    QFETCH(int, dashed);
    PageFixture fixture;
    CustomHistogramItem *chart = makeChart(fixture, {30, 45}, threeD);
    int grid = 0;
    int axes = 0;
    const QList<RecordingPaintEngine::Op> ops = paintOps(chart);
    for (const RecordingPaintEngine::Op &op : ops) {
        if (op.pen.style() == Qt::DashLine && op.pen.color() == QColor(Qt::gray))
            ++grid;
        else if (op.pen.style() == Qt::SolidLine && op.pen.widthF() == 1.0 && op.path.elementCount() == 2)
            ++axes;
    }
    QCOMPARE(grid, dashed);
    QCOMPARE(axes, 2);
    // The frame: the chart rectangle with a cosmetic black pen, drawn last.
    QCOMPARE(ops.last().path.boundingRect(), QRectF(0, 0, 540, 360));
    QCOMPARE(ops.last().pen.widthF(), 0.0);

    // A chart without rows draws no axis at all.
    chart->setChartData({});
    for (const RecordingPaintEngine::Op &op : paintOps(chart))
        QVERIFY(op.pen.style() != Qt::DashLine);
}

void TestBarChart::recordEndsAfterTheEffectField()
{
    PageFixture fixture;
    CustomHistogramItem *chart = makeChart(fixture, {30, 45});
    chart->setPos(3, 4);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The stream version is not stored in the bytes, so the writer and the reader must both
        // set the same one.
        out.setVersion(QDataStream::Qt_4_8);
        writeHistogramItem(out, chart);
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_8);
    walkChartRecordFields(in, chart);
    // A failed check inside the walking helper only returns from that helper. Without this line
    // the test would carry on after a mismatch.
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(in.status(), QDataStream::Ok);
    // Nothing may follow the last field that the helper walks, so a field appended to the record
    // fails here.
    QVERIFY(in.atEnd());
}

void TestBarChart::goldenRecord()
{
    const QByteArray golden = TestFixtures::hex(TestFixtures::read(QStringLiteral("records/barchart.hex")).constData());
    QVERIFY(!golden.isEmpty());
    PageFixture fixture;
    auto *chart = new CustomHistogramItem(fixture.page->parentItem());
    chart->setEnable3D(true);
    chart->setTitle(QStringLiteral(""));
    chart->setRect(QRectF(0, 0, 540, 360));
    chart->setBackgroundColor(Qt::white);
    chart->setPos(-10, 100);
    chart->setChartData({{QStringLiteral("a"), 30, 0xffff0000},
                         {QStringLiteral("b"), 45, 0xff00ff00},
                         {QStringLiteral(""), 0, 0x800000ff}});
    // The id is part of the record, so it has to be fixed for the bytes to match the stored ones.
    chart->setId(QUuid::fromRfc4122(QByteArray::fromHex("1112131415161718191a1b1c1d1e1f20")));
    QCOMPARE(RecordBytes::write(chart), golden);

    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(golden, nullptr, &status));
    auto *loaded = qobject_cast<CustomHistogramItem *>(read.get());
    QVERIFY(loaded);
    QVERIFY(loaded->enable3D());
    QCOMPARE(loaded->pos(), QPointF(-10, 100));
    // The largest row is 45, so 60 shows that the axis was worked out for the loaded chart as
    // well.
    QCOMPARE(loaded->axisMaximum(), 60.0);
    QCOMPARE(loaded->elementList().size(), 3);
    // The alpha of a row colour counts.
    QCOMPARE(loaded->elementList().last()->color().alpha(), 0x80);
}

void TestBarChart::roundTripRebuildsTheSameBars()
{
    PageFixture fixture;
    CustomHistogramItem *chart = makeChart(fixture, {12.5, 99, 7}, true);
    // The two scale factors differ, so swapping them or losing one on the way through the record
    // would show.
    chart->setTransform(QTransform().scale(1.5, 0.5));
    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(RecordBytes::write(chart), nullptr, &status));
    QCOMPARE(status, QDataStream::Ok);
    auto *loaded = qobject_cast<CustomHistogramItem *>(read.get());
    QVERIFY(loaded);
    QCOMPARE(loaded->id(), chart->id());
    QCOMPARE(loaded->transform(), chart->transform());
    QCOMPARE(loaded->elementList().size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(loaded->elementList()[i]->frontRect(), chart->elementList()[i]->frontRect());
        QCOMPARE(loaded->elementList()[i]->backRect(), chart->elementList()[i]->backRect());
        QCOMPARE(loaded->elementList()[i]->description(), chart->elementList()[i]->description());
    }
}

void TestBarChart::truncatedRecordFails()
{
    const QByteArray golden = TestFixtures::hex(TestFixtures::read(QStringLiteral("records/barchart.hex")).constData());
    // The cuts are taken from the end. Losing even the final byte must fail the whole read, so the
    // tail of the record is not optional.
    for (int cut : {1, 9, 40, 100}) {
        QGraphicsRectItem root;
        QDataStream::Status status;
        QVERIFY(!RecordBytes::read(golden.left(golden.size() - cut), &root, &status));
        QVERIFY(status != QDataStream::Ok);
        // A failed read must not leave a half-built item attached to the parent it was given.
        QVERIFY(root.childItems().isEmpty());
    }
}

void TestBarChart::copyRebuildsBarsWithNewIds()
{
    PageFixture fixture;
    CustomHistogramItem *chart = makeChart(fixture, {5, 15});
    chart->setPos(30, 40);
    chart->lock(true);
    // The copy has no parent, so nothing else would delete it and the smart pointer owns it.
    std::unique_ptr<CustomAbstractItem> copied(copyCustomItem(chart));
    auto *copy = qobject_cast<CustomHistogramItem *>(copied.get());
    QVERIFY(copy);
    QVERIFY(copy->id() != chart->id());
    QVERIFY(!copy->parentItem());
    QCOMPARE(copy->pos(), QPointF(30, 40));
    QVERIFY(copy->locked());
    QCOMPARE(copy->elementList().size(), 2);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(copy->elementList()[i]->id() != chart->elementList()[i]->id());
        QCOMPARE(copy->elementList()[i]->frontRect(), chart->elementList()[i]->frontRect());
        // The bars must be children of the copy; bars still attached to the source would move and
        // be destroyed with that chart.
        QCOMPARE(copy->elementList()[i]->parentItem(), copy);
    }
}

void TestBarChart::replay_data()
{
    QTest::addColumn<bool>("threeD");
    QTest::newRow("flat") << false;
    QTest::newRow("3D") << true;
}

void TestBarChart::replay()
{
    QFETCH(bool, threeD);
    ReplayRig rig;
    auto *chart = new CustomHistogramItem(rig.page->parentItem());
    chart->setEnable3D(threeD);
    chart->setTitle(QStringLiteral("Marks"));
    chart->setRect(QRectF(0, 0, 540, 360));
    chart->setBackgroundColor(QColor(240, 250, 255));
    chart->setPos(120, 80);
    // The rows mix a whole, a fractional and a negative value, the last one half transparent, so
    // replay has to carry sign, fraction and alpha.
    chart->setChartData({{QStringLiteral("a"), 3, 0xff3366cc},
                         {QStringLiteral("b"), 7.5, 0xffcc6633},
                         {QStringLiteral("c"), -2, 0x8000aa00}});
    rig.recorder()->createItem(chart);
    // The point is the new position and not an offset: from (120, 80) the chart ends at (60, 90),
    // as checked after the replay.
    rig.move(chart, QPointF(60, 90));
    // A page that renders blank fails here, before the comparison, where two empty pages could
    // otherwise agree.
    QVERIFY(ReplayRig::inkPixels(ReplayRig::render(rig.page)) > 1000);

    QCOMPARE(rig.replayAndCompare(), 0);
    // The replayed chart is looked up by the original's id, so replay has to keep ids, unlike
    // copying.
    auto *replayed = qobject_cast<CustomHistogramItem *>(rig.replayed(chart->id()));
    QVERIFY(replayed);
    QCOMPARE(replayed->pos(), QPointF(60, 90));
    QCOMPARE(replayed->boundingRect(), chart->boundingRect());
    QCOMPARE(replayed->charDataList(), chart->charDataList());
    QCOMPARE(replayed->backgroundColor(), chart->backgroundColor());
    QCOMPARE(replayed->enable3D(), threeD);
    QCOMPARE(replayed->elementList().size(), chart->elementList().size());
}

// This main creates a QApplication, which the font metrics and graphics items need. The moc output
// is included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestBarChart)
#include "tst_barchart.moc"
