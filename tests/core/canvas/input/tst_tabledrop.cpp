// The select tool's drop into a table, through a real View: a dragged item
// released over a cell goes into it as one undo step, a locked item or a
// release off the cells leaves everything as it was, a click on a table
// cell puts a copy of the one selected item there without an undo step of
// its own, and a one-finger drag drops the same way.
#include "canvas/input/tabledrop.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "commands/abstractundocommand.h"
#include "commands/changetableshapecommand.h"
#include "commands/undocommandtype.h"
#include "content/customproxywidget.h"
#include "content/media/custompixmapitem.h"
#include "content/table/customtableitem.h"
#include "content/table/customtablewidgetitem.h"
#include "content/table/spreadsheetitem.h"
#include "items/customtoolitem.h"
#include "platform/trackclock.h"
#include "pagefixture.h"
#include "state/useraction.h"

#include <QGraphicsPathItem>
#include <QPainter>
#include <QtTest>
#include <memory>

namespace {

void settle()
{
    // Tool changes reach the page through posted events.
    QCoreApplication::processEvents();
}

QPixmap swatch(const QColor &color)
{
    QPixmap pixmap(40, 30);
    pixmap.fill(color);
    return pixmap;
}

int commandType(const QUndoStack &stack, int index)
{
    return static_cast<const AbstractUndoCommand *>(stack.command(index))->type();
}

QPointF cellScenePos(const CustomTableItem *table, int row, int column)
{
    const CustomTableWidgetItem *grid = table->tableWidget();
    const QRect rect = grid->visualItemRect(grid->item(row, column));
    const QPoint inGrid = grid->viewport()->mapTo(grid, rect.center());
    return table->mapToScene(table->beginPos() + QPointF(inGrid));
}

// Board items under the page root, shown or not.
QList<CustomAbstractItem *> boardItems(WorkSpace *page)
{
    QList<CustomAbstractItem *> items;
    for (QGraphicsItem *child : page->parentItem()->childItems())
        if (auto *item = dynamic_cast<CustomAbstractItem *>(child))
            items << item;
    return items;
}

} // namespace

class TestTableDrop : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mouseDragReleasedOverATable_data();
    void mouseDragReleasedOverATable();
    void lockedItemStaysAndLetsTheMouseGo();
    void clickOnACellDropsACopyOfTheSelection();
    void failedCopyDropLeavesNothingBehind();
    void oneFingerDragDropsIntoACell();
    void pictureOfTheItemAlone();

private:
    QPoint at(const QPointF &scenePos) const;
    void mouseDrag(const QPointF &from, const QPointF &to);

    std::unique_ptr<PageFixture> m_fixture;
    std::unique_ptr<View> m_view;
    WorkSpace *m_page = nullptr;
    CustomTableItem *m_table = nullptr;
    CustomPixmapItem *m_picture = nullptr;
    QTouchDevice *m_device = nullptr;
};

void TestTableDrop::init()
{
    // A clock that stands still: drags never glide, so every move ends
    // with its undo step at the release.
    TrackClock::setSource([]() -> qint64 { return 1000; });
    WorkSpace::initializeStaticTool();
    if (!m_device)
        m_device = QTest::createTouchDevice();
    m_fixture = std::make_unique<PageFixture>(true);
    m_page = m_fixture->page;
    m_view = std::make_unique<View>();
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->resize(800, 600);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->setWorkspace(m_page);
    m_table = CustomTableItem::createTable(2, 2, QRectF(100, 100, 300, 150), m_page->parentItem());
    m_picture = new CustomPixmapItem(swatch(Qt::red), m_page->parentItem());
    m_picture->setPos(500, 400);
    UserAction::setAction(ActionSelect);
    settle();
}

void TestTableDrop::cleanup()
{
    m_view->setWorkspace(nullptr);
    m_view.reset();
    m_fixture.reset();
    UserAction::setAction(ActionNone);
    settle();
}

