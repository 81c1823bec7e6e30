#pragma once

#include "core_global.h"

#include <QPointF>

// The angle of the line through a and b against the horizontal, in radians
// from 0 to pi/2: pi/2 for a vertical line, 0 for a horizontal one.
CORE_EXPORT double lineSlopeAngle(const QPointF &a, const QPointF &b);

// Tells a two-finger touch track apart: roam (both fingers move alike),
// pinch (the distance or the angle between them changes, or one finger
// stays) and page swipe (a roam whose first finger moves within 20 degrees
// of the horizontal). Pure: positions in, kind out. Scene coordinates for
// the fingers, global screen coordinates for the swipe test.
//
// Movements accumulate over the sequence, so one jittery step does not
// decide; once decided the kind holds until the next begin().
class CORE_EXPORT GestureClassifier
{
public:
    enum Kind { Undecided = 0, Roam = 1, Pinch = 2, Swipe = 3 };

    // The largest slope of a page swipe, 20 degrees.
    static constexpr double SwipeSlope = 0.3490658503988659;

    // A new sequence; with two fingers down their positions become the
    // reference, else the first update sets it.
    void begin(bool twoPoints, const QPointF &first = QPointF(), const QPointF &second = QPointF());
    // One update with both fingers down and the kind still open. first and
    // second are scene positions; the global positions are those of the
    // first finger at the reference and now, null when no view shows the
    // page (then a roam never becomes a swipe). Returns the kind.
    Kind update(const QPointF &first, const QPointF &second, const QPointF *globalPrevious,
                const QPointF *globalCurrent);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }
    bool valid() const { return m_valid; }
    QPointF previousFirst() const { return m_first; }
    QPointF previousSecond() const { return m_second; }

private:
    Kind m_kind = Undecided;
    bool m_valid = false;
    QPointF m_first;
    QPointF m_second;
    double m_moveFirst = 0.0001;
    double m_moveSecond = 0.0001;
    double m_distanceChange = 0.001;
    double m_angleChange = 0.001;
};
