#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"
#include "shapes/shapetypes.h"

class QDataStream;

// A piece of laboratory equipment: a fixed drawing in a rectangle of the
// kind's default size, nine drawn with painter primitives and two pictures
// from the library's resources. Nothing to edit: input is the base's.
// Item coordinates: the rectangle's top-left corner is the origin.
class CORE_EXPORT CustomChemistryEquipmentItem : public CustomAbstractItem
{
    Q_OBJECT
public:
    explicit CustomChemistryEquipmentItem(ChemistryEquipmentType type = ChemistryEquipmentTypeShelf,
                                          QGraphicsItem *parent = nullptr);
    // No parent, a new id.
    explicit CustomChemistryEquipmentItem(const CustomChemistryEquipmentItem &other);
    ~CustomChemistryEquipmentItem() override;

    // The default size of kinds 0 to 10; an empty size for any other value.
    static QSizeF defaultSize(int type);
    // The resource picture of a kind, empty for the drawn ones.
    static QString pictureResource(int type);
    // Draws the picture at resource stretched over rect, smoothly and
    // ignoring its aspect; nothing when it cannot be loaded.
    static void drawPicture(QPainter *painter, const QString &resource, const QRectF &rect);

    ChemistryEquipmentType chemistryEquipmentType() const;
    // Stores the kind only; setDefaultRect() follows it.
    void setChemistryEquipmentType(ChemistryEquipmentType type);
    QRectF rect() const;
    // (0, 0, w, h) of kinds 0 to 10; other kinds keep their rectangle.
    void setDefaultRect();
    void setRect(const QRectF &rect);

    // The rectangle grown by 1 on every side, also kept in the bounds cache.
    QRectF boundingRect() const override;
    // The cached bounds stroked with the item's pen.
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

    bool supportsExtension(Extension extension) const override;
    void setExtension(Extension extension, const QVariant &variant) override;
    QVariant extension(const QVariant &variant) const override;

    // Equipment has no shape to change and is not erased by pixel.
    void changeShape(const Variant &value) override;
    void erase(const QList<QPointF> &points, double width) override;
    void erase(const QRegion &region) override;
    void restorErase(const QList<QPointF> &points, double width) override;

    void drawShelf(QPainter *painter);
    void drawBalances(QPainter *painter);
    void drawSpoon(QPainter *painter);
    void drawTrivet(QPainter *painter);
    void drawAlcoholBurner(QPainter *painter);
    void drawWeight(QPainter *painter);
    void drawAsbestos(QPainter *painter);
    void drawMedicineSpoon(QPainter *painter);
    void drawStopper(QPainter *painter);
    void drawBlock(QPainter *painter);
    void drawClip(QPainter *painter);

    friend CORE_EXPORT QDataStream &writeChemistryEquipmentItem(QDataStream &stream,
                                                                CustomChemistryEquipmentItem *item);
    friend CORE_EXPORT QDataStream &readChemistryEquipmentItem(QDataStream &stream, CustomChemistryEquipmentItem *item);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    ChemistryEquipmentType m_type = ChemistryEquipmentTypeShelf;
    QRectF m_rect;
};

// Body of the item record: id, type, z, pos, transform, effect field.
CORE_EXPORT QDataStream &writeChemistryEquipmentItem(QDataStream &stream, CustomChemistryEquipmentItem *item);
// Reads every field first and applies nothing when one is unusable. A kind
// outside 0 to 10 comes back with an empty rectangle: nothing to see, nothing
// to hit.
CORE_EXPORT QDataStream &readChemistryEquipmentItem(QDataStream &stream, CustomChemistryEquipmentItem *item);
