#pragma once

#include "canvas/input/touchslotmap.h"
#include "core_global.h"
#include "canvas/page/pagebackground.h"
#include "canvas/page/pageediting.h"
#include "canvas/page/pagemenus.h"
#include "canvas/page/pagemodel.h"
#include "canvas/page/pagerender.h"

#include <QGraphicsScene>
#include <QImage>
#include <QList>
#include <QMap>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QVector>
#include <memory>

class BackgroundImageItem;
struct ChartData;
enum ChemistryContainerType : int;
enum ChemistryEquipmentType : int;
enum MathFunctionType : int;
enum MeasureToolType : int;
class QGraphicsSceneDragDropEvent;
class QVariant;
class BackgroundTextureItem;
class CustomAbstractItem;
class CustomGroupItem;
class CustomMeasureToolItem;
class CustomTableItem;
class FormulatorEditor;
class InputDispatch;
class ItemMenu;
class ItemTool;
class PageActions;
class PageRecorder;
class PageRoot;
class QDataStream;
class QGraphicsSceneMouseEvent;
class QGraphicsPathItem;
class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QPainter;
class QPixmap;
class QTextDocument;
class QThread;
class QTimer;
class QTouchEvent;
class QUndoStack;
class RecycleBin;
class Slider;
class TableMenu;
class TextTool;
class WorkSpaceMenu;

// One board page, shown by a View. Scene coordinates are the View's pixels:
// the visible part of the page is always (0, 0, View width, View height).
// Page items are children of parentItem(), the root that roaming moves, or
// of the bins under it into which older strokes are gathered (pageItems()
// and isPageItem() see through them); the page owns its items, its recorder
// and its lock picture, not its undo stack.
//
// Host call order: initializeStaticTool() once after the QApplication exists;
// GlobalPen::init before the first stroke; the Views; per page a constructor,
// setUndoStack, setIndex and enableRecord(true), then View::setWorkspace. At
// the end delete the pages, then the Views. The shared tools live on to the
// end of the process.
//
// Page items cache their pictures in QPixmapCache. Qt's default limit of
// 10 MB holds about one full-screen picture, so on a page of many strokes
// they would be redrawn from their paths at every repaint: a host sizes the
// cache for its boards before the first page (the example board sets
// QPixmapCache::setCacheLimit(256 * 1024), 256 MB).
class CORE_EXPORT WorkSpace : public QGraphicsScene
{
    Q_OBJECT
public:
    // Slots of the per-pointer state: one per touch-point slot, the mouse
    // being slot 0.
    static constexpr int PointerSlots = TouchSlotMap::Slots;

    explicit WorkSpace(QObject *parent = nullptr);
    explicit WorkSpace(const QRectF &sceneRect, QObject *parent = nullptr);
    WorkSpace(qreal x, qreal y, qreal width, qreal height, QObject *parent = nullptr);
    ~WorkSpace() override;

    QUuid id() const { return m_model.id(); }
    void setId(const QUuid &id) { m_model.setId(id); }
    int index() const { return m_model.index(); }
    void setIndex(int index) { m_model.setIndex(index); }

    QGraphicsRectItem *parentItem() const { return m_model.parentItem(); }
    // Every item under the root in stacking order, bins opened in place.
    QList<QGraphicsItem *> pageItems() const { return m_model.pageItems(); }
    bool isPageItem(const QGraphicsItem *item) const { return m_model.isPageItem(item); }
    // Takes the bin holding item apart, its items back under the root in
    // place: a selected item moves and restacks on its own.
    void releaseFromBin(QGraphicsItem *item) { m_model.releaseFromBin(item); }
    // The topmost item at pos, as the scene's own, past the bins' bounds.
    QGraphicsItem *itemAt(const QPointF &pos, const QTransform &deviceTransform) const
    {
        return m_model.itemAt(pos, deviceTransform);
    }

