#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"

#include <QImage>
#include <QPixmap>
#include <QString>

// A formula on a page: the picture of the rendered formula together with
// its MathML text, so that the formula editor can open it again. The item
// rectangle is (0, 0, picture width, picture height) in item coordinates; a
// null picture makes an empty item that draws nothing.
//
// Pictures come from the one formula renderer (MathMLRenderer), as the
// editor shows them. A formula read from a record or a recording is drawn
// again from its MathML, so pages saved while formulas were drawn wrongly
// show them right; the stored picture stays only where the MathML does not
// render.
//
// No meta-object of its own: tell it by type(), not by qobject_cast.
class CORE_EXPORT CustomMathFormulaItem : public CustomAbstractItem
{
public:
    // An empty formula (no text, no picture) under parent.
    explicit CustomMathFormulaItem(QGraphicsItem *parent = nullptr);
    // The copy factory's copy: no parent, a new id, the same text, picture,
    // lock, link, flags and placement.
    CustomMathFormulaItem(const CustomMathFormulaItem &other);
    ~CustomMathFormulaItem() override;

    // A new formula under parent at pos (parent coordinates) with its text
    // and picture and its handles installed: what a formula tool makes from
    // an accepted edit. Neither recorded nor undoable yet; the caller puts
    // it on its page.
    static CustomMathFormulaItem *create(const QString &mathML, const QPixmap &picture, const QPointF &pos,
                                         QGraphicsItem *parent);

    // The MathML text. Setting it does not repaint: the picture shows.
    QString text() const { return m_text; }
    void setText(const QString &text);
    QImage image() const { return m_image; }
    QPixmap pixmap() const;
    // The picture; the item rectangle follows its size.
    void setPixmap(const QPixmap &pixmap);

    // The picture of mathML as the formula tool makes it: rendered in the
    // formula font, opaque white made transparent. Null for text that does
    // not render (blank, malformed, too large).
    static QPixmap renderPicture(const QString &mathML);
    // Draws the picture again from the text. False, with the picture left
    // as it was, when the text does not render.
    bool renderFromText();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

    // Erasers leave formulas alone.
    bool isPixelErasable() const override { return false; }

private:
    QString m_text;
    QImage m_image;
};

// The record body after the qint32 type: id, z, position, opacity (the
// position comes before the opacity here), transform, MathML text, picture,
// effect flag and record.
CORE_EXPORT QDataStream &writeMathFormulaItem(QDataStream &stream, CustomMathFormulaItem *item);
CORE_EXPORT QDataStream &readMathFormulaItem(QDataStream &stream, CustomMathFormulaItem *item);
