// Strokes on a page shown through a View: a finished stroke is shown from a
// picture made at its first paint there, as large as its bounds; the View's
// piecewise repaints show every stroke as a whole paint does, also after
// moves and their undo; hit tests, selection and moves find finished strokes
// and strokes being written; and the chunks of a stroke being written are
// held in bounded groups that cover them.
#include "canvas/page/workspace.h"
#include "commands/moveitemcommand.h"
#include "ink/custombrushlineitem.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/custompathitem.h"
#include "ink/customwritingitem.h"
#include "ink/inkchunkgroup.h"
#include "platform/coreplatform.h"
#include "finishedstroke.h"
#include "shownpage.h"
#include "viewpixels.h"

#include <QScreen>
#include <QUndoStack>
#include <QtMath>
#include <QtTest>
#include <functional>

namespace {

enum Ink { Pen, Brush6, Brush12, Calligraphy };

QList<QPointF> word(const QPointF &origin, int n = 12)
{
    return wavyWord(origin, n);
}

CustomInkItem *finishedStroke(QGraphicsItem *parent, int ink, const QList<QPointF> &points)
{
    switch (ink) {
    case Pen:
        return finishedStroke(parent, StrokeInk::Pen, points, 3);
    case Brush6:
        return finishedStroke(parent, StrokeInk::Brush, points, 6);
    case Brush12:
        return finishedStroke(parent, StrokeInk::Brush, points, 12);
    default:
        return finishedStroke(parent, StrokeInk::Calligraphy, points, 30);
    }
}

} // namespace

class TestInkOnPage : public QObject
{
    Q_OBJECT
private slots:
    void finishedStrokeShownFromItsPicture_data();
    void finishedStrokeShownFromItsPicture();
    void pictureUndoesTheStrokeScale();
    void piecewiseRepaintsShowEveryStroke();
    void strokeSweepingBackRepaintsAsAWhole_data();
    void strokeSweepingBackRepaintsAsAWhole();
    void movedStrokeLeavesNoTrace();
    void hitTestsAndSelectionFindFinishedStrokes();
    void chunkGroupsCoverTheStrokeBeingWritten_data();
    void chunkGroupsCoverTheStrokeBeingWritten();
};

void TestInkOnPage::finishedStrokeShownFromItsPicture_data()
{
    QTest::addColumn<int>("ink");
    QTest::newRow("pen") << int(Pen);
    QTest::newRow("brush, width 6") << int(Brush6);
    QTest::newRow("brush, width 12") << int(Brush12);
    QTest::newRow("calligraphy") << int(Calligraphy);
}

void TestInkOnPage::finishedStrokeShownFromItsPicture()
{
    QFETCH(int, ink);
    ShownPage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    CustomInkItem *item = finishedStroke(host.page->parentItem(), ink, word(QPointF(100, 100)));
    QVERIFY(item->isCacheValid());
    // Nothing hangs under a finished stroke, and the picture comes with
    // the View's first paint, as large as the stroke's bounds there.
    QVERIFY(item->QGraphicsItem::childItems().isEmpty());
    QVERIFY(!item->hasPicture());
    host.view.viewport()->repaint();
    QVERIFY(item->hasPicture());
    QCOMPARE(item->pictureSize(), item->sceneBoundingRect().toAlignedRect().size());
    QCOMPARE(differingFromWholePaint(host.view), 0);
}

void TestInkOnPage::pictureUndoesTheStrokeScale()
{
    ShownPage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    auto *item = static_cast<CustomWritingItem *>(
        finishedStroke(host.page->parentItem(), Pen, word(QPointF(100, 100))));
    host.view.viewport()->repaint();
    const QSize flat = item->pictureSize();
    item->setScale(2);
    item->setRotation(20);
    // One picture pixel per View pixel: the picture covers the stroke's
    // scene bounds, scaled and turned.
    host.view.viewport()->repaint();
    const QRectF bounds = item->sceneBoundingRect();
    QVERIFY(item->hasPicture());
    QVERIFY(item->pictureSize() != flat);
    QCOMPARE(item->pictureSize(), bounds.toAlignedRect().size());
    // The View shows the picture where the stroke is.
    QCoreApplication::processEvents();
    QCOMPARE(differingFromWholePaint(host.view), 0);
    const QImage whole = host.view.grab().toImage();
    QVERIFY(inkedPixels(whole, bounds.toAlignedRect().intersected(whole.rect())) > 50);
}