    // The application's stack; null means no command is pushed on this page.
    void setUndoStack(QUndoStack *stack) { m_model.setUndoStack(stack); }
    QUndoStack *undoStack() const { return m_model.undoStack(); }
    // Every change a user makes of the page: made, recorded and pushed in
    // one call.
    PageActions &actions();
    // The parts behind the names of this class, one concern each, for the
    // canvas and the tests; hosts keep to the names of this class.
    PageModel &model() { return m_model; }
    const PageModel &model() const { return m_model; }
    PageBackground &background() { return m_background; }
    const PageBackground &background() const { return m_background; }
    // The scene's own render() stays in reach beside the part's.
    using QGraphicsScene::render;
    PageRender &render() { return m_render; }
    PageEditing &editing() { return m_editing; }
    PageMenus &menus() { return m_menus; }

    // true makes a recorder for this page when there is none, which records
    // the page's creation and its current background; false deletes it.
    // Returns whether the page records afterwards as asked: false when
    // the record file cannot be opened (the page then does not record).
    bool enableRecord(bool enable) { return m_model.enableRecord(enable); }
    // Installs a recorder the page then owns (a host's own subclass); null
    // stops recording.
    void setRecorder(PageRecorder *recorder) { m_model.setRecorder(recorder); }
    // Null while the page does not record; every caller tests it.
    PageRecorder *recorder() const { return m_model.recorder(); }

    // Paints item and its visible children, and nothing else of the page,
    // so that the item's scene bounding rect fills the painter's device.
    // The item's own opacity and graphics effect, and its ancestors', are
    // left out (whatever shows the picture applies them); children keep
    // their opacity relative to the item. Children that ignore
    // transformations are left out. Meanwhile isRenderItem() is true and
    // currentRenderItem() is item.
    void renderItem(QPainter *painter, QGraphicsItem *item) { m_render.renderItem(painter, item); }
    bool isRenderItem() const { return m_render.isRenderItem(); }
    QGraphicsItem *currentRenderItem() const { return m_render.currentRenderItem(); }
    // Paints item (as renderItem does) at its scene place at scale 1,
    // clipped to its scene bounding rect.
    void renderPageItem(QPainter *painter, QGraphicsItem *item) { m_render.renderPageItem(painter, item); }
    // A picture of every page item, locked ones included, over the visited
    // area (its top-left at the picture's origin); transparent elsewhere.
    // The page roams to its start and back meanwhile (both recorded); locks
    // and the roam are as before afterwards.
    QPixmap renderWorkSpaceItem();
    // Moves the page and every QObject item of its scene to thread. A page
    // may move only while no View shows it and nothing paints it: Qt paints
    // pictures on the GUI thread only.
    void moveToThread(QThread *thread) { m_model.moveToThread(thread); }

    // Queues a brush or calligraphy stroke for a cache rebuild (at most once)
    // and starts the 2000 ms single shot unless it runs already.
    void appendItemForUpdateCache(CustomAbstractItem *item) { m_model.appendItemForUpdateCache(item); }
    QTimer *cacheTimer() const { return m_model.cacheTimer(); }

    // Shows items again (or brings them onto this page) and hides them; both
    // are recorded. Neither deletes, selects or restacks anything.
    void addCustomItem(CustomAbstractItem *item) { m_model.addCustomItem(item); }
    void addCustomItem(const QList<CustomAbstractItem *> &items) { m_model.addCustomItem(items); }
    void removeCustomItem(CustomAbstractItem *item) { m_model.removeCustomItem(item); }
    void removeCustomItem(const QList<CustomAbstractItem *> &items) { m_model.removeCustomItem(items); }

    // Sets the visible rectangle (the View's size) and grows the visited area
    // to hold it; the View refreshes its scroll bars itself. backgroundType is
    // the fit mode of the background picture for this size.
    void setSceneRect(const QRectF &rect, int backgroundType) { m_model.setSceneRect(rect, backgroundType); }

    // Visited area: the part of the page that has been in view or reached by
    // an item, in whole units.
    int areaWidthMin() const { return m_model.areaWidthMin(); }
    int areaWidthMax() const { return m_model.areaWidthMax(); }
    int areaHeightMin() const { return m_model.areaHeightMin(); }
    int areaHeightMax() const { return m_model.areaHeightMax(); }
    QPointF areaTopLeft() const { return m_model.areaTopLeft(); }
    // Widens the visited area to hold a rectangle an item glided to.
    void areaSizeInertiaChange(QPointF topLeft, int width, int height)
    {
        m_model.areaSizeInertiaChange(topLeft, width, height);
    }
    // Grows or shrinks the visited area about its centre.
    void adjustArea(double factor) { m_model.adjustArea(factor); }

