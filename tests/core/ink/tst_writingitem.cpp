/*
 * Takes a stroke from its first point to its record: points are filtered and smoothed while
 * writing, redraw() finishes the stroke, a View's paint gives it a picture, a shared timer fades
 * it out, and a record or a copy gives it back. The picture tests keep that order, since the kept
 * picture appears only when a View paints a finished stroke. Expected paths come from a second
 * statement of the smoothing rule, expected pixels from strokes placed at known coordinates. The
 * fade tests share one timer with a user count and must leave it as they found it.
 */
#include "canvas/page/workspace.h"
#include "items/customgroupitem.h"
#include "commands/abstractundocommand.h"
#include "platform/coreplatform.h"
#include "records/itemkinds.h"
#include "items/customitemtype.h"
#include "ink/custompathitem.h"
#include "ink/customwritingitem.h"
#include "ink/inkstrokebuilder.h"
#include "state/globalpen.h"
#include "records/itemrecord.h"
#include "commands/undocommandtype.h"
#include "pagefixture.h"
#include "shownpage.h"
#include "viewpixels.h"
#include "recordbytes.h"
#include "testfixtures.h"

#include <QGraphicsOpacityEffect>
#include <QGraphicsView>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QRegularExpression>
#include <QtTest>

namespace {

using Points = QList<QPointF>;

// The smoothing rule restated: a line to the first midpoint, then per point
// a quadratic piece through the previous point and a line halfway on.
QPainterPath expectedPath(const Points &p)
{
    QPainterPath path;
    if (p.size() < 2)
        return path;
    path.moveTo(p[0]);
    path.lineTo((p[0] + p[1]) / 2);
    for (int i = 2; i < p.size(); ++i) {
        // For (0, 0), (20, 10), (40, 0) the path goes in a line to (10, 5), curves round (20, 10)
        // to (30, 5) and ends in a line to (35, 2.5). So it stops halfway between the last
        // midpoint and the last point, and the next piece starts from there.
        const QPointF mid = (p[i - 1] + p[i]) / 2;
        path.quadTo(p[i - 1], mid);
        path.lineTo((mid + p[i]) / 2);
    }
    return path;
}

// A host page with a View that is not shown.
struct ViewedPage : PageFixture
{
    ViewedPage()
        : view(page)
    {
    }
    QGraphicsView view;
};

// A shown page on white, as pictures are compared on.
struct WhitePage : ShownPage
{
    WhitePage() { page->setBackgroundBrush(Qt::white); }
};

// What a shown View shows now, painted whole.
QImage shown(ShownPage &host)
{
    // grab() paints the whole widget here and now, so calling this is also what makes a finished
    // stroke's picture; some tests call it for that alone.
    return host.view.grab().toImage();
}

bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

QImage renderPage(QGraphicsScene *scene, const QRectF &area = QRectF(0, 0, 200, 100))
{
    QImage image(area.size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Source and target have the same size, so one scene unit is one pixel and, with the default
    // area, pixel (x, y) shows scene point (x, y). No View takes part in this paint.
    scene->render(&painter, QRectF(QPointF(), area.size()), area);
    return image;
}

CustomWritingItem *stroke(QGraphicsItem *parent, const Points &points, const QPen &pen = QPen(Qt::red, 6))
{
    // The item belongs to its parent, and callers must not delete it. The pen goes on before the
    // points because its width decides how the ink is cut into chunks.
    auto *item = new CustomWritingItem(parent);
    item->setPen(pen);
    for (const QPointF &p : points)
        item->addPoint(p);
    return item;
}

// Smoothed, the ink ends at x 170, halfway from the last midpoint at 160 to the last point at 180;
// checks near the right end have to allow for that.
const Points Line = {{20, 50}, {60, 50}, {100, 50}, {140, 50}, {180, 50}};
// Runs through (40, 35); (100, 25) lies inside its bounds but off the ink.
const Points Vee = {{20, 20}, {100, 80}, {180, 20}};

int refCount()
{
    // The timer may not exist yet, which counts as no users. The count is kept as a property on
    // the timer itself.
    QTimer *timer = CustomWritingItem::gradualHideTimer();
    return timer ? timer->property("RefCount").toInt() : 0;
}

} // namespace

class TestWritingItem : public QObject
{
    Q_OBJECT

private slots:
    void addPoint_data();
    void addPoint();
    void chunks_data();
    void chunks();
    void addPoint4PathMakesNoChunks();
    void pieceLength_data();
    void pieceLength();
    void farStrokeChunksWithoutMeasuringCurves();
    void redrawFinishesTheStroke();
    void pictureOnlyForAView();
    void pictureFollowsATurn();
    void groupTurnShowsAtOnce();
    void penAndEraseShowAtOnce();
    void strokeTooLargeForAPictureStaysVector();
    void pictureVectorAndCached();
    void fastCatchPixmap();
    void fadingEndsInRemoveCommand();
    void fadingOnSharedTimer();
    void fadingOffPageStops();
    void fadingRealTimerTicks();
    void copyKeepsListedState();
    void recordBytes();
    void recordUnderRoamedRoot();
    void recordTruncated();
    void recordTexture();
    void recordRefusesNonFinite();
};

void TestWritingItem::addPoint_data()
{
    QTest::addColumn<Points>("input");
    QTest::addColumn<Points>("accepted");

    QTest::newRow("single point") << Points{{10, 10}} << Points{{10, 10}};
    QTest::newRow("first two always kept, even equal") << Points{{10, 10}, {10, 10}} << Points{{10, 10}, {10, 10}};
    // Against the last kept point (1, 1) the offsets are 3.9 and 4.9, both under 5. The next two
    // rows have exactly 5 in one axis, which is enough to keep a point.
    QTest::newRow("third within 5 in both axes dropped")
        << Points{{0, 0}, {1, 1}, {4.9, -3.9}} << Points{{0, 0}, {1, 1}};
    QTest::newRow("5.0 in x alone kept") << Points{{0, 0}, {1, 1}, {6, 2}} << Points{{0, 0}, {1, 1}, {6, 2}};
    QTest::newRow("5.0 in y alone kept") << Points{{0, 0}, {1, 1}, {1, -4}} << Points{{0, 0}, {1, 1}, {1, -4}};
    // (13, 3) is 3 away from (10, 0) in both axes and goes. (16, 0) is also within 5 of the
    // dropped point but 6 from the kept one, so it stays.
    QTest::newRow("filter compares with the last kept point")
        << Points{{0, 0}, {10, 0}, {13, 3}, {16, 0}} << Points{{0, 0}, {10, 0}, {16, 0}};
    QTest::newRow("curve") << Points{{0, 0}, {20, 10}, {40, 0}, {60, 30}}
                           << Points{{0, 0}, {20, 10}, {40, 0}, {60, 30}};
}

void TestWritingItem::addPoint()
{
    QFETCH(Points, input);
    QFETCH(Points, accepted);
    CustomWritingItem item;
    item.setPen(QPen(Qt::blue, 2));
    for (const QPointF &p : input)
        item.addPoint(p);
    QCOMPARE(item.points(), accepted);
    QCOMPARE(item.path(), expectedPath(accepted));
    if (accepted.size() < 2) {
        QVERIFY(item.path().isEmpty());
        QVERIFY(item.chunks().isEmpty());
        return;
    }
    // Short strokes fit one chunk that carries the whole stroke so far.
    QCOMPARE(item.chunks().size(), 1);
    CustomPathItem *chunk = item.chunks().first();
    // Under the stroke, through the group that holds a run of its chunks.
    QVERIFY(item.isAncestorOf(chunk));
    QCOMPARE(int(chunk->flags()), 0x100);
    QCOMPARE(chunk->pen(), item.pen());
    QCOMPARE(chunk->style(), CustomPathItem::PathStylePen);
    QCOMPARE(chunk->path(), expectedPath(accepted));
}

void TestWritingItem::chunks_data()
{
    QTest::addColumn<double>("penWidth");
    QTest::addColumn<bool>("split");
    QTest::newRow("thin pen splits at 400") << 2.0 << true;
    // Every piece (at most 10 units) is shorter than the pen is wide.
    QTest::newRow("pen wider than any piece keeps one chunk") << 11.0 << false;
}

void TestWritingItem::chunks()
{
    QFETCH(double, penWidth);
    QFETCH(bool, split);
    CustomWritingItem item;
    item.setPen(QPen(Qt::black, penWidth));
    // 101 points, 10 apart. The smoothed path ends at 997.5; with the thin pen two chunks close
    // just past 400 units, by 410 at the latest, and the third takes the 177.5 to 197.5 units
    // left.
    for (int x = 0; x <= 1000; x += 10)
        item.addPoint(QPointF(x, 0));
    const QList<CustomPathItem *> chunks = item.chunks();
    double total = 0;
    for (int i = 0; i < chunks.size(); ++i) {
        const double length = chunks[i]->path().length();
        total += length;
        QCOMPARE(int(chunks[i]->flags()), 0x100);
        if (i + 1 < chunks.size()) {
            // Closed only once past the limit, by at most one piece.
            QVERIFY2(length > 400 && length <= 410, qPrintable(QString::number(length)));
        }
        if (i > 0) // a new chunk starts where the previous one ended
            QCOMPARE(chunks[i]->path().elementAt(0), chunks[i - 1]->path().currentPosition());
    }
    // The chunks must add up to the path with no gap and no overlap. Lengths are rounded to
    // thousandths, since one side is summed from separate chunks.
    QCOMPARE(qRound(total * 1000), qRound(item.path().length() * 1000));
    if (split)
        QCOMPARE(chunks.size(), 3);
    else
        QCOMPARE(chunks.size(), 1);
}

void TestWritingItem::pieceLength_data()
{
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPointF>("control");
    QTest::addColumn<QPointF>("end");
    QTest::newRow("gentle curve") << QPointF(0, 0) << QPointF(10, 5) << QPointF(20, 0);
    QTest::newRow("sharp turn") << QPointF(0, 0) << QPointF(30, 40) << QPointF(2, 1);
    QTest::newRow("straight, control in the middle") << QPointF(0, 0) << QPointF(5, 5) << QPointF(10, 10);
    QTest::newRow("smoothing piece") << QPointF(17, 3) << QPointF(23, 9) << QPointF(29, 6);
    QTest::newRow("long piece far out") << QPointF(9e6, 1e6) << QPointF(9e6 + 300, 1e6 + 80) << QPointF(9e6 + 500, 1e6);
}

void TestWritingItem::pieceLength()
{
    QFETCH(QPointF, start);
    QFETCH(QPointF, control);
    QFETCH(QPointF, end);
    QPainterPath curve(start);
    curve.quadTo(control, end);
    // Qt's own length of the curve is the reference. pieceLength() may be 1 percent off, which
    // over a 400 unit chunk is 4 units; the 1e-9 leaves room for rounding when the length itself
    // is tiny.
    const double expected = curve.length();
    const double measured = InkStrokeBuilder::pieceLength(start, &control, end);
    // Close enough that chunks still close at 400 units, give or take.
    QVERIFY2(qAbs(measured - expected) <= 0.01 * expected + 1e-9,
             qPrintable(QStringLiteral("%1 vs %2").arg(measured).arg(expected)));
    // A null control means a straight piece, measured as the line from start to end.
    QCOMPARE(InkStrokeBuilder::pieceLength(start, nullptr, end), QLineF(start, end).length());
}

void TestWritingItem::farStrokeChunksWithoutMeasuringCurves()
{
    // Stored points far out on the page: building the stroke takes as long
    // as anywhere else, its chunks still close near 400 units.
    CustomWritingItem item;
    item.setPen(QPen(Qt::black, 2));
    const QPointF far(9.9e6, -9.9e6);
    // The zigzag advances 10 units a step, so its path runs more than 990 units along x, and
    // closing near 400 has to give at least two chunks.
    for (int i = 0; i <= 100; ++i)
        item.addItemPoint(far + QPointF(i * 10, (i % 2) * 8));
    QVERIFY(item.chunks().size() >= 2);
    QVERIFY(item.boundingRect().contains(far + QPointF(500, 4)));
}

void TestWritingItem::addPoint4PathMakesNoChunks()
{
    CustomWritingItem item;
    // addPoint4Path() has to smooth just as addPoint() does, but leave no child items behind.
    for (const QPointF &p : Line)
        item.addPoint4Path(p);
    QCOMPARE(item.path(), expectedPath(Line));
    QVERIFY(item.chunks().isEmpty());
    QVERIFY(item.childItems().isEmpty());
}

void TestWritingItem::redrawFinishesTheStroke()
{
    WhitePage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    CustomWritingItem *item = stroke(host.page->parentItem(), Vee);
    QVERIFY(!item->chunks().isEmpty());
    // While writing, Qt caches the item in device coordinates; redraw() has to turn that off, as
    // the finished stroke shows from its own picture.
    QCOMPARE(item->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
    // Set before the picture exists, to show that the picture does not take the opacity in. Half
    // red over white gives (255, 128, 128); with the opacity applied twice it would come out near
    // (255, 191, 191).
    item->setOpacity(0.5);
    item->redraw();
    QVERIFY(item->chunks().isEmpty());
    // Nothing hangs under a finished stroke: no chunks, no picture item.
    QVERIFY(item->childItems().isEmpty());
    QCOMPARE(item->cacheMode(), QGraphicsItem::NoCache);
    QVERIFY(item->isCacheValid());
    QCOMPARE(item->opacity(), 0.5);
    // The picture comes with the View's first paint, as large as the
    // stroke's bounds on the View.
    QVERIFY(!item->hasPicture());
    const QImage image = shown(host);
    QVERIFY(item->hasPicture());
    QCOMPARE(item->pictureSize(), item->sceneBoundingRect().toAlignedRect().size());
    // Made at full strength and laid at the stroke's opacity: half red on
    // white, as the stroke drawn directly.
    QVERIFY2(near(image.pixelColor(40, 35), QColor(255, 128, 128)), qPrintable(image.pixelColor(40, 35).name()));
    QCOMPARE(image.pixelColor(100, 25), QColor(Qt::white));
}

void TestWritingItem::pictureOnlyForAView()
{
    PageFixture host; // no view
    CustomWritingItem *item = stroke(host.page->parentItem(), Line);
    item->redraw();
    // isCacheValid() tells that the stroke is finished, not that a picture exists: it is true here
    // while hasPicture() is still false.
    QVERIFY(item->isCacheValid());
    const QImage image = renderPage(host.page);
    QCOMPARE(QColor(image.pixel(100, 50)), QColor(Qt::red));
    // A page rendered without a View keeps nothing, and no timer waits.
    QVERIFY(!item->hasPicture());
    QVERIFY(item->findChildren<QTimer *>().isEmpty());
    View view;
    view.setWorkspace(host.page);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.viewport()->repaint();
    QVERIFY(item->hasPicture());
    view.setWorkspace(nullptr);
}

void TestWritingItem::pictureFollowsATurn()
{
    WhitePage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    CustomWritingItem *item = stroke(host.page->parentItem(), Line);
    item->redraw();
    shown(host);
    const QSize flat = item->pictureSize();
    QVERIFY(flat.isValid());
    // Turned by 30 degrees about the origin, (100, 50) lands on (61.6, 93.3).
    item->setTransform(QTransform().rotate(30));
    const QImage image = shown(host);
    QCOMPARE(image.pixelColor(62, 93), QColor(Qt::red));
    // (140, 50) was ink before the turn; white shows that the old picture is not laid there any
    // more.
    QCOMPARE(image.pixelColor(140, 50), QColor(Qt::white));
    // A new picture, for the turn, was made at that paint.
    QVERIFY(item->hasPicture());
    QVERIFY(item->pictureSize() != flat);
    QCOMPARE(item->pictureSize(), item->sceneBoundingRect().toAlignedRect().size());
    // The View's own repaint shows it so too.
    QCoreApplication::processEvents();
    QCOMPARE(differingFromWholePaint(host.view), 0);
}

void TestWritingItem::groupTurnShowsAtOnce()
{
    WhitePage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    CustomWritingItem *item = stroke(host.page->parentItem(), Line);
    CustomWritingItem *other = stroke(host.page->parentItem(), {{20, 80}, {60, 80}, {100, 80}});
    item->redraw();
    other->redraw();
    auto *group = new CustomGroupItem(host.page->parentItem());
    group->addToGroup(item);
    group->addToGroup(other);
    shown(host);
    QVERIFY(item->hasPicture());
    // The group turns by 30 degrees about the origin; the stroke's own
    // transform stays.
    group->setTransform(QTransform().rotate(30));
    // A picture checked only against the stroke's own transform would still count as good here,
    // and ink would stay at (140, 50). The scene transform, with the group's turn in it, has to
    // decide.
    const QImage image = shown(host);
    QCOMPARE(image.pixelColor(62, 93), QColor(Qt::red));
    QCOMPARE(image.pixelColor(140, 50), QColor(Qt::white));
    QCOMPARE(item->pictureSize(), item->sceneBoundingRect().toAlignedRect().size());
}

void TestWritingItem::penAndEraseShowAtOnce()
{
    WhitePage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    CustomWritingItem *item = stroke(host.page->parentItem(), Line);
    item->redraw();
    QCOMPARE(shown(host).pixelColor(100, 50), QColor(Qt::red));
    // The picture made by the first paint is now out of date. Each change from here on has to show
    // at the next paint, with no second redraw().
    item->setPen(QPen(Qt::blue, 6));
    QCOMPARE(shown(host).pixelColor(100, 50), QColor(Qt::blue));
    // Erasing around (100, 50) leaves the ink 40 units away at (60, 50). What is erased is held as
    // a region beside the stroke, which is why an empty region brings the ink back.
    item->erase({QPointF(100, 50)}, 20);
    QImage image = shown(host);
    QCOMPARE(image.pixelColor(100, 50), QColor(Qt::white));
    QCOMPARE(image.pixelColor(60, 50), QColor(Qt::blue));
    item->setEraseRegion({});
    QCOMPARE(shown(host).pixelColor(100, 50), QColor(Qt::blue));
    QVERIFY(item->hasPicture());
}

void TestWritingItem::strokeTooLargeForAPictureStaysVector()
{
    WhitePage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    // Wider than any picture may be.
    CustomWritingItem *item = stroke(host.page->parentItem(), {{0, 50}, {5000, 50}, {10000, 50}});
    item->redraw();
    QVERIFY(item->isCacheValid());
    // Smoothed, the ink still runs to x 8750. The stroke has to be drawn directly at this paint,
    // and being finished does not depend on having a picture.
    const QImage image = shown(host);
    QCOMPARE(image.pixelColor(100, 50), QColor(Qt::red));
    QVERIFY(!item->hasPicture());
    // Nothing waits to try again.
    QVERIFY(item->findChildren<QTimer *>().isEmpty());
    QVERIFY(!host.page->cacheTimer()->isActive());
}

void TestWritingItem::pictureVectorAndCached()
{
    WhitePage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    CustomWritingItem *item = stroke(host.page->parentItem(), Line);
    const auto check = [&](const QImage &image) {
        // A pen 6 wide on y 50 covers 47 to 53, so rows 47 and 50 are ink while 42 and 58 are
        // clear. x stops at 160 because the smoothed ink ends at 170, and 190 is past it.
        for (int x = 30; x <= 160; x += 10) {
            QCOMPARE(QColor(image.pixel(x, 50)), QColor(Qt::red));
            QCOMPARE(QColor(image.pixel(x, 47)), QColor(Qt::red));
            QCOMPARE(QColor(image.pixel(x, 58)), QColor(Qt::white));
            QCOMPARE(QColor(image.pixel(x, 42)), QColor(Qt::white));
        }
        QCOMPARE(QColor(image.pixel(190, 50)), QColor(Qt::white));
    };
    check(shown(host)); // chunks while writing
    item->redraw();
    const QImage picture = shown(host);
    QVERIFY(item->hasPicture());
    check(picture);                   // the picture
    check(renderPage(host.page));     // the ink itself, without a View
    item->setTransform(QTransform()); // no change keeps the picture
    QVERIFY(item->hasPicture());
    item->clearCacheItem();
    QVERIFY(!item->hasPicture());
    QCOMPARE(shown(host), picture); // made again, the same
}

void TestWritingItem::fastCatchPixmap()
{
    CustomWritingItem item;
    item.setPen(QPen(Qt::red, 6));
    for (const QPointF &p : Vee)
        item.addPoint(p);
    const QPixmap picture = item.fastCatchPixmap();
    const QRectF r = item.boundingRect();
    QCOMPARE(picture.size(), qt4ToRect(r).size());
    const QImage image = picture.toImage();
    // Pixel (0, 0) of the pixmap is the top left of the bounds, so the stroke's coordinates are
    // shifted by that corner first.
    QCOMPARE(QColor(image.pixel((QPointF(40, 35) - r.topLeft()).toPoint())), QColor(Qt::red));
    QCOMPARE(qAlpha(image.pixel((QPointF(100, 25) - r.topLeft()).toPoint())), 0);
}

void TestWritingItem::fadingEndsInRemoveCommand()
{
    ViewedPage host;
    CustomWritingItem *item = stroke(host.page->parentItem(), Line);
    item->redraw();
    item->enableGradualHide(true);
    QVERIFY(item->isGradualHide());
    // The test makes the ticks itself; the shared timer was started too but cannot fire, as no
    // event loop runs here. The first tick installs the effect at full opacity.
    item->gradualHide();
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(item->graphicsEffect());
    QVERIFY(effect);
    QCOMPARE(effect->opacity(), 1.0);
    // Ticks 2 to 8 take off an eighth each: 0.875 after the second, 0.125 after the eighth. The
    // ninth hides the item instead of going to 0 and puts a remove command on the page's stack, so
    // the fade can be undone.
    for (int tick = 2; tick <= 8; ++tick) {
        item->gradualHide();
        QCOMPARE(effect->opacity(), 1.0 - 0.125 * (tick - 1));
        QVERIFY(item->isVisible());
    }
    QCOMPARE(host.stack.count(), 0);
    item->gradualHide();
    QVERIFY(!item->isVisible());
    QVERIFY(!item->isGradualHide());
    QCOMPARE(effect->opacity(), 0.125);
    QCOMPARE(host.stack.count(), 1);
    QCOMPARE(static_cast<const AbstractUndoCommand *>(host.stack.command(0))->type(), int(UndoCommandTypeRemoveItem));
    host.stack.undo();
    QVERIFY(item->isVisible());
}

void TestWritingItem::fadingOnSharedTimer()
{
    const int before = refCount();
    auto *a = new CustomWritingItem;
    auto *b = new CustomWritingItem;
    a->enableGradualHide(true);
    a->enableGradualHide(true); // no change
    b->enableGradualHide(true);
    QTimer *timer = CustomWritingItem::gradualHideTimer();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 300);
    QCOMPARE(refCount(), before + 2);
    QVERIFY(timer->isActive());
    // A stroke deleted while fading leaves the timer.
    delete a;
    QCOMPARE(refCount(), before + 1);
    QVERIFY(timer->isActive());
    b->enableGradualHide(false);
    QCOMPARE(refCount(), before);
    // The timer stops when its last user leaves, and goes on if others were there before this
    // test.
    QCOMPARE(timer->isActive(), before > 0);
    delete b;
    QCOMPARE(refCount(), before);
}

void TestWritingItem::fadingOffPageStops()
{
    CustomWritingItem item;
    item.enableGradualHide(true);
    // Nine ticks: 1.0 after the first, 0.125 after the eighth, 0.0 after the ninth. On a page the
    // ninth would leave 0.125 and push a remove command; without one the opacity runs down to 0
    // and the stroke just leaves the timer.
    for (int tick = 0; tick < 9; ++tick)
        item.gradualHide();
    QVERIFY(!item.isGradualHide());
    QCOMPARE(qobject_cast<QGraphicsOpacityEffect *>(item.graphicsEffect())->opacity(), 0.0);
    // An absolute 0, so this holds only if the tests run before this one gave back their use of
    // the timer.
    QCOMPARE(refCount(), 0);
    QVERIFY(!CustomWritingItem::gradualHideTimer()->isActive());
}

void TestWritingItem::fadingRealTimerTicks()
{
    ViewedPage host;
    CustomWritingItem *item = stroke(host.page->parentItem(), Line);
    item->enableGradualHide(true);
    // The timer ticks every 300 ms, so 2 seconds hold about six ticks; the effect comes with the
    // first and the first drop in opacity with the second.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QGraphicsOpacityEffect *>(item->graphicsEffect()), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QGraphicsOpacityEffect *>(item->graphicsEffect())->opacity() < 1.0, 2000);
    item->enableGradualHide(false);
}

void TestWritingItem::copyKeepsListedState()
{
    ViewedPage host;
    CustomWritingItem *item = stroke(host.page->parentItem(), Line);
    item->setLink("page-3", LinkTypePage);
    item->setBrushFile("/tmp/brush.png");
    item->setTextureFile("/tmp/texture.png");
    item->lock(true);
    item->setPos(5, 7);
    item->setZValue(3);
    item->erase(QRegion(0, 0, 10, 10));

    // Unfinished: no picture to share.
    std::unique_ptr<CustomWritingItem> raw(new CustomWritingItem(*item));
    QVERIFY(!raw->hasPicture());
    QVERIFY(!raw->isCacheValid());
    QVERIFY(raw->chunks().isEmpty());
    raw->clearCacheItem(); // safe without a picture

    item->redraw();
    item->enableGradualHide(true);
    // Taken with the original already fading, so the copy has to add exactly one user of its own.
    const int fading = refCount();
    std::unique_ptr<CustomAbstractItem> copy(copyCustomItem(item));
    auto *c = qobject_cast<CustomWritingItem *>(copy.get());
    QVERIFY(c);
    QVERIFY(c->id() != item->id());
    QVERIFY(!c->parentItem());
    QCOMPARE(c->points(), item->points());
    QCOMPARE(c->path(), item->path());
    QCOMPARE(c->pen(), item->pen());
    QCOMPARE(c->pos(), item->pos());
    QCOMPARE(c->zValue(), 3.0);
    QVERIFY(c->locked());
    QCOMPARE(c->link(), QString("page-3"));
    // The link's text is copied but its type is not: LinkTypePage turns into LinkTypeExternal. The
    // brush file is left out as well, while the texture file comes along.
    QCOMPARE(c->linkType(), LinkTypeExternal);
    QVERIFY(c->brushFile().isEmpty());
    QCOMPARE(c->textureFile(), QString("/tmp/texture.png"));
    QCOMPARE(c->eraseRegion(), item->eraseRegion());
    // Finished, and shown from a picture of its own once a View paints it.
    QVERIFY(c->isCacheValid());
    QVERIFY(!c->hasPicture());
    QVERIFY(c->childItems().isEmpty());
    QVERIFY(c->isGradualHide());
    QCOMPARE(refCount(), fading + 1);
    copy.reset();
    item->enableGradualHide(false);
}

void TestWritingItem::recordBytes()
{
    CustomWritingItem item;
    // The id is part of the record, so a fixed one is needed for the bytes to match the stored
    // ones.
    item.setId(QUuid("{00112233-4455-6677-8899-aabbccddeeff}"));
    item.setPen(QPen(Qt::red, 3));
    item.addPoint(QPointF(1, 2));
    item.addPoint(QPointF(10, 20));
    const QByteArray expected = TestFixtures::hex(TestFixtures::read("ink/writing_small.hex").constData());
    QVERIFY(!expected.isEmpty());
    QCOMPARE(RecordBytes::write(&item).toHex(' '), expected.toHex(' '));

    // Reading the fixture gives the stroke back.
    WorkSpace page;
    QDataStream::Status status;
    // read is declared after page and so destroyed first; the other way round the page would
    // delete the item and the pointer would then delete it again.
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(expected, page.parentItem(), &status));
    QCOMPARE(status, QDataStream::Ok);
    auto *w = qobject_cast<CustomWritingItem *>(read.get());
    QVERIFY(w);
    QCOMPARE(w->id(), item.id());
    QCOMPARE(w->pen(), item.pen());
    QCOMPARE(w->points(), item.points());
    QCOMPARE(w->path(), item.path());
    QVERIFY(w->brushFile().isNull());
    QVERIFY(w->textureFile().isNull());
    QVERIFY(w->isCacheValid());
    QVERIFY(w->chunks().isEmpty());
}

