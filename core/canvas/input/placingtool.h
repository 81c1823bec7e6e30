#pragma once

#include "canvas/input/pagetool.h"

#include <QPointer>

// A mouse tool that places one item per drag: the item made at the press is
// held by slot 0 until the release, or a tool change, finishes it.
class PlacingTool : public PageTool
{
public:
    CustomAbstractItem *heldItem(int slot) const override;
    void forgetHeld() override;

protected:
    // The item being placed; null when none is (or it went with its page).
    CustomAbstractItem *placed() const;
    void setPlaced(CustomAbstractItem *item);

private:
    QPointer<CustomAbstractItem> m_placed;
};
