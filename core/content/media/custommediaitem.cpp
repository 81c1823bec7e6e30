/*
 * Puts an audio or video file on a page as an item that plays it through Phonon. setMediaFile()
 * sorts the file by its suffix and gives it a first picture; for a video the shared snapshot
 * runner may later replace that picture. Mouse and touch handlers share the press position and
 * m_moveAllowed to tell a tap from a drag, and end in playAudio() or playVideo(), which build the
 * Phonon objects at first use. The back end answers through mediaStateChanged(), while the start
 * guard timer catches a start that gets no answer. The read and write functions at the end carry
 * the item through a record.
 */
#include "content/media/custommediaitem.h"

#include "canvas/recording/playerbuildcontext.h"
#include "canvas/page/workspace.h"
#include "content/customproxywidget.h"
#include "content/media/extensions.h"
#include "content/media/mediatool.h"
#include "content/media/videoplayer.h"
#include "items/customitemtype.h"
#include "items/paintguard.h"
#include "platform/corelog.h"
#include "platform/corerandom.h"
#include "platform/snapshotrunner.h"
#include "records/graphicseffect.h"
#include "records/recordreader.h"
#include "shapes/shapeitemsupport.h"
#include "records/itemkinds.h"

#include <QDataStream>
#include <QDebug>
#include <QFileInfo>
#include <QGraphicsEffect>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLineF>
#include <QPainter>
#include <QUrl>
#include <memory>
#include <phonon/AudioOutput>
#include <phonon/MediaObject>
#include <phonon/MediaSource>
#include <phonon/Path>
#include <phonon/VideoWidget>

using namespace RecordReader;

namespace {

// Loaded by the first item and kept for the life of the process; never
// deleted, so no picture outlives the application object at exit.
const QImage *s_videoPlay = nullptr;
const QImage *s_audioIcon[7] = {};

void loadPictures()
{
    if (!s_videoPlay)
        s_videoPlay = new QImage(QStringLiteral(":/mediaplay.png"));
    // Entry 0 stands for the whole set, because the loop fills all seven in one go.
    if (!s_audioIcon[0]) {
        // The resource names count from 1: index 0 is audio1.png, index 6 is audio7.png.
        for (int i = 0; i < 7; ++i)
            s_audioIcon[i] = new QImage(QStringLiteral(":/audio%1.png").arg(i + 1));
    }
}

constexpr int MotionIntervalMs = 150;
// A medium that does not decode never leaves the stopped state after a play
// request, and reports no error.
constexpr int StartGuardMs = 5000;
// Must equal the length of s_audioIcon, since playAudioMotion() takes its index modulo this
// number.
constexpr int AudioFrames = 7;
// The largest snapshot a video frame is shown at, aspect kept.
const QSize SnapshotBox(400, 300);
// Also the item's size for as long as no frame arrives, because the item is as large as its
// picture.
const QSize PlaceholderSize(320, 240);
// A release this close to the press position counts as a tap.
constexpr double TapDistance = 5;

// The creation record has no fields after the head: the player copies the
// picture from the live item.
CustomAbstractItem *buildMediaItem(QDataStream &, PlayerBuildContext &context)
{
    // Without a live media item there is no picture to copy, so no replay item is built.
    auto *source = qobject_cast<CustomMediaItem *>(context.liveSource());
    if (!source)
        return nullptr;
    auto *item = new CustomMediaItem(context.parent);
    // The replay item gets a picture but no file. m_isAudio therefore stays false and the play
    // icon would be painted, unless it is hidden here.
    item->hidePlayIcon();
    item->setSnapshot(source->snapshot());
    return item;
}

// The initialiser runs for its side effect: it ties the type number to the record reader and
// writer and to the replay builder above.
const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomMediaItem, readMediaItem, writeMediaItem>(CustomItemTypeMedia);
    kind.writeCreation = creationWriter<CustomMediaItem, ShapeItemSupport::writeNoCreationFields<CustomMediaItem>>();
    kind.buildReplay = buildMediaItem;
    return kind;
}());

} // namespace

CustomMediaItem::CustomMediaItem(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    setFlags(ShapeItemSupport::ItemFlags);
    setCacheMode(NoCache);
    init();
    // Entering a page connects playVideo (itemChange); a parent already in
    // one sends no scene change.
    if (WorkSpace *page = workSpace())
        connect(this, qOverload<const QString &>(&CustomMediaItem::playVideo), page, &WorkSpace::playVideo);
}