    // Moves the page content by delta (scene coordinates); recorded.
    void roam(const QPointF &delta) { m_model.roam(delta); }
    // Product of all zoom steps.
    double scaleRatio() const { return m_model.scaleRatio(); }

    // A locked page takes no input and inserts nothing; the lock picture
    // sits in the middle of the view. Every call emits changed().
    void lock(bool locked) { m_model.setLocked(locked); }
    bool locked() const { return m_model.locked(); }
    // The lock picture, made on the first lock; null before.
    QGraphicsPixmapItem *lockItem() const { return m_model.lockItem(); }

    // Per-pointer state of the tools, by slot (0..254); out-of-range slots
    // read as null. The item a tool holds for a slot (a stroke or shape
    // being drawn, a picture or mask being placed, the item a mouse press
    // selected), and the select tool's pending outline.
    CustomAbstractItem *touchItem(int slot) const;
    QGraphicsPathItem *selectPathItem(int slot) const;
    // Ends a touch sequence the platform cancelled: no touch is handled any
    // more, item gestures and per-pointer state are dropped as at a tool
    // change.
    void cancelTouch();
    bool touchHandling() const;

    // Touches the host forwards itself, with scene positions it set (the
    // page's own touch input goes through event()). Two fingers roam, zoom,
    // swipe (gestureChangePage) or act on the items under them; nothing
    // happens on a locked page.
    void multiGesture(QTouchEvent *e);
    // Forwarded touches that write with the hard pen, each finger its own
    // stroke; nothing on a locked page.
    void multiWrite(QTouchEvent *e);
    // Forwarded touches for the pixel eraser: the first finger erases,
    // others are ignored; nothing on a locked page.
    void erasePixel(QTouchEvent *e);
    // The pixel eraser's stroke under way on this page: its trail (scene
    // coordinates) and preview segments, both empty between strokes.
    QList<QPointF> eraseTrail() const;
    QList<QGraphicsPathItem *> eraseSegments() const;
    // Hides the mouse stroke still being drawn when a gesture began with it
    // (recorded, undoable); a finished stroke is never touched.
    void removeUnnecessaryPoint();
    // The stroke the last mouse press of a pen began, or the mouse smart
    // pen's last result; null when none.
    CustomAbstractItem *lastItem() const;
    // The tool the current mouse drag belongs to, latched at its press.
    int pressAction() const;

    // The page background, bottom up: the scene's brush (a colour; an
    // invalid colour is no colour at all), a texture tiled from the content's
    // origin and a picture fitted to the view by a fit mode. Each setter is
    // recorded; only the dialog slots push commands.
    void setBackgroundImage(const QImage &image, int mode) { m_background.setBackgroundImage(image, mode); }
    // The picture of a file, remembered as backgroundImageFile(); an
    // unreadable or oversized file gives no picture.
    void setBackgroundImage(const QString &file, int mode) { m_background.setBackgroundImage(file, mode); }
    void setBackgroundTexture(const QImage &texture) { m_background.setBackgroundTexture(texture); }
    void setBackgroundTexture(const QString &file) { m_background.setBackgroundTexture(file); }
    void setBackgroundColor(const QColor &color) { m_background.setBackgroundColor(color); }
    // The full picture, read back from its temporary file; null when none.
    QImage backgroundImage() const { return m_background.backgroundImage(); }
    BackgroundImageItem *backgroundImageItem() const { return m_background.backgroundImageItem(); }
    BackgroundTextureItem *backgroundTextureItem() const { return m_background.backgroundTextureItem(); }
    QString backgroundImageFile() const { return m_background.backgroundImageFile(); }
    QString textureFile() const { return m_background.textureFile(); }
    // Folder offered by the picture dialog, as last read from the settings.
    QString backgroundDir() const { return m_background.backgroundDir(); }
    // The picture file of the item last made the background.
    QString tempImageFile() const { return m_background.tempImageFile(); }
    // The page stream's header (PageStream::tempSave) and loading a page
    // from a stream (PageStream::loadTemp); false leaves the page as it was.
    void tempSave(QDataStream &stream);
    bool loadTemp(QDataStream &stream);
    QImage backgroundTexture() const { return m_background.backgroundTexture(); }
    // Fit mode of the background picture: 0 keep inside, 1 stretch, 2 cover.
    int backgroundImageType() const { return m_background.backgroundImageType(); }
    int backgroundType() const { return m_background.backgroundImageType(); }
    void setbackgroundImageType(int type) { m_background.setBackgroundImageType(type); }

