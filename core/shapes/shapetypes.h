#pragma once

#include "core_global.h"

class QPointF;

// Kinds of the shape and apparatus items. The page's tools and insert
// operations take them from the host; item records and creation records
// store them as qint32, so the values never change. The underlying type is
// fixed so that an unknown kind read from a record is still a valid value.

// Polygon kinds: a free polygon clicked vertex by vertex, or a figure spanned
// by one drag.
enum PolygonType : int {
    PolygonTypeFree = 0,
    PolygonTypeRectangle = 1,
    PolygonTypeIsoscelesTriangle = 2,
    PolygonTypeParallelogram = 3,
    PolygonTypeRhombus = 4,
    PolygonTypeRightTriangle = 5,
    PolygonTypeStar = 6,
    PolygonTypeRightTrapezoid = 7,
    PolygonTypeIsoscelesTrapezoid = 8,
    PolygonTypePentagon = 9,
    PolygonTypeHexagon = 10
};

// Line styles: even values solid, odd values dotted; arrowheads at the end
// (2, 3) or at both ends (4, 5). KeepPen leaves the pen's own style alone.
enum LineStyle : int {
    LineStyleSolid = 0,
    LineStyleDot = 1,
    LineStyleSolidArrow = 2,
    LineStyleDotArrow = 3,
    LineStyleSolidDoubleArrow = 4,
    LineStyleDotDoubleArrow = 5,
    LineStyleKeepPen = 6
};

// Solids drawn in oblique projection from one drag point.
enum SolidFigureType : int {
    SolidFigureTypeEllipsoid = 0,
    SolidFigureTypeTprism = 1,
    SolidFigureTypeOctahedron = 2,
    SolidFigureTypeTaper = 3,
    SolidFigureTypeDihedron = 4,
    SolidFigureTypeCuboid = 5,
    SolidFigureTypeCylinder = 6,
    SolidFigureTypeTetrahedron = 7
};

// Glass vessels with a liquid level.
enum ChemistryContainerType : int {
    ChemistryContainerTypeBeaker = 0,
    ChemistryContainerTypeFlask = 1,
    ChemistryContainerTypeMesscylinder = 2,
    ChemistryContainerTypeTesttube = 3,
    ChemistryContainerTypeConicalbeaker = 4,
    ChemistryContainerTypeSink = 5,
    ChemistryContainerTypeLongNeckFunnel = 6,
    ChemistryContainerTypeDistillationFlask = 7,
    ChemistryContainerTypePharmacyBeaker = 8,
    ChemistryContainerTypeFunnel = 9,
    ChemistryContainerTypeRetort = 10,
    ChemistryContainerTypeVolumetricFlask = 11,
    ChemistryContainerTypeSetOfCylinders = 12,
    ChemistryContainerTypeUTesttube = 13,
    ChemistryContainerTypeDropper = 14
};

// Laboratory equipment. Bonfire has no item: the page inserts a picture.
enum ChemistryEquipmentType : int {
    ChemistryEquipmentTypeShelf = 0,
    ChemistryEquipmentTypeBalances = 1,
    ChemistryEquipmentTypeSpoon = 2,
    ChemistryEquipmentTypeTrivet = 3,
    ChemistryEquipmentTypeAlcoholBurner = 4,
    ChemistryEquipmentTypeWeight = 5,
    ChemistryEquipmentTypeAsbestos = 6,
    ChemistryEquipmentTypeMedicineSpoon = 7,
    ChemistryEquipmentTypeStopper = 8,
    ChemistryEquipmentTypeBlock = 9,
    ChemistryEquipmentTypeClip = 10,
    ChemistryEquipmentTypeBonfire = 11
};

// The int kind the host passes to the page's physics insert; there is no
// enumeration type for it. 4 to 6 insert pictures, other values nothing.
constexpr int PhysicsToolTypeSmallCar = 0;
constexpr int PhysicsToolTypeInclinePlane = 1;
constexpr int PhysicsToolTypeLever = 2;
constexpr int PhysicsToolTypeSpring = 3;
constexpr int PhysicsToolTypeSmallBall = 4;
constexpr int PhysicsToolTypePictureFile = 5;
constexpr int PhysicsToolTypePictureFile2 = 6;

// Direction of the vector from b to a in radians, counter-clockwise from +x
// with the screen's y axis taken upwards, in [0, 2 pi): exactly 0, pi/2, pi
// and 3 pi/2 along the axes (pi/2 pointing up the screen). Equal points and
// non-finite input give 0. Polygon angle marks and the protractor use it.
CORE_EXPORT double vectorAngle(const QPointF &a, const QPointF &b);
