/*
 * Tests CustomAbstractItem through small stand-alone items, items in a plain QGraphicsScene and
 * items under the root of a WorkSpace page. The page cases check what an action leaves behind: a
 * command on the undo stack, lines noted by the page recorder, an emitted signal or a popped-up
 * menu. The off-page cases check that the same calls still work, or do nothing, without a page.
 * Erase cases compare the region on top of the item's erase stack with regions worked out by hand.
 * Kinds and metatypes are registered once before the other tests, and tests that change the global
 * tool or link opener put it back at their end.
 */
#include "canvas/page/workspace.h"
#include "items/customabstractitem.h"
#include "commands/abstractundocommand.h"
#include "records/itemrecord.h"
#include "items/linkopener.h"
#include "commands/undocommandtype.h"
#include "state/useraction.h"
#include "pagefixture.h"
#include "recordinglinkopener.h"
#include "testitem.h"

#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

namespace {
// The base class alone: no flags of its own.
class BareItem : public CustomAbstractItem
{
public:
    // m_boundingRect is the base class's cached rectangle, returned here as it stands, so a test
    // can see whether a base method emptied it.
    QRectF boundingRect() const override { return *m_boundingRect; }
    QRectF cache() const { return *m_boundingRect; }
    // Writes into the rectangle the base class holds, so a test can seed a non-empty cache and
    // then watch for it being cleared.
    void setCache(const QRectF &r) { *m_boundingRect = r; }
};

// Stands in for a page that shows menus: the override notes the item and position and returns at
// once, so no real menu blocks the test.
class MenuPage : public WorkSpace
{
public:
    MenuPage()
        : WorkSpace(0, 0, 800, 600)
    {
    }
    QList<QPair<CustomAbstractItem *, QPoint>> menus;
    void popupItemMenu(CustomAbstractItem *item, const QPoint &pos) override { menus << qMakePair(item, pos); }
};

// The default null position suits tests that look at the touch state alone, such as those for
// links.
QTouchEvent::TouchPoint touchPoint(Qt::TouchPointState state, const QPointF &screen = QPointF())
{
    QTouchEvent::TouchPoint p(0);
    p.setState(state);
    p.setScreenPos(screen);
    return p;
}

// Paints one pixel per scene unit, so for an area starting at (0, 0) image coordinates equal scene
// coordinates. Source and target rectangles have the same size; a different target would scale the
// picture and shift the pixels the tests probe.
QImage render(QGraphicsScene &scene, const QRectF &area)
{
    QImage image(area.size().toSize(), QImage::Format_ARGB32);
    // White is the sign for "nothing painted here"; a fresh QImage holds undefined pixels until it
    // is filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(), area.size()), area);
    return image;
}
} // namespace

// QtTest runs the private slots in the order declared, with initTestCase first. A slot ending in
// _data supplies the rows for the slot of the same name, which then runs once per row.
class TestCustomAbstractItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void newItemDefaults();
    void workSpaceIsThePage();
    void setPen_data();
    void setPen();
    void setBrushAndFitBrush();
    void linkKeepsType();
    void lockUnlock();
    void unlockSlotPushesCommand();
    void eraseSinglePoint();
    void eraseStrokeCoversSegment();
    void eraseWidthInItemUnits();
    void eraseUnitesAndRestorRemovesWholeFootprint();
    void eraseRegionSetterKeepsEarlierStroke();
    void eraseNothing();
    void erasedPixelsAreNotPainted();
    void contextMenu_data();
    void contextMenu();
    void popMenuOnReleaseOnly();
    void pageLinks_data();
    void pageLinks();
    void externalLinkGoesThroughPolicy();
    void cloneSelfOnPage();
    void cloneSelfOffPage();
    void cloneSelfUnknownKind();
    void removeFromWorkspace();
    void itemChangeReachesPage();
    void tempSaveWritesRecord();
};