void TestInkOnPage::piecewiseRepaintsShowEveryStroke()
{
    ShownPage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    // Rows of finished strokes of every kind over the view.
    int placed = 0;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 5; ++column)
            finishedStroke(host.page->parentItem(), placed++ % 4, word(QPointF(20 + column * 115, 40 + row * 60)));
    }
    QCoreApplication::processEvents();
    host.view.viewport()->repaint();
    // Small repaints in a grid over the view, each alone.
    for (int y = 0; y < 400; y += 23) {
        for (int x = 0; x < 600; x += 37)
            host.view.viewport()->repaint(QRect(x, y, 19, 13));
    }
    QCOMPARE(differingFromWholePaint(host.view), 0);
    // A new stroke written over them, repainted point by point: out along
    // a wave, round a loop and back below.
    auto *pen = new CustomBrushLineItem(host.page->parentItem());
    pen->setPen(QPen(Qt::darkGreen, 12));
    for (int i = 0; i < 300; ++i) {
        const double t = i / 300.0 * 2 * M_PI;
        pen->addPoint(QPointF(300 - 270 * qCos(t), 200 - 120 * qSin(t) + 10 * qSin(i * 0.4)));
        QCoreApplication::processEvents();
    }
    QCOMPARE(differingFromWholePaint(host.view), 0);
    pen->redraw();
    QCoreApplication::processEvents();
    QCOMPARE(differingFromWholePaint(host.view), 0);
    const QImage whole = host.view.grab().toImage();
    // Every stroke shows: each cell of the grid has ink.
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 5; ++column)
            QVERIFY(inkedPixels(whole, QRect(20 + column * 115, 25 + row * 60, 80, 30)) > 20);
    }
}

void TestInkOnPage::strokeSweepingBackRepaintsAsAWhole_data()
{
    QTest::addColumn<int>("ink");
    QTest::addColumn<int>("points");
    // Units between points: a quick stroke has long pieces.
    QTest::addColumn<double>("step");
    QTest::newRow("pen, one row") << int(Pen) << 40 << 14.0;
    QTest::newRow("pen, rows") << int(Pen) << 260 << 14.0;
    QTest::newRow("pen, slow rows") << int(Pen) << 260 << 6.0;
    QTest::newRow("brush 6, rows") << int(Brush6) << 260 << 14.0;
    QTest::newRow("brush 6, slow rows") << int(Brush6) << 260 << 6.0;
    QTest::newRow("brush 12, one row") << int(Brush12) << 40 << 14.0;
    QTest::newRow("brush 12, rows") << int(Brush12) << 260 << 14.0;
    QTest::newRow("brush 12, slow rows") << int(Brush12) << 260 << 6.0;
}

