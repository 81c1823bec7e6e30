/*
 * Dresses shape items in one fixed look and names the parts of a look that a copy failed to take.
 * Both work through the items' setters and getters, so nothing is painted and no scene is needed.
 * The fixed values differ from Qt's defaults, so a property that is dropped shows up.
 */
#include "shapechecks.h"

#include "items/customabstractitem.h"

#include <QGraphicsOpacityEffect>

namespace ShapeChecks {

QUuid fixedId()
{
    return QUuid(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}"));
}

QPen hardPen(double width)
{
    return QPen(QBrush(Qt::black), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void giveCanonicalLook(CustomAbstractItem *item, bool effect)
{
    item->setId(fixedId());
    item->setPen(hardPen(2));
    item->setZValue(1.5);
    item->setOpacity(0.75);
    item->setPos(10, 20);
    item->setTransform(QTransform().rotate(30));
    if (effect) {
        // The item takes ownership of the effect. Its 0.5 stays apart from the item's own opacity
        // of 0.75.
        auto *opacity = new QGraphicsOpacityEffect;
        opacity->setOpacity(0.5);
        item->setGraphicsEffect(opacity);
    }
}

QString copiedLookDifferences(const CustomAbstractItem &copy, const CustomAbstractItem &source)
{
    QStringList missing;
    // Reads the other way round from the checks further down: here equality is the fault.
    if (copy.id() == source.id())
        missing << QStringLiteral("new id");
    if (copy.parentItem())
        missing << QStringLiteral("no parent");
    if (copy.pen() != source.pen())
        missing << QStringLiteral("pen");
    if (copy.brush() != source.brush())
        missing << QStringLiteral("brush");
    if (copy.flags() != source.flags())
        missing << QStringLiteral("flags");
    if (copy.opacity() != source.opacity())
        missing << QStringLiteral("opacity");
    if (copy.pos() != source.pos())
        missing << QStringLiteral("pos");
    if (copy.zValue() != source.zValue())
        missing << QStringLiteral("z");
    if (copy.transform() != source.transform())
        missing << QStringLiteral("transform");
    if (copy.locked() != source.locked())
        missing << QStringLiteral("lock");
    if (copy.link() != source.link())
        missing << QStringLiteral("link");
    if (copy.eraseRegion() != source.eraseRegion())
        missing << QStringLiteral("erased regions");
    // A copy with another pen and z value gives "pen, z".
    return missing.join(QStringLiteral(", "));
}

} // namespace ShapeChecks
