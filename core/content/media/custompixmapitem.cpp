/*
 * Shows a picture on a page, still or animated. loadImageFrames() decodes a file into a list of
 * frames within fixed limits; the item paints m_image, and a single-shot timer puts the next frame
 * there when the list has more than one. A picture without a file of its own is saved as a private
 * copy in the temporary folder. Records carry either the path of a lasting file or the picture
 * itself, so writers and readers have to agree on when the path is empty.
 */
#include "content/media/custompixmapitem.h"

#include "canvas/recording/playerbuildcontext.h"
#include "canvas/page/workspace.h"
#include "items/customitemtype.h"
#include "items/paintguard.h"
#include "platform/corelog.h"
#include "platform/coreplatform.h"
#include "records/graphicseffect.h"
#include "records/inkrecord.h"
#include "records/picturelimits.h"
#include "records/recordreader.h"
#include "shapes/shapeitemsupport.h"
#include "records/itemkinds.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsEffect>
#include <QGraphicsScene>
#include <QImageReader>
#include <QPainter>
#include <cmath>
#include <memory>

using namespace RecordReader;

namespace {

// The path a record may carry: never the private copy, which is gone once
// this process ends; the picture itself goes into the record instead.
QString storablePath(const CustomPixmapItem *item)
{
    const QString path = item->filePath();
    return CustomPixmapItem::isPrivateCopy(path) ? QString() : path;
}

// The creation record: the picture's file and the picture.
void createCustomPixmapItem(QDataStream &stream, CustomPixmapItem *item)
{
    stream << storablePath(item) << item->image();
}

// Reads the two fields createCustomPixmapItem() writes. The picture is present here even when
// there is a path, unlike in the item record, where it follows only an empty path.
CustomAbstractItem *buildPixmapItem(QDataStream &stream, PlayerBuildContext &context)
{
    QString path;
    QImage image;
    if (!readQtValue(stream, path) || !readImage(stream, image))
        return nullptr;
    // Made only after both reads succeeded, so a failed one leaves no item behind.
    auto *item = new CustomPixmapItem(context.parent);
    if (!path.isEmpty())
        item->setPixmap(path);
    else
        item->setImage(image);
    return item;
}

const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomPixmapItem, readPixmapItem, writePixmapItem>(CustomItemTypePixmap);
    kind.writeCreation = creationWriter<CustomPixmapItem, createCustomPixmapItem>();
    kind.buildReplay = buildPixmapItem;
    return kind;
}());

constexpr QGraphicsItem::GraphicsItemFlags PictureFlags = QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                                                          | QGraphicsItem::ItemSendsGeometryChanges
                                                          | QGraphicsItem::ItemSendsScenePositionChanges;

} // namespace

// Decodes frames until the file ends, a frame fails, or the limit on frames or pixels is reached;
// frames decoded up to then are kept.
void loadImageFrames(const QString &file, QVector<QFrameInfo> &frames, const QSize &limit)
{
    if (!QFileInfo(file).isFile()) {
        qWarning() << "Picture file refused, not a regular file:" << file;
        frames.clear();
        return;
    }
    QImageReader reader(file, QByteArray());
    if (!reader.device() || reader.device()->isSequential())
        return;
    frames.clear();
    // All frames of the file count as one picture.
    qint64 pixels = 0;
    while (reader.canRead() && frames.size() < PictureLimits::MaxFrames) {
        // The size is known, and checked, before the frame is decoded.
        const QSize size = reader.size();
        // Each frame gets what the earlier ones left of the budget: after three frames of 1000 x
        // 500 the fourth may take the maximum less 1,500,000 pixels.
        if (!admitPicture(size, PictureLimits::MaxPicturePixels - pixels, file)) {
            if (!frames.isEmpty())
                qWarning() << "Picture file stops after" << frames.size() << "frames:" << file;
            break;
        }
        const QImage image = reader.read();
        if (image.isNull()) {
            // A reader that failed once may keep saying it can read.
            qCDebug(lcCore) << "Picture frame not read:" << reader.errorString();
            break;
        }
        // Asked after read(), when the delay belongs to the frame just decoded.
        const int delay = reader.nextImageDelay();
        // Widened before multiplying, since the product of two int sides can overflow: 60000 x
        // 60000 is 3.6 billion. The size in the file is counted, not the scaled one.
        pixels += qint64(size.width()) * size.height();
        // Frames are only made smaller, and an invalid limit means no scaling. With a limit of
        // 1000 x 1000 a 2000 x 500 frame becomes 1000 x 250.
        if (limit.isValid() && (image.width() > limit.width() || image.height() > limit.height()))
            frames.append(QFrameInfo(image.scaled(limit, Qt::KeepAspectRatio, Qt::SmoothTransformation), delay));
        else
            frames.append(QFrameInfo(image, delay));
    }
}