CustomMediaItem::CustomMediaItem(const CustomMediaItem &other)
    : CustomAbstractItem(nullptr)
{
    // Timer settings and signal connections belong to one object and do not come over with the
    // copied fields, so they are made anew.
    init();
    m_snapshot = other.m_snapshot;
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_linkType = other.m_linkType;
    m_mediaFile = other.m_mediaFile;
    m_isAudio = other.m_isAudio;
    *m_boundingRect = *other.m_boundingRect;
    m_showPlayIcon = other.m_showPlayIcon;
    setFlags(other.flags());
    setCacheMode(other.cacheMode());
    setOpacity(other.opacity());
    setPos(other.pos());
    setZValue(other.zValue());
    // A graphics effect can be installed on one item only; handing over the other item's effect
    // would take it away from that item.
    setGraphicsEffect(cloneGraphicsEffect(other.graphicsEffect()));
    setTransform(other.transform());
}

CustomMediaItem::~CustomMediaItem()
{
    // The window goes first: its controller reads the media object.
    delete m_videoPlayer;
    // Both are also QObject children of this item. Deleting them here sets the order, and a
    // deleted child leaves its parent's list, so neither is deleted twice.
    delete m_mediaObject;
    delete m_audioOutput;
}

void CustomMediaItem::init()
{
    loadPictures();
    // The motion timer repeats until it is stopped; the start guard below fires once for each time
    // it is armed.
    m_motionTimer.setInterval(MotionIntervalMs);
    connect(&m_motionTimer, &QTimer::timeout, this, &CustomMediaItem::playAudioMotion);
    m_startGuard.setSingleShot(true);
    m_startGuard.setInterval(StartGuardMs);
    connect(&m_startGuard, &QTimer::timeout, this, &CustomMediaItem::startFailed);
}

// The file is set before the item has its position, so a later snapshot resizes the item about the
// top left corner given here. Without a parent the caller owns the item.
CustomMediaItem *CustomMediaItem::createForFile(const QString &file, const QPointF &pos, QGraphicsItem *parent)
{
    auto *item = new CustomMediaItem(parent);
    item->setMediaFile(file, true);
    item->setPos(pos);
    return item;
}

VideoPlayer *CustomMediaItem::videoPlayer() const
{
    return m_videoPlayer;
}

int CustomMediaItem::type() const
{
    return CustomItemTypeMedia;
}

QRectF CustomMediaItem::boundingRect() const
{
    return *m_boundingRect;
}

void CustomMediaItem::hidePlayIcon()
{
    m_showPlayIcon = false;
    update();
}

