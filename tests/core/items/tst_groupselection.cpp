// The selection frame and handles around grouping: members show none of
// their own once they join, and a deselected group's frame and handles go
// like any item's, on a page shown in a View.
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "items/boundingrectitem.h"
#include "items/customgroupitem.h"
#include "items/customtoolitem.h"
#include "items/toolitemprivate.h"
#include "state/useraction.h"
#include "pagefixture.h"
#include "testitem.h"

#include <QMouseEvent>
#include <QTimer>
#include <QtTest>

namespace {
// The tool items of an item that are shown; none for an item without a set.
QList<QGraphicsItem *> shownToolItems(CustomAbstractItem *item)
{
    QList<QGraphicsItem *> shown;
    if (!item->toolItemInstalled() || !item->toolItemPrivate())
        return shown;
    for (QGraphicsItem *t : item->toolItemPrivate()->toolItems()) {
        if (t->isVisible())
            shown << t;
    }
    return shown;
}

bool fading(CustomAbstractItem *item)
{
    return item->toolItemPrivate() && item->toolItemPrivate()->fadeTimer()->isActive();
}

TestItem *addItem(WorkSpace *page, const QPointF &pos)
{
    auto *item = new TestItem(QRectF(0, 0, 50, 50), page->parentItem());
    item->setPos(pos);
    item->installToolItem();
    return item;
}

// Pixels that differ between two pictures of the same size.
int differingPixels(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size())
        return -1;
    int n = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            if (x.pixel(col, row) != y.pixel(col, row))
                ++n;
        }
    }
    return n;
}

// A View of 800 x 600 showing a page, with the select tool.
struct ShownPage
{
    ShownPage()
        : host(true)
    {
        UserAction::setAction(ActionSelect);
        view.setFrameShape(QFrame::NoFrame);
        view.resize(800, 600);
        view.show();
        view.setWorkspace(host.page);
    }
    QImage picture() { return view.viewport()->grab().toImage(); }
    // A press, moves and a release of the left button in the viewport.
    void drag(const QList<QPoint> &points)
    {
        QWidget *vp = view.viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, points.first());
        for (const QPoint &p : points.mid(1)) {
            QMouseEvent move(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(vp, &move);
        }
        QTest::mouseRelease(vp, Qt::LeftButton, {}, points.last());
    }

    PageFixture host;
    View view;
};
} // namespace

class TestGroupSelection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void groupingInAViewAndDeselecting();
    void membersShowNothingAfterUndoAndRedo();
    void nestedGroupHidesItsFrame();
    void frameFollowsTheGroupsBounds();
};

void TestGroupSelection::initTestCase()
{
    TestItem::registerKind();
}

void TestGroupSelection::groupingInAViewAndDeselecting()
{
    ShownPage shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    TestItem *a = addItem(shown.host.page, QPointF(100, 100));
    TestItem *b = addItem(shown.host.page, QPointF(250, 200));
    QTest::qWait(50);
    const QImage unselected = shown.picture();

    // An outline around both selects them, each with its frame and handles.
    shown.drag({QPoint(60, 60), QPoint(400, 60), QPoint(400, 330), QPoint(60, 330), QPoint(60, 65)});
    QVERIFY(a->isSelected() && b->isSelected());
    QVERIFY(!shownToolItems(a).isEmpty() && !shownToolItems(b).isEmpty());

    shown.host.page->addSelectedItemToGroup();
    auto *group = dynamic_cast<CustomGroupItem *>(a->parentItem());
    QVERIFY(group);
    QVERIFY(group->isSelected());
    // The members' own frames and handles are gone at once, not faded.
    QVERIFY(shownToolItems(a).isEmpty());
    QVERIFY(shownToolItems(b).isEmpty());
    QVERIFY(!fading(a) && !fading(b));
    QVERIFY(group->toolItemPrivate()->frame()->isVisible());
    QCOMPARE(group->toolItemPrivate()->frame()->polygon(), QPolygonF(QRectF(100, 100, 200, 150)));
    QTest::qWait(50);
    // Only the group's frame and handles show: a member's own corner handle
    // would sit on its bottom right corner, inside the group.
    QImage grouped = shown.picture();
    QCOMPARE(grouped.pixelColor(125, 125), QColor(Qt::red));
    QVERIFY(differingPixels(grouped, unselected) > 0);
    const QRectF corner = a->toolItemPrivate()->handle(ToolItemPrivate::CornerScale)->sceneBoundingRect();
    QVERIFY(!corner.isEmpty());
    for (int y = int(corner.top()) + 1; y < int(corner.bottom()); ++y) {
        for (int x = int(corner.left()) + 1; x < int(corner.right()); ++x)
            QCOMPARE(grouped.pixel(x, y), unselected.pixel(x, y));
    }

    // A click on the empty page deselects the group: its frame and handles
    // fade out, and the page looks as it did before anything was selected.
    QTest::mouseClick(shown.view.viewport(), Qt::LeftButton, {}, QPoint(700, 500));
    QVERIFY(!group->isSelected());
    QTRY_VERIFY_WITH_TIMEOUT(shownToolItems(group).isEmpty(), 3000);
    QVERIFY(shownToolItems(a).isEmpty() && shownToolItems(b).isEmpty());
    QTest::qWait(50);
    QCOMPARE(differingPixels(shown.picture(), unselected), 0);
}