void TestCustomAbstractItem::initTestCase()
{
    TestItem::registerKind();
    // Lets QSignalSpy store this pointer type as a signal argument; itemChangeReachesPage reads it
    // back out of the spy.
    qRegisterMetaType<CustomAbstractItem *>();
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

void TestCustomAbstractItem::newItemDefaults()
{
    // The clock is read on both sides of the constructors, so the creation time can be checked
    // against a range. Both ends are inclusive, because the whole span may fit in one millisecond.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    BareItem a;
    BareItem b;
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(!a.id().isNull());
    QVERIFY(a.id() != b.id());
    QVERIFY(a.link().isEmpty());
    QCOMPARE(a.linkType(), LinkTypeExternal);
    QVERIFY(!a.locked());
    QCOMPARE(a.beginCreatedTime(), a.endCreatedTime());
    QVERIFY(a.beginCreatedTime() >= before && a.beginCreatedTime() <= after);
    QVERIFY(a.eraseRegion().isEmpty());
    QCOMPARE(a.flags(), QGraphicsItem::GraphicsItemFlags());
    QCOMPARE(a.cacheMode(), QGraphicsItem::DeviceCoordinateCache);
    QCOMPARE(a.type(), int(QGraphicsItem::UserType));
    // Qt 4's default pen: black and cosmetic.
    QCOMPARE(a.pen(), QPen(Qt::black, 0));
    QCOMPARE(a.brush().style(), Qt::NoBrush);
    QVERIFY(a.fastCatchPixmap().isNull());
    QCOMPARE(a.posBeforeMoved(), QPointF());
    a.setPosBeforeMoved(QPointF(3, 4));
    QCOMPARE(a.posBeforeMoved(), QPointF(3, 4));
    const QUuid id = QUuid::createUuid();
    a.setId(id);
    QCOMPARE(a.id(), id);
}

// Covers the three places an item can be: in no scene, in a scene that is no WorkSpace, and under
// a page's root. The first two must give null, which callers have to expect.
void TestCustomAbstractItem::workSpaceIsThePage()
{
    BareItem loose;
    QVERIFY(!loose.workSpace());
    QGraphicsScene plain;
    auto *inPlain = new BareItem;
    plain.addItem(inPlain);
    QVERIFY(!inPlain->workSpace());
    PageFixture host;
    auto *onPage = new BareItem;
    // Parenting to the page's root also moves the item into the page's scene and hands its
    // ownership to the root.
    onPage->setParentItem(host.page->parentItem());
    QCOMPARE(onPage->workSpace(), host.page);
}

void TestCustomAbstractItem::setPen_data()
{
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<double>("effectOpacity"); // < 0: no effect
    // Matches the default pen checked in newItemDefaults, so setPen must see no change and leave
    // the cached rectangle alone.
    QTest::newRow("equal pen") << QPen(Qt::black, 0) << false << -1.0;
    QTest::newRow("opaque") << QPen(QColor(0, 0, 255), 3) << true << -1.0;
    QTest::newRow("half transparent") << QPen(QColor(0, 0, 255, 128), 3) << true << 128 / 255.0;
    // One step below full alpha already needs an effect, so there is no tolerance that would treat
    // 254 as opaque.
    QTest::newRow("nearly opaque") << QPen(QColor(0, 0, 255, 254), 3) << true << 254 / 255.0;
}

void TestCustomAbstractItem::setPen()
{
    QFETCH(QPen, pen);
    QFETCH(bool, changes);
    QFETCH(double, effectOpacity);
    BareItem item;
    // Seeds a cache that is not empty, since a cleared one could not be told from an unset one.
    // The outline's width affects an item's bounds, so a changed pen must drop the old rectangle.
    item.setCache(QRectF(0, 0, 10, 10));
    item.setPen(pen);
    QCOMPARE(item.cache().isEmpty(), changes);
    // The item stores the pen fully opaque and carries its transparency in a graphics effect. With
    // alpha 128 the pen reads back 255 and the effect's opacity is 128 / 255, about 0.502. Code
    // that copies the pen alone loses the transparency.
    QCOMPARE(item.pen().color().alpha(), 255);
    // QColor::rgb() leaves alpha out, so this compares the colour itself even for the transparent
    // rows.
    QCOMPARE(item.pen().color().rgb(), pen.color().rgb());
    QCOMPARE(item.pen().widthF(), pen.widthF());
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(item.graphicsEffect());
    if (effectOpacity < 0) {
        QVERIFY(!item.graphicsEffect());
    } else {
        QVERIFY(effect);
        QVERIFY(qAbs(effect->opacity() - effectOpacity) < 1e-9);
    }
}

// setBrush keeps the brush as given, while fitBrush places a gradient on the item's bounds. A
// plain colour needs no placing and comes back equal. The rectangle has an offset and unequal
// sides so that a mix-up of origin, width or height shows.
void TestCustomAbstractItem::setBrushAndFitBrush()
{
    TestItem item(QRectF(10, 20, 100, 50));
    item.setBrush(QBrush(Qt::green));
    QCOMPARE(item.brush(), QBrush(Qt::green));
    QCOMPARE(item.fitBrush(), QBrush(Qt::green));
    item.setBrushFile(QStringLiteral("a.png"));
    QCOMPARE(item.brushFile(), QStringLiteral("a.png"));

    QLinearGradient linear(0, 0, 1, 1);
    linear.setColorAt(0, Qt::red);
    linear.setColorAt(1, Qt::blue);
    linear.setSpread(QGradient::ReflectSpread);
    item.setBrush(linear);
    // The brush is kept in a local because gradient() returns a pointer into it; taken from a
    // temporary, the pointer would dangle on the next line.
    const QBrush fittedLinear = item.fitBrush();
    auto *fitted = static_cast<const QLinearGradient *>(fittedLinear.gradient());
    QCOMPARE(fitted->start(), QPointF(10, 20));
    // The unit gradient now runs from the top-left corner to the bottom-right: (10 + 100, 20 + 50)
    // = (110, 70). Stops and spread are carried over unchanged.
    QCOMPARE(fitted->finalStop(), QPointF(110, 70));
    QCOMPARE(fitted->stops(), linear.stops());
    QCOMPARE(fitted->spread(), QGradient::ReflectSpread);

    QRadialGradient radial(0, 0, 1);
    radial.setColorAt(0, Qt::yellow);
    item.setBrush(radial);
    const QBrush fittedRadial = item.fitBrush();
    auto *r = static_cast<const QRadialGradient *>(fittedRadial.gradient());
    // The centre of the bounds is (10 + 100 / 2, 20 + 50 / 2) = (60, 45), and the focal point
    // moves with it. The radius of 25 is half the height of 50, so the circle stays inside the
    // item.
    QCOMPARE(r->center(), QPointF(60, 45));
    QCOMPARE(r->focalPoint(), QPointF(60, 45));
    QCOMPARE(r->radius(), 25.0);

    QConicalGradient conical(0, 0, 30);
    item.setBrush(conical);
    const QBrush fittedConical = item.fitBrush();
    auto *c = static_cast<const QConicalGradient *>(fittedConical.gradient());
    QCOMPARE(c->center(), QPointF(60, 45));
    // A conical gradient takes its centre from the bounds but keeps its own angle.
    QCOMPARE(c->angle(), 30.0);
}

void TestCustomAbstractItem::linkKeepsType()
{
    BareItem item;
    item.setLink(QStringLiteral("p2"), LinkTypePage);
    // Without a type argument setLink replaces the target and leaves the type as it was. A new
    // item starts as LinkTypeExternal, so a reset to that default would show here.
    item.setLink(QStringLiteral("p3"));
    QCOMPARE(item.link(), QStringLiteral("p3"));
    QCOMPARE(item.linkType(), LinkTypePage);
}

void TestCustomAbstractItem::lockUnlock()
{
    BareItem item;
    QVERIFY(!(item.flags() & QGraphicsItem::ItemIsMovable));
    item.lock(true);
    QVERIFY(item.locked());
    // The item was not movable before, so this shows that locking does not set the flag by itself.
    QVERIFY(!(item.flags() & QGraphicsItem::ItemIsMovable));
    item.lock(false);
    QVERIFY(!item.locked());
    // Unlocking makes any item movable, whatever it was before.
    QVERIFY(item.flags() & QGraphicsItem::ItemIsMovable);
}

void TestCustomAbstractItem::unlockSlotPushesCommand()
{
    PageFixture host;
    auto *item = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    item->lock(true);
    item->unlock();
    QVERIFY(!item->locked());
    // One command after lock and unlock: calling lock(true) directly records nothing, while the
    // unlock slot does. Undo therefore returns to the locked state.
    QCOMPARE(host.stack.count(), 1);
    auto *command = static_cast<const AbstractUndoCommand *>(host.stack.command(0));
    QCOMPARE(command->type(), int(UndoCommandTypeLockItem));
    host.stack.undo();
    QVERIFY(item->locked());
    host.stack.redo();
    QVERIFY(!item->locked());

    // Off a page it only unlocks.
    TestItem loose;
    loose.lock(true);
    loose.unlock();
    QVERIFY(!loose.locked());
}

// A single point erases a disc as wide as the stroke: centre 50 less half of 20 puts the corner at
// 40. The disc is kept as one region on the erase stack.
void TestCustomAbstractItem::eraseSinglePoint()
{
    TestItem item(QRectF(0, 0, 200, 100));
    item.erase(QList<QPointF>{QPointF(50, 50)}, 20);
    QCOMPARE(item.eraseRegion().size(), 1);
    QCOMPARE(item.eraseRegion().top(), QRegion(40, 40, 20, 20, QRegion::Ellipse));
    // Corners are truncated toward zero.
    TestItem other(QRectF(-100, -100, 200, 200));
    // x is -10.7 - 2.75 = -13.45, cut to -13 where rounding down would give -14; y is 3.9 - 2.75 =
    // 1.15, cut to 1. The size 5.5 is cut to 5.
    other.erase(QList<QPointF>{QPointF(-10.7, 3.9)}, 5.5);
    QCOMPARE(other.eraseRegion().top(), QRegion(-13, 1, 5, 5, QRegion::Ellipse));
}

// A stroke is a disc at either point plus the band between them, joined into one region. Without
// the band, a fast movement with distant points would leave gaps.
void TestCustomAbstractItem::eraseStrokeCoversSegment()
{
    TestItem item(QRectF(0, 0, 200, 100));
    item.erase({QPointF(20, 50), QPointF(120, 50)}, 10);
    const QRegion r = item.eraseRegion().top();
    QCOMPARE(item.eraseRegion().size(), 1);
    // The end discs reach 5 beyond the points, from about x = 15 to 125, so 16 and 124 lie just
    // inside.
    for (int x = 16; x <= 124; x += 4)
        QVERIFY2(r.contains(QPoint(x, 50)), qPrintable(QString::number(x)));
    QVERIFY(r.contains(QPoint(70, 46)));
    QVERIFY(r.contains(QPoint(70, 53)));
    // The band spans roughly y = 45 to 55. The probes stay a little clear of its edges, where
    // conversion to whole pixels decides.
    QVERIFY(!r.contains(QPoint(70, 57)));
    QVERIFY(!r.contains(QPoint(70, 42)));
    QVERIFY(!r.contains(QPoint(130, 50)));
    QVERIFY(!r.contains(QPoint(10, 50)));
}

// erase takes points and width in scene units but keeps the region in item coordinates, so both
// must go through the item's transform.
void TestCustomAbstractItem::eraseWidthInItemUnits()
{
    QGraphicsScene scene;
    auto *item = new TestItem(QRectF(0, 0, 200, 100));
    scene.addItem(item);
    item->setPos(10, 0);
    // The transform applies before the position, so scene x is 2 * item x + 10; going back, (60 -
    // 10) / 2 = 25.
    item->setTransform(QTransform::fromScale(2, 2));
    // Scene (60, 50) is item (25, 25); 20 scene units are 10 item units.
    item->erase(QList<QPointF>{QPointF(60, 50)}, 20);
    QCOMPARE(item->eraseRegion().top(), QRegion(20, 20, 10, 10, QRegion::Ellipse));
}

void TestCustomAbstractItem::eraseUnitesAndRestorRemovesWholeFootprint()
{
    TestItem item(QRectF(0, 0, 200, 100));
    const QList<QPointF> first{QPointF(20, 50), QPointF(80, 50)};
    // Runs downwards and crosses the first stroke at (60, 50), the point that tells the erase
    // operations apart.
    const QList<QPointF> second{QPointF(60, 20), QPointF(60, 80)};
    item.erase(first, 10);
    item.erase(second, 10);
    // The second stroke is united into the existing region instead of being stacked on it, so the
    // stack cannot tell which stroke erased what.
    QCOMPARE(item.eraseRegion().size(), 1);
    const QRegion both = item.eraseRegion().top();
    QVERIFY(both.contains(QPoint(30, 50)));
    QVERIFY(both.contains(QPoint(60, 30)));
    QVERIFY(both.contains(QPoint(60, 50)));

    item.restorErase(second, 10);
    QCOMPARE(item.eraseRegion().size(), 1);
    const QRegion left = item.eraseRegion().top();
    // restorErase subtracts the same footprint that erase adds, so both must be given the same
    // points and width to match.
    QCOMPARE(left, both - item.eraseFootprint(second, 10));
    QVERIFY(left.contains(QPoint(30, 50)));
    QVERIFY(!left.contains(QPoint(60, 30)));
    // Also where the first stroke had erased: that is how this operation is
    // defined, and why undo puts saved states back instead.
    QVERIFY(!left.contains(QPoint(60, 50)));
}

void TestCustomAbstractItem::eraseRegionSetterKeepsEarlierStroke()
{
    TestItem item(QRectF(0, 0, 200, 100));
    const QList<QPointF> first{QPointF(20, 50), QPointF(80, 50)};
    const QList<QPointF> second{QPointF(60, 20), QPointF(60, 80)};
    item.erase(first, 10);
    // A copy of the stack taken between the strokes, unaffected by the erase that follows.
    const QStack<QRegion> saved = item.eraseRegion();
    item.erase(second, 10);
    item.setEraseRegion(saved);
    QCOMPARE(item.eraseRegion(), saved);
    // The crossing stays erased because it belonged to the saved state. Calling restorErase with
    // the second stroke would have brought it back and damaged the first.
    QVERIFY(item.eraseRegion().top().contains(QPoint(60, 50)));
    QVERIFY(!item.eraseRegion().top().contains(QPoint(60, 30)));

    // An empty saved stack stays empty.
    item.setEraseRegion(QStack<QRegion>());
    QVERIFY(item.eraseRegion().isEmpty());
}

void TestCustomAbstractItem::eraseNothing()
{
    TestItem item(QRectF(0, 0, 200, 100));
    // No points means no change at all: the stack stays empty instead of gaining an empty region.
    item.erase(QList<QPointF>{}, 10);
    QVERIFY(item.eraseRegion().isEmpty());
    // Restoring on an item that has nothing erased must cope with an empty stack, which has no top
    // to subtract from.
    item.restorErase(QList<QPointF>{QPointF(1, 1)}, 10);
    QVERIFY(item.eraseRegion().isEmpty());
    item.erase(QList<QPointF>{QPointF(50, 50)}, 10);
    const QStack<QRegion> before = item.eraseRegion();
    item.restorErase(QList<QPointF>{}, 10);
    QCOMPARE(item.eraseRegion(), before);
    // A point that is not a number, or an infinite width, has no integer region, and converting it
    // to int is undefined. Such input leaves the erased area as it was.
    item.erase(QList<QPointF>{QPointF(qQNaN(), 50)}, 10);
    QCOMPARE(item.eraseRegion(), before);
    item.erase(QList<QPointF>{QPointF(10, 50)}, qInf());
    QCOMPARE(item.eraseRegion(), before);

    // Unlike the stroke overload, the one taking a region replaces what was there: the disc around
    // (50, 50) is gone and the stack still has one entry.
    item.erase(QRegion(0, 0, 5, 5));
    QCOMPARE(item.eraseRegion().size(), 1);
    QCOMPARE(item.eraseRegion().top(), QRegion(0, 0, 5, 5));
}

void TestCustomAbstractItem::erasedPixelsAreNotPainted()
{
    WorkSpace page(0, 0, 200, 100);
    auto *item = new TestItem(QRectF(0, 0, 200, 100), page.parentItem());
    item->erase(QList<QPointF>{QPointF(50, 50)}, 20);
    const QImage image = render(page, QRectF(0, 0, 200, 100));
    QCOMPARE(image.pixelColor(50, 50), QColor(Qt::white));
    // The disc spans 40 to 60 in both directions, so y = 44 falls inside and shows the background,
    // while y = 65 falls outside and keeps the item's red.
    QCOMPARE(image.pixelColor(50, 44), QColor(Qt::white));
    QCOMPARE(image.pixelColor(50, 65), QColor(Qt::red));
    QCOMPARE(image.pixelColor(150, 50), QColor(Qt::red));
}

// The menu needs both the select tool and a page; taking away either one is enough to suppress it.
void TestCustomAbstractItem::contextMenu_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("onPage");
    QTest::addColumn<bool>("menu");
    QTest::newRow("select tool on a page") << int(ActionSelect) << true << true;
    QTest::newRow("pen tool") << int(ActionHardPen) << true << false;
    QTest::newRow("no tool") << int(ActionNone) << true << false;
    QTest::newRow("off a page") << int(ActionSelect) << false << false;
}

