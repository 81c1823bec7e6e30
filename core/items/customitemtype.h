/*
 * Numbers the kinds of page items so that code holding a plain QGraphicsItem can tell them apart
 * by type() and cast accordingly. Each value is spelled out as an offset from
 * QGraphicsItem::UserType, where Qt's range for custom items starts, so adding or reordering names
 * leaves the other values unchanged.
 */
#pragma once

#include <QGraphicsItem>

// The number every page item reports from type(); the key of every switch on
// item kinds (records, copies, recorder, player). Chart elements and the
// selection handles keep QGraphicsItem::UserType; 0x10007 belongs to no class.
enum CustomItemType {
    // UserType is 65536 (0x10000) in Qt, so this is 0x10001 and each offset can be read from the
    // low digits.
    CustomItemTypeUnknown = QGraphicsItem::UserType + 1,
    CustomItemTypeBackgroundImage = QGraphicsItem::UserType + 2,
    CustomItemTypeBackgroundTexture = QGraphicsItem::UserType + 3,
    CustomItemTypeWriting = QGraphicsItem::UserType + 4,
    CustomItemTypePath = QGraphicsItem::UserType + 5,
    // CustomGroupItem::setPenVariant casts on this value alone, so a class reporting it must
    // derive from CustomGroupItem.
    CustomItemTypeGroup = QGraphicsItem::UserType + 6,
    CustomItemTypeChineseBrushLine = QGraphicsItem::UserType + 8,
    CustomItemTypeBrushLine = QGraphicsItem::UserType + 9,
    CustomItemTypePolygon = QGraphicsItem::UserType + 10,
    CustomItemTypeChemistryContainer = QGraphicsItem::UserType + 11,
    CustomItemTypeChemistryEquipment = QGraphicsItem::UserType + 12,
    CustomItemTypeEllipse = QGraphicsItem::UserType + 13,
    CustomItemTypeSmallCar = QGraphicsItem::UserType + 14,
    CustomItemTypeLever = QGraphicsItem::UserType + 15,
    CustomItemTypeInclinePlane = QGraphicsItem::UserType + 16,
    CustomItemTypeSpring = QGraphicsItem::UserType + 17,
    CustomItemTypePixmap = QGraphicsItem::UserType + 18,
    CustomItemTypeSolidFigure = QGraphicsItem::UserType + 19,
    CustomItemTypeLine = QGraphicsItem::UserType + 20,
    CustomItemTypeHistogram = QGraphicsItem::UserType + 21,
    CustomItemTypePieChart = QGraphicsItem::UserType + 22,
    CustomItemTypeTable = QGraphicsItem::UserType + 23,
    CustomItemTypeText = QGraphicsItem::UserType + 24,
    CustomItemTypeSwf = QGraphicsItem::UserType + 25,
    CustomItemTypeMedia = QGraphicsItem::UserType + 26,
    CustomItemTypeMeasureTool = QGraphicsItem::UserType + 27,
    CustomItemTypeArc = QGraphicsItem::UserType + 28,
    CustomItemTypeMathFormula = QGraphicsItem::UserType + 29,
    CustomItemTypeMathFunction = QGraphicsItem::UserType + 30,
    // Offset 31 gives 0x1001F; a new kind needs an offset not used above.
    CustomItemTypeMask = QGraphicsItem::UserType + 31
};
