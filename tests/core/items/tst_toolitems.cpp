// Over 800 lines: every case drives the tool items around a page item, sharing the page fixture and the stand-in item.
#include "canvas/page/workspace.h"
#include "commands/abstractundocommand.h"
#include "items/boundingrectitem.h"
#include "items/customitemtype.h"
#include "items/customtoolitem.h"
#include "items/paintguard.h"
#include "items/toolitemprivate.h"
#include "commands/undocommandtype.h"
#include "pagefixture.h"
#include "testfixtures.h"
#include "testitem.h"

#include <QDir>
#include <QXmlStreamReader>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using H = ToolItemPrivate::Handle;
// Lets a list of handles be a test data column, which whichHandlesShow uses. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(QList<ToolItemPrivate::Handle>)

namespace {
// Reports the group kind, so the set shows the group handle.
class GroupLikeItem : public TestItem
{
public:
    using TestItem::TestItem;
    int type() const override { return CustomItemTypeGroup; }
    int ungroups = 0;

protected:
    // Only counts the calls, so the item stays in place and a test can tell one ungroup from two.
    void ungroup() override { ++ungroups; }
};

// A page that counts requests for the item menu instead of opening one, so no popup can hold up
// the test.
class MenuPage : public WorkSpace
{
public:
    MenuPage()
        : WorkSpace(0, 0, 800, 600)
    {
    }
    int menus = 0;
    void popupItemMenu(CustomAbstractItem *, const QPoint &) override { ++menus; }
};

// Remembers what the paint guard said when it was asked.
class GuardProbe : public QGraphicsRectItem
{
public:
    using QGraphicsRectItem::QGraphicsRectItem;
    QList<bool> answers;
    // Asked about during this item's paint, when set.
    QGraphicsItem *askAbout = nullptr;
    QList<bool> answersAbout;
    void paint(QPainter *p, const QStyleOptionGraphicsItem *o, QWidget *w) override
    {
        // The cast gives null when the item is in no scene or in one that is not a WorkSpace, and
        // the guard is then asked with a null page. One answer is added per paint, so the length
        // of the list also tells how often the item was painted.
        answers << should_paint_item(qobject_cast<WorkSpace *>(scene()), this);
        if (askAbout)
            answersAbout << should_paint_item(qobject_cast<WorkSpace *>(scene()), askAbout);
        QGraphicsRectItem::paint(p, o, w);
    }
};

// clang-format off
const QList<H> AllHandles{ToolItemPrivate::Rotate,      ToolItemPrivate::CornerScale,
                          ToolItemPrivate::LeftScale,   ToolItemPrivate::RightScale,
                          ToolItemPrivate::TopScale,    ToolItemPrivate::BottomScale,
                          ToolItemPrivate::Tool,        ToolItemPrivate::Lock,
                          ToolItemPrivate::Group,       ToolItemPrivate::Delete,
                          ToolItemPrivate::Clone,       ToolItemPrivate::Link};
// What an unlocked item without link or group shows. Keep the relative order of AllHandles: some
// tests compare this list with visibleHandles without sorting it first.
const QList<H> UnlockedHandles{ToolItemPrivate::Rotate,     ToolItemPrivate::CornerScale,
                               ToolItemPrivate::LeftScale,  ToolItemPrivate::RightScale,
                               ToolItemPrivate::TopScale,   ToolItemPrivate::BottomScale,
                               ToolItemPrivate::Tool,       ToolItemPrivate::Delete,
                               ToolItemPrivate::Clone};
// clang-format on

QList<H> visibleHandles(ToolItemPrivate *set)
{
    // Asking for a handle makes the whole set if it does not exist yet, so this helper is not a
    // pure query. The result follows the order of AllHandles, not the order in which handles were
    // shown.
    QList<H> visible;
    for (H h : AllHandles) {
        if (set->handle(h)->isVisible())
            visible << h;
    }
    return visible;
}

// Builds a left-button event and delivers it to the scene at once, without a view or the event
// loop. Whatever the event triggers has happened when this returns.
void sendMouse(QGraphicsScene *scene, QEvent::Type type, const QPointF &scenePos,
               const QPointF &lastScenePos = QPointF())
{
    QGraphicsSceneMouseEvent e(type);
    e.setScenePos(scenePos);
    // A null last position means not given, and the event then reports no movement. The point (0,
    // 0) counts as null too, so it cannot be passed as a last position.
    e.setLastScenePos(lastScenePos.isNull() ? scenePos : lastScenePos);
    e.setScreenPos(scenePos.toPoint());
    // Qt separates the button that caused an event from the buttons still held. A move has no
    // cause but the left button is down; a release is caused by the left button and leaves none
    // down.
    e.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    e.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    // This is the position of the current event, also for moves and releases, so code under test
    // that reads it does not see where the press was.
    e.setButtonDownScenePos(Qt::LeftButton, scenePos);
    QCoreApplication::sendEvent(scene, &e);
}

QPointF handleCentre(ToolItemPrivate *set, H which)
{
    CustomToolItem *h = set->handle(which);
    // Mapped through the handle itself, so the result holds for turned handles and for icons of
    // any size. For the rotate handle this is the middle of the icon, not the point it turns
    // about.
    return h->mapToScene(h->boundingRect().center());
}

QTouchEvent::TouchPoint touchPoint(Qt::TouchPointState state, const QPointF &scene)
{
    // Every point gets the id 1, also when a test puts two in one list, so points made here can be
    // told apart only by their place in the list.
    QTouchEvent::TouchPoint p(1);
    p.setState(state);
    p.setScenePos(scene);
    // The last position equals the current one, so a point carries no movement of its own.
    p.setLastScenePos(scene);
    return p;
}

bool near(const QPointF &a, const QPointF &b)
{
    // Each axis may be off by a millionth of a unit, which covers the rounding left by turning and
    // mapping points.
    return qAbs(a.x() - b.x()) < 1e-6 && qAbs(a.y() - b.y()) < 1e-6;
}

// Counts the pixels in an area whose red, green and blue each lie within the tolerance. Blended
// edges and scaled icons rarely hit a colour exactly, so callers compare the count with a rough
// floor, or with zero.
int countColour(const QImage &image, const QRect &area, const QColor &colour, int tolerance)
{
    int n = 0;
    // Clipping keeps pixelColor inside the image. An area wholly outside becomes empty and the
    // count is 0.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance
                && qAbs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    }
    return n;
}
} // namespace

