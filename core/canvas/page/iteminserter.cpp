/*
 * Turns files, images, drops and type numbers into items under the page's root. Most insertions
 * follow one path: build the item as a child of the root, place it from a scene point, then
 * install its handles and pass it to PageActions for the undo command and the creation report. A
 * drop runs through insertFile(), which picks the insertion by suffix or hands the path back
 * through a signal. The measuring instruments leave this path: BoardContext keeps one instance per
 * type, which moves from page to page and has its drawing signal rewired on the way. The page
 * pointer is the one piece of state, so the page must outlive its inserter.
 */
#include "canvas/page/iteminserter.h"

#include "canvas/page/pageactions.h"
#include "canvas/page/workspace.h"
#include "content/charts/chartdata.h"
#include "content/charts/customhistogramitem.h"
#include "content/media/custommediaitem.h"
#include "content/custommaskitem.h"
#include "content/charts/custompiechartitem.h"
#include "content/media/custompixmapitem.h"
#include "content/media/customswfitem.h"
#include "content/media/extensions.h"
#include "instruments/customcaliperitem.h"
#include "instruments/customcompassesitem.h"
#include "instruments/custommathfunctionitem.h"
#include "instruments/customprotractoritem.h"
#include "instruments/customruleritem.h"
#include "instruments/customsetsquareitem.h"
#include "instruments/measuretooltype.h"
#include "items/itemgeometry.h"
#include "platform/corerandom.h"
#include "platform/screeninfo.h"
#include "records/picturelimits.h"
#include "shapes/customchemistrycontaineritem.h"
#include "shapes/customchemistryequipmentitem.h"
#include "shapes/custominclineplaneitem.h"
#include "shapes/customleveritem.h"
#include "shapes/customsmallcaritem.h"
#include "shapes/customspringitem.h"
#include "shapes/shapetypes.h"
#include "state/boardcontext.h"
#include "state/globalpen.h"
#include "state/useraction.h"

#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QGraphicsSceneDragDropEvent>
#include <QImageReader>
#include <QtMath>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>
#include <QVariant>
#include <cmath>

Q_LOGGING_CATEGORY(lcCanvasInsert, "core.canvas.insert", QtInfoMsg)

namespace {
// The file kinds a page inserts, tried in this order; a suffix in none of
// them goes back to the application through fileDropped.
enum class FileKind { Media, Picture, Flash, Other };

// Pairs a kind with the Extensions getter for its suffixes. A pointer to member keeps the table
// constexpr, while the lists themselves are asked for at lookup time.
struct FileKindRow
{
    FileKind kind;
    ExtensionList (Extensions::*list)() const;
};

// A suffix that stands in two lists goes to the earlier row, so moving a row can change how a file
// is inserted.
constexpr FileKindRow FileKinds[] = {
    {FileKind::Media, &Extensions::multimedia},
    {FileKind::Picture, &Extensions::image},
    {FileKind::Flash, &Extensions::swf},
};

// Judges by the name alone; the file is not opened here. The suffix is what follows the last dot,
// so "a.b.PNG" is looked up as "PNG" and matches an entry "png".
FileKind fileKind(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix();
    // An empty path and a name without a dot both end here, before the lists are built.
    if (suffix.isEmpty())
        return FileKind::Other;
    const Extensions extensions;
    for (const FileKindRow &row : FileKinds) {
        if ((extensions.*row.list)().contains(suffix, Qt::CaseInsensitive))
            return row.kind;
    }
    return FileKind::Other;
}
} // namespace

ItemInserter::ItemInserter(WorkSpace *page)
    : m_page(page)
{
}

int ItemInserter::jitter()
{
    // Both draws are non-negative ints, so the difference cannot overflow;
    // C++'s remainder keeps the sign of the difference.
    const int a = CoreRandom::next();
    // Drawn in a statement of its own: inside one expression the order of the two calls would be
    // unspecified, and the sign of the result hangs on it.
    const int b = CoreRandom::next();
    // Draws of 1000 and 1450 differ by -450, which leaves -50.
    return (a - b) % 200;
}