void CustomMediaItem::setMediaFile(const QString &file, bool takeSnapshot)
{
    m_mediaFile = file;
    // The suffix is the text after the last dot, so "a.b.WAV" is looked up as "WAV". A suffix that
    // is not in the audio list makes the file a video.
    m_isAudio = Extensions().audio().contains(QFileInfo(file).suffix(), Qt::CaseInsensitive);
    if (m_isAudio) {
        setSnapshot(*s_audioIcon[0]);
        return;
    }
    QImage black(PlaceholderSize, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so it must be filled before it is shown.
    black.fill(QColor(0, 0, 0));
    setSnapshot(black);
    if (takeSnapshot)
        snapshots();
}

void CustomMediaItem::setSnapshot(const QImage &image)
{
    // The scene has to be told before the rectangle changes, or its index keeps looking for the
    // item at the old bounds. The picture's pixel size becomes the item's size in item
    // coordinates; scaling on the page is left to the transform.
    prepareGeometryChange();
    m_snapshot = image;
    *m_boundingRect = QRectF(0, 0, image.width(), image.height());
    update();
}

void CustomMediaItem::setSnapshot(const QPixmap &pixmap)
{
    setSnapshot(pixmap.toImage());
}

// The frame is scaled up as well as down until one side meets the box: 1920 x 1080 gives 400 x
// 225, and 160 x 120 gives 400 x 300.
QSize CustomMediaItem::fittedSnapshotSize(const QSize &frame)
{
    return frame.scaled(SnapshotBox, Qt::KeepAspectRatio);
}

bool CustomMediaItem::snapshots()
{
    SnapshotRunner *runner = SnapshotRunner::instance();
    // This test comes before the disconnect below, so a request already under way keeps its
    // receiver.
    if (runner->isRunning()) {
        qCDebug(lcCore, "Mplayer is running for snapshots already");
        return false;
    }
    // Only the latest requester receives the frame.
    disconnect(runner, &SnapshotRunner::finished, nullptr, nullptr);
    connect(runner, &SnapshotRunner::finished, this, qOverload<>(&CustomMediaItem::setSnapshot));
    // Started after the connection is made, so that even an end reported during the start reaches
    // this item.
    return runner->start(m_mediaFile);
}

void CustomMediaItem::setSnapshot()
{
    // A null frame means there is nothing to show, and the present picture and size are kept.
    const QImage frame = SnapshotRunner::instance()->takeFrame();
    if (frame.isNull())
        return;
    // The QImage overload resizes the item too: a 16:9 frame turns the 320 x 240 placeholder into
    // 400 x 225, with the top left corner staying where it was.
    setSnapshot(frame.scaled(SnapshotBox, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QRectF CustomMediaItem::playRect() const
{
    // Held as QSizeF so that halving keeps the fraction: a picture 65 wide starts 32.5 to the left
    // of the centre.
    const QSizeF size = s_videoPlay->size();
    return QRectF(m_boundingRect->center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// p is in item coordinates. While the video window shows, no point counts as the icon, so a press
// there selects or drags the item as usual.
bool CustomMediaItem::mouseOnPlay(const QPointF &p) const
{
    if (m_proxy && m_proxy->isVisible())
        return false;
    return playRect().contains(p);
}

// playVideo() stacks the proxy behind this item, so the item has to draw nothing while the proxy
// is visible, or its picture would cover the video. For the same reason the code that shows or
// hides the proxy also calls update().
void CustomMediaItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    if (!should_paint_item(workSpace(), this))
        return;
    // The playing video's window covers the item.
    if (m_proxy && m_proxy->isVisible())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QPointF(0, 0), m_snapshot);
    if (m_showPlayIcon && !m_isAudio)
        painter->drawImage(playRect().topLeft(), *s_videoPlay);
}

// Reads m_mediaFile once, so the file must be set before the first play.
void CustomMediaItem::createMediaObject()
{
    m_mediaObject = new Phonon::MediaObject(this);
    // A file URL: a name holding '#' or ':' stays a file name.
    m_mediaObject->setCurrentSource(
        Phonon::MediaSource(QUrl::fromLocalFile(QFileInfo(m_mediaFile).absoluteFilePath())));
    connect(m_mediaObject, &Phonon::MediaObject::stateChanged, this, &CustomMediaItem::mediaStateChanged);
    // The medium's end; its current time may never equal its total time.
    connect(m_mediaObject, &Phonon::MediaObject::finished, this, &CustomMediaItem::mediaFinished);
    // A start that makes progress is not given up, however slowly it goes on
    // a busy machine; only silence from the back end counts as a failure.
    connect(m_mediaObject, &Phonon::MediaObject::currentSourceChanged, this, &CustomMediaItem::startProgressed);
    connect(m_mediaObject, &Phonon::MediaObject::metaDataChanged, this, &CustomMediaItem::startProgressed);
    connect(m_mediaObject, &Phonon::MediaObject::totalTimeChanged, this, &CustomMediaItem::startProgressed);
    connect(m_mediaObject, &Phonon::MediaObject::hasVideoChanged, this, &CustomMediaItem::startProgressed);
    connect(m_mediaObject, &Phonon::MediaObject::seekableChanged, this, &CustomMediaItem::startProgressed);
    m_audioOutput = new Phonon::AudioOutput(Phonon::VideoCategory, this);
    // Only the sound path is made here. The picture path needs the video window and is added in
    // playVideo().
    Phonon::createPath(m_mediaObject, m_audioOutput);
}

// Works as a toggle on the back end's current state: a medium that is loading, stopped or paused
// is played, and one that is playing or buffering is paused. After an error the call only reports
// it and stops.
void CustomMediaItem::playAudio()
{
    if (!m_mediaObject)
        createMediaObject();
    switch (m_mediaObject->state()) {
    case Phonon::LoadingState:
    case Phonon::StoppedState:
    case Phonon::PausedState:
        m_mediaObject->play();
        m_motionTimer.start();
        watchStart();
        break;
    case Phonon::PlayingState:
    case Phonon::BufferingState:
        // A pause keeps the position, so the next call goes on from there.
        m_mediaObject->pause();
        m_motionTimer.stop();
        break;
    case Phonon::ErrorState:
        qCritical("Play audio error occured: %d", int(m_mediaObject->errorType()));
        m_mediaObject->stop();
        m_motionTimer.stop();
        break;
    }
}

// Each tick shows a frame picked at random, not in turn, so the same one may come twice running.
// The tick also polls for the end of the medium, next to the finished signal.
void CustomMediaItem::playAudioMotion()
{
    const int index = CoreRandom::next() % AudioFrames;
    setSnapshot(*s_audioIcon[index]);
    m_motionSeed = qint32(quint32(CoreRandom::next()) + quint32(index * 1982));
    // An unknown length (0 or less) is not the end.
    if (m_mediaObject && m_mediaObject->totalTime() > 0 && m_mediaObject->currentTime() == m_mediaObject->totalTime())
        mediaFinished();
}

void CustomMediaItem::mediaFinished()
{
    m_motionTimer.stop();
    if (!m_mediaObject)
        return;
    // Stopped and rewound so that the next play begins at the start. When the back end reports the
    // change to stopped, mediaStateChanged() hides a video's window.
    m_mediaObject->stop();
    m_mediaObject->seek(0);
}

// Measures the mapped edges and not the mapped rectangle's bounding box, which would grow as the
// item turns. A 400 x 300 item scaled by 1.5 gives 600 x 450 at any angle; fractions are cut off.
QSize CustomMediaItem::sceneSize() const
{
    const QRectF r = *m_boundingRect;
    const QLineF top(mapToScene(r.topLeft()), mapToScene(r.topRight()));
    const QLineF right(mapToScene(r.topRight()), mapToScene(r.bottomRight()));
    return QSize(int(top.length()), int(right.length()));
}

// The first call builds the window and its proxy, and later calls show them again. The order
// matters: adjustVideoPlayer() does nothing for a hidden proxy, and watchStart() looks at the
// state that play() has led to.
void CustomMediaItem::playVideo()
{
    if (!m_mediaObject)
        createMediaObject();
    if (!m_videoPlayer) {
        // Made without a parent because a proxy can embed only a top-level widget.
        m_videoPlayer = new VideoPlayer(nullptr);
        m_videoPlayer->setMediaObject(m_mediaObject);
        m_videoPlayer->setAudioOutput(m_audioOutput);
        m_videoPlayer->resize(sceneSize());
        Phonon::createPath(m_mediaObject, m_videoPlayer->videoWidget());
        m_proxy = new CustomProxyWidget(this);
        m_proxy->setWidget(m_videoPlayer);
        // Ignoring transformations keeps the video at screen pixels, so the item's scale and
        // rotation do not reach the window by themselves; adjustVideoPlayer() applies them by size
        // and angle.
        m_proxy->setFlags(ItemIgnoresTransformations | ItemStacksBehindParent);
        m_proxy->setPos(0, 0);
        connect(m_videoPlayer, &VideoPlayer::snapshot, this, &CustomMediaItem::addSnapshot2Scene);
    }
    m_proxy->show();
    adjustVideoPlayer();
    WorkSpace *page = workSpace();
    // The controller is placed in screen coordinates, which need a view; the page's first one is
    // used, and without one the controller stays where it is.
    if (page && !page->views().isEmpty()) {
        QGraphicsView *view = page->views().first();
        const QRect inView = view->mapFromScene(mapRectToScene(*m_boundingRect)).boundingRect();
        const QPoint topLeft = view->viewport()->mapToGlobal(inView.topLeft());
        const QPoint bottomRight = view->viewport()->mapToGlobal(inView.bottomRight());
        // QRect corners are inclusive, so the size survives the mapping. A 400 x 300 rectangle at
        // (10, 20) ends at (409, 319); with the viewport at (100, 100) on the screen it runs from
        // (110, 120) to (509, 419), again 400 x 300.
        m_videoPlayer->adjustControllerPos(QRect(topLeft, bottomRight));
    }
    m_mediaObject->play();
    watchStart();
    update();
}

// Must be called after play(): a medium that is already playing needs no guard, and would send no
// state change to stop it.
void CustomMediaItem::watchStart()
{
    if (m_mediaObject->state() != Phonon::PlayingState)
        m_startGuard.start();
}

void CustomMediaItem::startProgressed()
{
    // Starting an active timer begins its interval again: progress after 4 s moves the deadline to
    // 9 s after the request. An idle guard stays idle, so signals outside a start never arm it.
    if (m_startGuard.isActive())
        m_startGuard.start();
}

void CustomMediaItem::startFailed()
{
    if (!m_mediaObject)
        return;
    // Playing, paused and buffering mean that the start did take hold, so only the other three
    // states count as a failure.
    const Phonon::State state = m_mediaObject->state();
    if (state != Phonon::StoppedState && state != Phonon::LoadingState && state != Phonon::ErrorState)
        return;
    if (m_isAudio)
        qCritical("Play audio error occured: %d", int(m_mediaObject->errorType()));
    else
        qCritical("Play video error occured: %d", int(m_mediaObject->errorType()));
    m_motionTimer.stop();
    m_mediaObject->stop();
    if (m_proxy) {
        // With the window gone the item paints its snapshot and play icon again, ready for another
        // try.
        m_proxy->hide();
        update();
    }
}

// Lays the window over the item after a change of the item's or its group's transform. It does
// nothing for audio or while the window is hidden; playVideo() calls it again when the window is
// shown.
void CustomMediaItem::adjustVideoPlayer()
{
    if (!m_videoPlayer || !m_proxy || !m_proxy->isVisible())
        return;
    const QRectF r = *m_boundingRect;
    const QLineF toRight(mapToScene(r.center()), mapToScene(QPointF(r.right(), r.center().y())));
    m_videoPlayer->resize(sceneSize());
    m_proxy->setPos(0, 0);
    // The proxy sits at the item's top left corner, so it has to turn about its own top left
    // corner to stay on the item.
    m_proxy->setTransformOriginPoint(m_proxy->boundingRect().topLeft());
    // QLineF measures angles counter-clockwise, item rotation runs clockwise, hence the minus. For
    // an item turned 30 degrees clockwise angle() is 330, and -330 is the same turn as 30.
    m_proxy->setRotation(-toRight.angle());
}

void CustomMediaItem::mediaStateChanged(Phonon::State newState, Phonon::State oldState)
{
    // These three states prove that the start worked. Any other state is only a sign of life and
    // gives a running guard a fresh interval.
    if (newState == Phonon::PlayingState || newState == Phonon::PausedState || newState == Phonon::BufferingState)
        m_startGuard.stop();
    else
        startProgressed();
    if (newState == Phonon::ErrorState) {
        // The branch above has just restarted a running guard; left on, it would have
        // startFailed() report the same error again.
        m_startGuard.stop();
        // A medium that does not decode: the item keeps its picture.
        m_motionTimer.stop();
        if (m_isAudio)
            qCritical("Play audio error occured: %d", int(m_mediaObject->errorType()));
        if (m_proxy) {
            m_proxy->hide();
            update();
        }
        return;
    }
    // The gstreamer back end reports the end of loading as stopped; the
    // video starts from there.
    if (newState == Phonon::StoppedState && oldState != Phonon::LoadingState && m_proxy) {
        m_proxy->hide();
        update();
    }
}

QImage CustomMediaItem::framePicture()
{
    WorkSpace *page = workSpace();
    if (!page)
        return QImage();
    const QRect r = sceneBoundingRect().toRect();
    QImage picture(r.size(), QImage::Format_ARGB32);
    // The pixels start out uninitialised. Filled this way, places where nothing is drawn, such as
    // the corners beside a turned item, stay transparent.
    picture.fill(QColor(0, 0, 0, 0));
    QPainter painter(&picture);
    page->renderItem(&painter, this);
    return picture;
}

void CustomMediaItem::addSnapshot2Scene()
{
    WorkSpace *page = workSpace();
    if (!page || !m_proxy)
        return;
    const QImage picture = framePicture();
    // The remainder keeps each shift below 200 scene units, so pictures taken one after another
    // seldom land on the same spot.
    const int dx = CoreRandom::next() % 200;
    const int dy = CoreRandom::next() % 200;
    page->insertPicture(picture, scenePos() + QPointF(dx, dy), false);
}

void CustomMediaItem::stop()
{
    // A stop while the medium starts is a stop too: the back end reports no
    // change for it, so nothing waits for one.
    const bool starting = m_startGuard.isActive();
    // The flag above has to be read first, because stopping the timer makes isActive() false.
    m_startGuard.stop();
    if (m_isAudio) {
        if (m_mediaObject && m_mediaObject->state() == Phonon::PlayingState) {
            // playAudio() is a toggle, so it is called only in the playing state, where it pauses;
            // in the stopped state it would start the sound.
            playAudio();
        } else if (starting) {
            // No null test is needed: the guard is armed only by watchStart(), which runs after
            // the media object is made.
            m_motionTimer.stop();
            m_mediaObject->stop();
        }
        return;
    }
    if (!m_videoPlayer || !m_videoPlayer->mediaTool())
        return;
    m_videoPlayer->mediaTool()->stop();
    if (starting) {
        m_videoPlayer->mediaTool()->close();
        // With no state change to wait for, mediaStateChanged() will not hide the window, so it is
        // hidden here.
        if (m_proxy)
            m_proxy->hide();
        update();
    }
}

void CustomMediaItem::mediaEnterOfficePostil()
{
    if (!m_videoPlayer)
        return;
    // Must be read before close(), which hides the controller; mediaExitOfficePostil() relies on
    // the value.
    m_controllerWasVisible = m_videoPlayer->mediaTool()->isVisible();
    m_videoPlayer->mediaTool()->close();
}

void CustomMediaItem::mediaExitOfficePostil()
{
    if (m_videoPlayer && m_controllerWasVisible)
        m_videoPlayer->showController();
}

// Compares the item's own position now and at the press, not the pointer's: a drag moves the item,
// a tap leaves it. The limit itself is excluded: a move by (3, 4) has length 5 and is a drag, one
// by (3, 3) has about 4.2 and is a tap.
bool CustomMediaItem::nearPressPos() const
{
    return QLineF(pos(), m_pressPos).length() < TapDistance;
}

// Decides what the release will do. m_moveAllowed is false only when the press hit a video's play
// icon, and the release then plays; in every other case it is true and the base class may select
// and move the item.
void CustomMediaItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // A touch tap may have no mouse release after it; it must not swallow
    // this click.
    m_touchPlayed = false;
    m_pressPos = pos();
    if (m_locked) {
        // Only selected: the release neither plays nor moves.
        m_moveAllowed = true;
        setSelected(true);
        return;
    }
    if (!m_isAudio && (event->buttons() & Qt::LeftButton) && mouseOnPlay(event->pos())) {
        // The release plays; the press must not select or start a drag.
        m_moveAllowed = false;
        return;
    }
    m_moveAllowed = true;
    CustomAbstractItem::mousePressEvent(event);
}

void CustomMediaItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_moveAllowed)
        CustomAbstractItem::mouseMoveEvent(event);
}

void CustomMediaItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_proxy && m_proxy->isVisible() && nearPressPos())
        m_videoPlayer->showController();
    // The press alone decides: where the pointer is at the release is not tested.
    if (!m_moveAllowed) {
        playVideo();
        return;
    }
    CustomAbstractItem::mouseReleaseEvent(event);
    if (m_isAudio && !m_locked && nearPressPos()) {
        // One tap can arrive as a touch release and then as a mouse release. The flag lets the
        // second one pass without toggling the sound back, and is used up by it.
        if (m_touchPlayed)
            m_touchPlayed = false;
        else
            playAudio();
    }
}