// Each case builds its own page and items, so no selection, fade or undo stack carries over to the
// next. Fades are mostly stepped by calling animationHide directly, and input is sent straight to
// the scene or handle, which keeps the cases independent of window focus and mostly of time. A
// function ending in _data supplies the rows for the case of the same name.
class TestToolItems : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void iconsAtTheirSizes_data();
    void iconsAtTheirSizes();
    void resourceNamesClaimedOnce();
    void constructionState();
    void whichHandlesShow_data();
    void whichHandlesShow();
    void lockAndLinkSwitchTheVisibleSet();
    void hiddenItemHidesEverything();
    void fadeSteps();
    void reselectDuringFade();
    void changesDuringFadeKeepItGoing_data();
    void changesDuringFadeKeepItGoing();
    void layoutRotated45();
    void layoutKeepsIconSizeUnderScale();
    void handlePlacesOnTheEdges();
    void mouseForwarding();
    void clonePressDoesNothingReleaseClones();
    void deleteLockAndGroupActOnPress();
    void touchForwarding();
    void followsOwnerBetweenScenes();
    void ownerDeletionDeletesSet();
    void sceneDeletedFirst();
    void pageDeletedWithSelectedItem();
    void handlesAreNotSelectable();
    void paintGuard();
    void selectedRotatedItemPicture();
};

void TestToolItems::initTestCase()
{
    TestItem::registerKind();
    // Logging rules are global to the process, and a later call replaces these.
    // ownerDeletionDeletesSet changes them for a while and then sets this same rule again.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

// Layout depends on these sizes, since a handle is as large as its icon. The rotate icon of 20 by
// 30, for instance, puts the turning point in layoutRotated45 at (10, 30).
void TestToolItems::iconsAtTheirSizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("rotate") << ":/rotate.png" << QSize(20, 30);
    QTest::newRow("scale") << ":/scale.png" << QSize(20, 20);
    QTest::newRow("tool") << ":/tool.png" << QSize(20, 20);
    QTest::newRow("lock") << ":/lock.png" << QSize(24, 24);
    QTest::newRow("unlock") << ":/unlock.png" << QSize(20, 20);
    QTest::newRow("group") << ":/group.png" << QSize(32, 32);
    QTest::newRow("ungroup") << ":/ungroup.png" << QSize(32, 32);
    QTest::newRow("delete") << ":/delete1.png" << QSize(24, 24);
    QTest::newRow("clone") << ":/clone1.png" << QSize(24, 24);
    QTest::newRow("link") << ":/link.png" << QSize(24, 24);
    QTest::newRow("calligraphy tip") << ":/black.png" << QSize(22, 16);
}

void TestToolItems::iconsAtTheirSizes()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage image(name);
    // A missing resource gives a null image; checking that first keeps it from showing up as a
    // wrong size.
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());
}

// Follows a set from installation, through its first use, to the look and wiring of its parts. The
// order matters: the early checks hold only until a handle is first asked for.
void TestToolItems::constructionState()
{
    PageFixture host;
    auto *item = new TestItem(QRectF(0, 0, 100, 50), host.page->parentItem());
    QVERIFY(!item->toolItemInstalled());
    item->installToolItem();
    ToolItemPrivate *set = item->toolItemPrivate();
    QVERIFY(item->toolItemInstalled());
    QVERIFY(set);
    // As a QObject child of the item, the set is destroyed with it. Installing again must keep the
    // same set, or pointers held to the first one would go stale.
    QCOMPARE(set->parent(), static_cast<QObject *>(item));
    item->installToolItem();
    QCOMPARE(item->toolItemPrivate(), set);

    // The frame and handles are made when first wanted, in the owner's scene.
    QVERIFY(set->toolItems().isEmpty());
    QVERIFY(!set->frame());
    QVERIFY(set->handle(H::Rotate));
    // Asking for one handle made them all: the frame first and then twelve handles, 13 items in
    // total. Asking for the frame, just above, made nothing and returned null.
    const QList<QGraphicsItem *> items = set->toolItems();
    QCOMPARE(items.size(), 13);
    QCOMPARE(items.first(), static_cast<QGraphicsItem *>(set->frame()));
    for (QGraphicsItem *i : items) {
        QCOMPARE(i->scene(), static_cast<QGraphicsScene *>(host.page));
        // The parts are top-level items and not children of the owner. They therefore do not
        // inherit its scale or rotation, but must be placed, hidden and moved between scenes
        // explicitly.
        QVERIFY(!i->parentItem());
        QVERIFY(!i->isVisible());
        QCOMPARE(i->zValue(), 5.0);
        QVERIFY(!(i->flags() & QGraphicsItem::ItemIsSelectable));
    }
    // A pen of width 0 is cosmetic: the line stays one pixel wide at any zoom.
    QCOMPARE(set->frame()->pen(), QPen(QColor(49, 49, 123), 0, Qt::DashLine));
    // An empty shape keeps the frame from being hit, so presses inside it reach the item below.
    QVERIFY(set->frame()->shape().isEmpty());
    QCOMPARE(set->handle(H::Rotate)->boundingRect(), QRectF(0, 0, 20, 30));
    QCOMPARE(set->handle(H::Group)->boundingRect(), QRectF(0, 0, 32, 32));
    QCOMPARE(set->handle(H::Delete)->type(), int(QGraphicsItem::UserType));
    QCOMPARE(set->handle(H::CornerScale)->cursor().shape(), Qt::SizeFDiagCursor);
    QCOMPARE(set->handle(H::LeftScale)->cursor().shape(), Qt::SizeHorCursor);
    QCOMPARE(set->handle(H::TopScale)->cursor().shape(), Qt::SizeVerCursor);
    QCOMPARE(set->handle(H::Link)->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(set->handle(H::Lock)->cursor().shape(), Qt::BitmapCursor);
    // The hot spot is given in pixels of the cursor picture. For the group icon of 32 by 32 it is
    // the exact middle, (16, 16).
    QCOMPARE(set->handle(H::Lock)->cursor().hotSpot(), QPoint(10, 10));
    QCOMPARE(set->handle(H::Group)->cursor().hotSpot(), QPoint(16, 16));
    // The duration is split into steps of 50 ms, as fadeSteps checks. With a single-shot timer,
    // each step has to start the next one, and a fade ends simply by not doing so.
    QCOMPARE(set->fadeDuration(), 500);
    QVERIFY(set->fadeTimer()->isSingleShot());
    // Signal-only handles forward nothing.
    QVERIFY(!set->handle(H::Delete)->owner());
    QVERIFY(!set->handle(H::Clone)->owner());
    QCOMPARE(set->handle(H::Rotate)->owner(), static_cast<CustomAbstractItem *>(item));

    // An item off any scene gets its set there later.
    TestItem loose;
    // Without a scene the handles are still made on request, but they belong to none.
    loose.installToolItem();
    QVERIFY(loose.toolItemPrivate()->handle(H::Rotate));
    QVERIFY(!loose.toolItemPrivate()->frame()->scene());
}

// Lock hides the editing handles and the group handle but leaves the link handle alone, so a
// linked item can still be followed while locked. The last row is the case where lock wins over
// group.
void TestToolItems::whichHandlesShow_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("group");
    QTest::addColumn<QList<H>>("visible");
    QTest::newRow("plain") << false << false << false << UnlockedHandles;
    QTest::newRow("linked") << false << true << false << (UnlockedHandles + QList<H>{ToolItemPrivate::Link});
    QTest::newRow("group") << false << false << true << (UnlockedHandles + QList<H>{ToolItemPrivate::Group});
    QTest::newRow("locked") << true << false << false << QList<H>{ToolItemPrivate::Lock};
    QTest::newRow("locked, linked") << true << true << false << QList<H>{ToolItemPrivate::Lock, ToolItemPrivate::Link};
    QTest::newRow("locked group") << true << false << true << QList<H>{ToolItemPrivate::Lock};
}

