#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <phonon/phononnamespace.h>

class CustomProxyWidget;
class VideoPlayer;

namespace Phonon {
class AudioOutput;
class MediaObject;
} // namespace Phonon

// An audio or video file on a page. The item shows its snapshot picture
// and is exactly as large: for a video the first frame (a black 320 x 240
// picture until the snapshot program delivers it, then scaled to fit
// 400 x 300) with a play icon over its centre; for audio one of seven
// loudspeaker frames. Audio plays inside the item, the frames changing every
// 150 ms. A video plays in a VideoPlayer window embedded over the item
// through a proxy child that keeps screen pixels at the item's scale and
// turns with it; its controller bar floats below it on the screen. The
// Phonon objects, the window and the proxy are made at the first play and
// kept; the item owns them.
class CORE_EXPORT CustomMediaItem : public CustomAbstractItem
{
    Q_OBJECT

public:
    explicit CustomMediaItem(QGraphicsItem *parent = nullptr);
    // The copy factory's copy: no parent, a new id, the same file, picture
    // and look; nothing plays and no player exists.
    CustomMediaItem(const CustomMediaItem &other);
    ~CustomMediaItem() override;

    // A new item for file under parent at pos (parent coordinates), with its
    // snapshot asked for when it is a video: what inserting a media file
    // makes before placing it.
    static CustomMediaItem *createForFile(const QString &file, const QPointF &pos, QGraphicsItem *parent);

    int type() const override;
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

    QImage snapshot() const { return m_snapshot; }
    QString mediaFile() const { return m_mediaFile; }
    bool isAudio() const { return m_isAudio; }
    // The record's audio flag, set after setMediaFile.
    void setAudioFlag(bool audio) { m_isAudio = audio; }
    bool showsPlayIcon() const { return m_showPlayIcon; }
    void hidePlayIcon();

    // Audio or video by the file's suffix (any case). Audio shows the first
    // loudspeaker frame; video a black 320 x 240 picture, and with
    // takeSnapshot the snapshot program is asked for the first frame.
    void setMediaFile(const QString &file, bool takeSnapshot);
    // Sets the picture and sizes the item to it.
    void setSnapshot(const QImage &image);
    void setSnapshot(const QPixmap &pixmap);

    // Pauses playing audio; stops a video through its controller.
    void stop();
    // The screen annotation mode: the controller hides while it lasts and
    // comes back when it was showing.
    void mediaEnterOfficePostil();
    void mediaExitOfficePostil();

    // Null until the first play.
    Phonon::MediaObject *mediaObject() const { return m_mediaObject; }
    Phonon::AudioOutput *audioOutput() const { return m_audioOutput; }
    VideoPlayer *videoPlayer() const;
    CustomProxyWidget *proxy() const { return m_proxy; }
    bool isAnimating() const { return m_motionTimer.isActive(); }
    // The item with its video window as the page shows it, at scene size on
    // a transparent picture; null off a page.
    QImage framePicture();
    // The play icon's rectangle as painted, item coordinates.
    QRectF playRect() const;

    // One finger: a press on a video's play icon plays at the release; a
    // tap on audio toggles it. Every touch also moves or pinches the item.
    void touchEvent(const QList<QTouchEvent::TouchPoint> &points) override;
    // The stroke eraser leaves media alone.
    bool isPixelErasable() const override { return false; }

    // The snapshot size a frame of the given size is shown at.
    static QSize fittedSnapshotSize(const QSize &frame);

signals:
    void playVideo(const QString &file);

protected:
    // Asks the shared snapshot runner for the first frame; false when it
    // cannot run now (the black picture stays).
    bool snapshots();
    void playAudio();
    void playVideo();
    bool mouseOnPlay(const QPointF &p) const;

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

protected slots:
    // The snapshot program ended: its frame, scaled to fit 400 x 300.
    void setSnapshot();
    void playAudioMotion();
    void adjustVideoPlayer();
    void mediaStateChanged(Phonon::State newState, Phonon::State oldState);
    // The controller's camera button: the shown frame goes on the page as a
    // picture near the item.
    void addSnapshot2Scene();

private:
    void init();
    void createMediaObject();
    // The end of the medium: the animation stops and the medium rewinds.
    void mediaFinished();
    // Play asked for: a medium that never starts is reported as failed.
    void watchStart();
    // The back end showed a sign of life while the medium starts.
    void startProgressed();
    void startFailed();
    // Whole-pixel scene lengths of the item rectangle's top and right edges.
    QSize sceneSize() const;
    bool nearPressPos() const;

    bool m_showPlayIcon = true;
    bool m_isAudio = false;
    bool m_moveAllowed = true;
    QTimer m_motionTimer;
    QImage m_snapshot;
    QString m_mediaFile;
    qint32 m_motionSeed = 0;
    Phonon::MediaObject *m_mediaObject = nullptr;
    Phonon::AudioOutput *m_audioOutput = nullptr;
    // Guarded: an embedded window dies with the proxy when it goes first.
    QPointer<VideoPlayer> m_videoPlayer;
    CustomProxyWidget *m_proxy = nullptr;
    bool m_controllerWasVisible = false;
    bool m_touchPlayed = false;
    QPointF m_pressPos;
    // Runs from a play request until the medium plays, restarted by every
    // sign of progress.
    QTimer m_startGuard;
};

CORE_EXPORT QDataStream &writeMediaItem(QDataStream &stream, CustomMediaItem *item);
CORE_EXPORT QDataStream &readMediaItem(QDataStream &stream, CustomMediaItem *item);
