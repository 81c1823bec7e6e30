#pragma once

#include "core_global.h"
#include "records/picturelimits.h"

#include <QHash>
#include <QImage>
#include <QString>

// The decoded pixels one page load may spend on its pictures. While a
// budget is in force (a Scope lives), every picture the record readers and
// the picture loaders decode is charged to it from its header, before it is
// decoded; a picture that would overdraw it is refused, and the budget
// remembers that, so the caller can refuse the whole load. Budgets are per
// thread and nest: the innermost scope's budget is the one charged.
//
// Without a budget in force only the per-picture limits apply.
class CORE_EXPORT PictureBudget
{
public:
    explicit PictureBudget(qint64 pixels = PictureLimits::MaxPagePixels);

    qint64 limit() const { return m_limit; }
    qint64 spent() const { return m_spent; }
    // Whether a picture was refused because it did not fit.
    bool overdrawn() const { return m_overdrawn; }

    // Takes pixels from the budget in force (logged refusal naming what);
    // true when none is in force or they fit.
    static bool charge(qint64 pixels, const QString &what);
    // The budget in force on this thread, or null.
    static PictureBudget *current();

    // Pictures of files already read under this budget, by canonical path:
    // a file that several records name is decoded and charged once.
    QImage fileImage(const QString &path) const { return m_files.value(path); }
    void keepFileImage(const QString &path, const QImage &image) { m_files.insert(path, image); }

    // Puts a budget in force for its lifetime.
    class CORE_EXPORT Scope
    {
    public:
        explicit Scope(PictureBudget &budget);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        PictureBudget *m_previous;
    };

private:
    bool take(qint64 pixels, const QString &what);

    qint64 m_limit;
    qint64 m_spent = 0;
    bool m_overdrawn = false;
    QHash<QString, QImage> m_files;
};