void TestCustomAbstractItem::contextMenu()
{
    QFETCH(int, tool);
    QFETCH(bool, onPage);
    QFETCH(bool, menu);
    // The current tool is global, shared with other tests, so it is set before the event and put
    // back to ActionNone at the end.
    UserAction::setAction(Action(tool));
    MenuPage page;
    QGraphicsScene plain;
    auto *item = new TestItem(QRectF(0, 0, 50, 50));
    auto *other = new TestItem(QRectF(0, 0, 50, 50));
    if (onPage) {
        item->setParentItem(page.parentItem());
        other->setParentItem(page.parentItem());
    } else {
        plain.addItem(item);
        plain.addItem(other);
    }
    // Selecting the other item first makes the selection's move visible: opening the menu leaves
    // the clicked item selected instead, and a refused menu leaves the selection untouched.
    other->setSelected(true);

    QGraphicsSceneContextMenuEvent event(QEvent::GraphicsSceneContextMenu);
    event.setScreenPos(QPoint(321, 123));
    item->contextMenuEvent(&event);

    QCOMPARE(page.menus.size(), menu ? 1 : 0);
    QCOMPARE(item->isSelected(), menu);
    QCOMPARE(other->isSelected(), !menu);
    if (menu) {
        QCOMPARE(page.menus.first().first, static_cast<CustomAbstractItem *>(item));
        QCOMPARE(page.menus.first().second, QPoint(321, 123));
    }
    UserAction::setAction(ActionNone);
}

