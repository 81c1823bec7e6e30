#pragma once

#include "core_global.h"
#include "ink/custominkitem.h"
#include "ink/inkstrokebuilder.h"

#include <QPainterPath>

class CustomPathItem;
class QTimer;

// The pen stroke of the hard, texture, marking and fading pens. While it is
// written, small path chunks show the ink; once finished it is shown from a
// picture child that is rebuilt lazily after transform changes.
class CORE_EXPORT CustomWritingItem : public CustomInkItem
{
    Q_OBJECT
public:
    // Interval of the shared fading timer and the lazy cache rebuild.
    static constexpr int FadeIntervalMs = 300;
    static constexpr int CacheDelayMs = 500;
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
    QPainterPath path() const;
    // Finishes the stroke: chunks go, the picture is made.
    void redraw();

    void enableGradualHide(bool on);
    bool isGradualHide() const;
    // The timer every fading stroke shares; null before the first fade.
    static QTimer *gradualHideTimer();

    QString textureFile() const;
    void setTextureFile(const QString &file);

    QList<CustomPathItem *> chunks() const;
    QTimer *cacheTimer() const;

    void setPen(const QPen &pen) override;
    void setBrush(const QBrush &brush) override;
    QPixmap fastCatchPixmap() const override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget = nullptr) override;
    int type() const override;

    friend CORE_EXPORT QDataStream &writeWritingItem(QDataStream &stream, CustomWritingItem *item);
    friend CORE_EXPORT QDataStream &readWritingItem(QDataStream &stream, CustomWritingItem *item);

public slots:
    void updateCacheItem();
    void gradualHide();

protected:
    QPainterPath inkPath() const override;
    void eraseChanged() override;

private:
    void makeCacheTimer();
    void refreshCacheIfValid();

    QString m_textureFile;
    InkStrokeBuilder m_stroke;
    QTimer *m_cacheTimer = nullptr;
    bool m_gradualHide = false;

    static QTimer *m_gradualHideTimer;
};

CORE_EXPORT QDataStream &writeWritingItem(QDataStream &stream, CustomWritingItem *item);
CORE_EXPORT QDataStream &readWritingItem(QDataStream &stream, CustomWritingItem *item);