    // Follows a page link the user opened (flag true) or that undo replays:
    // the next showItemTool() shows nothing.
    void emitlinkToPage(const QString &link, bool flag) { m_menus.followLink(link, flag); }
    // Tells listeners that an item of this page changed.
    void itemChange(CustomAbstractItem *item) { emit itemChanged(item); }

    // Selection queries. Page items are the board items under the root
    // (directly or in a bin); members of groups are never listed. Hides the scene's own
    // selectedItems(), which a call through a QGraphicsScene still reaches.
    QList<CustomAbstractItem *> selectedItems() const { return m_model.selectedItems(); }
    QList<CustomAbstractItem *> selectedUnlockedItems() const { return m_model.selectedUnlockedItems(); }
    QList<CustomAbstractItem *> selectedLockedItems() const { return m_model.selectedLockedItems(); }
    // The shown page items, bottom first.
    QList<CustomAbstractItem *> childItems() const { return m_model.childItems(); }
    // The link of the one selected item; empty unless exactly one is selected.
    QString linkOfSelectedItem() const { return m_editing.linkOfSelectedItem(); }
    // A group may go into a table cell unless it holds, at any depth, a
    // table or a text item.
    bool isGroupItemDrop2TableEnable(CustomGroupItem *group) const
    {
        return PageEditing::isGroupItemDrop2TableEnable(group);
    }

    // Media on the page: every Flash item and every video, inside groups
    // too, stops and takes its player back into the page; audio goes on.
    // Called when the page is left.
    void stopMediaItem() { m_model.stopMediaItem(); }
    // Screen annotation starts or ends over the page: media controllers
    // (inside groups too) hide and come back, and the item tool hides.
    void enterScreenPostil();
    void exitScreenPostil() { m_model.exitScreenPostil(); }

    // Insertion (ItemInserter). Positions are scene points; a null point
    // means near the page centre. A locked page inserts nothing, except that
    // pictures, media files and Flash movies asked for directly go on it
    // anyway. Each new item is one undo step and one createItem record.
    // By suffix: media, picture or Flash; any other file emits fileDropped.
    void insertFile(const QString &file, QPointF pos);
    // Null when the file is no picture, or one above the pixel cap.
    QGraphicsItem *insertPicture(const QString &file, QPointF pos);
    // alignToDocument lands the picture on the background document as the
    // page shows it. Null for a null image.
    QGraphicsItem *insertPicture(const QImage &image, QPointF pos, bool alignToDocument);
    // A locked picture below every item at the top of the page, fitted to
    // the page or kept within twice its size; the page roams to its start.
    void insertDocumentSanpshot(const QImage &image, bool fitPage);
    void insertDocumentSanpshot(const QPixmap &pixmap, bool fitPage);
    // An audio or video file (the video's first frame is asked for) and a
    // Flash movie, centred on pos; the item is returned for the host to
    // place or select.
    QGraphicsItem *insertMediaFile(const QString &file, const QPointF &pos);
    QGraphicsItem *insertSwfFile(const QString &file, const QPointF &pos);
    void insertMaskItem();
    void insertChemistryContainer(ChemistryContainerType type);
    void insertChemistryEquipment(ChemistryEquipmentType type);
    // PhysicsToolType kinds; value names the picture file of kinds 5 and 6.
    void createPhysicsTool(int kind, const QVariant &value);
    void createMathFunction(MathFunctionType type);
    void insertHistogram(const QList<ChartData> &data, const QString &title, const QColor &backgroundColor,
                         bool enable3D);
    void insertPieChart(const QList<ChartData> &data, const QString &title, const QColor &backgroundColor,
                        bool enable3D);
    // The process's one instrument of the type comes to this page, centred,
    // and draws here only; asked again, it is only centred.
    void createMeasureTools(MeasureToolType type);
    // An item the host made, as the page's tools put theirs: under the root
    // where it stands, with its handles, one undo step, and its creation
    // recorded unless it recorded that itself. Inserted on a locked page
    // too. The second form first centres it on a scene point.
    void insertItem(CustomAbstractItem *item);
    void insertItem(CustomAbstractItem *item, const QPointF &centre);