void TestToolItems::whichHandlesShow()
{
    QFETCH(bool, locked);
    QFETCH(bool, linked);
    QFETCH(bool, group);
    QFETCH(QList<H>, visible);
    PageFixture host;
    TestItem *item = group ? new GroupLikeItem(QRectF(0, 0, 100, 50), host.page->parentItem())
                           : new TestItem(QRectF(0, 0, 100, 50), host.page->parentItem());
    item->installToolItem();
    // Lock and link are set before the item is selected, so this covers the choice made when the
    // set first appears. Changes to a set already showing are covered by
    // lockAndLinkSwitchTheVisibleSet.
    item->lock(locked);
    if (linked)
        item->setLink(QStringLiteral("www.example.com"));
    item->setSelected(true);
    ToolItemPrivate *set = item->toolItemPrivate();

    QList<H> expected = visible;
    // The rows append Link or Group at the end, while visibleHandles lists handles in the order of
    // AllHandles. Sorting by enum value brings the two together, as long as AllHandles itself
    // follows the enum: Group, for instance, moves from behind Clone to before Delete.
    std::sort(expected.begin(), expected.end());
    QCOMPARE(visibleHandles(set), expected);
    QVERIFY(set->frame()->isVisible());
    // Both handles sit on the top right corner, so showing them together would stack one over the
    // other.
    QVERIFY(!(set->handle(H::Delete)->isVisible() && set->handle(H::Lock)->isVisible()));
    for (H h : expected)
        QCOMPARE(set->handle(h)->opacity(), 1.0);
}

void TestToolItems::lockAndLinkSwitchTheVisibleSet()
{
    PageFixture host;
    auto *item = new TestItem(QRectF(0, 0, 100, 50), host.page->parentItem());
    item->installToolItem();
    ToolItemPrivate *set = item->toolItemPrivate();
    // Not shown yet: changing the lock shows nothing.
    item->lock(true);
    // This call also makes the handles, while the item is locked and not selected. They must start
    // out hidden.
    QVERIFY(visibleHandles(set).isEmpty());
    item->lock(false);

    item->setSelected(true);
    item->lock(true);
    QCOMPARE(visibleHandles(set), QList<H>{ToolItemPrivate::Lock});
    item->setLink(QStringLiteral("p"), LinkTypePage);
    // The inner parentheses keep the commas of the list from being read as extra macro arguments.
    QCOMPARE(visibleHandles(set), (QList<H>{ToolItemPrivate::Lock, ToolItemPrivate::Link}));
    // An empty address takes the link away again, and the handle has to go with it while the lock
    // handle stays.
    item->setLink(QString());
    QCOMPARE(visibleHandles(set), QList<H>{ToolItemPrivate::Lock});
    item->lock(false);
    QCOMPARE(visibleHandles(set), UnlockedHandles);
}

void TestToolItems::hiddenItemHidesEverything()
{
    PageFixture host;
    auto *item = new TestItem(QRectF(0, 0, 100, 50), host.page->parentItem());
    item->installToolItem();
    item->setSelected(true);
    // Removal hides the item and takes it off the page's visible content without deleting it, so
    // the item and its set can still be used below.
    host.page->removeCustomItem(item);
    ToolItemPrivate *set = item->toolItemPrivate();
    for (QGraphicsItem *i : set->toolItems())
        QVERIFY(!i->isVisible());
    // Hiding also deselects, which starts a fade; it shows nothing again.
    for (int tick = 0; tick < 12; ++tick)
        set->animationHide();
    // Twelve ticks are one more than a full fade needs, so the final step that hides everything
    // has been passed as well.
    for (QGraphicsItem *i : set->toolItems())
        QVERIFY(!i->isVisible());
}

