/*
 * Acts as the scene of one board page and passes nearly all work to helpers. Touch and mouse
 * events go to the InputDispatch, inserted content to ItemInserter, TextInsertion and
 * TableInsertion, and saving and loading to PageStream. Tool settings, instruments and shared
 * widgets are read from BoardContext, so they are common to all pages. The constructors share
 * initialize(), which must have run before anything else is called, and the destructor takes the
 * page apart in a fixed order.
 */
#include "canvas/page/workspace.h"

#include "canvas/input/inputdispatch.h"
#include "canvas/page/iteminserter.h"
#include "canvas/page/pageactions.h"
#include "canvas/page/pageroot.h"
#include "canvas/page/pagestream.h"
#include "canvas/page/tableinsertion.h"
#include "canvas/page/textinsertion.h"
#include "content/text/customtextitem.h"
#include "instruments/custommeasuretoolitem.h"
#include "items/customabstractitem.h"
#include "items/customitemtype.h"
#include "platform/corelog.h"
#include "state/boardcontext.h"

#include <QGraphicsSceneMouseEvent>
#include <QTimer>

// A scene without a rect of its own; View::setWorkspace gives it one when the page is shown.
WorkSpace::WorkSpace(QObject *parent)
    : QGraphicsScene(parent)
{
    initialize();
}

WorkSpace::WorkSpace(const QRectF &sceneRect, QObject *parent)
    : QGraphicsScene(sceneRect, parent)
{
    initialize();
}

WorkSpace::WorkSpace(qreal x, qreal y, qreal width, qreal height, QObject *parent)
    : QGraphicsScene(x, y, width, height, parent)
{
    initialize();
}

// After this body the members go, and then QGraphicsScene deletes the items still in the scene.
// Whatever must outlive the page has to be taken off here.
WorkSpace::~WorkSpace()
{
    qCDebug(lcCore) << "Destroy WorkSpace";
    // The instruments outlive every page: take them off before the scene
    // deletes its items.
    for (CustomMeasureToolItem *instrument : measureTools()) {
        // An instrument may be on another page or on none, and only this page's are taken off.
        // removeItem gives up the scene's ownership without deleting the item.
        if (instrument->scene() == this)
            removeItem(instrument);
    }
    // Stopped while the root still exists, ahead of the deletion of the items below it.
    m_model.stopCacheQueue();
    // Page items go first, while the scene and its recorder still exist.
    m_model.deleteRoot();
    // Detached only after deleteRoot, so the recorder stays reachable while the items are deleted.
    m_model.setRecorder(nullptr);
    // The text being inserted may be on any page; a page's end forgets it.
    BoardContext::instance().setPendingText(nullptr);
    m_model.deleteLockItem();
    m_model.deleteCacheTimer();
}

void WorkSpace::initialize()
{
    // Made first: actions() dereferences this pointer, so it must be set before any step that
    // could add an item.
    m_actions = std::make_unique<PageActions>(*this);
    // The bins cull the page's subtrees for painting and hit tests; a BSP
    // index over every stroke would cost more to keep than it saves.
    setItemIndexMethod(NoIndex);
    // The background layers, then the root above them and the cache timer.
    m_background.initialize();
    // The root exists from here on; the handler below is set on it without a test.
    m_model.initialize();
    // A crowded root is gathered from the event loop, never inside a scene
    // call that holds a list of items.
    m_model.root()->setCrowdedHandler([this] {
        // The zero delay runs gather() once control is back in the event loop. With the page as
        // the timer's context, a page deleted before then cancels the call. The root is fetched
        // anew when the timer fires, since it may be gone by that time.
        QTimer::singleShot(0, this, [this] {
            if (PageRoot *root = m_model.root())
                root->gather();
        });
    });

    // Until this line the event handlers have no dispatcher to call, so nothing above may send the
    // page touch or mouse events.
    m_input = std::make_unique<InputDispatch>(this);
}

// The reference stays valid for as long as the page lives, as the object is never replaced after
// initialize(). Insertions end here to add their new items.
PageActions &WorkSpace::actions()
{
    return *m_actions;
}

CustomAbstractItem *WorkSpace::touchItem(int slot) const
{
    return m_input->heldItem(slot);
}

QGraphicsPathItem *WorkSpace::selectPathItem(int slot) const
{
    return m_input->selectTool().outline(slot);
}