void TestGroupSelection::membersShowNothingAfterUndoAndRedo()
{
    // Grouping, its undo and its redo in quick succession, then clearing the
    // selection, with no time for any fade: nothing is left shown.
    PageFixture host(true);
    TestItem *a = addItem(host.page, QPointF(0, 0));
    TestItem *b = addItem(host.page, QPointF(100, 100));
    host.page->selectAllItems();
    host.page->addSelectedItemToGroup();
    auto *group = dynamic_cast<CustomGroupItem *>(a->parentItem());
    QVERIFY(group);
    host.stack.undo();
    QCOMPARE(a->parentItem(), static_cast<QGraphicsItem *>(host.page->parentItem()));
    QVERIFY(shownToolItems(a).isEmpty() && shownToolItems(b).isEmpty() && shownToolItems(group).isEmpty());
    host.stack.redo();
    QCOMPARE(a->parentItem(), static_cast<QGraphicsItem *>(group));
    host.page->clearSelection();
    QVERIFY(shownToolItems(a).isEmpty());
    QVERIFY(shownToolItems(b).isEmpty());
    QVERIFY(shownToolItems(group).isEmpty());
    QVERIFY(!fading(a) && !fading(b));
}

void TestGroupSelection::nestedGroupHidesItsFrame()
{
    PageFixture host(true);
    TestItem *a = addItem(host.page, QPointF(0, 0));
    addItem(host.page, QPointF(100, 0));
    host.page->selectAllItems();
    host.page->addSelectedItemToGroup();
    auto *inner = dynamic_cast<CustomGroupItem *>(a->parentItem());
    QVERIFY(inner);
    QVERIFY(!shownToolItems(inner).isEmpty());
    TestItem *c = addItem(host.page, QPointF(0, 200));
    c->setSelected(true);
    host.page->addSelectedItemToGroup();
    auto *outer = dynamic_cast<CustomGroupItem *>(c->parentItem());
    QVERIFY(outer && inner->parentItem() == outer);
    QVERIFY(shownToolItems(inner).isEmpty());
    QVERIFY(shownToolItems(c).isEmpty());
    QVERIFY(outer->toolItemPrivate()->frame()->isVisible());
    // Ungrouping gives the inner group back unselected, still without them.
    host.page->removeSelectedItemFromGroup();
    QCOMPARE(inner->parentItem(), static_cast<QGraphicsItem *>(host.page->parentItem()));
    QVERIFY(!inner->isSelected());
    QVERIFY(shownToolItems(inner).isEmpty());
    QVERIFY(shownToolItems(outer).isEmpty());
}

void TestGroupSelection::frameFollowsTheGroupsBounds()
{
    PageFixture host;
    TestItem *a = addItem(host.page, QPointF(0, 0));
    TestItem *b = addItem(host.page, QPointF(100, 0));
    host.page->selectAllItems();
    host.page->addSelectedItemToGroup();
    auto *group = dynamic_cast<CustomGroupItem *>(a->parentItem());
    QVERIFY(group);
    BoundingRectItem *frame = group->toolItemPrivate()->frame();
    QCOMPARE(frame->polygon(), QPolygonF(QRectF(0, 0, 150, 50)));
    // A member added to the selected group widens its frame at once.
    TestItem *c = addItem(host.page, QPointF(0, 200));
    group->addToGroup(c);
    QCOMPARE(frame->polygon(), QPolygonF(QRectF(0, 0, 150, 250)));
    group->removeFromGroup(c);
    QCOMPARE(frame->polygon(), QPolygonF(QRectF(0, 0, 150, 50)));
    QVERIFY(frame->isVisible());
    QVERIFY(shownToolItems(b).isEmpty());
}

QTEST_MAIN(TestGroupSelection)
#include "tst_groupselection.moc"