// A fade takes eleven ticks: ten lower the opacity by 0.1 each, and the eleventh hides the parts.
// The link is set so that an optional handle is seen to fade along with the fixed ones.
void TestToolItems::fadeSteps()
{
    PageFixture host;
    auto *item = new TestItem(QRectF(0, 0, 100, 50), host.page->parentItem());
    item->installToolItem();
    item->setLink(QStringLiteral("www.example.com"));
    ToolItemPrivate *set = item->toolItemPrivate();
    item->setSelected(true);
    QVERIFY(!set->fadeTimer()->isActive());
    item->setSelected(false);
    QVERIFY(set->fadeTimer()->isActive());
    // 500 ms in ten steps gives 50 ms for each.
    QCOMPARE(set->fadeTimer()->interval(), 50);

    // Drive the fade through its slot, tick by tick, as the timer would.
    for (int tick = 1; tick <= 10; ++tick) {
        set->animationHide();
        // After tick 3 this is 0.7 and after tick 10 it is 0. Repeated steps of 0.1 do not add up
        // exactly in floating point, hence the small tolerance.
        const qreal expected = 1.0 - 0.1 * tick;
        QVERIFY(qAbs(set->frame()->opacity() - expected) < 1e-9);
        QVERIFY(qAbs(set->handle(H::Rotate)->opacity() - expected) < 1e-9);
        QVERIFY(qAbs(set->handle(H::Link)->opacity() - expected) < 1e-9);
        // Even at opacity 0 after the tenth tick the frame still counts as visible; only the next
        // tick hides it.
        QVERIFY(set->frame()->isVisible());
        // The event loop does not run inside this loop, so the timer cannot add ticks of its own.
        // It is active because the slot started it again.
        QVERIFY(set->fadeTimer()->isActive());
        QCOMPARE(set->fadeTimer()->interval(), 50);
    }
    // Stopped by hand, so that an inactive timer after the next tick proves the slot did not start
    // it again. Otherwise the start made by tick ten would still be pending.
    set->fadeTimer()->stop();
    set->animationHide(); // the eleventh tick
    QVERIFY(!set->fadeTimer()->isActive());
    for (QGraphicsItem *i : set->toolItems())
        QVERIFY(!i->isVisible());

    // And the timer itself drives it to the end.
    item->setSelected(true);
    // Selecting first brings back full opacity and visible parts, so this second fade begins from
    // the same state as the first.
    item->setSelected(false);
    // The wait runs the event loop, which the timer needs. Eleven ticks of 50 ms take a little
    // over half a second, well within the limit.
    QTRY_VERIFY_WITH_TIMEOUT(!set->frame()->isVisible(), 3000);
    QVERIFY(visibleHandles(set).isEmpty());
}

void TestToolItems::reselectDuringFade()
{
    PageFixture host;
    auto *item = new TestItem(QRectF(0, 0, 100, 50), host.page->parentItem());
    item->installToolItem();
    ToolItemPrivate *set = item->toolItemPrivate();
    item->setSelected(true);
    item->setSelected(false);
    set->animationHide();
    set->animationHide();
    // Two ticks bring the opacity to 0.8. The check makes sure the fade had really begun before
    // the item is selected again.
    QVERIFY(set->frame()->opacity() < 0.85);
    item->setSelected(true);
    // Both halves matter: a timer left running would fade a selected item, and an opacity left at
    // 0.8 would show it half faded.
    QVERIFY(!set->fadeTimer()->isActive());
    QCOMPARE(set->frame()->opacity(), 1.0);
    for (H h : UnlockedHandles)
        QCOMPARE(set->handle(h)->opacity(), 1.0);
}

void TestToolItems::changesDuringFadeKeepItGoing_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("lock") << 0;
    QTest::newRow("unlock") << 1;
    QTest::newRow("link") << 2;
}

// A lock or link change (an undo, say) just after the item was deselected
// must not bring its handles back for good.
void TestToolItems::changesDuringFadeKeepItGoing()
{
    // The row number picks the change made in the switch below. For unlock the item has to be
    // locked before it is selected, or there would be nothing to change.
    QFETCH(int, change);
    PageFixture host;
    auto *item = new TestItem(QRectF(0, 0, 100, 50), host.page->parentItem());
    item->installToolItem();
    if (change == 1)
        item->lock(true);
    ToolItemPrivate *set = item->toolItemPrivate();
    item->setSelected(true);
    item->setSelected(false);
    QVERIFY(set->fadeTimer()->isActive());
    switch (change) {
    case 0:
        item->lock(true);
        break;
    case 1:
        item->lock(false);
        break;
    default:
        item->setLink(QStringLiteral("www.example.com"));
        break;
    }
    // No events are handled between the two checks of the timer, so a difference could come only
    // from the change itself.
    QVERIFY(set->fadeTimer()->isActive());
    // Waiting for the real timer shows that the fade reaches its end with the new set of handles,
    // and not just that it goes on for a moment.
    QTRY_VERIFY_WITH_TIMEOUT(!set->frame()->isVisible(), 3000);
    QVERIFY(visibleHandles(set).isEmpty());
}

void TestToolItems::layoutRotated45()
{
    PageFixture host;
    // The rectangle is centred on the item's origin, so the item turns about its own middle, which
    // lies at (300, 200) on the page.
    auto *item = new TestItem(QRectF(-50, -25, 100, 50), host.page->parentItem());
    item->setPos(300, 200);
    item->installToolItem();
    item->setSelected(true);
    // Turned after it was selected, so the parts already showing have to follow.
    item->setRotation(45);
    ToolItemPrivate *set = item->toolItemPrivate();
    const QRectF r = item->boundingRect();

    // Mapping the rectangle gives its four turned corners. Its bounding rectangle would be upright
    // and larger.
    QCOMPARE(set->frame()->polygon(), item->mapToScene(r));
    struct Anchor
    {
        H which;
        QPointF point;
    };
    // Points are in the item's own coordinates. Lock shares the top right corner with Delete, and
    // Link shares the bottom middle with BottomScale. Handles now hidden, such as Lock and Group,
    // are checked too, since they must be in place when they appear.
    const QList<Anchor> anchors{{H::CornerScale, r.bottomRight()},
                                {H::LeftScale, QPointF(r.left(), r.center().y())},
                                {H::RightScale, QPointF(r.right(), r.center().y())},
                                {H::TopScale, QPointF(r.center().x(), r.top())},
                                {H::BottomScale, QPointF(r.center().x(), r.bottom())},
                                {H::Tool, r.bottomLeft()},
                                {H::Lock, r.topRight()},
                                {H::Group, QPointF(r.left() + 0.75 * r.width(), r.top())},
                                {H::Delete, r.topRight()},
                                {H::Clone, r.topLeft()},
                                {H::Link, QPointF(r.center().x(), r.bottom())}};
    for (const Anchor &a : anchors) {
        CustomToolItem *h = set->handle(a.which);
        QVERIFY2(qAbs(h->rotation() - 45) < 1e-9, qPrintable(QString::number(a.which)));
        // Turning about its own centre leaves the centre of a handle where it is, so the angle can
        // change without moving the handle off its anchor.
        QCOMPARE(h->transformOriginPoint(), h->boundingRect().center());
        QVERIFY2(near(h->mapToScene(h->boundingRect().center()), item->mapToScene(a.point)),
                 qPrintable(QString::number(a.which)));
    }
    // The rotate handle turns about its bottom centre, which sits on the
    // top middle of the item.
    CustomToolItem *rotate = set->handle(H::Rotate);
    QCOMPARE(rotate->rotation(), 45.0);
    // The icon is 20 wide and 30 high, and y grows downwards, so (10, 30) is the middle of its
    // lower edge.
    QCOMPARE(rotate->transformOriginPoint(), QPointF(10, 30));
    QVERIFY(near(rotate->mapToScene(QPointF(10, 30)), item->mapToScene(QPointF(0, -25))));
    // Its top lies further out along the item's "up" direction.
    const QPointF up = rotate->mapToScene(QPointF(10, 0)) - rotate->mapToScene(QPointF(10, 30));
    // The upright arm is (0, -30). Turned by 45 degrees clockwise it becomes about (21.2, -21.2),
    // still 30 long.
    QVERIFY(near(up, QPointF(30 * M_SQRT1_2, -30 * M_SQRT1_2)));

    // Moving the item moves the set.
    item->setPos(100, 100);
    // Checked straight after the move, without running the event loop, so the frame has to follow
    // at once and not on a later update.
    QCOMPARE(set->frame()->polygon(), item->mapToScene(r));
}