// Menus open when the button or finger is lifted. A press must not open one, or a single click
// would bring up two.
void TestCustomAbstractItem::popMenuOnReleaseOnly()
{
    MenuPage page;
    auto *item = new TestItem(QRectF(0, 0, 50, 50), page.parentItem());
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setScreenPos(QPoint(5, 6));
    item->popMenuWithMouseEvent(&press);
    QVERIFY(page.menus.isEmpty());
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setScreenPos(QPoint(7, 8));
    item->popMenuWithMouseEvent(&release);
    QCOMPARE(page.menus.size(), 1);
    QCOMPARE(page.menus.last().second, QPoint(7, 8));

    item->popMenuWithTouchEvent({touchPoint(Qt::TouchPointPressed, QPointF(1, 1))});
    QCOMPARE(page.menus.size(), 1);
    item->popMenuWithTouchEvent({touchPoint(Qt::TouchPointReleased, QPointF(10.6, 20.4))});
    QCOMPARE(page.menus.size(), 2);
    // The position is rounded to the nearest pixel, so (10.6, 20.4) becomes (11, 20); cutting off
    // the fraction would give (10, 20).
    QCOMPARE(page.menus.last().second, QPoint(11, 20));
    item->popMenuWithTouchEvent({});
    QCOMPARE(page.menus.size(), 2);
}

