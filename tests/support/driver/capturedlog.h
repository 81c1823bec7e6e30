#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects every log line (debug, warning, critical) while it lives, for
// tests that check what was logged, or that nothing was.
class CapturedLog
{
public:
    CapturedLog()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(record);
    }
    ~CapturedLog() { qInstallMessageHandler(m_previous); }
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;

    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }
    // Lines that start with prefix.
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &line : qAsConst(lines()))
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

private:
    static void record(QtMsgType, const QMessageLogContext &, const QString &text) { lines() << text; }
    QtMessageHandler m_previous = nullptr;
};