CustomPixmapItem::CustomPixmapItem(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    setFlags(PictureFlags);
    setAcceptDrops(true);
    setAcceptHoverEvents(true);
    setCacheMode(NoCache);
    // Single shot because frames may have different delays; loadNextFrame() starts the timer again
    // for each one.
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &CustomPixmapItem::loadNextFrame);
}

CustomPixmapItem::CustomPixmapItem(const QPixmap &pixmap, QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    setFlags(PictureFlags);
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &CustomPixmapItem::loadNextFrame);
    m_image = pixmap.toImage();
    setItemRect(QRectF(QPointF(), m_image.size()));
}

CustomPixmapItem::CustomPixmapItem(const QString &file, QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    setFlags(PictureFlags);
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &CustomPixmapItem::loadNextFrame);
    // A negative size is invalid and means no limit; it stays so unless the parent is already in a
    // scene.
    QSize limit(-1, -1);
    if (parent && parent->scene())
        limit = parent->scene()->sceneRect().size().toSize();
    loadImageFrames(file, m_frames, limit);
    m_filePath = file;
    // When nothing could be decoded the path is still kept, but the item has no picture.
    if (!m_frames.isEmpty()) {
        m_image = m_frames.first().image();
        setItemRect(QRectF(QPointF(), m_image.size()));
    }
    if (m_frames.size() >= 2)
        play();
}

CustomPixmapItem::CustomPixmapItem(const CustomPixmapItem &other)
    : CustomAbstractItem(nullptr)
{
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &CustomPixmapItem::loadNextFrame);
    m_filePath = other.m_filePath;
    m_image = other.m_image;
    m_frames = other.m_frames;
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_linkType = other.m_linkType;
    m_offset = other.m_offset;
    // Needs m_offset and m_image, so it has to follow their assignment.
    setItemRect(QRectF(m_offset, m_image.size()));
    ShapeItemSupport::copyLook(this, other);
    if (m_frames.size() > 1)
        play();
}

CustomPixmapItem::~CustomPixmapItem()
{
    qCDebug(lcCore) << "Destroy CustomPixmapItem";
}

bool CustomPixmapItem::isPrivateCopy(const QString &path)
{
    const QString folder = CoreTempDir::path();
    if (path.isEmpty() || folder.isEmpty())
        return false;
    // Only files lying directly in the folder match: with the folder /tmp/x, /tmp/x/a.png is a
    // private copy and /tmp/x/sub/a.png is not. The paths are compared as text, without resolving
    // symbolic links.
    return QFileInfo(path).absolutePath() == QFileInfo(folder).absoluteFilePath();
}

int CustomPixmapItem::frameDelay(int readerDelay)
{
    // The reader gives 0 or -1 when it has no delay to offer. Such values, and very short ones,
    // are replaced, because a timer started with 0 would fire without pause.
    return readerDelay < MinFrameDelay ? FallbackFrameDelay : readerDelay;
}

// Only stores the rectangle. Methods that resize an item already on a page call
// prepareGeometryChange() before it.
void CustomPixmapItem::setItemRect(const QRectF &rect)
{
    *m_boundingRect = rect;
}

void CustomPixmapItem::setImage(const QImage &image)
{
    prepareGeometryChange();
    m_image = image;
    // The file is named after the item's id, so the id has to be set before the picture.
    const QString copy = CoreTempDir::filePath(m_id.toString() + QStringLiteral(".png"));
    // If the copy cannot be kept the path is empty. A record is written the same way in both
    // cases, since storablePath() turns a private copy's path into an empty one too.
    m_filePath = CoreTempDir::keepPicture(m_image, copy) ? copy : QString();
    setItemRect(QRectF(m_offset, m_image.size()));
    update();
}

void CustomPixmapItem::setPixmap(const QPixmap &pixmap)
{
    setImage(pixmap.toImage());
}