    // Prepared text (TextInsertion). An HTML page: the file name in the
    // folder path, its picture references made relative to the folder, as
    // wide as the second and third numbers together (the first and fourth
    // are not used); inserted on a locked page too.
    void insertHTML(QString path, const QString &name, int, int width1, int width2, int);
    // A copy of document at pos (scene), width wide, shifted by the
    // background's letterbox margins; an empty document gives an empty box
    // a third of the page wide. Nothing on a locked page.
    void insertText(QTextDocument *document, QPointF pos, double width);
    // Plain text near the top left of the page (also paste's fallback for
    // text on the system clipboard). Nothing on a locked page.
    void insertText(const QString &text);
    // Takes back the last inserted or tool-made text when it was left empty
    // (hidden and recorded, no undo step) and hides the shared text tool.
    void removeInsertText();
    // A rows x cols table covering pos to pos + (width, height) (scene),
    // moved by the background's letterbox margins, its cells filled from
    // files (TableInsertion): entry i of each list gives a cell's kind ("str"
    // or "pic"), text colour (decimal 0x00BBGGRR), row and column (from 1)
    // and file; the file list decides the count. Inserted on a locked page
    // too.
    void insertTable(QPointF pos, double width, double height, int rows, int cols, QStringList kinds,
                     QStringList colours, QStringList cellRows, QStringList cellColumns, QStringList files);
    // A rows x columns table of empty cells of the given size, centred on
    // the visible page whatever the background's letterbox; one undo step
    // and one record. Null, with nothing inserted, on a locked page, for
    // fewer than one row or column or for a cell that is not a finite,
    // positive size.
    CustomTableItem *insertEmptyTable(int rows, int columns, const QSizeF &cell);

    // The own clipboard: detached copies shared by every page, owned by the
    // library (BoardContext).
    static QList<CustomAbstractItem *> clipboardItems() { return PageEditing::clipboardItems(); }
    static void clearOwnClipboard() { PageEditing::clearOwnClipboard(); }

    // Parameters of the shape tools, shared by every page: plain stores.
    static void setPolygonType(int type);
    static int polygonType();
    static void setSolidFigureType(int type);
    static int solidFigureType();
    static void setLineStyle(int style);
    static int lineStyle();
    static void setTableRowAndColumn(int row, int column);
    static int tableRow();
    static int tableColumn();
    static void setShow2DSignal(bool show);
    static bool show2DSignal();

    // Creates the shared tools that do not exist yet; calling it again makes
    // nothing. Needs the application. Until then every accessor below
    // returns null and every use of a shared tool is skipped.
    static void initializeStaticTool() { PageMenus::initializeStaticTool(); }
    // Gives every shared tool that exists the texts of the current language.
    static void retranslateUi() { PageMenus::retranslateUi(); }
    static WorkSpaceMenu *workspaceMenu();
    static ItemMenu *itemMenu();
    static TableMenu *tableMenu();
    static TextTool *textTool();
    static ItemTool *itemTool();
    static FormulatorEditor *formulatorEditor();
    static RecycleBin *recycleBin();
    static Slider *slider();
    // The measuring instruments made so far.
    static QList<CustomMeasureToolItem *> measureTools();

public slots:
    // Scroll-bar values: the left (top) edge of the visited area moves to
    // -value and the content with it. Not recorded, no signal.
    void scrollH(int value) { m_model.scrollH(value); }
    void scrollV(int value) { m_model.scrollV(value); }
    // Roams the content back to where it started, unless the page is locked.
    void reset() { m_model.reset(); }
    void lock() { lock(true); }
    void unlock() { lock(false); }
    // A tool change: per-pointer state is dropped.
    void sceneChanged();
    // Every tool forgets the items it holds without finishing them.
    void resetTempItems();
    // The select tool forgets its outlines; they stay on the page.
    void resetTempSelectPathItem();
    void resetAllTempVar();