QPoint TestTableDrop::at(const QPointF &scenePos) const
{
    return m_view->viewport()->mapTo(m_view.get(), m_view->mapFromScene(scenePos));
}

void TestTableDrop::mouseDrag(const QPointF &from, const QPointF &to)
{
    QTest::mousePress(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at(from));
    for (int i = 1; i <= 8; ++i)
        QTest::mouseMove(m_view->windowHandle(), at(from + (to - from) * (i / 8.0)));
    QTest::mouseRelease(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at(to));
}

void TestTableDrop::mouseDragReleasedOverATable_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("cell") << "cell" << true;
    QTest::newRow("band") << "band" << false;
    QTest::newRow("empty page") << "page" << false;
}

void TestTableDrop::mouseDragReleasedOverATable()
{
    QFETCH(QString, target);
    QFETCH(bool, dropped);
    const QPointF to = target == "cell"   ? cellScenePos(m_table, 1, 1)
                       : target == "band" ? QPointF(92, 180)
                                          : QPointF(600, 300);
    mouseDrag(QPointF(520, 415), to);
    SpreadSheetItem *cell = m_table->tableWidget()->cell(1, 1);
    QCOMPARE(m_picture->isVisible(), !dropped);
    QCOMPARE(!cell->image().isNull(), dropped);
    QCOMPARE(cell->droppedItem(), dropped ? m_picture : nullptr);
    QVERIFY(!m_page->mouseGrabberItem());
    // One undo step either way: the drop, or the move.
    QCOMPARE(m_fixture->stack.count(), 1);
    QCOMPARE(commandType(m_fixture->stack, 0),
             int(dropped ? UndoCommandTypeChangeTableShape : UndoCommandTypeMoveItem));
    if (!dropped) {
        QCOMPARE(m_picture->pos(), QPointF(500, 400) + to - QPointF(520, 415));
        return;
    }
    QCOMPARE(cell->image().pixelColor(5, 5), QColor(Qt::red));
    QVERIFY(m_fixture->recorded().contains(
        QStringLiteral("removeItem %1").arg(RecordingPageRecorder::name(m_picture->id()))));
    m_fixture->stack.undo();
    QVERIFY(m_picture->isVisible());
    QCOMPARE(m_picture->pos(), QPointF(500, 400));
    QVERIFY(cell->image().isNull());
    m_fixture->stack.redo();
    QVERIFY(!m_picture->isVisible());
    QCOMPARE(cell->droppedItem(), m_picture);
}

void TestTableDrop::lockedItemStaysAndLetsTheMouseGo()
{
    // A locked picture lying over a cell.
    const QPointF cell = cellScenePos(m_table, 0, 0);
    m_picture->setPos(cell - QPointF(20, 15));
    m_picture->lock(true);
    QTest::mouseClick(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at(cell));
    QVERIFY(m_picture->isVisible());
    QCOMPARE(m_picture->pos(), cell - QPointF(20, 15));
    QVERIFY(m_table->tableWidget()->cell(0, 0)->image().isNull());
    QCOMPARE(m_fixture->stack.count(), 0);
    // The item does not keep the mouse: the next press on the page starts
    // a selection outline.
    QVERIFY(!m_page->mouseGrabberItem());
    QTest::mousePress(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at(QPointF(650, 500)));
    QVERIFY(m_page->selectPathItem(0));
    QTest::mouseRelease(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at(QPointF(650, 500)));
}