// The frame grows with the item while the icons keep their own size. The item is not turned here,
// because the scene bounds of a turned icon would be larger than the icon itself and the sizes
// could not be compared.
void TestToolItems::layoutKeepsIconSizeUnderScale()
{
    PageFixture host;
    auto *item = new TestItem(QRectF(0, 0, 100, 50), host.page->parentItem());
    item->installToolItem();
    item->setSelected(true);
    item->setScale(3);
    ToolItemPrivate *set = item->toolItemPrivate();
    QCOMPARE(set->frame()->polygon().boundingRect(), QRectF(0, 0, 300, 150));
    for (H h : UnlockedHandles) {
        CustomToolItem *handle = set->handle(h);
        QCOMPARE(handle->sceneBoundingRect().size(), handle->boundingRect().size());
    }
    // At scale 3 the corner (100, 50) lands on (300, 150).
    QVERIFY(near(handleCentre(set, H::CornerScale), QPointF(300, 150)));
    // A flat item still gets upright handles.
    auto *flat = new TestItem(QRectF(0, 10, 100, 0), host.page->parentItem());
    // With a height of 0 the left and right edges have no direction, while the top edge, 100 long,
    // still has one.
    flat->installToolItem();
    flat->setSelected(true);
    QCOMPARE(flat->toolItemPrivate()->handle(H::Delete)->rotation(), 0.0);
}

void TestToolItems::handlePlacesOnTheEdges()
{
    PageFixture host;
    auto *item = new GroupLikeItem(QRectF(0, 0, 200, 100), host.page->parentItem());
    item->setPos(50, 60);
    item->installToolItem();
    item->setLink(QStringLiteral("x"), LinkTypePage);
    item->setSelected(true);
    ToolItemPrivate *set = item->toolItemPrivate();
    // The group handle sits three quarters along the top edge: 0.75 of 200 is 150, plus the item's
    // x of 50.
    QVERIFY(near(handleCentre(set, H::Group), QPointF(50 + 150, 60)));
    QVERIFY(near(handleCentre(set, H::Delete), QPointF(250, 60)));
    QVERIFY(near(handleCentre(set, H::Lock), QPointF(250, 60)));
    QVERIFY(near(handleCentre(set, H::Link), handleCentre(set, H::BottomScale)));
    // The link handle joined the scene later and lies above the bottom one.
    const QList<QGraphicsItem *> stack = host.page->items(QPointF(150, 160));
    QCOMPARE(stack.first(), static_cast<QGraphicsItem *>(set->handle(H::Link)));
    // An index above 0 says two things at once: the handle is in the stack, where absence would
    // give -1, and it is not on top.
    QVERIFY(stack.indexOf(set->handle(H::BottomScale)) > 0);
}

// Sends a press, a move and a release through each forwarding handle and reads back what the item
// recorded. Handles that only emit signals have their own cases further down.
void TestToolItems::mouseForwarding()
{
    MenuPage page;
    auto *item = new TestItem(QRectF(0, 0, 200, 100), page.parentItem());
    item->setPos(100, 100);
    item->installToolItem();
    item->setSelected(true);
    ToolItemPrivate *set = item->toolItemPrivate();

    struct Case
    {
        H which;
        QPointF offset;
        QString name;
    };
    // The rotate icon ends at the top middle of the item, where the top scale handle is centred.
    // Pressing 10 above its middle, at (200, 75), keeps clear of that handle.
    const QList<Case> cases{{H::CornerScale, QPointF(), "scale"},
                            {H::LeftScale, QPointF(), "left"},
                            {H::Rotate, QPointF(0, -10), "rotate"},
                            {H::Tool, QPointF(), "menu"}};
    for (const Case &c : cases) {
        item->calls.clear();
        const QPointF p = handleCentre(set, c.which) + c.offset;
        // The spies are made anew for each handle, so a count of 1 refers to this round alone.
        QSignalSpy pressed(set->handle(c.which), &CustomToolItem::pressed);
        QSignalSpy released(set->handle(c.which), &CustomToolItem::released);
        sendMouse(&page, QEvent::GraphicsSceneMousePress, p);
        // The handle took the press and now holds the mouse, so the move and release reach it
        // wherever they happen.
        QCOMPARE(page.mouseGrabberItem(), static_cast<QGraphicsItem *>(set->handle(c.which)));
        sendMouse(&page, QEvent::GraphicsSceneMouseMove, p + QPointF(3, 3), p);
        sendMouse(&page, QEvent::GraphicsSceneMouseRelease, p + QPointF(3, 3));
        QCOMPARE(item->calls, (QStringList{c.name + " press", c.name + " move", c.name + " release"}));
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(released.count(), 1);
        // The signal carries the release position in scene coordinates, not the place of the
        // press.
        QCOMPARE(released.first().first().toPointF(), p + QPointF(3, 3));
    }
    // The tool handle's menu opens on the release only.
    QCOMPARE(page.menus, 1);
}