void TestWritingItem::recordUnderRoamedRoot()
{
    ViewedPage host;
    CustomWritingItem *item = stroke(host.page->parentItem(), Line);
    item->setPos(30, 40);
    item->setTransform(QTransform().rotate(10));
    item->redraw();
    const QByteArray bytes = RecordBytes::write(item);
    const QRectF before = item->sceneBoundingRect();

    // The page has been roamed since: its root no longer sits at the origin.
    host.page->parentItem()->setPos(-250, 120);
    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, host.page->parentItem(), &status));
    QCOMPARE(status, QDataStream::Ok);
    auto *w = qobject_cast<CustomWritingItem *>(read.get());
    QVERIFY(w);
    QCOMPARE(w->points(), item->points());
    QCOMPARE(w->path(), item->path());
    // The position is kept relative to the parent, so the stroke comes back at (30, 40) under the
    // moved root, and its place in the scene shifts by the root's (-250, 120).
    QCOMPARE(w->pos(), QPointF(30, 40));
    QCOMPARE(w->transform(), item->transform());
    QCOMPARE(w->sceneBoundingRect(), before.translated(-250, 120));
    // Stored, it owns no picture until a View shows it.
    QVERIFY(w->isCacheValid());
    QVERIFY(!w->hasPicture());
}