// Mouse links open on release but touch links on press, the reverse of the touch menu in
// popMenuOnReleaseOnly. An empty touch list must be ignored, as it has no first point to read.
void TestCustomAbstractItem::pageLinks_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("opens");
    QTest::newRow("mouse release") << "release" << true;
    QTest::newRow("mouse press") << "press" << false;
    QTest::newRow("touch press") << "touch press" << true;
    QTest::newRow("touch release") << "touch release" << false;
    QTest::newRow("empty touch list") << "touch none" << false;
}

void TestCustomAbstractItem::pageLinks()
{
    QFETCH(QString, how);
    QFETCH(bool, opens);
    PageFixture host;
    auto *item = new TestItem(QRectF(0, 0, 50, 50), host.page->parentItem());
    item->setLink(QStringLiteral("page-7"), LinkTypePage);
    QSignalSpy spy(host.page, &WorkSpace::linkToPage);

    if (how == QLatin1String("release") || how == QLatin1String("press")) {
        QGraphicsSceneMouseEvent e(how == QLatin1String("release") ? QEvent::GraphicsSceneMouseRelease
                                                                   : QEvent::GraphicsSceneMousePress);
        item->openLinkWithMouseEvent(&e);
    } else if (how == QLatin1String("touch none")) {
        item->openLinkWithTouchEvent({});
    } else {
        item->openLinkWithTouchEvent(
            {touchPoint(how == QLatin1String("touch press") ? Qt::TouchPointPressed : Qt::TouchPointReleased)});
    }
    QCOMPARE(spy.count(), opens ? 1 : 0);
    if (opens) {
        QCOMPARE(spy.first().at(0).toString(), QStringLiteral("page-7"));
        QCOMPARE(spy.first().at(1).toBool(), true);
    }
}

