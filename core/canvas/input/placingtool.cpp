/*
 * Keeps the item being placed in a QPointer, so a deleted item reads as null; only slot 0 answers.
 */
#include "canvas/input/placingtool.h"

#include "items/customabstractitem.h"

CustomAbstractItem *PlacingTool::heldItem(int slot) const
{
    return slot == 0 ? placed() : nullptr;
}

void PlacingTool::forgetHeld()
{
    m_placed = nullptr;
}

CustomAbstractItem *PlacingTool::placed() const
{
    return m_placed.data();
}

void PlacingTool::setPlaced(CustomAbstractItem *item)
{
    m_placed = item;
}
