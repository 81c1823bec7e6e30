/*
 * Counts decoded pixels against the budget that a thread-local pointer names; a Scope sets that
 * pointer and puts the former one back, so scopes must end in reverse order.
 */
#include "records/picturebudget.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPictureBudget, "core.records.pictures")

namespace {
thread_local PictureBudget *inForce = nullptr;
} // namespace

PictureBudget::PictureBudget(qint64 pixels)
    : m_limit(qMax<qint64>(0, pixels))
{
}

PictureBudget *PictureBudget::current()
{
    return inForce;
}

bool PictureBudget::charge(qint64 pixels, const QString &what)
{
    return !inForce || inForce->take(pixels, what);
}

bool PictureBudget::take(qint64 pixels, const QString &what)
{
    // Comparing with what is left avoids an overflowing sum: with a limit of 100 and 70 spent, 30
    // passes and 31 is refused.
    if (pixels < 0 || pixels > m_limit - m_spent) {
        if (!m_overdrawn)
            qCWarning(lcPictureBudget) << "Picture refused, the pictures read together would pass" << m_limit
                                       << "pixels:" << what << pixels << "pixels after" << m_spent;
        m_overdrawn = true;
        return false;
    }
    m_spent += pixels;
    return true;
}

PictureBudget::Scope::Scope(PictureBudget &budget)
    : m_previous(inForce)
{
    inForce = &budget;
}

PictureBudget::Scope::~Scope()
{
    inForce = m_previous;
}
