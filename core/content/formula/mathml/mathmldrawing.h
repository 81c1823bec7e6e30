#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

class QPainter;

// A typeset formula: what to paint and where, in pixels with the origin at
// the top left of the formula. Made by MathMLTypesetter; paint() draws it
// with any painter, as often as wanted.
class MathMLDrawing
{
public:
    // One thing to paint. at is where it sits; rect and path are relative
    // to it, so moving a part of a formula moves at alone.
    struct Item
    {
        enum Kind : quint8 {
            Glyphs, // text in fonts().at(font), at = the left end of its baseline
            Rule,   // a filled rectangle (fraction and root bars)
            Fill,   // a filled path (stretched brackets)
            Stroke, // a path drawn with a pen penWidth wide (root signs, arrows)
        };
        Kind kind = Glyphs;
        int font = 0;
        qreal penWidth = 0;
        QPointF at;
        QString text;
        QRectF rect;
        QPainterPath path;
        // Where it may put ink, relative to at.
        QRectF bounds;
    };

    bool isEmpty() const { return m_items.isEmpty() || m_size.isEmpty(); }
    // Every item's ink lies inside (0, 0, width, height).
    QSizeF size() const { return m_size; }
    // The formula's baseline, pixels from the top.
    qreal baseline() const { return m_baseline; }

    // Paints the formula with its top left corner at topLeft, in colour.
    // Bars land on whole device pixels where the painter only moves, so a
    // thin bar stays one crisp line.
    void paint(QPainter *painter, const QPointF &topLeft, const QColor &colour = Qt::black) const;

    const QVector<Item> &items() const { return m_items; }
    const QVector<QFont> &fonts() const { return m_fonts; }

    // Building, for the typesetter.
    QVector<Item> &items() { return m_items; }
    QVector<QFont> &fonts() { return m_fonts; }
    void setFrame(const QSizeF &size, qreal baseline);

private:
    QVector<Item> m_items;
    QVector<QFont> m_fonts;
    QSizeF m_size{0, 0};
    qreal m_baseline = 0;
};
