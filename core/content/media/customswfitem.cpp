/*
 * Shows a movie's player either inside the page, through a proxy child, or as a window of its own,
 * and reads and writes the item's record. Both constructors build a player and end in
 * displaySwf(), which embeds it; playSwf() takes it out of the proxy and starts it, and the
 * player's closeSignal leads back to displaySwf(). m_embedded tells which state holds, while
 * m_proxyPos, m_playerWidth and m_playerHeight carry place and size across the change. A press or
 * touch sets m_moveAllowed, and the release reads it to choose between ending a drag and playing.
 */
#include "content/media/customswfitem.h"

#include "canvas/recording/playerbuildcontext.h"
#include "canvas/page/workspace.h"
#include "content/customproxywidget.h"
#include "content/media/swfplayer.h"
#include "items/customitemtype.h"
#include "items/itemgeometry.h"
#include "items/paintguard.h"
#include "records/graphicseffect.h"
#include "records/recordreader.h"
#include "shapes/shapeitemsupport.h"
#include "records/itemkinds.h"

#include <QDataStream>
#include <QFileInfo>
#include <QGraphicsEffect>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <memory>

using namespace RecordReader;

namespace {

// Loaded by the first item and kept for the life of the process; never
// deleted, so no picture outlives the application object at exit.
const QPixmap *s_playPixmap = nullptr;

// Loading on first use keeps the QPixmap from being built during static initialisation, when no
// QGuiApplication exists yet and Qt does not allow one.
const QPixmap &playPixmap()
{
    if (!s_playPixmap)
        s_playPixmap = new QPixmap(QStringLiteral(":/mediaplay.png"));
    return *s_playPixmap;
}

const QRectF ItemRect(0, 0, CustomSwfItem::DefaultWidth, CustomSwfItem::DefaultHeight);

// The creation record has no fields after the head: the player copies the
// movie from the live item.
CustomAbstractItem *buildSwfItem(QDataStream &, PlayerBuildContext &context)
{
    // A source that is null or of another class casts to null, and then no item is built.
    auto *source = qobject_cast<CustomSwfItem *>(context.liveSource());
    if (!source)
        return nullptr;
    // Built with an empty name so that the constructor loads nothing; setSwfFile() below does the
    // only load.
    auto *item = new CustomSwfItem(QString(), context.parent);
    item->setSwfFile(source->swfFile());
    return item;
}

// Registration happens as a side effect of initialising this constant; its value is not read here.
const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomSwfItem, readSwfItem, writeSwfItem>(
        CustomItemTypeSwf,
        [](QGraphicsItem *parent) -> CustomAbstractItem * { return new CustomSwfItem(QString(), parent); });
    // This writer adds no fields and buildSwfItem() reads none, so the two must change together.
    kind.writeCreation = creationWriter<CustomSwfItem, ShapeItemSupport::writeNoCreationFields<CustomSwfItem>>();
    kind.buildReplay = buildSwfItem;
    return kind;
}());

} // namespace

CustomSwfItem::CustomSwfItem(const QString &file, QGraphicsItem *parent, Qt::WindowFlags flags)
    : CustomAbstractItem(parent)
    , m_swfFile(file)
{
    Q_UNUSED(flags);
    setFlags(ShapeItemSupport::ItemFlags);
    m_swfPlayer = new SwfPlayer(nullptr, Qt::WindowFlags());
    m_swfPlayer->resize(int(m_playerWidth), int(m_playerHeight));
    init();
    if (!file.isEmpty())
        m_swfPlayer->loadMovie(file);
    displaySwf();
    connect(m_swfPlayer, &SwfPlayer::closeSignal, this, &CustomSwfItem::displaySwf);
}

CustomSwfItem::CustomSwfItem(const CustomSwfItem &other)
    : CustomAbstractItem(nullptr)
{
    m_swfPlayer = new SwfPlayer(nullptr, Qt::WindowFlags());
    // The geometry must be copied before displaySwf() runs, because that call places the proxy and
    // sizes the player from these members.
    m_embedded = other.m_embedded;
    m_playerWidth = other.m_playerWidth;
    m_playerHeight = other.m_playerHeight;
    m_proxyPos = other.m_proxyPos;
    m_swfFile = other.m_swfFile;
    init();
    m_swfPlayer->loadMovie(m_swfFile);
    // Sets m_embedded to true whatever was copied above, so a copy made while the movie plays in
    // its window still starts embedded.
    displaySwf();
    connect(m_swfPlayer, &SwfPlayer::closeSignal, this, &CustomSwfItem::displaySwf);
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_linkType = other.m_linkType;
    m_eraseRegion = other.m_eraseRegion;
    ShapeItemSupport::copyLook(this, other);
}

CustomSwfItem::~CustomSwfItem()
{
    // An embedded player leaves its proxy on deletion; the proxy goes with
    // the item's children afterwards.
    delete m_swfPlayer;
}

void CustomSwfItem::init()
{
    // The result is ignored: the call loads the icon now instead of during the first paint.
    playPixmap();
    *m_boundingRect = ItemRect;
}

void CustomSwfItem::setSwfFile(const QString &file)
{
    m_swfFile = file;
    // The name is kept even when the player is already gone and nothing can be loaded.
    if (m_swfPlayer)
        m_swfPlayer->loadMovie(file);
}

void CustomSwfItem::closeSwfPlayer()
{
    displaySwf();
}

