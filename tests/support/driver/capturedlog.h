#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

// Collects every log line (debug, warning, critical) while it lives, for
// tests that check what was logged, or that nothing was.
class CapturedLog
{
public:
    CapturedLog()
    {
        {
            QMutexLocker lock(&mutex());
            captured().clear();
        }
        m_previous = qInstallMessageHandler(record);
    }
    ~CapturedLog() { qInstallMessageHandler(m_previous); }
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;

    // A copy taken under the lock.
    static QStringList lines()
    {
        QMutexLocker lock(&mutex());
        return captured();
    }
    // Lines that start with prefix.
    int count(const QString &prefix) const
    {
        int n = 0;
        const QStringList all = lines();
        for (const QString &line : all)
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

private:
    static QStringList &captured()
    {
        static QStringList list;
        return list;
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static void record(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        QMutexLocker lock(&mutex());
        captured() << text;
    }
    QtMessageHandler m_previous = nullptr;
};