void WorkSpace::resetTempItems()
{
    m_input->forgetHeld();
}

void WorkSpace::resetTempSelectPathItem()
{
    // Outlines still on the page stay where they are; only the slots forget
    // them.
    m_input->selectTool().forgetOutlines();
}

// Only makes the page forget its slots. To end what the pointers have begun as well, as a tool
// change needs, call sceneChanged() instead.
void WorkSpace::resetAllTempVar()
{
    resetTempItems();
    resetTempSelectPathItem();
}

// Called by the View when the user's tool changes and by cancelTouch(), so it has to cope with
// pointers that are still down.
void WorkSpace::sceneChanged()
{
    // Every tool ends what its pointers began and forgets its slots: free
    // polygons end with the vertices placed so far, and outlines and
    // temporary strokes, which would stay on the page as debris nobody can
    // select, erase or save, go.
    m_input->toolChanged();
    // Keys no longer go into a text, and its format bar goes.
    CustomTextItem::leaveTexts(this);
}

// Mind the order of the flags: isEnd comes before isStart, here and in drawArc. Both are bool, so
// swapped arguments would compile without a warning.
void WorkSpace::drawLine(QPointF start, QPointF end, bool isEnd, bool isStart)
{
    m_input->shapeTool().drawLine(start, end, isEnd, isStart);
}

void WorkSpace::drawArc(QPointF rectTopLeft, qreal width, qreal height, qreal startAngle, qreal sweepLength, int type,
                        bool isEnd, bool isStart)
{
    m_input->shapeTool().drawArc(rectTopLeft, width, height, startAngle, sweepLength, type, isEnd, isStart);
}

void WorkSpace::cancelTouch()
{
    // The view never passes a cancelled sequence to the scene; without this
    // all mouse input would stay ignored until the next touch end.
    m_input->cancelTouch();
    // The dispatcher drops the touch sequence first; then the tools end what that sequence had
    // begun, just as for a tool change.
    sceneChanged();
}

bool WorkSpace::event(QEvent *e)
{
    switch (e->type()) {
    // These three go to the dispatcher alone and QGraphicsScene does not see them. A cancelled
    // sequence is not among them, because View::viewportEvent catches it and calls cancelTouch().
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return m_input->touchEvent(static_cast<QTouchEvent *>(e));
    default:
        // Mouse and drag events take this way: QGraphicsScene sorts them and calls the handlers
        // overridden below.
        return QGraphicsScene::event(e);
    }
}

// This and the other mouse handlers do not call QGraphicsScene themselves, so whether an item gets
// to see the event is up to the dispatcher.
void WorkSpace::mousePressEvent(QGraphicsSceneMouseEvent *e)
{
    m_input->mousePressEvent(e);
}

void WorkSpace::mouseMoveEvent(QGraphicsSceneMouseEvent *e)
{
    m_input->mouseMoveEvent(e);
}

void WorkSpace::mouseReleaseEvent(QGraphicsSceneMouseEvent *e)
{
    m_input->mouseReleaseEvent(e);
}

void WorkSpace::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e)
{
    m_input->mouseDoubleClickEvent(e);
}

void WorkSpace::multiGesture(QTouchEvent *e)
{
    m_input->multiGesture(e);
}

void WorkSpace::multiWrite(QTouchEvent *e)
{
    m_input->multiWrite(e);
}

void WorkSpace::erasePixel(QTouchEvent *e)
{
    m_input->erasePixel(e);
}

// Returned by value: changing the list does not change the eraser's trail.
QList<QPointF> WorkSpace::eraseTrail() const
{
    return m_input->eraserTool().trail();
}

// The list is the caller's own, but its pointers lead to the eraser's real items, which must not
// be kept past the erasing.
QList<QGraphicsPathItem *> WorkSpace::eraseSegments() const
{
    return m_input->eraserTool().segments();
}

void WorkSpace::removeUnnecessaryPoint()
{
    m_input->removeUnnecessaryPoint();
}

CustomAbstractItem *WorkSpace::lastItem() const
{
    return m_input->writingTool().lastItem();
}

int WorkSpace::pressAction() const
{
    return m_input->pressAction();
}

void WorkSpace::moveSlider2UnlockPage()
{
    m_menus.moveSlider2UnlockPage();
}

bool WorkSpace::touchHandling() const
{
    return m_input->touchHandling();
}