void TestCustomAbstractItem::externalLinkGoesThroughPolicy()
{
    RecordingLinkOpener opener;
    // Replaces the global opener, so accepted links are noted in a list and no outside program
    // starts.
    LinkOpener::setInstance(&opener);
    TestItem item;
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    item.openLinkWithMouseEvent(&release); // no link: nothing
    item.setLink(QStringLiteral("ftp://files.example.com/a"));
    item.openLinkWithMouseEvent(&release);
    item.setLink(QStringLiteral("/no/such/file.txt"));
    // Must come before the call that warns. QtTest also fails the test if the announced message
    // does not arrive, so this checks the refusal as well.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Link refused"));
    item.openLinkWithTouchEvent({touchPoint(Qt::TouchPointPressed)});
    // Undone before the local opener goes out of scope, since the global pointer would otherwise
    // outlive it.
    LinkOpener::setInstance(nullptr);
    QCOMPARE(opener.opened, QList<QUrl>{QUrl(QStringLiteral("ftp://files.example.com/a"))});
}

void TestCustomAbstractItem::cloneSelfOnPage()
{
    PageFixture host(true);
    host.page->parentItem()->setPos(40, 30); // a roamed page
    auto *item = new TestItem(QRectF(5, 5, 100, 50), host.page->parentItem());
    item->setPos(10, 20);
    item->setBrush(Qt::blue);
    const int before = host.page->parentItem()->childItems().size();

    item->cloneSelf(QPointF(300, 200));

    const QList<QGraphicsItem *> children = host.page->parentItem()->childItems();
    QCOMPARE(children.size(), before + 1);
    // Siblings with equal z values are listed in insertion order, so the new copy comes last.
    auto *copy = static_cast<TestItem *>(children.last());
    QVERIFY(copy != item);
    QVERIFY(copy->id() != item->id());
    QCOMPARE(copy->brush(), QBrush(Qt::blue));
    QCOMPARE(copy->parentItem(), static_cast<QGraphicsItem *>(host.page->parentItem()));
    // Item position + p - scene top-left; under the same parent the copy's
    // top-left lands on p even when the root was roamed.
    QCOMPARE(copy->pos(), QPointF(10, 20) + QPointF(300, 200) - QPointF(55, 55));
    // The original's corner is at 40 + 10 + 5 = 55 and 30 + 20 + 5 = 55 in the scene, so the copy
    // gets position (255, 165). Its corner is then 40 + 255 + 5 = 300 and 30 + 165 + 5 = 200.
    QCOMPARE(copy->mapToScene(copy->boundingRect().topLeft()), QPointF(300, 200));
    QVERIFY(copy->isVisible());

    QCOMPARE(host.recorded(),
             QStringList{QStringLiteral("copyItems %1 1").arg(RecordingPageRecorder::name(copy->id()))});
    QCOMPARE(host.stack.count(), 1);
    auto *command = static_cast<const AbstractUndoCommand *>(host.stack.command(0));
    QCOMPARE(command->type(), int(UndoCommandTypeAddItem));
    host.stack.undo();
    // Undo hides the copy and does not delete it, so the pointer stays usable and redo can show
    // the same object again.
    QVERIFY(!copy->isVisible());
    host.stack.redo();
    QVERIFY(copy->isVisible());
}

