#pragma once

#include "core_global.h"
#include "instruments/caliperclaw.h"

// The caliper's lower sliding jaw, at (x, caliper height); it carries the
// vernier: ten divisions over 36 px, nine millimetres of the main scale,
// read in tenths of a millimetre against the caliper's scale.
class CORE_EXPORT OutsideClaw : public CaliperClaw
{
    Q_OBJECT
public:
    explicit OutsideClaw(QGraphicsItem *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

    // x of vernier division i (0 to 10), accumulated in single precision.
    static float vernierX(int i);
};