void TestWritingItem::recordTruncated()
{
    CustomWritingItem item;
    item.setPen(QPen(Qt::red, 3));
    item.erase(QRegion(0, 0, 4, 4));
    item.setGraphicsEffect(new QGraphicsOpacityEffect);
    for (const QPointF &p : Line)
        item.addPoint(p);
    const QByteArray bytes = RecordBytes::write(&item);
    WorkSpace page;
    // Each cut, from 4 bytes up to one byte short of the record, has to fail as a whole: no item,
    // and a status other than Ok. A partly read stroke must not get out.
    for (int cut = 4; cut < bytes.size(); ++cut) {
        QDataStream::Status status;
        std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes.left(cut), page.parentItem(), &status));
        QVERIFY2(!read, qPrintable(QString("cut at %1").arg(cut)));
        QVERIFY(status != QDataStream::Ok);
    }
    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> whole(RecordBytes::read(bytes, page.parentItem(), &status));
    QVERIFY(whole);
    QVERIFY(qobject_cast<QGraphicsOpacityEffect *>(whole->graphicsEffect()));
    QCOMPARE(whole->eraseRegion(), item.eraseRegion());
}

void TestWritingItem::recordTexture()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("texture.png");
    QImage texture(4, 4, QImage::Format_ARGB32);
    texture.fill(Qt::green);
    QVERIFY(texture.save(file));

    // Every slot starts from a known text, so a read that touches any of them is noticed.
    for (int slot = 0; slot < 10; ++slot)
        GlobalPen::setTextureFile("before", slot);
    CustomWritingItem refused;
    refused.setTextureFile(dir.filePath("missing.png"));
    refused.setPen(QPen(Qt::red, 4));
    CustomWritingItem accepted;
    accepted.setTextureFile(file);
    accepted.setPen(QPen(Qt::red, 4));

    WorkSpace page;
    QDataStream::Status status;
    // The warning has to be announced before the read that causes it, and QtTest fails the test if
    // it does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Image file refused.*missing.png"));
    std::unique_ptr<CustomAbstractItem> r1(RecordBytes::read(RecordBytes::write(&refused), page.parentItem(), &status));
    QVERIFY(r1);
    // A missing texture file does not fail the read: the item comes back with its pen, and the
    // global slots stay as they were.
    for (int slot = 0; slot < 10; ++slot)
        QCOMPARE(GlobalPen::textureFile(slot), QString("before"));
    QCOMPARE(r1->pen(), refused.pen());

    std::unique_ptr<CustomAbstractItem> r2(
        RecordBytes::read(RecordBytes::write(&accepted), page.parentItem(), &status));
    QVERIFY(r2);
    // Reading a stroke with a usable texture also writes the file into all ten GlobalPen slots, an
    // effect beyond the item itself, and gives the pen a texture brush while its width stays 4.
    for (int slot = 0; slot < 10; ++slot)
        QCOMPARE(GlobalPen::textureFile(slot), file);
    QCOMPARE(r2->pen().width(), 4);
    QCOMPARE(r2->pen().brush().style(), Qt::TexturePattern);
    QCOMPARE(qobject_cast<CustomWritingItem *>(r2.get())->textureFile(), file);
}