QPointF ItemInserter::jitteredCentre(const QRectF &sceneRect)
{
    // Named before use so that x surely takes its draws first; constructor arguments have no fixed
    // order of evaluation. On a page of 1000 by 600, offsets of 30 and -50 give (530, 250).
    const int jx = jitter();
    const int jy = jitter();
    return QPointF(sceneRect.width() / 2 + jx, sceneRect.height() / 2 + jy);
}

// Returns the top left corner, not the centre. An item of 200 by 100 centred on (500, 300) gets
// (400, 250).
QPointF ItemInserter::sizeCentred(const QRectF &sceneRect, const QSizeF &size, const QPointF &pos)
{
    // A point of exactly (0, 0) means that no place was given, so an item cannot be centred on the
    // scene origin through this call.
    if (pos.isNull()) {
        const int jx = jitter();
        const int jy = jitter();
        // The result may be negative: an item 960 wide on a page 1000 wide starts at 20 plus the
        // jitter, at worst at -179.
        return QPointF((sceneRect.width() - size.width()) / 2 + jx, (sceneRect.height() - size.height()) / 2 + jy);
    }
    return pos - QPointF(size.width() / 2, size.height() / 2);
}

QPointF ItemInserter::letterboxShift(const QRectF &sceneRect, const QSize &documentSize)
{
    // The document is shown fitted into the page keeping its aspect ratio;
    // no document scales to nothing, so the shift is half the page.
    QSize scaled(0, 0);
    if (!documentSize.isEmpty())
        scaled = documentSize.scaled(sceneRect.size().toSize(), Qt::KeepAspectRatio);
    // A document of 400 by 400 on a page of 1000 by 600 is fitted to 600 by 600, so the shift is
    // (200, 0).
    return QPointF((sceneRect.width() - scaled.width()) / 2, (sceneRect.height() - scaled.height()) / 2);
}

QPointF ItemInserter::letterboxShift() const
{
    return letterboxShift(m_page->sceneRect(), m_page->backgroundImage().size());
}

// The item must already be a child of the page's root, because its position is taken in the root's
// coordinates. With the root moved to (0, -300), the scene point (400, 250) becomes (400, 550).
void ItemInserter::placeInScene(QGraphicsItem *item, const QPointF &scenePos)
{
    // A point that is not finite leaves the item where it is; the caller still goes on to finish
    // the insertion.
    if (!qIsFinite(scenePos.x()) || !qIsFinite(scenePos.y()))
        return;
    item->setPos(m_page->parentItem()->mapFromScene(scenePos));
}

// Called last, once the item has its parent, place and z, so that the command and the recorder are
// given the finished item.
void ItemInserter::finish(CustomAbstractItem *item)
{
    item->installToolItem();
    m_page->actions().addNew({item}, PageActions::Report::Creation, PageActions::Order::PushThenRecord);
}

void ItemInserter::insertItem(CustomAbstractItem *item)
{
    if (!item)
        return;
    item->setParentItem(m_page->parentItem());
    finish(item);
}

void ItemInserter::insertItem(CustomAbstractItem *item, const QPointF &centre)
{
    if (!item)
        return;
    // The parent comes first: the scene bounding rect read below depends on where the item hangs.
    item->setParentItem(m_page->parentItem());
    if (qIsFinite(centre.x()) && qIsFinite(centre.y())) {
        // The root may have roamed: the move is taken in its coordinates.
        const QGraphicsItem *root = m_page->parentItem();
        // The item moves by the difference of two mapped points, so the root's own offset cancels
        // out and the item's origin need not be its corner. With a root that is only shifted, a
        // rect centred on (120, 80) and a target of (500, 300) add (380, 220) to the position.
        item->setPos(item->pos() + root->mapFromScene(centre) - root->mapFromScene(item->sceneBoundingRect().center()));
    }
    finish(item);
}

void ItemInserter::insertFile(const QString &file, const QPointF &pos)
{
    // The insertions called below do not test the lock themselves, so it has to be tested here. A
    // locked page does not emit fileDropped either.
    if (m_page->locked())
        return;
    switch (fileKind(file)) {
    case FileKind::Media:
        insertMediaFile(file, pos);
        break;
    case FileKind::Picture:
        insertPicture(file, pos);
        break;
    case FileKind::Flash:
        insertSwfFile(file, pos);
        break;
    case FileKind::Other:
        emit m_page->fileDropped(file);
        break;
    }
}