void TestCustomAbstractItem::cloneSelfOffPage()
{
    // A parent whose coordinates are the scene's: the copy's top-left lands
    // exactly on the point.
    QGraphicsScene plain;
    auto *root = new QGraphicsRectItem;
    plain.addItem(root);
    auto *item = new TestItem(QRectF(5, 5, 100, 50), root);
    item->setPos(10, 20);
    item->cloneSelf(QPointF(300, 200));
    QCOMPARE(root->childItems().size(), 2);
    auto *copy = static_cast<TestItem *>(root->childItems().last());
    // Position (10, 20) + (300, 200) - (15, 25) = (295, 195), and the rectangle's own offset of 5
    // makes up the rest.
    QCOMPARE(copy->mapToScene(copy->boundingRect().topLeft()), QPointF(300, 200));
}

void TestCustomAbstractItem::cloneSelfUnknownKind()
{
    PageFixture host(true);
    auto *item = new BareItem; // Qt's UserType: the copy factory makes nothing
    item->setParentItem(host.page->parentItem());
    QVERIFY(!copyCustomItem(item));
    // Called by name through the meta-object. Both sides are on one thread, so the slot has
    // finished when the checks below run.
    QMetaObject::invokeMethod(item, "cloneSelf", Q_ARG(QPointF, QPointF(1, 1)));
    // The one child is the item itself: a failed copy must leave no child, no recorder entry and
    // no undo command.
    QCOMPARE(host.page->parentItem()->childItems().size(), 1);
    QVERIFY(host.recorded().isEmpty());
    QCOMPARE(host.stack.count(), 0);
}

