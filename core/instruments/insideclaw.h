#pragma once

#include "core_global.h"
#include "instruments/caliperclaw.h"

// The caliper's upper sliding jaw, at (x, 0) in the caliper; it paints its
// filled polygon only.
class CORE_EXPORT InsideClaw : public CaliperClaw
{
    Q_OBJECT
public:
    explicit InsideClaw(QGraphicsItem *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
};
