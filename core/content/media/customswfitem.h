#pragma once

#include "content/media/swfplayer.h"
#include "core_global.h"
#include "items/customabstractitem.h"

#include <QPointF>
#include <QPointer>
#include <QString>

class CustomProxyWidget;

// A Flash movie on a page. The item rectangle is (0, 0, 320, 240) in item
// coordinates. While the item rests on the page its player is embedded
// behind it through a proxy child (so it scales and turns with the item)
// and a play icon is drawn over its centre. A press and release on the icon
// takes the player out of the page into a window of its own, on top of
// every window, over the item's place on the screen; closing that window,
// closeSwfPlayer() or the page's stopMediaItem() puts it back, stopped.
// The player only stands in for a movie: no SWF content is ever opened.
class CORE_EXPORT CustomSwfItem : public CustomAbstractItem
{
    Q_OBJECT

public:
    static constexpr double DefaultWidth = 320;
    static constexpr double DefaultHeight = 240;

    // An empty file loads nothing. flags is not used.
    explicit CustomSwfItem(const QString &file = QString(), QGraphicsItem *parent = nullptr,
                           Qt::WindowFlags flags = Qt::WindowFlags());
    // The copy factory's copy: no parent, a new id, a player of its own with
    // the same movie, size and place.
    CustomSwfItem(const CustomSwfItem &other);
    ~CustomSwfItem() override;

    QString swfFile() const { return m_swfFile; }
    // Sets the file and loads it into the player (the page player's copy).
    void setSwfFile(const QString &file);

    // The player window, owned by the item; embedded or a window of its own.
    SwfPlayer *swfPlayer() const { return m_swfPlayer; }
    // The proxy child that embeds the player.
    CustomProxyWidget *proxy() const { return m_proxy; }
    bool isEmbedded() const { return m_embedded; }
    // The play icon's rectangle, item coordinates.
    QRectF playRect() const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

    // One finger on the play icon plays at its release; every touch also
    // moves or pinches the item as any item.
    void touchEvent(const QList<QTouchEvent::TouchPoint> &points) override;
    // Erasers leave a Flash item alone.
    bool isPixelErasable() const override { return false; }

public slots:
    // Stops the movie and embeds the player again (same as displaySwf()).
    void closeSwfPlayer();

protected slots:
    // Stops the movie and embeds the player at its kept place and size.
    void displaySwf();
    // Takes the player out of the page and plays; nothing on a locked item
    // or when the file does not exist.
    void playSwf();

protected:
    // Whether p (item coordinates) lies on the play icon.
    bool mouseOnPlay(const QPointF &p) const;

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void init();

    CustomProxyWidget *m_proxy = nullptr;
    // Guarded: the proxy deletes an embedded player when it goes first.
    QPointer<SwfPlayer> m_swfPlayer;
    double m_playerWidth = DefaultWidth;
    double m_playerHeight = DefaultHeight;
    QPointF m_proxyPos;
    QString m_swfFile;
    bool m_moveAllowed = true;
    bool m_embedded = true;
};

CORE_EXPORT QDataStream &writeSwfItem(QDataStream &stream, CustomSwfItem *item);
CORE_EXPORT QDataStream &readSwfItem(QDataStream &stream, CustomSwfItem *item);