void TestCustomAbstractItem::removeFromWorkspace()
{
    PageFixture host(true);
    auto *item = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    item->removeFromWorkspace();
    QVERIFY(!item->isVisible());
    const QString id = RecordingPageRecorder::name(item->id());
    // The removal is recorded between a begin and an end entry, so changes to the page's items
    // stay grouped. The item is hidden but still exists, which lets undo show it again.
    QCOMPARE(host.recorded(), (QStringList{"beginAddRemoveItem", "removeItem " + id, "endAddRemoveItem"}));
    QCOMPARE(host.stack.count(), 1);
    QCOMPARE(static_cast<const AbstractUndoCommand *>(host.stack.command(0))->type(), int(UndoCommandTypeRemoveItem));
    host.stack.undo();
    QVERIFY(item->isVisible());
    // Skips the three entries of the removal; undo adds its own bracketed group, with addItem in
    // place of removeItem.
    QCOMPARE(host.recorded().mid(3), (QStringList{"beginAddRemoveItem", "addItem " + id, "endAddRemoveItem"}));

    // Off a page nothing happens.
    TestItem loose;
    loose.removeFromWorkspace();
    QVERIFY(loose.isVisible());
}

void TestCustomAbstractItem::itemChangeReachesPage()
{
    PageFixture host;
    auto *item = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    QSignalSpy spy(host.page, &WorkSpace::itemChanged);
    item->setSelected(true);
    // Selecting an item makes Qt report both the coming and the finished change, so the exact
    // number of signals is left open.
    QVERIFY(spy.count() >= 1);
    QCOMPARE(spy.last().at(0).value<CustomAbstractItem *>(), static_cast<CustomAbstractItem *>(item));
    QVERIFY(item->isSelected());
    // Off a page nothing is told, and the change still happens.
    TestItem loose;
    loose.setSelected(true);
    QVERIFY(loose.isSelected());
}

void TestCustomAbstractItem::tempSaveWritesRecord()
{
    TestItem item;
    item.setPos(1.5, 2);
    QByteArray bytes;
    {
        QDataStream s(&bytes, QIODevice::WriteOnly);
        // The stream version decides how values are laid out, so both streams fix the same one
        // before writing.
        s.setVersion(QDataStream::Qt_4_8);
        item.tempSave(s);
    }
    QByteArray expected;
    {
        QDataStream s(&expected, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_4_8);
        // The record's order is type, id, position; a reader has to take the fields in this same
        // order.
        s << qint32(TestItem::Type) << item.id() << QPointF(1.5, 2);
    }
    QCOMPARE(bytes.toHex(), expected.toHex());
    // Integers are written big-endian: 0x0001000d is 65549, which is QGraphicsItem::UserType
    // (65536) + 13.
    QCOMPARE(bytes.left(4), QByteArray::fromHex("0001000d"));

    // A kind without a body writes its type only.
    BareItem bare;
    QByteArray four;
    QDataStream s(&four, QIODevice::WriteOnly);
    bare.tempSave(s);
    // 0x00010000 is 65536, plain UserType. No version is set here because a 32-bit integer is
    // written the same way in all of them.
    QCOMPARE(four, QByteArray::fromHex("00010000"));
}

// Supplies main() and the application object that graphics items need. The class with Q_OBJECT is
// defined in a .cpp, so its generated moc code has to be included after it.
QTEST_MAIN(TestCustomAbstractItem)
#include "tst_customabstractitem.moc"