// Follows the mouse handlers and shares m_pressPos and m_moveAllowed with them. With two or more
// fingers only the base class acts; a locked item is selected and the base class sees nothing.
void CustomMediaItem::touchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    if (m_locked) {
        setSelected(true);
        return;
    }
    if (points.size() == 1) {
        const QTouchEvent::TouchPoint &point = points.first();
        if (point.state() == Qt::TouchPointPressed) {
            m_touchPlayed = false;
            m_pressPos = pos();
            // Audio has no play icon, so a press on it never blocks moving.
            m_moveAllowed = m_isAudio || !mouseOnPlay(mapFromScene(point.scenePos()));
        } else if (point.state() == Qt::TouchPointReleased) {
            if (!m_moveAllowed) {
                playVideo();
            } else {
                bool toggled = false;
                if (m_isAudio && nearPressPos()) {
                    m_touchPlayed = true;
                    playAudio();
                    toggled = true;
                }
                if (!toggled && m_proxy && m_proxy->isVisible() && nearPressPos())
                    m_videoPlayer->showController();
            }
        }
    }
    CustomAbstractItem::touchEvent(points);
}

QVariant CustomMediaItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    switch (change) {
    case ItemParentChange:
        if (!m_isAudio) {
            // This notice comes before the change, so parentItem() is still the old parent, whose
            // connection has to go.
            QGraphicsItem *parent = parentItem();
            if (parent && parent->type() == CustomItemTypeGroup && parent->toGraphicsObject())
                disconnect(parent->toGraphicsObject(), SIGNAL(transformHasChanged()), this, SLOT(adjustVideoPlayer()));
        }
        break;
    case ItemParentHasChanged:
        if (!m_isAudio) {
            // The change is done and the value holds the new parent. A group's transform sends
            // this item no transform change of its own, so the video window follows the group's
            // signal instead.
            QGraphicsItem *parent = value.value<QGraphicsItem *>();
            if (parent && parent->type() == CustomItemTypeGroup && parent->toGraphicsObject())
                connect(parent->toGraphicsObject(), SIGNAL(transformHasChanged()), this, SLOT(adjustVideoPlayer()));
        }
        break;
    case ItemTransformHasChanged:
        adjustVideoPlayer();
        break;
    case ItemVisibleHasChanged:
        // A hidden item must not go on playing.
        if (!value.toBool())
            stop();
        break;
    case ItemSceneHasChanged:
        // Drops every receiver of this signal, so an item that moves to another page does not stay
        // connected to the old one. When the item leaves its scene the cast below gives null and
        // nothing is connected.
        disconnect(this, qOverload<const QString &>(&CustomMediaItem::playVideo), nullptr, nullptr);
        if (WorkSpace *page = qobject_cast<WorkSpace *>(value.value<QGraphicsScene *>()))
            connect(this, qOverload<const QString &>(&CustomMediaItem::playVideo), page, &WorkSpace::playVideo);
        break;
    default:
        break;
    }
    return CustomAbstractItem::itemChange(change, value);
}