// Kept in BoardContext and not in the page, as are the figure, line, table and 2D signal settings
// below. A value set through one page is therefore what every other page reads.
void WorkSpace::setPolygonType(int type)
{
    BoardContext::instance().setPolygonType(type);
}

int WorkSpace::polygonType()
{
    return BoardContext::instance().polygonType();
}

void WorkSpace::setSolidFigureType(int type)
{
    BoardContext::instance().setSolidFigureType(type);
}

int WorkSpace::solidFigureType()
{
    return BoardContext::instance().solidFigureType();
}

void WorkSpace::setLineStyle(int style)
{
    BoardContext::instance().setLineStyle(style);
}

int WorkSpace::lineStyle()
{
    return BoardContext::instance().lineStyle();
}

// Row and column are stored in one call, so a reader does not meet a new row count beside an old
// column count.
void WorkSpace::setTableRowAndColumn(int row, int column)
{
    BoardContext::instance().setTableRowAndColumn(row, column);
}

int WorkSpace::tableRow()
{
    return BoardContext::instance().tableRow();
}

int WorkSpace::tableColumn()
{
    return BoardContext::instance().tableColumn();
}

void WorkSpace::setShow2DSignal(bool show)
{
    BoardContext::instance().setShow2DSignal(show);
}

bool WorkSpace::show2DSignal()
{
    return BoardContext::instance().show2DSignal();
}

// The instruments are shared by all pages; compare an item's scene() with the page, as the
// destructor does, to learn whether it is on this one. The list comes by value, so taking
// instruments off while looping over it does not disturb the loop.
QList<CustomMeasureToolItem *> WorkSpace::measureTools()
{
    return BoardContext::instance().instruments();
}

// This getter and those down to slider() return the board's shared widgets, not ones owned by the
// page. Test the pointer before use, as View::setWorkspace does for the slider and
// removeInsertText for the text tool.
WorkSpaceMenu *WorkSpace::workspaceMenu()
{
    return BoardContext::instance().sharedWidgets().workspaceMenu;
}

ItemMenu *WorkSpace::itemMenu()
{
    return BoardContext::instance().sharedWidgets().itemMenu;
}

TableMenu *WorkSpace::tableMenu()
{
    return BoardContext::instance().sharedWidgets().tableMenu;
}

TextTool *WorkSpace::textTool()
{
    return BoardContext::instance().sharedWidgets().textTool;
}

ItemTool *WorkSpace::itemTool()
{
    return BoardContext::instance().sharedWidgets().itemTool;
}

FormulatorEditor *WorkSpace::formulatorEditor()
{
    return BoardContext::instance().sharedWidgets().formulatorEditor;
}

RecycleBin *WorkSpace::recycleBin()
{
    return BoardContext::instance().sharedWidgets().recycleBin;
}

Slider *WorkSpace::slider()
{
    return BoardContext::instance().sharedWidgets().slider;
}

QPixmap WorkSpace::renderWorkSpaceItem()
{
    return m_render.renderWorkSpaceItem();
}

// The item tool is a shared widget outside the model, so it is hidden in a step of its own.
void WorkSpace::enterScreenPostil()
{
    m_model.enterScreenPostil();
    m_menus.hideItemTool();
}

// Writes the page's header only; a caller that wants the items saved too must write their records
// after it.
void WorkSpace::tempSave(QDataStream &stream)
{
    PageStream::tempSave(*this, stream);
}

// False stands for an unreadable stream and for pictures over the budget alike; PageStream::load
// tells the two apart.
bool WorkSpace::loadTemp(QDataStream &stream)
{
    return PageStream::loadTemp(*this, stream);
}

// The first and last numbers are ignored. The other two are added up: 300 and 400 give a text 700
// wide.
void WorkSpace::insertHTML(QString path, const QString &name, int, int width1, int width2, int)
{
    TextInsertion::insertHTML(this, path, name, width1, width2);
}

void WorkSpace::insertText(QTextDocument *document, QPointF pos, double width)
{
    TextInsertion::insertText(this, document, pos, width);
}

void WorkSpace::insertText(const QString &text)
{
    TextInsertion::insertText(this, text);
}

// Works on the board's pending text, whichever page that is on, and not necessarily on this page.
void WorkSpace::removeInsertText()
{
    TextInsertion::removeInsertText();
}

