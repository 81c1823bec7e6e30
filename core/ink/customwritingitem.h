#pragma once

#include "core_global.h"
#include "ink/custominkitem.h"
#include "ink/inkstrokebuilder.h"

#include <QPainterPath>

class CustomPathItem;
class QTimer;

// The pen stroke of the hard, texture, marking and fading pens. While it is
// written, small path chunks show the ink; once finished a View shows it
// from a picture made at its first paint there (CustomInkItem), and made
// again at the next paint after a change.
class CORE_EXPORT CustomWritingItem : public CustomInkItem
{
    Q_OBJECT
public:
    // Interval and step of the shared fading timer.
    static constexpr int FadeIntervalMs = 300;
    static constexpr double FadeStep = 0.125;

    explicit CustomWritingItem(QGraphicsItem *parent = nullptr);
    // No parent, a new id.
    explicit CustomWritingItem(const CustomWritingItem &other);
    ~CustomWritingItem() override;

    // p in scene coordinates.
    void addPoint(const QPointF &p);
    // The filter and smoothing, extending only the whole-stroke path.
    void addPoint4Path(const QPointF &p);
    // A stored point, taken as item coordinates; how records place strokes
    // wherever their parent lies.
    void addItemPoint(const QPointF &p);
    QList<QPointF> points() const;
    int pointCount() const;
    QPainterPath path() const;
    // Finishes the stroke: chunks go; its next paint on a View makes its
    // picture.
    void redraw();

    void enableGradualHide(bool on);
    bool isGradualHide() const;
    // The timer every fading stroke shares; null before the first fade.
    static QTimer *gradualHideTimer();

    QString textureFile() const;
    void setTextureFile(const QString &file);

    QList<CustomPathItem *> chunks() const;

    void setPen(const QPen &pen) override;
    void setBrush(const QBrush &brush) override;
    QPixmap fastCatchPixmap() const override;

    int type() const override;

    friend CORE_EXPORT QDataStream &writeWritingItem(QDataStream &stream, CustomWritingItem *item);
    friend CORE_EXPORT QDataStream &readWritingItem(QDataStream &stream, CustomWritingItem *item);

public slots:
    // The picture is made again at the next paint on a View.
    void updateCacheItem();
    void gradualHide();

protected:
    QPainterPath inkPath() const override;
    QRectF inkControlRect() const override;
    void eraseChanged() override;
    void drawInk(QPainter *painter, const QRectF &exposed) override;
    bool isBeingWritten() const override;

private:
    QString m_textureFile;
    InkStrokeBuilder m_stroke;
    bool m_gradualHide = false;

    static QTimer *m_gradualHideTimer;
};

CORE_EXPORT QDataStream &writeWritingItem(QDataStream &stream, CustomWritingItem *item);
CORE_EXPORT QDataStream &readWritingItem(QDataStream &stream, CustomWritingItem *item);
