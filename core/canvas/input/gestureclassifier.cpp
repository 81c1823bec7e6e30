/*
 * Sums up how far two fingers travel and how much their distance and angle change, and picks the
 * gesture from the ratio of these sums. Each open update() adds the step since the reference
 * positions, tests the sums, then makes the new positions the reference. Once a kind is set,
 * update() returns early and the reference stops following the fingers.
 */
#include "canvas/input/gestureclassifier.h"

#include <QLineF>
#include <QtMath>
#include <cmath>

// The test for equal x comes first and avoids a division by zero. Two identical points therefore
// count as vertical, which is too steep for a swipe.
double lineSlopeAngle(const QPointF &a, const QPointF &b)
{
    if (a.x() == b.x())
        return M_PI / 2;
    if (a.y() == b.y())
        return 0;
    return std::atan(std::fabs((b.y() - a.y()) / (b.x() - a.x())));
}

void GestureClassifier::begin(bool twoPoints, const QPointF &first, const QPointF &second)
{
    m_kind = Undecided;
    m_valid = twoPoints;
    m_first = first;
    m_second = second;
    // The sums start just above zero: both travels together begin at 0.0002, so update() treats
    // the fingers as still until they have moved about 0.0008.
    m_moveFirst = 0.0001;
    m_moveSecond = 0.0001;
    m_distanceChange = 0.001;
    m_angleChange = 0.001;
}

GestureClassifier::Kind GestureClassifier::update(const QPointF &first, const QPointF &second,
                                                  const QPointF *globalPrevious, const QPointF *globalCurrent)
{
    if (m_kind != Undecided)
        return m_kind;
    if (!m_valid) {
        m_valid = true;
        m_first = first;
        m_second = second;
        return m_kind;
    }
    const QLineF previous(m_first, m_second);
    const QLineF current(first, second);
    m_distanceChange += std::fabs(current.length() - previous.length());
    m_angleChange += std::fabs(current.angle() - previous.angle());
    m_moveFirst += QLineF(m_first, first).length();
    m_moveSecond += QLineF(m_second, second).length();
    const double sum = m_moveFirst + m_moveSecond;

    if (sum <= 0.001) {
        // Neither finger travelled: only a turn can tell.
        if (m_angleChange > 20)
            m_kind = Pinch;
    } else {
        // Fingers moving 10 each side by side give about 0.001 / 20, a roam. Moving 20 each
        // straight apart gives about 40 / 40, a pinch. A ratio from 0.1 to 0.8, or a larger one
        // with a sum of 30 or less, leaves the kind open for the next update.
        const double ratio = m_distanceChange / sum;
        if (ratio >= 0.1) {
            if (ratio > 0.8 && sum > 30)
                m_kind = Pinch;
        } else if (m_moveFirst <= sum / 3 || m_moveSecond <= sum / 3) {
            // The distance held but one finger did at most a third of the travel, as when one
            // finger circles the other.
            m_kind = Pinch;
        } else {
            m_kind = Roam;
            if (globalPrevious && globalCurrent && lineSlopeAngle(*globalPrevious, *globalCurrent) <= SwipeSlope)
                m_kind = Swipe;
        }
    }
    m_first = first;
    m_second = second;
    return m_kind;
}