// The created item is not returned, so a caller cannot tell from here that a position was refused;
// that is only logged.
void WorkSpace::insertTable(QPointF pos, double width, double height, int rows, int cols, QStringList kinds,
                            QStringList colours, QStringList cellRows, QStringList cellColumns, QStringList files)
{
    TableInsertion::insertTable(this, pos, width, height, rows, cols, kinds, colours, cellRows, cellColumns, files);
}

// Unlike insertTable, this refuses a locked page and returns null, so test the result before using
// it.
CustomTableItem *WorkSpace::insertEmptyTable(int rows, int columns, const QSizeF &cell)
{
    return TableInsertion::insertEmptyTable(this, rows, columns, cell);
}

// The inserter is a temporary made for this one call, as in the functions below. It can carry
// nothing over from one insertion to the next.
void WorkSpace::insertItem(CustomAbstractItem *item)
{
    ItemInserter(this).insertItem(item);
}

void WorkSpace::insertItem(CustomAbstractItem *item, const QPointF &centre)
{
    ItemInserter(this).insertItem(item, centre);
}

void WorkSpace::insertFile(const QString &file, QPointF pos)
{
    ItemInserter(this).insertFile(file, pos);
}

QGraphicsItem *WorkSpace::insertPicture(const QString &file, QPointF pos)
{
    return ItemInserter(this).insertPicture(file, pos);
}

QGraphicsItem *WorkSpace::insertPicture(const QImage &image, QPointF pos, bool alignToDocument)
{
    return ItemInserter(this).insertPicture(image, pos, alignToDocument);
}

void WorkSpace::insertDocumentSanpshot(const QImage &image, bool fitPage)
{
    ItemInserter(this).insertDocumentSnapshot(image, fitPage);
}

// Converted to an image first, so pixmaps and images take the same path from here.
void WorkSpace::insertDocumentSanpshot(const QPixmap &pixmap, bool fitPage)
{
    ItemInserter(this).insertDocumentSnapshot(pixmap.toImage(), fitPage);
}

QGraphicsItem *WorkSpace::insertMediaFile(const QString &file, const QPointF &pos)
{
    return ItemInserter(this).insertMediaFile(file, pos);
}

QGraphicsItem *WorkSpace::insertSwfFile(const QString &file, const QPointF &pos)
{
    return ItemInserter(this).insertSwfFile(file, pos);
}

void WorkSpace::insertMaskItem()
{
    ItemInserter(this).insertMaskItem();
}

void WorkSpace::insertChemistryContainer(ChemistryContainerType type)
{
    ItemInserter(this).insertChemistryContainer(type);
}

void WorkSpace::insertChemistryEquipment(ChemistryEquipmentType type)
{
    ItemInserter(this).insertChemistryEquipment(type);
}

void WorkSpace::createPhysicsTool(int kind, const QVariant &value)
{
    ItemInserter(this).createPhysicsTool(kind, value);
}

void WorkSpace::createMathFunction(MathFunctionType type)
{
    ItemInserter(this).createMathFunction(type);
}

void WorkSpace::insertHistogram(const QList<ChartData> &data, const QString &title, const QColor &backgroundColor,
                                bool enable3D)
{
    ItemInserter(this).insertHistogram(data, title, backgroundColor, enable3D);
}

void WorkSpace::insertPieChart(const QList<ChartData> &data, const QString &title, const QColor &backgroundColor,
                               bool enable3D)
{
    ItemInserter(this).insertPieChart(data, title, backgroundColor, enable3D);
}

void WorkSpace::createMeasureTools(MeasureToolType type)
{
    ItemInserter(this).createMeasureTools(type);
}

// Enter, move, leave and drop of one drag each get a new inserter. Anything a later step must know
// has to come from the event, the page or other state that outlives the call, not from a member of
// ItemInserter.
void WorkSpace::dragEnterEvent(QGraphicsSceneDragDropEvent *e)
{
    ItemInserter(this).dragEnterEvent(e);
}

void WorkSpace::dragMoveEvent(QGraphicsSceneDragDropEvent *e)
{
    ItemInserter(this).dragMoveEvent(e);
}

void WorkSpace::dragLeaveEvent(QGraphicsSceneDragDropEvent *e)
{
    ItemInserter(this).dragLeaveEvent(e);
}

void WorkSpace::dropEvent(QGraphicsSceneDragDropEvent *e)
{
    ItemInserter(this).dropEvent(e);
}