void TestToolItems::clonePressDoesNothingReleaseClones()
{
    PageFixture host(true);
    auto *item = new TestItem(QRectF(0, 0, 200, 100), host.page->parentItem());
    item->setPos(100, 100);
    item->installToolItem();
    item->setSelected(true);
    ToolItemPrivate *set = item->toolItemPrivate();
    const QPointF p = handleCentre(set, H::Clone);
    QCOMPARE(p, QPointF(100, 100));
    // The root already has children, such as the background layers, so the test compares with the
    // count before the press instead of a fixed number.
    const int children = host.page->parentItem()->childItems().size();
    sendMouse(host.page, QEvent::GraphicsSceneMousePress, p);
    QCOMPARE(host.page->parentItem()->childItems().size(), children);
    QCOMPARE(host.stack.count(), 0);
    // The release is far from the handle and still reaches it through the mouse grab. Where it
    // happens decides where the copy goes.
    sendMouse(host.page, QEvent::GraphicsSceneMouseRelease, QPointF(400, 300));
    QCOMPARE(host.page->parentItem()->childItems().size(), children + 1);
    // The copy is the newest child and so the last in the list. The cast is unchecked and relies
    // on the copy being of the same class as its source.
    auto *copy = static_cast<TestItem *>(host.page->parentItem()->childItems().last());
    // The top left corner of the copy lands on the release point. The clone handle itself sits on
    // that corner, so the copy appears where the handle was dropped.
    QCOMPARE(copy->mapToScene(copy->boundingRect().topLeft()), QPointF(400, 300));
    QVERIFY(copy->toolItemInstalled());
    QCOMPARE(copy->toolItemPrivate()->handle(H::Rotate)->scene(), static_cast<QGraphicsScene *>(host.page));
    QCOMPARE(copy->toolItemPrivate()->frame()->scene(), static_cast<QGraphicsScene *>(host.page));
    // The whole gesture leaves one undo step, so a single undo takes the copy away.
    QCOMPARE(host.stack.count(), 1);
}

// These three handles act on the press, unlike clone. The steps build on each other: the item is
// ungrouped, locked, unlocked and finally deleted, and the undo stack is read by index, so their
// order counts.
void TestToolItems::deleteLockAndGroupActOnPress()
{
    PageFixture host;
    auto *item = new GroupLikeItem(QRectF(0, 0, 200, 100), host.page->parentItem());
    item->setPos(100, 100);
    item->installToolItem();
    item->setSelected(true);
    ToolItemPrivate *set = item->toolItemPrivate();

    sendMouse(host.page, QEvent::GraphicsSceneMousePress, handleCentre(set, H::Group));
    QCOMPARE(item->ungroups, 1);
    // The release must not ungroup a second time.
    sendMouse(host.page, QEvent::GraphicsSceneMouseRelease, handleCentre(set, H::Group));
    QCOMPARE(item->ungroups, 1);

    item->lock(true);
    sendMouse(host.page, QEvent::GraphicsSceneMousePress, handleCentre(set, H::Lock));
    QVERIFY(!item->locked());
    // The first command on the stack comes from this press. Calling lock(true) directly recorded
    // none, or the indexes here and below would be shifted.
    QCOMPARE(static_cast<const AbstractUndoCommand *>(host.stack.command(0))->type(), int(UndoCommandTypeLockItem));
    // The unlock has already put the delete handle on this same corner. The release falls on it
    // and must not remove the item, which would hide the handle expected on the next line.
    sendMouse(host.page, QEvent::GraphicsSceneMouseRelease, handleCentre(set, H::Lock));
    QCOMPARE(visibleHandles(set).contains(H::Delete), true);

    sendMouse(host.page, QEvent::GraphicsSceneMousePress, handleCentre(set, H::Delete));
    QVERIFY(!item->isVisible());
    QCOMPARE(static_cast<const AbstractUndoCommand *>(host.stack.command(1))->type(), int(UndoCommandTypeRemoveItem));
    QVERIFY(!set->frame()->isVisible());
    // Ends the gesture away from the item, after the press has already hidden the item and its
    // handles.
    sendMouse(host.page, QEvent::GraphicsSceneMouseRelease, QPointF(0, 0));
}

// Calls touchEvent directly, so the handles need not be visible and the item is not selected. A
// forwarding handle passes every list on to its owner, but emits its signals only for a single
// point.
void TestToolItems::touchForwarding()
{
    PageFixture host;
    auto *item = new TestItem(QRectF(0, 0, 200, 100), host.page->parentItem());
    item->installToolItem();
    ToolItemPrivate *set = item->toolItemPrivate();
    CustomToolItem *rotate = set->handle(H::Rotate);
    QSignalSpy pressed(rotate, &CustomToolItem::pressed);
    QSignalSpy released(rotate, &CustomToolItem::released);

    rotate->touchEvent({touchPoint(Qt::TouchPointPressed, QPointF(1, 2))});
    rotate->touchEvent({touchPoint(Qt::TouchPointMoved, QPointF(3, 4))});
    rotate->touchEvent({touchPoint(Qt::TouchPointReleased, QPointF(5, 6))});
    rotate->touchEvent(
        {touchPoint(Qt::TouchPointPressed, QPointF(1, 2)), touchPoint(Qt::TouchPointPressed, QPointF(9, 9))});
    rotate->touchEvent(
        {touchPoint(Qt::TouchPointReleased, QPointF(1, 2)), touchPoint(Qt::TouchPointStationary, QPointF(9, 9))});
    // The number in each entry is how many points were passed on. All five lists arrive, yet the
    // two with two points add nothing to the signal counts below.
    QCOMPARE(item->calls,
             (QStringList{"rotate touch1", "rotate touch1", "rotate touch1", "rotate touch2", "rotate touch2"}));
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(released.count(), 1);
    QCOMPARE(released.first().first().toPointF(), QPointF(5, 6));

    // A page link opens on the touch press through the link handle.
    item->setLink(QStringLiteral("page-2"), LinkTypePage);
    QSignalSpy links(host.page, &WorkSpace::linkToPage);
    // The position does not matter here, because the handle is called directly and no hit test
    // takes place.
    set->handle(H::Link)->touchEvent({touchPoint(Qt::TouchPointPressed, QPointF())});
    QCOMPARE(links.count(), 1);
    // Signal-only handles act on single-point lists only.
    set->handle(H::Delete)->touchEvent(
        {touchPoint(Qt::TouchPointPressed, QPointF()), touchPoint(Qt::TouchPointPressed, QPointF())});
    // Two fingers on the delete handle leave the item alone; one finger then removes it.
    QVERIFY(item->isVisible());
    set->handle(H::Delete)->touchEvent({touchPoint(Qt::TouchPointPressed, QPointF())});
    QVERIFY(!item->isVisible());
}

