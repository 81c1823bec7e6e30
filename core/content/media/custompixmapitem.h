#pragma once

#include "content/media/qframeinfo.h"
#include "core_global.h"
#include "items/customabstractitem.h"

#include <QImage>
#include <QTimer>
#include <QVector>

// A picture on a page, still or animated. The picture is drawn with its
// top-left corner at the offset (item coordinates); the item rectangle is
// (offset, picture size). A file with several frames keeps every frame
// decoded and cycles through them, each for its own delay, while the item
// lies in a scene. A picture handed over as an image is also written as
// "{id}.png" into the process's private temporary folder; that copy is never
// a record's only source of the picture, as the folder goes with the process.
class CORE_EXPORT CustomPixmapItem : public CustomAbstractItem
{
    Q_OBJECT

public:
    // Frame delays below MinFrameDelay (0 and the unknown -1 included) show
    // for FallbackFrameDelay instead: a 0 ms timer would spin, a negative one
    // would never fire.
    static constexpr int MinFrameDelay = 20;
    static constexpr int FallbackFrameDelay = 100;

    explicit CustomPixmapItem(QGraphicsItem *parent = nullptr);
    // No file copy is written for this picture.
    CustomPixmapItem(const QPixmap &pixmap, QGraphicsItem *parent = nullptr);
    // Frames larger than the parent's scene are scaled into it.
    CustomPixmapItem(const QString &file, QGraphicsItem *parent = nullptr);
    // The copy factory's copy: no parent, a new id, the same picture,
    // frames, path and offset; an animation starts at frame 0.
    CustomPixmapItem(const CustomPixmapItem &other);
    ~CustomPixmapItem() override;

    void setImage(const QImage &image);
    void setPixmap(const QPixmap &pixmap);
    // Reads every frame of the file (a regular file only); the path is kept
    // whether or not anything could be read.
    void setPixmap(const QString &file);
    void setOffset(const QPointF &offset);
    void setFrameInfo(QVector<QFrameInfo> frames);

    QImage image() const { return m_image; }
    QPixmap pixmap() const;
    // The picture's file: an image file, or the private copy; "" when none.
    QString filePath() const { return m_filePath; }
    QPointF offset() const { return m_offset; }
    QVector<QFrameInfo> frameInfo() const { return m_frames; }
    int currentFrame() const { return m_currentFrame; }
    bool isPlaying() const { return m_frameTimer.isActive(); }
    // Milliseconds until the next frame step while playing.
    int frameInterval() const { return m_frameTimer.interval(); }

    void play();
    void stop();
    bool canPlay() const { return m_frames.size() > 1; }

    // Whether the path is this process's own copy of a picture (inside the
    // private temporary folder), which no record may rely on.
    static bool isPrivateCopy(const QString &path);
    // The delay a frame is shown for, from the reader's value.
    static int frameDelay(int readerDelay);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

    // The pixel eraser never changes a picture.
    bool isPixelErasable() const override { return false; }

protected slots:
    void loadNextFrame();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void setItemRect(const QRectF &rect);
    void showFirstFrame();

    QImage m_image;
    QVector<QFrameInfo> m_frames;
    QTimer m_frameTimer;
    int m_currentFrame = 0;
    QString m_filePath;
    QPointF m_offset;
};

// Reads the frames of an image file into frames (cleared first unless the
// file cannot be opened as a regular, random-access file). Frames larger
// than limit (when valid) are scaled into it keeping their aspect ratio.
// The frames together are one picture (PictureLimits): reading stops at the
// first frame that fails, after PictureLimits::MaxFrames frames, and at a
// frame whose size is not known, would take all frames past
// PictureLimits::MaxPicturePixels, or does not fit the budget in force.
CORE_EXPORT void loadImageFrames(const QString &file, QVector<QFrameInfo> &frames, const QSize &limit = QSize(-1, -1));

CORE_EXPORT QDataStream &writePixmapItem(QDataStream &stream, CustomPixmapItem *item);
CORE_EXPORT QDataStream &readPixmapItem(QDataStream &stream, CustomPixmapItem *item);