// Works from either state: a player that is already embedded is stopped and put back at its kept
// place and size.
void CustomSwfItem::displaySwf()
{
    if (!m_swfPlayer)
        return;
    // The proxy is made by the first call and reused afterwards, which is why playSwf() can rely
    // on it once m_embedded is true.
    if (!m_proxy) {
        m_proxy = new CustomProxyWidget(this);
        m_proxy->setFlag(ItemStacksBehindParent);
    }
    m_swfPlayer->stop();
    // Taking a player that shows as its own window also takes it off the
    // screen.
    if (m_proxy->widget() != m_swfPlayer)
        m_proxy->setWidget(m_swfPlayer);
    m_proxy->setPos(m_proxyPos);
    m_swfPlayer->resize(int(m_playerWidth), int(m_playerHeight));
    m_embedded = true;
    update();
}

void CustomSwfItem::playSwf()
{
    // The m_embedded test makes a second call do nothing while the player is out in its window;
    // otherwise the window's size would overwrite the kept one.
    if (m_locked || !m_swfPlayer || !m_embedded || !QFileInfo(m_swfFile).isFile())
        return;
    // Place and size are saved before the resize at the end, since displaySwf() restores them
    // later.
    m_proxyPos = m_proxy->pos();
    m_playerWidth = m_swfPlayer->width();
    m_playerHeight = m_swfPlayer->height();
    // Passing null releases the player without deleting it, so it can be shown as a top-level
    // window.
    m_proxy->setWidget(nullptr);
    m_embedded = false;
    WorkSpace *page = workSpace();
    if (page && !page->views().isEmpty()) {
        QGraphicsView *view = page->views().first();
        // Goes from scene to viewport to screen coordinates. The page's first view decides the
        // place; without a view the player is not moved.
        m_swfPlayer->move(view->viewport()->mapToGlobal(view->mapFromScene(scenePos())));
    }
    m_swfPlayer->hide();
    m_swfPlayer->show();
    m_swfPlayer->play();
    // The window follows the item's own scaling: 320 by 240 at scale 2 opens as 640 by 480.
    const QRectF scene = sceneBoundingRect();
    m_swfPlayer->resize(int(scene.width()), int(scene.height()));
    update();
}

// Centres the icon on (160, 120). An icon of 64 by 64, for example, would have its top-left corner
// at (128, 88).
QRectF CustomSwfItem::playRect() const
{
    const QSizeF size = playPixmap().size();
    QRectF rect(QPointF(), size);
    rect.moveCenter(ItemRect.center());
    return rect;
}

bool CustomSwfItem::mouseOnPlay(const QPointF &p) const
{
    return playRect().contains(p);
}

QRectF CustomSwfItem::boundingRect() const
{
    return *m_boundingRect;
}

QPainterPath CustomSwfItem::shape() const
{
    QPainterPath path;
    path.addRect(*m_boundingRect);
    return shapeFromPath(path, pen());
}

void CustomSwfItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    // While the player is out in its window the item draws nothing, so no icon invites a second
    // start.
    if (!should_paint_item(workSpace(), this) || !m_embedded)
        return;
    painter->drawPixmap(playRect().topLeft(), playPixmap());
}

int CustomSwfItem::type() const
{
    return CustomItemTypeSwf;
}

void CustomSwfItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked) {
        // A locked item is selected without reaching the base handler, so this press starts no
        // drag.
        setSelected(true);
        return;
    }
    if ((event->buttons() & Qt::LeftButton) && mouseOnPlay(event->pos())) {
        // The release plays; the press must not start a drag.
        m_moveAllowed = false;
        return;
    }
    m_moveAllowed = true;
    CustomAbstractItem::mousePressEvent(event);
}

void CustomSwfItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_moveAllowed)
        CustomAbstractItem::mouseMoveEvent(event);
}

void CustomSwfItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The press made the choice: m_moveAllowed is false after one on the icon, and the base
    // handler, which did not see that press, is not given its release either.
    if (m_moveAllowed)
        CustomAbstractItem::mouseReleaseEvent(event);
    else
        playSwf();
}

void CustomSwfItem::touchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    if (m_locked) {
        setSelected(true);
        return;
    }
    if (points.size() == 1) {
        const QTouchEvent::TouchPoint &point = points.first();
        // Touch points arrive in scene coordinates, while mouseOnPlay() expects item coordinates.
        if (point.state() == Qt::TouchPointPressed)
            m_moveAllowed = !mouseOnPlay(mapFromScene(point.scenePos()));
        else if (point.state() == Qt::TouchPointReleased && !m_moveAllowed)
            playSwf();
    }
    CustomAbstractItem::touchEvent(points);
}

QDataStream &writeSwfItem(QDataStream &stream, CustomSwfItem *item)
{
    // readSwfItem() reads these fields in the same order, so a change here needs the same change
    // there.
    stream << item->id() << double(item->zValue()) << double(item->opacity()) << item->pos() << item->transform()
           << item->swfFile();
    return writeGraphicsEffectField(stream, item->graphicsEffect());
}

QDataStream &readSwfItem(QDataStream &stream, CustomSwfItem *item)
{
    QUuid id;
    double z = 0;
    double opacity = 1;
    QPointF pos;
    QTransform transform;
    QString file;
    // Everything is read into locals first, and the item is touched only after the whole record
    // has been read, so a failed read leaves it as it was.
    if (!readQtValue(stream, id) || !readReal(stream, z) || !readReal(stream, opacity) || !readPoint(stream, pos)
        || !readTransform(stream, transform) || !readQtValue(stream, file))
        return stream;
    std::unique_ptr<QGraphicsEffect> effect;
    readGraphicsEffectField(stream, effect);
    if (!ok(stream))
        return stream;
    item->setId(id);
    item->setZValue(z);
    item->setOpacity(opacity);
    item->setPos(pos);
    item->setTransform(transform);
    item->setSwfFile(file);
    // The item takes ownership of the effect. On the early return above, the unique_ptr deletes it
    // instead.
    if (effect)
        item->setGraphicsEffect(effect.release());
    return stream;
}
