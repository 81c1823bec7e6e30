// An item the host made, put on the page by WorkSpace::insertItem: under the
// root, with its handles, one undo step and one creation record (none more
// for a polygon that recorded its own), centred on a scene point when asked,
// also on a roamed page.
#include "canvas/page/workspace.h"
#include "commands/additemcommand.h"
#include "items/customitemtype.h"
#include "pagefixture.h"
#include "shapes/customellipseitem.h"
#include "shapes/custompolygonitem.h"
#include "toolrecorder.h"

#include <QtTest>
#include <limits>
#include <memory>

namespace {
// A rectangle spanned as the shape tool spans it, in scene points, under
// parent (the page's root, or none).
CustomPolygonItem *spannedRectangle(QGraphicsItem *parent)
{
    auto *polygon = new CustomPolygonItem(PolygonTypeRectangle, parent);
    polygon->setStartPoint(QPointF(100, 100));
    polygon->drawPolygon(QPointF(220, 180));
    polygon->endDraw(QPointF(220, 180));
    return polygon;
}

int creations(const QStringList &log)
{
    int count = 0;
    for (const QString &line : log)
        count += line.startsWith(QLatin1String("createItem "));
    return count;
}
} // namespace

class TestInsertItem : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneUndoStepAndOneRecord_data();
    void oneUndoStepAndOneRecord();
    void centredOnAScenePoint_data();
    void centredOnAScenePoint();
    void lockedPageTakesTheItem();
    void nullInsertsNothing();

private:
    std::unique_ptr<PageFixture> m_fixture;
    ToolRecorder *m_log = nullptr;
};

void TestInsertItem::init()
{
    m_fixture = std::make_unique<PageFixture>();
    m_log = new ToolRecorder(m_fixture->page->id());
    m_fixture->page->setRecorder(m_log);
}

void TestInsertItem::cleanup()
{
    m_fixture.reset();
}

void TestInsertItem::oneUndoStepAndOneRecord_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<bool>("recordedItself");
    QTest::newRow("ellipse") << QStringLiteral("ellipse") << false;
    // Drawn on the page, the polygon reports its creation when complete.
    QTest::newRow("polygon drawn on the page") << QStringLiteral("polygon on page") << true;
    // Drawn where no page hears of it, it is recorded when inserted.
    QTest::newRow("polygon drawn off any page") << QStringLiteral("polygon off page") << false;
}

void TestInsertItem::oneUndoStepAndOneRecord()
{
    QFETCH(QString, made);
    QFETCH(bool, recordedItself);
    WorkSpace *page = m_fixture->page;
    CustomAbstractItem *item = nullptr;
    if (made == QLatin1String("ellipse"))
        item = new CustomEllipseItem(QRectF(40, 30, 120, 80), nullptr);
    else
        item = spannedRectangle(made == QLatin1String("polygon on page") ? page->parentItem() : nullptr);
    QCOMPARE(item->reportedCreation(), recordedItself);
    QCOMPARE(creations(m_log->log), recordedItself ? 1 : 0);

    page->insertItem(item);
    QCOMPARE(item->parentItem(), page->parentItem());
    QVERIFY(item->toolItemInstalled());
    QVERIFY(page->childItems().contains(item));
    QCOMPARE(m_log->log.filter(QStringLiteral("createItem ")),
             QStringList{QStringLiteral("createItem %1 %2")
                             .arg(item->type() - QGraphicsItem::UserType)
                             .arg(ToolRecorder::name(item->id()))});
    QCOMPARE(m_fixture->stack.count(), 1);
    QVERIFY(dynamic_cast<const AddItemCommand *>(m_fixture->stack.command(0)));

    m_fixture->stack.undo();
    QVERIFY(!item->isVisible());
    m_fixture->stack.redo();
    QVERIFY(item->isVisible());
    QCOMPARE(creations(m_log->log), 1);
}

void TestInsertItem::centredOnAScenePoint_data()
{
    QTest::addColumn<QPointF>("roam");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<bool>("moves");
    QTest::newRow("plain page") << QPointF() << QPointF(400, 300) << true;
    // The root has moved: the item's place under it is not a scene place.
    QTest::newRow("roamed page") << QPointF(-40, 25) << QPointF(250, 120) << true;
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("centre not finite") << QPointF() << QPointF(inf, 0) << false;
}

void TestInsertItem::centredOnAScenePoint()
{
    QFETCH(QPointF, roam);
    QFETCH(QPointF, centre);
    QFETCH(bool, moves);
    WorkSpace *page = m_fixture->page;
    const QTransform untouched = page->parentItem()->sceneTransform();
    if (!roam.isNull())
        page->roam(roam);
    QCOMPARE(page->parentItem()->sceneTransform() == untouched, roam.isNull());
    auto *ellipse = new CustomEllipseItem(QRectF(40, 30, 120, 80), nullptr);
    ellipse->setPos(5, 5);
    // The item keeps its place under the root; only a finite centre moves
    // it.
    const QPointF unmoved = page->parentItem()->mapToScene(ellipse->mapToParent(ellipse->boundingRect().center()));
    const QPointF expected = moves ? centre : unmoved;

    page->insertItem(ellipse, centre);
    const QPointF middle = ellipse->sceneBoundingRect().center();
    QVERIFY2(QLineF(middle, expected).length() < 1e-6,
             qPrintable(QStringLiteral("centred at (%1, %2)").arg(middle.x()).arg(middle.y())));
    QCOMPARE(ellipse->parentItem(), page->parentItem());
    QCOMPARE(m_fixture->stack.count(), 1);
    QCOMPARE(creations(m_log->log), 1);
}

void TestInsertItem::lockedPageTakesTheItem()
{
    // The host asked for it: a lock keeps the user's tools off the page,
    // not the host.
    WorkSpace *page = m_fixture->page;
    page->lock(true);
    auto *ellipse = new CustomEllipseItem(QRectF(0, 0, 50, 50), nullptr);
    page->insertItem(ellipse, QPointF(200, 200));
    QCOMPARE(ellipse->parentItem(), page->parentItem());
    QCOMPARE(ellipse->sceneBoundingRect().center(), QPointF(200, 200));
    QCOMPARE(m_fixture->stack.count(), 1);
}

void TestInsertItem::nullInsertsNothing()
{
    WorkSpace *page = m_fixture->page;
    page->insertItem(nullptr);
    page->insertItem(nullptr, QPointF(10, 10));
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_log->log.isEmpty());
    QVERIFY(page->childItems().isEmpty());
}

QTEST_MAIN(TestInsertItem)
#include "tst_insertitem.moc"