void TestToolItems::followsOwnerBetweenScenes()
{
    PageFixture first;
    PageFixture second;
    auto *item = new TestItem(QRectF(0, 0, 100, 50), first.page->parentItem());
    item->installToolItem();
    item->setSelected(true);
    ToolItemPrivate *set = item->toolItemPrivate();

    // The parts are not children of the item, so Qt does not carry them to the other page with it.
    // The set has to do that itself.
    second.page->addCustomItem(item);
    QCOMPARE(item->scene(), static_cast<QGraphicsScene *>(second.page));
    for (QGraphicsItem *i : set->toolItems())
        QCOMPARE(i->scene(), static_cast<QGraphicsScene *>(second.page));
    // Also looks from the side of the old page, where no part may be left behind.
    for (QGraphicsItem *i : first.page->items())
        QVERIFY(!set->toolItems().contains(i));

    // Leaving every scene takes the set along.
    item->setParentItem(nullptr);
    second.page->removeItem(item);
    QVERIFY(!item->scene());
    for (QGraphicsItem *i : set->toolItems())
        QVERIFY(!i->scene());
    // Once an item is removed from its scene, the caller owns it; no page will delete it. Its set
    // goes with it.
    delete item;
}

// Checks through the log that every part is destroyed, and through the page's item count that none
// is left in the scene.
void TestToolItems::ownerDeletionDeletesSet()
{
    PageFixture host;
    auto *item = new TestItem(QRectF(0, 0, 100, 50), host.page->parentItem());
    item->installToolItem();
    QVERIFY(item->toolItemPrivate()->handle(H::Rotate));
    const int before = host.page->items().size();
    // The root, the two background layers, the item and its frame and handles.
    QCOMPARE(before, 4 + 13);

    // The library's own category says what goes, once turned on.
    QLoggingCategory::setFilterRules(QStringLiteral("core.debug=true"));
    // Each ignored message is also an expectation: the test fails if one does not arrive. One for
    // the item, one for the frame, two for each of the twelve handles and one more below make 27.
    QTest::ignoreMessage(QtDebugMsg, "Destroy CustomAbstractItem");
    QTest::ignoreMessage(QtDebugMsg, "Destroy BoundingRectItem");
    for (int i = 0; i < 12; ++i) {
        QTest::ignoreMessage(QtDebugMsg, "Destroy CustomToolItem");
        QTest::ignoreMessage(QtDebugMsg, "Destroy QGraphicsObjectEx");
    }
    QTest::ignoreMessage(QtDebugMsg, "Destroy QGraphicsObjectEx");
    delete item;
    // Put back before the next case, so that its output is not filled with these messages.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    // Of 17 items the owner, the frame and twelve handles are gone, which leaves the root and the
    // two background layers.
    QCOMPARE(host.page->items().size(), 3);
}

void TestToolItems::sceneDeletedFirst()
{
    // The scene deletes the frame and the handles before their owner.
    auto *scene = new QGraphicsScene;
    auto *item = new TestItem(QRectF(0, 0, 100, 50));
    item->installToolItem();
    item->toolItemPrivate()->addToScene(scene);
    scene->addItem(item);
    QVERIFY(item->toolItemPrivate()->handle(H::Rotate));
    // The 13 parts and their owner, all at the top level. A plain scene adds no root or background
    // layers of its own.
    QCOMPARE(scene->items().size(), 14);
    QCOMPARE(scene->items(Qt::AscendingOrder).size(), 14);
    delete scene; // no double delete: the set forgets what the scene took
}

// Deletes a page while a fade is still running, with one tool item owner nested in another. The
// timer must not outlive the set it belongs to.
void TestToolItems::pageDeletedWithSelectedItem()
{
    auto *page = new WorkSpace(0, 0, 400, 300);
    auto *item = new TestItem(QRectF(0, 0, 100, 50), page->parentItem());
    // The nested item gets a set of its own that is never shown, so the page also has to cope with
    // a set whose owner goes down with its parent.
    auto *child = new TestItem(QRectF(0, 0, 10, 10), item);
    child->installToolItem();
    item->installToolItem();
    item->setSelected(true);
    item->setSelected(false); // a fade is running
    // A QPointer turns null when its object is destroyed, so the set can be checked after the page
    // is gone without touching freed memory.
    QPointer<ToolItemPrivate> set = item->toolItemPrivate();
    delete page;
    QVERIFY(set.isNull());
}

void TestToolItems::handlesAreNotSelectable()
{
    PageFixture host;
    auto *item = new TestItem(QRectF(0, 0, 100, 50), host.page->parentItem());
    item->setPos(100, 100);
    item->installToolItem();
    item->setSelected(true);
    QPainterPath everything;
    everything.addRect(QRectF(-1000, -1000, 3000, 3000));
    // The area covers the page and every handle around the item, so anything selectable would be
    // caught.
    host.page->setSelectionArea(everything);
    // The qualified call asks Qt's own selection list, so a handle cannot be missed because the
    // page reports its selection differently.
    QCOMPARE(host.page->QGraphicsScene::selectedItems(), QList<QGraphicsItem *>{item});
    // The second way in: selecting every item that allows it, one by one. The list stays the same
    // because the item is the only one with the flag.
    for (QGraphicsItem *i : host.page->items()) {
        if (i->flags() & QGraphicsItem::ItemIsSelectable)
            i->setSelected(true);
    }
    QCOMPARE(host.page->QGraphicsScene::selectedItems(), QList<QGraphicsItem *>{item});
}