void CustomPixmapItem::setPixmap(const QString &file)
{
    prepareGeometryChange();
    m_filePath = file;
    loadImageFrames(file, m_frames);
    // With no frame decoded, the previous picture and rectangle stay.
    if (!m_frames.isEmpty()) {
        m_image = m_frames.first().image();
        setItemRect(QRectF(m_offset, m_image.size()));
        if (m_frames.size() >= 2)
            play();
    }
    update();
}

void CustomPixmapItem::setOffset(const QPointF &offset)
{
    if (std::abs(offset.x() - m_offset.x()) <= 1e-12 && std::abs(offset.y() - m_offset.y()) <= 1e-12)
        return;
    prepareGeometryChange();
    m_offset = offset;
    setItemRect(QRectF(m_offset, m_image.size()));
    update();
}

// Replaces the list only: the shown picture changes at the next timer tick, and the timer is not
// started here.
void CustomPixmapItem::setFrameInfo(QVector<QFrameInfo> frames)
{
    m_frames = std::move(frames);
}

QPixmap CustomPixmapItem::pixmap() const
{
    return QPixmap::fromImage(m_image);
}

// Goes back to the first frame's index. A timer already running is left alone, so its pending tick
// shows the second frame next. Callers check that there are at least two frames.
void CustomPixmapItem::play()
{
    m_currentFrame = 0;
    if (m_frameTimer.isActive() || m_frames.isEmpty())
        return;
    m_frameTimer.start(frameDelay(m_frames.first().delay()));
}

void CustomPixmapItem::stop()
{
    m_frameTimer.stop();
}

void CustomPixmapItem::loadNextFrame()
{
    if (m_frames.isEmpty()) {
        m_frameTimer.stop();
        return;
    }
    // Wraps round: with three frames the index runs 0, 1, 2, 0. Testing with >= also covers a list
    // that setFrameInfo() has made shorter.
    if (++m_currentFrame >= m_frames.size())
        m_currentFrame = 0;
    const QFrameInfo &frame = m_frames.at(m_currentFrame);
    m_image = frame.image();
    update();
    // The delay is how long the frame just shown stays; without this call the single-shot timer
    // would end the animation here.
    m_frameTimer.start(frameDelay(frame.delay()));
}

QRectF CustomPixmapItem::boundingRect() const
{
    return *m_boundingRect;
}

// The whole rectangle takes clicks, transparent pixels included.
QPainterPath CustomPixmapItem::shape() const
{
    QPainterPath path;
    path.addRect(*m_boundingRect);
    return path;
}

void CustomPixmapItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    if (!should_paint_item(workSpace(), this))
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(m_offset, m_image);
}

int CustomPixmapItem::type() const
{
    return CustomItemTypePixmap;
}

QVariant CustomPixmapItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSceneHasChanged) {
        // The scene has already changed at this point, so scene() is the new one. An item taken
        // off its page gets no more ticks, and starts from the first frame's index when it comes
        // back.
        if (scene() && m_frames.size() > 1)
            play();
        else
            stop();
    }
    return CustomAbstractItem::itemChange(change, value);
}

QDataStream &writePixmapItem(QDataStream &stream, CustomPixmapItem *item)
{
    const QString path = storablePath(item);
    stream << item->id() << path << item->zValue() << item->pos() << item->transform();
    // The picture follows only when the path is empty; readPixmapItem() makes the same test, so
    // the fields stay in step.
    if (path.isEmpty())
        stream << item->image();
    return writeGraphicsEffectField(stream, item->graphicsEffect());
}

// Fields go into locals first, and the item is changed only after the whole record was read.
QDataStream &readPixmapItem(QDataStream &stream, CustomPixmapItem *item)
{
    QUuid id;
    QString path;
    double z = 0;
    QPointF pos;
    QTransform transform;
    QImage image;
    if (!readQtValue(stream, id) || !readQtValue(stream, path) || !readReal(stream, z) || !readPoint(stream, pos)
        || !readTransform(stream, transform))
        return stream;
    if (path.isEmpty() && !readImage(stream, image))
        return stream;
    std::unique_ptr<QGraphicsEffect> effect;
    readGraphicsEffectField(stream, effect);
    if (!ok(stream))
        return stream;
    // Comes before the picture because setImage() names its private copy after the id.
    item->setId(id);
    if (!path.isEmpty())
        item->setPixmap(path);
    else
        item->setImage(image);
    item->setZValue(z);
    item->setPos(pos);
    item->setTransform(transform);
    if (effect)
        item->setGraphicsEffect(effect.release());
    return stream;
}