// Checks the file and its header first, then takes one of two ways: a picture that fits the
// desktop is loaded by the item from the path, a larger one is decoded here and shrunk. Each
// failure returns before the undo command and the report, so it leaves no trace on the page.
QGraphicsItem *ItemInserter::insertPicture(const QString &file, const QPointF &pos)
{
    if (!QFileInfo(file).isFile()) {
        qCWarning(lcCanvasInsert) << "Picture not inserted, not a regular file:" << file;
        return nullptr;
    }
    // The header alone tells the size: nothing is decoded before it is
    // known and within the cap, whatever the file's name promises.
    QImageReader reader(file, QByteArray());
    // An unreadable file gives the invalid default size, and so does a format that cannot tell its
    // size without decoding; the next test turns both away.
    const QSize size = reader.canRead() ? reader.size() : QSize();
    if (!size.isValid() || size.isEmpty()) {
        qCWarning(lcCanvasInsert) << "Picture not inserted, not a readable picture:" << file;
        return nullptr;
    }
    // The first factor is widened so that the product is taken in 64 bits: 100000 by 100000 is
    // beyond the range of an int.
    if (qint64(size.width()) * size.height() > PictureLimits::MaxPicturePixels) {
        qCWarning(lcCanvasInsert) << "Picture not inserted, too large:" << file << size;
        return nullptr;
    }

    QGraphicsItem *root = m_page->parentItem();
    const QSize desktop = ScreenInfo::desktopSize();
    CustomPixmapItem *item = nullptr;
    // Both sides must fit: 3000 by 500 is too large for a desktop of 1920 by 1080. When no desktop
    // size is known, nothing is shrunk on its account.
    if (desktop.isEmpty() || (size.width() <= desktop.width() && size.height() <= desktop.height())) {
        item = new CustomPixmapItem(file, root);
    } else {
        const QImage image = reader.read();
        if (!image.isNull()) {
            item = new CustomPixmapItem(root);
            // For a desktop of 1920 by 1080 the helper is given 1440 by 810.
            item->setPixmap(
                QPixmap::fromImage(fast_scale_image(image, int(desktop.width() * 0.75), int(desktop.height() * 0.75))));
        }
    }
    // A header that promised more than the data holds gives no picture.
    if (!item || item->image().isNull()) {
        // The item may be null here, which delete accepts. One that was made already hangs under
        // the root, and its destructor takes it off the page.
        delete item;
        qCWarning(lcCanvasInsert) << "Picture not inserted, its data cannot be decoded:" << file;
        return nullptr;
    }
    // The picture as the item shows it: the item may have fitted it into
    // the page.
    placeInScene(item, sizeCentred(m_page->sceneRect(), item->image().size(), pos));
    item->setZValue(0);
    finish(item);
    return item;
}

// Does not test the page lock; the callers in this class do so before they come here.
QGraphicsItem *ItemInserter::insertPicture(const QImage &image, const QPointF &pos, bool alignToDocument)
{
    if (image.isNull()) {
        qCWarning(lcCanvasInsert) << "Picture not inserted, the image is null";
        return nullptr;
    }
    const QRectF rect = m_page->sceneRect();
    QImage picture = image;
    // One side beyond the page is enough: 2000 by 500 on a page of 1000 by 600 is scaled with a
    // box of 750 by 450.
    if (image.width() > rect.width() || image.height() > rect.height())
        picture = fast_scale_image(image, int(rect.width() * 0.75), int(rect.height() * 0.75));
    // On a page one unit wide the box side is int(0.75), which is 0, so the scaling may leave no
    // picture.
    if (picture.isNull()) {
        qCWarning(lcCanvasInsert) << "Picture not inserted, the page is too small for it";
        return nullptr;
    }
    auto *item = new CustomPixmapItem(QPixmap::fromImage(picture), m_page->parentItem());
    placeInScene(item, sizeCentred(rect, picture.size(), pos));
    item->setZValue(0);
    item->installToolItem();
    // The shift comes between the handles and the command, so that command and report get the
    // final place. This is why the steps of finish() are written out here.
    if (alignToDocument && m_page->backgroundImageItem()) {
        const QPointF shift = letterboxShift();
        item->moveBy(shift.x(), shift.y());
    }
    m_page->actions().addNew({item}, PageActions::Report::Creation, PageActions::Order::PushThenRecord);
    return item;
}