// Rows written left to right, each starting again at the left a little
// lower: the long pieces that jump back cross the rows below, wide in
// their bounds but thin in their ink, and the rows' ink comes close to the
// row above. Repainted point by point over finished strokes, the stroke and
// what lies under it show as a whole paint shows them while it is written;
// after the pen is lifted the View shows what a fresh page of the same
// strokes shows.
void TestInkOnPage::strokeSweepingBackRepaintsAsAWhole()
{
    QFETCH(int, ink);
    QFETCH(int, points);
    QFETCH(double, step);
    QList<QPointF> track;
    for (int i = 0; i < points; ++i)
        track << QPointF(20 + (i % 40) * step, 40 + (i / 40) * 24.0 + 8 * qSin(i * 0.5));
    const auto fillUnder = [](ShownPage &host) {
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column)
                finishedStroke(host.page->parentItem(), (row + column) % 4,
                               word(QPointF(30 + column * 140, 50 + row * 70)));
        }
    };
    ShownPage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    fillUnder(host);
    QCoreApplication::processEvents();
    host.view.viewport()->repaint();
    // Written as the tools write it, one repaint per point.
    std::function<void(const QPointF &)> add;
    std::function<void()> lift;
    if (ink == Pen) {
        auto *pen = new CustomWritingItem(host.page->parentItem());
        pen->setPen(QPen(Qt::darkBlue, 3));
        add = [pen](const QPointF &p) { pen->addPoint(p); };
        lift = [pen] { pen->redraw(); };
    } else {
        auto *brush = new CustomBrushLineItem(host.page->parentItem());
        brush->setPen(QPen(Qt::darkRed, ink == Brush6 ? 6 : 12));
        add = [brush](const QPointF &p) { brush->addPoint(p); };
        lift = [brush] { brush->redraw(); };
    }
    for (int i = 0; i < points; ++i) {
        add(track.at(i));
        QCoreApplication::processEvents();
        if (i % 97 == 96)
            QCOMPARE(differingFromWholePaint(host.view), 0);
    }
    QCOMPARE(differingFromWholePaint(host.view), 0);
    QRectF written;
    for (const QPointF &p : qAsConst(track))
        written |= QRectF(p, QSizeF(1, 1));
    QVERIFY(inkedPixels(host.view.grab().toImage(), written.toAlignedRect()) > 100);
    lift();
    QCoreApplication::processEvents();
    QCOMPARE(differingFromWholePaint(host.view), 0);

    ShownPage fresh;
    QVERIFY(QTest::qWaitForWindowExposed(&fresh.view));
    fillUnder(fresh);
    finishedStroke(fresh.page->parentItem(), ink, track);
    QCoreApplication::processEvents();
    fresh.view.viewport()->repaint();
    QCOMPARE(differingFromWholePaint(fresh.view), 0);
    const QImage shown = host.view.screen()->grabWindow(host.view.winId()).toImage();
    const QImage expected = fresh.view.screen()->grabWindow(fresh.view.winId()).toImage();
    QCOMPARE(shown.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != expected.pixel(x, y);
    }
    QCOMPARE(differing, 0);
}

void TestInkOnPage::movedStrokeLeavesNoTrace()
{
    ShownPage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    CustomInkItem *moved = finishedStroke(host.page->parentItem(), Brush12, word(QPointF(60, 80)));
    finishedStroke(host.page->parentItem(), Pen, word(QPointF(300, 250)));
    QCoreApplication::processEvents();
    const QRect oldPlace = moved->sceneBoundingRect().toAlignedRect();
    const QPointF from = moved->pos();
    const QPointF to = from + QPointF(250, 150);
    moved->setPos(to);
    host.stack.push(new MoveItemCommand({moved}, from, to));
    QCOMPARE(moved->pos(), to);
    QCoreApplication::processEvents();
    // What the viewport shows is what a whole paint gives: the old place is
    // clean, the picture moved with its stroke.
    QCOMPARE(differingFromWholePaint(host.view), 0);
    QImage shown = host.view.screen()->grabWindow(host.view.winId()).toImage();
    QCOMPARE(inkedPixels(shown, oldPlace), 0);
    QVERIFY(inkedPixels(shown, moved->sceneBoundingRect().toAlignedRect()) > 50);
    host.stack.undo();
    QCOMPARE(moved->pos(), from);
    QCoreApplication::processEvents();
    QCOMPARE(differingFromWholePaint(host.view), 0);
    shown = host.view.screen()->grabWindow(host.view.winId()).toImage();
    QVERIFY(inkedPixels(shown, oldPlace) > 50);
    host.stack.redo();
    QCOMPARE(moved->pos(), to);
    QCoreApplication::processEvents();
    QCOMPARE(differingFromWholePaint(host.view), 0);
}

void TestInkOnPage::hitTestsAndSelectionFindFinishedStrokes()
{
    ShownPage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    QList<CustomInkItem *> strokes;
    for (int ink : {Pen, Brush6, Brush12, Calligraphy})
        strokes << finishedStroke(host.page->parentItem(), ink, word(QPointF(40 + ink * 130, 100)));
    for (CustomInkItem *item : qAsConst(strokes)) {
        QVERIFY(host.page->items(item->sceneBoundingRect()).contains(item));
        // Selected by an area around it, and only it.
        host.page->clearSelection();
        QPainterPath area;
        area.addRect(item->sceneBoundingRect().adjusted(-2, -2, 2, 2));
        host.page->setSelectionArea(area, Qt::ContainsItemShape);
        QCOMPARE(host.page->selectedItems(), QList<CustomAbstractItem *>({item}));
    }
    // Each finished stroke is found at a point of its own ink.
    for (CustomInkItem *item : qAsConst(strokes)) {
        const QPainterPath ink = item->mapToScene(item->shape());
        QPointF inside;
        const QRectF r = ink.boundingRect();
        bool found = false;
        for (double x = r.left(); x < r.right() && !found; x += 1) {
            for (double y = r.top(); y < r.bottom() && !found; y += 1) {
                if (ink.contains(QPointF(x, y))) {
                    inside = QPointF(x, y);
                    found = true;
                }
            }
        }
        QVERIFY(found);
        const QList<QGraphicsItem *> hits = host.page->items(inside);
        QVERIFY(hits.contains(item));
    }
}