void TestTableDrop::clickOnACellDropsACopyOfTheSelection()
{
    m_picture->setSelected(true);
    const int itemsBefore = boardItems(m_page).size();
    QTest::mouseClick(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at(cellScenePos(m_table, 0, 1)));
    SpreadSheetItem *cell = m_table->tableWidget()->cell(0, 1);
    QVERIFY(!cell->image().isNull());
    CustomAbstractItem *copy = cell->droppedItem();
    QVERIFY(copy);
    QVERIFY(copy != m_picture);
    QVERIFY(!copy->isVisible());
    QVERIFY(ChangeTableShapeCommand::isDropCarrier(copy));
    QVERIFY(m_picture->isVisible());
    QCOMPARE(m_picture->pos(), QPointF(500, 400));
    QCOMPARE(boardItems(m_page).size(), itemsBefore + 1);
    // The drop is the one undo step: no step adds the carrier copy.
    QCOMPARE(m_fixture->stack.count(), 1);
    QCOMPARE(commandType(m_fixture->stack, 0), int(UndoCommandTypeChangeTableShape));
    const QString copyName = RecordingPageRecorder::name(copy->id());
    const QStringList log = m_fixture->recorded();
    const int copied = log.indexOf(QStringLiteral("copyItems %1 1").arg(copyName));
    QVERIFY(copied >= 0);
    QVERIFY(log.indexOf(QStringLiteral("removeItem %1").arg(copyName)) > copied);

    m_fixture->stack.undo();
    QVERIFY(cell->image().isNull());
    QVERIFY(!copy->isVisible());
    QVERIFY(m_picture->isVisible());
    m_fixture->stack.redo();
    QCOMPARE(cell->droppedItem(), copy);
    QVERIFY(!copy->isVisible());
}

void TestTableDrop::failedCopyDropLeavesNothingBehind()
{
    m_picture->setSelected(true);
    const int itemsBefore = boardItems(m_page).size();
    // A click on the table's band: no cell takes the copy.
    QTest::mouseClick(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at(QPointF(92, 180)));
    QCOMPARE(boardItems(m_page).size(), itemsBefore);
    QCOMPARE(m_fixture->stack.count(), 0);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            QVERIFY(m_table->tableWidget()->cell(r, c)->image().isNull());
    QCOMPARE(m_table->pos(), QPointF(0, 0));
}

void TestTableDrop::oneFingerDragDropsIntoACell()
{
    const QPointF from(520, 415);
    const QPointF to = cellScenePos(m_table, 0, 0);
    QWidget *viewport = m_view->viewport();
    QTest::touchEvent(viewport, m_device).press(0, at(from), viewport);
    for (int i = 1; i <= 8; ++i)
        QTest::touchEvent(viewport, m_device).move(0, at(from + (to - from) * (i / 8.0)), viewport);
    QTest::touchEvent(viewport, m_device).release(0, at(to), viewport);
    SpreadSheetItem *cell = m_table->tableWidget()->cell(0, 0);
    QVERIFY(!m_picture->isVisible());
    QCOMPARE(cell->droppedItem(), m_picture);
    // The hidden item makes no move step of its own.
    QCOMPARE(m_fixture->stack.count(), 1);
    QCOMPARE(commandType(m_fixture->stack, 0), int(UndoCommandTypeChangeTableShape));
    m_fixture->stack.undo();
    QVERIFY(m_picture->isVisible());
    QCOMPARE(m_picture->pos(), QPointF(500, 400));
}

void TestTableDrop::pictureOfTheItemAlone()
{
    // The picture holds the item and nothing under it, at scene scale.
    m_picture->setPos(cellScenePos(m_table, 0, 0) - QPointF(20, 15));
    m_picture->setTransform(QTransform::fromScale(2, 1));
    const QPixmap picture = TableDrop::drawSelectToPixmap(m_page, m_picture);
    QCOMPARE(picture.size(), QSize(80, 30));
    const QImage image = picture.toImage();
    QCOMPARE(image.pixelColor(40, 15), QColor(Qt::red));
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::red));
    // Tables, handles and nothing at all give no picture.
    QVERIFY(TableDrop::drawSelectToPixmap(m_page, m_table).isNull());
    QVERIFY(TableDrop::drawSelectToPixmap(m_page, m_table->proxy()).isNull());
    QVERIFY(TableDrop::drawSelectToPixmap(m_page, nullptr).isNull());
    CustomToolItem handle;
    QVERIFY(TableDrop::drawSelectToPixmap(m_page, &handle).isNull());
}

QTEST_MAIN(TestTableDrop)
#include "tst_tabledrop.moc"