// Works in a fixed order: size the image, place and lock the item, hand it to the undo stack and
// the recorder, and only then roam the page back and extend its visited area.
void ItemInserter::insertDocumentSnapshot(const QImage &image, bool fitPage)
{
    if (m_page->locked())
        return;
    if (image.isNull()) {
        qCWarning(lcCanvasInsert) << "Snapshot not inserted, the image is null";
        return;
    }
    const QRectF rect = m_page->sceneRect();
    const QSize pageSize = rect.size().toSize();
    QImage picture = image;
    if (fitPage) {
        // Fitting also enlarges: 400 by 300 on a page of 1000 by 600 becomes 800 by 600.
        picture = image.scaled(pageSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else if (image.width() > int(rect.width() * 2) || image.height() > int(rect.height() * 2)) {
        // Without fitting, up to twice the page is kept as it is. On a page of 1000 by 600 an
        // image of 5000 by 1000 exceeds the limit of 2000 by 1200 and becomes 2000 by 400.
        picture = image.scaled(pageSize * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // Scaling to an empty page size gives a null image.
    if (picture.isNull()) {
        qCWarning(lcCanvasInsert) << "Snapshot not inserted, the page is too small for it";
        return;
    }

    auto *item = new CustomPixmapItem(m_page->parentItem());
    item->setImage(picture);
    const qreal width = item->sceneBoundingRect().width();
    // The width is that of the item as shown, not of the image. A snapshot 800 wide on a page 1000
    // wide starts at 100, a wider one at the left edge instead of at a negative x.
    const qreal x = width <= rect.width() ? (rect.width() - width) / 2 : 0;
    // The snapshot belongs at the top of the page as it lies at its start,
    // where the page roams back to below: the point is taken in the root's
    // own coordinates, so a page roamed before does not carry it away.
    item->setPos(x, 0);
    // Below the z of 0 that the other pictures get, so they stay visible on top of the snapshot.
    item->setZValue(-1.0);
    item->installToolItem();
    // Locked before the command and the report, so both are given an item that is already locked.
    item->lock(true);
    m_page->actions().addNew({item}, PageActions::Report::Creation, PageActions::Order::PushThenRecord);

    // The root's offset is negated: a root at (0, -300) is asked to roam by (0, 300).
    m_page->roam(-m_page->parentItem()->scenePos());
    // The visited area reaches to the whole snapshot.
    const QRectF bounds = item->sceneBoundingRect();
    // The bounds are read after the roaming, which changes scene coordinates. The sides are
    // rounded up so that no fraction is cut off: 800.2 counts as 801.
    m_page->areaSizeInertiaChange(bounds.topLeft(), qCeil(bounds.width()), qCeil(bounds.height()));
}

QGraphicsItem *ItemInserter::insertMediaFile(const QString &file, const QPointF &pos)
{
    // A video asks the snapshot runner for its first frame; audio shows its
    // loudspeaker picture. Placed by the size it has now.
    auto *item = new CustomMediaItem(m_page->parentItem());
    // Must come before the placement, which reads the bounding rect.
    item->setMediaFile(file, true);
    placeInScene(item, sizeCentred(m_page->sceneRect(), item->boundingRect().size(), pos));
    finish(item);
    return item;
}

QGraphicsItem *ItemInserter::insertSwfFile(const QString &file, const QPointF &pos)
{
    auto *item = new CustomSwfItem(file, m_page->parentItem(), Qt::WindowFlags());
    const QSizeF size = item->boundingRect().size();
    placeInScene(item, sizeCentred(m_page->sceneRect(), size, pos));
    finish(item);
    return item;
}

void ItemInserter::insertMaskItem()
{
    if (m_page->locked())
        return;
    auto *item = new CustomMaskItem(m_page->parentItem());
    // The mask's corner is the jittered centre taken in the root's own
    // coordinates, not mapped from the scene.
    item->setPos(jitteredCentre(m_page->sceneRect()));
    // Above the items at z 0 and below the instruments at z 5.
    item->setZValue(1.0);
    item->setRect(QRectF(0, 0, 200, 100));
    item->setBrush(QBrush(Qt::blue, Qt::SolidPattern));
    item->installToolItem();
    m_page->actions().addNew({item}, PageActions::Report::Creation);
}

void ItemInserter::insertChemistryContainer(int type)
{
    if (m_page->locked())
        return;
    auto *item = new CustomChemistryContainerItem(ChemistryContainerType(type), m_page->parentItem());
    // The item's origin, not its middle, lands on the jittered centre.
    placeInScene(item, jitteredCentre(m_page->sceneRect()));
    item->setPen(GlobalPen::hardPen(0));
    item->setZValue(0);
    finish(item);
}

void ItemInserter::insertChemistryEquipment(int type)
{
    if (m_page->locked())
        return;
    // The bonfire is a picture and not an equipment item, so it is taken out before the range
    // test, which would reject it.
    if (type == ChemistryEquipmentTypeBonfire) {
        const QImage fire =
            QImage(QStringLiteral(":/bonfire.png")).scaled(100, 200, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // The null point asks for the page centre with jitter. The picture insertion ends with its
        // own command and report, so nothing may follow it here.
        insertPicture(fire, QPointF(0, 0), false);
        return;
    }
    // Keeps a number outside the enum's range from being cast to it below.
    if (type < ChemistryEquipmentTypeShelf || type > ChemistryEquipmentTypeClip) {
        qCWarning(lcCanvasInsert) << "No equipment of kind" << type;
        return;
    }
    auto *item = new CustomChemistryEquipmentItem(ChemistryEquipmentType(type), m_page->parentItem());
    placeInScene(item, jitteredCentre(m_page->sceneRect()));
    item->setPen(GlobalPen::hardPen(0));
    item->setZValue(0);
    finish(item);
}

void ItemInserter::createPhysicsTool(int kind, const QVariant &value)
{
    if (m_page->locked())
        return;
    QGraphicsItem *root = m_page->parentItem();
    CustomAbstractItem *item = nullptr;
    // Cases that set item go on to the shared placement below; the picture cases return, because
    // insertPicture() has already placed and finished its item.
    switch (kind) {
    case PhysicsToolTypeSmallCar:
        item = new CustomSmallCarItem(root);
        break;
    case PhysicsToolTypeInclinePlane:
        item = new CustomInclinePlaneItem(root);
        break;
    case PhysicsToolTypeLever:
        item = new CustomLeverItem(root);
        break;
    case PhysicsToolTypeSpring:
        item = new CustomSpringItem(root);
        break;
    case PhysicsToolTypeSmallBall:
        // The jittered centre is passed as the point to centre on, so the ball's middle lands
        // there, while the items below get their origin there.
        insertPicture(QImage(QStringLiteral(":/smallBall.png")), jitteredCentre(m_page->sceneRect()), false);
        return;
    case PhysicsToolTypePictureFile:
    case PhysicsToolTypePictureFile2:
        insertPicture(value.toString(), jitteredCentre(m_page->sceneRect()));
        return;
    default:
        // Leaves before the shared steps, which would otherwise work on a null item.
        return;
    }
    placeInScene(item, jitteredCentre(m_page->sceneRect()));
    item->setZValue(0);
    finish(item);
}

void ItemInserter::createMathFunction(int type)
{
    if (m_page->locked())
        return;
    auto *item = new CustomMathFunctionItem(type, m_page->parentItem());
    placeInScene(item, jitteredCentre(m_page->sceneRect()));
    item->setZValue(0);
    finish(item);
}

void ItemInserter::insertHistogram(const QList<ChartData> &data, const QString &title, const QColor &backgroundColor,
                                   bool enable3D)
{
    // Tested before the item is made: its constructor takes the root as parent, so it would be on
    // the page at once.
    if (m_page->locked())
        return;
    insertChart(new CustomHistogramItem(m_page->parentItem()), QSizeF(540, 360), data, title, backgroundColor,
                enable3D);
}

void ItemInserter::insertPieChart(const QList<ChartData> &data, const QString &title, const QColor &backgroundColor,
                                  bool enable3D)
{
    if (m_page->locked())
        return;
    insertChart(new CustomPieChartItem(m_page->parentItem()), QSizeF(360, 360), data, title, backgroundColor, enable3D);
}

// Takes a chart that already hangs under the root. A histogram of 540 by 360 on a scene rect of
// 1000 by 600 at the origin goes to (230, 120). Unlike the jittered placement, a scene rect that
// starts elsewhere carries the chart with it.
void ItemInserter::insertChart(CustomChartItem *item, const QSizeF &size, const QList<ChartData> &data,
                               const QString &title, const QColor &backgroundColor, bool enable3D)
{
    // The order the chart expects: its children are made from the data last.
    item->setEnable3D(enable3D);
    item->setTitle(title);
    item->setRect(QRectF(QPointF(0, 0), size));
    item->setBackgroundColor(backgroundColor);
    // Centred on the true centre of the scene rect, without jitter.
    placeInScene(item, m_page->sceneRect().center() - QPointF(size.width() / 2, size.height() / 2));
    item->setChartData(data);
    finish(item);
}

namespace {
// The one instance of a kind, made on its first request; it lives on in the
// library for the rest of the process.
CustomMeasureToolItem *measureTool(int type)
{
    BoardContext &context = BoardContext::instance();
    // A repeated request ends here with the same object, in whatever scene it is now.
    if (CustomMeasureToolItem *made = context.instrument(type))
        return made;
    CustomMeasureToolItem *instrument = nullptr;
    switch (type) {
    case MeasureToolTypeRuler:
        instrument = new CustomRulerItem;
        break;
    case MeasureToolTypeCaliper:
        instrument = new CustomCaliperItem;
        break;
    case MeasureToolTypeSetsquare30:
        // The root is taken in float and then widened, so it is not equal to the root of 3 taken
        // in double.
        instrument = new CustomSetsquareItem(double(std::sqrt(3.0f)));
        break;
    case MeasureToolTypeSetsquare45:
        instrument = new CustomSetsquareItem(1.0);
        break;
    case MeasureToolTypeProtractor:
        instrument = new CustomProtractorItem;
        break;
    case MeasureToolTypeCompasses:
        instrument = new CustomCompassesItem;
        break;
    default:
        // Returns before the instrument is stored, so an unknown type leaves no null entry behind.
        return nullptr;
    }
    context.setInstrument(type, instrument);
    return instrument;
}

// Connects the instrument's drawing signal of that signature to the page's
// slot of the same signature; false when either side lacks it.
bool connectDrawing(CustomMeasureToolItem *instrument, WorkSpace *page, const char *signature)
{
    // The lookups below compare signatures as text, so spaces and const references must be brought
    // to Qt's normal form first.
    const QByteArray normalized = QMetaObject::normalizedSignature(signature);
    // metaObject() is virtual, so a signal declared in the concrete instrument class is found
    // through the base pointer.
    const int signal = instrument->metaObject()->indexOfSignal(normalized.constData());
    const int slot = page->metaObject()->indexOfMethod(normalized.constData());
    if (signal < 0 || slot < 0)
        return false;
    return QObject::connect(instrument, instrument->metaObject()->method(signal), page,
                            page->metaObject()->method(slot), Qt::AutoConnection);
}

// The name and the parameters must be the same in the instrument and in WorkSpace. The compiler
// does not check these strings; a mismatch shows only at run time, as the warning in
// createMeasureTools().
const char *drawingSignature(int type)
{
    return type == MeasureToolTypeProtractor || type == MeasureToolTypeCompasses
               ? "drawArc(QPointF,qreal,qreal,qreal,qreal,int,bool,bool)"
               : "drawLine(QPointF,QPointF,bool,bool)";
}
} // namespace

void ItemInserter::createMeasureTools(int type)
{
    if (m_page->locked())
        return;
    CustomMeasureToolItem *instrument = measureTool(type);
    if (!instrument)
        return;
    const QRectF rect = m_page->sceneRect();
    const QSizeF size = instrument->boundingRect().size();
    // The top left corner that centres the instrument, without jitter: 400 by 100 on a page of
    // 1000 by 600 goes to (300, 250).
    const QPointF centre((rect.width() - size.width()) / 2, (rect.height() - size.height()) / 2);
    // Already on this page: the request only brings it back to the middle, and its z and its
    // connection stay as they are.
    if (instrument->scene() == m_page) {
        instrument->setPos(centre);
        return;
    }
    // Only the page that holds the instrument hears its drawing. Other
    // listeners of the instrument are left alone.
    const QByteArray signature = QMetaObject::normalizedSignature(drawingSignature(type));
    const QMetaMethod drawing = instrument->metaObject()->method(
        instrument->metaObject()->indexOfSignal(signature.constData()));
    // The null receiver and the empty method act as wildcards: every connection of this one signal
    // goes, whichever page it led to. Without this the former page would go on drawing too.
    QObject::disconnect(instrument, drawing, nullptr, QMetaMethod());
    // Qt takes the item out of its former scene first. It is added to the scene itself and not
    // under the root, so its position below is a scene position and needs no mapping.
    m_page->addItem(instrument);
    instrument->setZValue(5.0);
    instrument->setPos(centre);
    if (!connectDrawing(instrument, m_page, drawingSignature(type)))
        qCWarning(lcCanvasInsert) << "Instrument cannot draw on this page:" << signature;
}

void ItemInserter::dragEnterEvent(QGraphicsSceneDragDropEvent *e)
{
    // A locked page refuses the drag.
    if (m_page->locked()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
}

void ItemInserter::dragMoveEvent(QGraphicsSceneDragDropEvent *e)
{
    // The view refuses the drop unless every move is accepted.
    e->accept();
}

void ItemInserter::dragLeaveEvent(QGraphicsSceneDragDropEvent *e)
{
    e->accept();
}

void ItemInserter::dropEvent(QGraphicsSceneDragDropEvent *e)
{
    if (m_page->locked())
        return;
    const QMimeData *mime = e->mimeData();
    if (!mime || !(mime->hasUrls() || mime->hasImage() || mime->hasText()))
        return;
    const QPointF p = e->scenePos();
    // This text marks a drag whose details come as dynamic properties of the mime object instead
    // of as mime formats.
    if (mime->hasText() && mime->text() == QLatin1String("cloud")) {
        qCDebug(lcCanvasInsert) << "cloud in";
        // The host builds a path from the name: only a plain file name
        // leaves here.
        const QString fileName = QFileInfo(mime->property("filename").toString()).fileName();
        // fileName() cuts off the directories, so "a/b/x.png" leaves "x.png". "a/" leaves nothing
        // and "a/.." leaves "..", which still names a directory; hence the three tests.
        if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) {
            qCWarning(lcCanvasInsert) << "Cloud drop without a usable file name ignored";
        } else {
            // Nothing is inserted for the name here; the page's index goes along so that the
            // receiver can tell which page asked.
            emit m_page->downLoad(mime->property("storedcode").toString(), fileName,
                                  mime->property("downloadurl").toString(), m_page->index());
        }
    }
    // Runs after a cloud drop as well. Without URLs the list is empty and the loop inserts
    // nothing.
    const QList<QUrl> urls = mime->urls();
    // Each file is shifted so that it does not cover the one before: the third, with k = 2, lands
    // at (40, 40) from the drop point. A URL that is not local gives an empty path, which
    // insertFile() passes on through fileDropped.
    for (int k = 0; k < urls.size(); ++k)
        insertFile(urls.at(k).toLocalFile(), p + QPointF(DropStep * k, DropStep * k));
    // Reached by every drop that gets past the two returns at the top, even one that inserted
    // nothing.
    UserAction::setAction(ActionSelect);
}