void TestToolItems::paintGuard()
{
    // Without a page the answer is no, whether or not an item is given.
    QVERIFY(!should_paint_item(nullptr, nullptr));
    GuardProbe loose(QRectF(0, 0, 5, 5));
    QVERIFY(!should_paint_item(nullptr, &loose));

    WorkSpace page(0, 0, 200, 200);
    // Builds a chain of three items and one unrelated item beside it. The guard has to let the
    // rendered item and everything below it through, at any depth, and keep the sibling out.
    auto *rendered = new GuardProbe(QRectF(0, 0, 20, 20), page.parentItem());
    auto *inside = new GuardProbe(QRectF(0, 0, 5, 5), rendered);
    auto *grandchild = new GuardProbe(QRectF(0, 0, 2, 2), inside);
    auto *other = new GuardProbe(QRectF(0, 0, 20, 20), page.parentItem());
    other->setPos(50, 50);
    // With no render of a single item under way, an item of the page may be painted.
    QVERIFY(should_paint_item(&page, other));
    // The sibling is asked about from within the rendered item's paint, the only moment when the
    // guard's answer for it should change.
    rendered->askAbout = other;

    // The image is not filled first, since the test looks at the answers and not at the pixels.
    QImage image(40, 40, QImage::Format_ARGB32);
    QPainter painter(&image);
    page.renderItem(&painter, rendered);
    painter.end();
    // A list with one entry also says that the item was painted exactly once.
    QCOMPARE(rendered->answers, QList<bool>{true});
    QCOMPARE(inside->answers, QList<bool>{true});
    QCOMPARE(grandchild->answers, QList<bool>{true});
    // The render does not even visit the rest of the page; asked meanwhile,
    // the guard still keeps it out.
    QVERIFY(other->answers.isEmpty());
    QCOMPARE(rendered->answersAbout, QList<bool>{false});
    // Once the render is over, the guard must be back to normal, or the page would stay blank
    // apart from the rendered item.
    QVERIFY(should_paint_item(&page, other));
}

void TestToolItems::selectedRotatedItemPicture()
{
    WorkSpace page(0, 0, 400, 300);
    auto *item = new TestItem(QRectF(-60, -30, 120, 60), page.parentItem());
    item->setBrush(QColor(0, 200, 0));
    item->setPos(200, 150);
    item->setRotation(30);
    item->installToolItem();

    // Draws the page at one pixel per unit on white, so page coordinates can be used directly as
    // pixel positions.
    auto picture = [&page]() {
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        page.render(&painter, QRectF(0, 0, 400, 300), QRectF(0, 0, 400, 300));
        return image;
    };
    ToolItemPrivate *set = item->toolItemPrivate();
    const QColor frameColour(49, 49, 123);
    const QColor deleteRed(205, 45, 45);
    const QColor lockGold(214, 160, 40);
    const QRect all(0, 0, 400, 300);

    // The picture before selection gives the baseline: no frame or delete colour anywhere, so
    // whatever is counted later comes from the selection.
    const QImage before = picture();
    QCOMPARE(before.pixelColor(200, 150), QColor(0, 200, 0));
    QCOMPARE(countColour(before, all, frameColour, 20), 0);
    QCOMPARE(countColour(before, all, deleteRed, 20), 0);

    item->setSelected(true);
    const QImage after = picture();
    // The middle of the item keeps its own colour, so the frame outlines the item without filling
    // it.
    QCOMPARE(after.pixelColor(200, 150), QColor(0, 200, 0));
    // The dashed frame runs along the turned bounds.
    QVERIFY(countColour(after, all, frameColour, 30) > 100);
    // The delete handle sits on the turned top-right corner, in full.
    const QPoint corner = item->mapToScene(QPointF(60, -30)).toPoint();
    // The corner (60, -30), turned by 30 degrees about (200, 150), comes to about (267, 154). The
    // 25 by 25 square around it holds 625 pixels, of which more than 150 must be red.
    QVERIFY(countColour(after, QRect(corner - QPoint(12, 12), QSize(25, 25)), deleteRed, 30) > 150);
    // The lock handle belongs to the same corner, but an unlocked item must not show it.
    QCOMPARE(countColour(after, all, lockGold, 30), 0);
    // Nothing of it is left at the unturned corner.
    QCOMPARE(countColour(after, QRect(QPoint(260, 120) - QPoint(6, 6), QSize(12, 12)), deleteRed, 30), 0);
    QVERIFY(set->handle(H::Delete)->isVisible());
}

void TestToolItems::resourceNamesClaimedOnce()
{
    // Two resource files naming one path leave the picture to the order in
    // which they happen to be registered.
    const QDir resources(TestFixtures::path(QStringLiteral("../../core/resources")));
    const QStringList files = resources.entryList({QStringLiteral("*.qrc")}, QDir::Files);
    // With a wrong folder the list would be empty and the loop below would pass without checking
    // anything.
    QVERIFY(!files.isEmpty());
    // Maps each full resource path to the file that claimed it first, so a clash can name both
    // files.
    QMap<QString, QString> claimedBy;
    QString tipSource;
    for (const QString &name : files) {
        QFile file(resources.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString prefix;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("qresource")) {
                prefix = xml.attributes().value(QLatin1String("prefix")).toString();
                // A prefix of / stays as it is, /icons becomes /icons/, and a missing one becomes
                // /. The file name can then be appended directly.
                if (!prefix.endsWith(QLatin1Char('/')))
                    prefix += QLatin1Char('/');
            } else if (xml.name() == QLatin1String("file")) {
                // The alias has to be read before the text, because readElementText moves the
                // reader on to the end of the element.
                const QString alias = xml.attributes().value(QLatin1String("alias")).toString();
                const QString text = xml.readElementText();
                // An alias replaces the file name in the path. With the prefix / and the alias
                // black.png the result is :/black.png, whatever the file on disk is called.
                const QString path = QStringLiteral(":") + prefix + (alias.isEmpty() ? text : alias);
                QVERIFY2(!claimedBy.contains(path), qPrintable(path + " in " + name + " and " + claimedBy.value(path)));
                claimedBy.insert(path, name);
                if (path == QLatin1String(":/black.png"))
                    tipSource = resources.filePath(text);
            }
        }
        // The loop also ends on malformed XML, so without this check the rest of a broken file
        // would be skipped unnoticed.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    }
    // The calligraphy tip is the picture its generator draws.
    QVERIFY(tipSource.endsWith(QLatin1String("ink_black.png")));
    // One picture comes from the built-in resources and the other from the source folder.
    // Comparing the bytes shows that the name leads to this very file and not to another of the
    // same size.
    QFile tip(QStringLiteral(":/black.png"));
    QFile source(tipSource);
    QVERIFY(tip.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    QCOMPARE(tip.readAll(), source.readAll());
}

// Needs the full application object, because the cases use cursors, page painting and item events.
QTEST_MAIN(TestToolItems)
#include "tst_toolitems.moc"