    // Zooms towards the absolute zoom ratio, damped to 70 per cent of the
    // requested change; ratios below 0.01 count as 0.01.
    void scale(qreal ratio) { m_model.scale(ratio); }
    // Zooms by exactly ratio, unless the zoom would pass 100000.
    void partScale(qreal ratio) { m_model.partScale(ratio); }
    // Rebuilds the cache pictures of the queued strokes and empties the queue.
    void updateItemCache() { m_model.updateItemCache(); }

    // Background dialogs and commands; each dialog answer pushes one
    // command. The colour dialog starts at white.
    void setBackgroundColor() { m_background.chooseBackgroundColor(); }
    // The picture dialog opens in the folder of the setting BackgroundPath
    // and stores the chosen file's folder there (and makes it the current
    // folder).
    void chooseBackgroundImage() { m_background.chooseBackgroundImage(); }
    // Replaces a picture by a transparent one; nothing without a picture.
    void clearBackgroundImage() { m_background.clearBackgroundImage(); }
    void chooseTextureImage() { m_background.chooseTextureImage(); }
    void clearTextureImage() { m_background.clearTextureImage(); }
    // Keeps a picture of the first selected item in a file named by the
    // time to the second.
    void saveImage() { m_background.saveImage(); }
    // The first selected item becomes the background picture in fit mode
    // mode (not on a locked page); no command.
    void setBackground(int mode) { m_background.setBackground(mode); }
    // Makes this page a copy of source: its size, background and items
    // (copies, recorded as one copy when the page records).
    void cloneWorkspace(WorkSpace *source) { m_editing.cloneWorkspace(source); }
    // The measuring instruments' strokes (scene coordinates): a call with
    // isStart begins a line or arc item in pointer slot 0, later calls
    // replace its geometry, a call with isEnd records it. Calls without a
    // begun item change nothing; drawArc repaints the whole page.
    void drawLine(QPointF start, QPointF end, bool isEnd, bool isStart);
    void drawArc(QPointF rectTopLeft, qreal width, qreal height, qreal startAngle, qreal sweepLength, int type,
                 bool isEnd, bool isStart);
    // Shows the shared item menu for the item at a global screen point,
    // wired to this page and enabled for the selection; nothing while the
    // shared menu does not exist.
    virtual void popupItemMenu(CustomAbstractItem *item, const QPoint &screenPos)
    {
        m_menus.popupItemMenu(item, screenPos);
    }

