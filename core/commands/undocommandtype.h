#pragma once

// What AbstractUndoCommand::type() reports; a number space of its own, apart
// from CustomItemType. 0x10006 is not used.
enum UndoCommandType {
    UndoCommandTypeRoam = 0x10001,
    UndoCommandTypeSetBackground = 0x10002,
    UndoCommandTypeAddItem = 0x10003,
    UndoCommandTypeMoveItem = 0x10004,
    UndoCommandTypeTranformItem = 0x10005,
    UndoCommandTypeScaleOrRotationChanged = 0x10007,
    UndoCommandTypeRemoveItem = 0x10008,
    UndoCommandTypeAddToGroup = 0x10009,
    UndoCommandTypeRemoveFromGroup = 0x1000A,
    UndoCommandTypeLockItem = 0x1000B,
    UndoCommandTypeShapeChanged = 0x1000C,
    UndoCommandTypeErasePixel = 0x1000D,
    UndoCommandTypeChangeTableShape = 0x1000E,
    UndoCommandTypeFillColor = 0x1000F,
    UndoCommandTypeChangeItemTransparency = 0x10010,
    UndoCommandTypeScale = 0x10011,
    UndoCommandTypeLinkToPage = 0x10012
};