void TestWritingItem::recordRefusesNonFinite()
{
    CustomWritingItem item;
    item.addPoint(QPointF(1, 2));
    item.addPoint(QPointF(10, 20));
    QByteArray bytes = RecordBytes::write(&item);
    // The last point's y becomes NaN.
    const QByteArray nan = QByteArray::fromHex("7ff8000000000000");
    // The record ends with the points, each two 8 byte doubles with y second, so the last 8 bytes
    // are the final y.
    bytes.replace(bytes.size() - 8, 8, nan);
    WorkSpace page;
    QDataStream::Status status;
    QVERIFY(!RecordBytes::read(bytes, page.parentItem(), &status));
    QCOMPARE(status, QDataStream::ReadCorruptData);
    // A count larger than the bytes left is refused before any allocation.
    QByteArray huge = RecordBytes::write(&item);
    // Behind the count come two points of 16 bytes, so the 4 count bytes start 36 from the end.
    // The new count, 0x7fffffff, asks for 2147483647 points where two follow.
    const int countAt = huge.size() - 2 * 16 - 4;
    huge.replace(countAt, 4, QByteArray::fromHex("7fffffff"));
    QVERIFY(!RecordBytes::read(huge, page.parentItem(), &status));
    QCOMPARE(status, QDataStream::ReadCorruptData);
}

QTEST_MAIN(TestWritingItem)
#include "tst_writingitem.moc"