// The order of the fields is the record format: readMediaItem() has to read the same ones in the
// same order, the effect last.
QDataStream &writeMediaItem(QDataStream &stream, CustomMediaItem *item)
{
    stream << item->id() << double(item->zValue()) << double(item->opacity()) << item->pos() << item->transform()
           << item->snapshot() << item->isAudio() << item->mediaFile();
    return writeGraphicsEffectField(stream, item->graphicsEffect());
}

// Reads everything into locals first and touches the item only when the whole record was read, so
// a broken record leaves the item as it was.
QDataStream &readMediaItem(QDataStream &stream, CustomMediaItem *item)
{
    QUuid id;
    double z = 0;
    double opacity = 1;
    QPointF pos;
    QTransform transform;
    QImage snapshot;
    bool audio = false;
    QString file;
    if (!readQtValue(stream, id) || !readReal(stream, z) || !readReal(stream, opacity) || !readPoint(stream, pos)
        || !readTransform(stream, transform) || !readImage(stream, snapshot) || !readQtValue(stream, audio)
        || !readQtValue(stream, file))
        return stream;
    // Owns the effect until the item takes it over, so the early return below frees it.
    std::unique_ptr<QGraphicsEffect> effect;
    readGraphicsEffectField(stream, effect);
    if (!ok(stream))
        return stream;
    item->setId(id);
    item->setZValue(z);
    item->setOpacity(opacity);
    item->setPos(pos);
    item->setTransform(transform);
    item->setMediaFile(file, false);
    item->setAudioFlag(audio);
    item->setSnapshot(snapshot);
    if (effect)
        item->setGraphicsEffect(effect.release());
    return stream;
}