void TestInkOnPage::chunkGroupsCoverTheStrokeBeingWritten_data()
{
    QTest::addColumn<int>("ink");
    QTest::newRow("pen") << int(Pen);
    QTest::newRow("brush, width 12") << int(Brush12);
}

void TestInkOnPage::chunkGroupsCoverTheStrokeBeingWritten()
{
    QFETCH(int, ink);
    ShownPage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    CustomInkItem *item = nullptr;
    std::function<void(const QPointF &)> add;
    std::function<QList<CustomPathItem *>()> chunks;
    if (ink == Pen) {
        auto *w = new CustomWritingItem(host.page->parentItem());
        w->setPen(QPen(Qt::black, 3));
        add = [w](const QPointF &p) { w->addPoint(p); };
        chunks = [w] { return w->chunks(); };
        item = w;
    } else {
        auto *b = new CustomBrushLineItem(host.page->parentItem());
        b->setPen(QPen(Qt::black, 12));
        add = [b](const QPointF &p) { b->addPoint(p); };
        chunks = [b] { return b->chunks(); };
        item = b;
    }
    // Rows that sweep back, long enough for many chunks.
    for (int i = 0; i < 1500; ++i)
        add(QPointF(20 + (i % 90) * 6.0, 20 + (i / 90) * 22 + 5 * qSin(i * 0.3)));
    QCoreApplication::processEvents();
    const QList<CustomPathItem *> all = chunks();
    QVERIFY(all.size() > InkChunkGroup::Capacity);
    QHash<QGraphicsItem *, int> perGroup;
    for (CustomPathItem *chunk : all) {
        auto *group = dynamic_cast<InkChunkGroup *>(chunk->parentItem());
        QVERIFY(group);
        QCOMPARE(group->parentItem(), item);
        ++perGroup[group];
        // The group covers the chunk's bounds, so a repaint that skips the
        // group misses no ink of the chunk.
        QVERIFY(group->boundingRect().contains(chunk->mapRectToParent(chunk->boundingRect())));
    }
    for (int count : qAsConst(perGroup))
        QVERIFY(count <= InkChunkGroup::Capacity);
    // The groups keep to the order of the chunks: one run per group.
    QGraphicsItem *last = nullptr;
    int runs = 0;
    for (CustomPathItem *chunk : all) {
        if (chunk->parentItem() != last)
            ++runs;
        last = chunk->parentItem();
    }
    QCOMPARE(runs, perGroup.size());
    // Hit tests find the stroke being written, never a group.
    const QPointF onInk(20 + 40 * 6.0, 20 + 5 * qSin(40 * 0.3));
    const QList<QGraphicsItem *> hits = host.page->items(QRectF(onInk - QPointF(3, 3), QSizeF(6, 6)));
    QVERIFY(hits.contains(item));
    for (QGraphicsItem *hit : hits)
        QVERIFY(!dynamic_cast<InkChunkGroup *>(hit));
    // The View shows what a whole paint shows.
    QCOMPARE(differingFromWholePaint(host.view), 0);
    // Finished: no chunk and no group is left.
    if (ink == Pen)
        static_cast<CustomWritingItem *>(item)->redraw();
    else
        static_cast<CustomBrushLineItem *>(item)->redraw();
    QVERIFY(chunks().isEmpty());
    QVERIFY(item->QGraphicsItem::childItems().isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(differingFromWholePaint(host.view), 0);
}

QTEST_MAIN(TestInkOnPage)
#include "tst_inkonpage.moc"
