/*
 * Replays a list of items in order on a painter, each shifted by topLeft plus its own position,
 * and gives the painter back in the state it came in.
 */
#include "mathml/mathmldrawing.h"

#include <QPainter>
#include <cmath>

void MathMLDrawing::paint(QPainter *painter, const QPointF &topLeft, const QColor &colour) const
{
    painter->save();
    const QTransform device = painter->transform();
    // Transform types are ordered, so this holds for no transform or a pure move. Under scaling or
    // rotation, adding dy would not give device pixels.
    const bool onlyMoves = device.type() <= QTransform::TxTranslate;
    painter->setPen(colour);
    int font = -1;
    for (const Item &item : m_items) {
        const QPointF at = topLeft + item.at;
        switch (item.kind) {
        case Item::Glyphs:
            if (item.font != font) {
                font = item.font;
                painter->setFont(m_fonts.at(font));
            }
            painter->drawText(at, item.text);
            break;
        case Item::Rule: {
            QRectF r = item.rect.translated(at);
            if (onlyMoves) {
                // Top and bottom on whole device pixels, at least one apart.
                const qreal dy = device.dy();
                // With dy 0.3 and a bar from 10.4 to 11.0, top rounds 10.7 to 11 and bottom
                // becomes 12, so the bar is filled from 10.7 to 11.7 before the painter moves it.
                const qreal top = std::round(r.top() + dy);
                const qreal bottom = std::max(top + 1, std::round(r.bottom() + dy));
                r.setTop(top - dy);
                r.setBottom(bottom - dy);
            }
            painter->fillRect(r, colour);
            break;
        }
        case Item::Fill:
            painter->fillPath(item.path.translated(at), colour);
            break;
        case Item::Stroke:
            painter->strokePath(item.path.translated(at),
                                QPen(colour, item.penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            break;
        }
    }
    painter->restore();
}

void MathMLDrawing::setFrame(const QSizeF &size, qreal baseline)
{
    m_size = size;
    m_baseline = baseline;
}