    // Item operations. Each one acts on the selection, pushes its command
    // when the page has an undo stack and reports to the recorder when the
    // page records; a selection of the wrong size or kind does nothing.
    // Copies every selected item into the own clipboard and a picture of
    // the first one onto the system clipboard; nothing without a selection.
    void copySelectedItem() { m_editing.copySelectedItem(); }
    // A fresh copy of the own clipboard centred near the cursor (near the
    // first third of the page without a view).
    void paste() { m_editing.paste(); }
    void cutSelectedItem() { m_editing.cutSelectedItem(); }
    void cloneSelectedItem() { m_editing.cloneSelectedItem(); }
    void deleteSelectedItem() { m_editing.deleteSelectedItem(); }
    void clearAllItems() { m_editing.clearAllItems(); }
    void selectAllItems() { m_editing.selectAllItems(); }
    void selectLockedItems() { m_editing.selectLockedItems(); }
    void lockSelectedItem() { m_editing.lockSelectedItem(); }
    void unlockSelectedItem() { m_editing.unlockSelectedItem(); }
    // 0 top, 1 up, 2 down, 3 bottom, among siblings of equal Z only; Z
    // values never change.
    void sortSelectedItem(int order) { m_editing.sortSelectedItem(order); }
    void topSelectedItem() { m_editing.stackSelectedItems(PageEditing::StackMove::Top); }
    void upSelectedItem() { m_editing.stackSelectedItems(PageEditing::StackMove::Up); }
    void downSelectedItem() { m_editing.stackSelectedItems(PageEditing::StackMove::Down); }
    void bottomSelectedItem() { m_editing.stackSelectedItems(PageEditing::StackMove::Bottom); }
    // The toolbar's transparency slider, value 1..100: a press takes the
    // unlocked selection and its opacities, a release pushes one command.
    void changeSelectedItemTransparency(int value, bool pressed, bool released)
    {
        m_editing.changeSelectedItemTransparency(value, pressed, released);
    }
    void mirrorSelectedItemLR() { m_editing.mirrorSelectedItems(-1.0, 1.0); }
    void mirrorSelectedItemUD() { m_editing.mirrorSelectedItems(1.0, -1.0); }
    void addSelectedItemToGroup() { m_editing.addSelectedItemToGroup(); }
    void removeSelectedItemFromGroup() { m_editing.removeSelectedItemFromGroup(); }
    void setSelectedItemLink(const QString &link) { m_editing.setSelectedItemLink(link); }
    void openSelectedItemLink() { m_editing.openSelectedItemLink(); }
    // The item menu's figure toggles, on the first unlocked selected item:
    // a polygon's angle and side marks (an ellipse's measurements for the
    // first), its inscribed or its circumscribed circle, each switched to
    // the other state; other items stay as they are. Not undoable.
    void showSelected2DSignal() { m_editing.showSelected2DSignal(); }
    void showSelectedIncircle() { m_editing.showSelectedIncircle(); }
    void showSelectedExcircle() { m_editing.showSelectedExcircle(); }
    // The shared empty-page menu, wired to this page.
    void popupWorkspaceMenu(const QPoint &screenPos) { m_menus.popupWorkspaceMenu(screenPos); }
    // The shared item toolbar beside the first selected item, wired to
    // this page; hidden without a selection.
    void showItemTool() { m_menus.showItemTool(); }
    // Offers the slide-to-group bar under two or more unlocked selected items.
    void moveSlider2GroupItem() { m_menus.moveSlider2GroupItem(); }

signals:
    void areaSizeChanged();
    void hasRoam(bool roamed);
    void setSelectedItemLink();
    void showPropertyOfSelectedItem();
    void fileDropped(const QString &file);
    void scaleChanged(qreal ratio);
    void actived();
    void changed();
    void itemChanged(CustomAbstractItem *item);
    void playVideo(const QString &file);
    void show3DModel();
    void show3DModelExpand();
    void linkToPage(const QString &link, bool flag);
    void downLoad(const QString &storedCode, const QString &fileName, const QString &url, int index);
    // A two-finger swipe: the first finger's current and previous position
    // in global screen coordinates; false while the swipe goes on, true at
    // its end, when the host turns the page.
    void gestureChangePage(const QPointF &start, const QPointF &end, bool change);

protected:
    // Input dispatch by the current tool (InputDispatch).
    bool event(QEvent *e) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e) override;
    // Drops of files, pictures and text from other programs (ItemInserter).
    void dragEnterEvent(QGraphicsSceneDragDropEvent *e) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *e) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent *e) override;
    void dropEvent(QGraphicsSceneDragDropEvent *e) override;
    // A press on a locked page: the shared slider asks to slide the lock
    // open, below the middle of the page.
    void moveSlider2UnlockPage();

private:
    // The tools pass events on to the scene's own handling through it.
    friend class InputDispatch;

    void initialize();

    // The parts, made in this order and destroyed in reverse, after the
    // input below: the page's items and geometry last.
    PageModel m_model{*this};
    PageBackground m_background{*this};
    PageRender m_render{*this};
    PageEditing m_editing{*this};
    PageMenus m_menus{*this};
    std::unique_ptr<InputDispatch> m_input;
    std::unique_ptr<PageActions> m_actions;
};
