#pragma once

#include <QPointF>

// One straight piece of a smart-pen stroke as the recogniser sees it.
// Directions are kept as a slope and a screen quadrant rather than a signed
// angle, so that turns between pieces come from a small table.
struct StrokeSegment
{
    QPointF start;
    QPointF end;
    // Scene units, from the integer-truncated coordinate differences.
    float length = 0.0f;
    // Slope from the horizontal, 0 to 90 degrees, without sign.
    float angle = 0.0f;
    // 0 right and up, 1 left and up, 2 left and down, 3 right and down
    // (y grows downward).
    int quadrant = 0;
};
