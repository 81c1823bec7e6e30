#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>

// Keeps a flood of log lines (a peer that sends a request thousands of
// times a second, a frame that repeats a fault) from growing the log
// without bound. A line that was shown less than a second ago is counted
// instead of shown again; once its second is over, the next line of any
// kind first says how often it came: "<line> (repeated N more times)". So
// a line that keeps coming shows once, then once a second with its count.
// Beyond MaxLinesPerSecond different lines in one second, the rest are only
// counted and said in one line when the second is over. Every line is
// either shown or counted in a line that is. Fatal messages always pass.
//
// Not locked: the installed handler serialises its calls.
class LogThrottle
{
public:
    static constexpr qint64 WindowMs = 1000;
    static constexpr int MaxLinesPerSecond = 100;
    // Lines followed at a time; another new line is held only to the rate.
    static constexpr int MaxFollowed = 64;

    using Sink = std::function<void(QtMsgType type, const QMessageLogContext &context, const QString &line)>;
    explicit LogThrottle(Sink sink);

    // One line, at nowMs on a monotonic clock.
    void log(QtMsgType type, const QMessageLogContext &context, const QString &line, qint64 nowMs);
    // Says every count not said yet.
    void flush();

    // Puts a throttle on the Clock in front of the message handler in
    // place; uninstall() flushes it and puts the handler back.
    static void install();
    static void uninstall();

private:
    struct Followed
    {
        QString line;
        QtMsgType type = QtDebugMsg;
        qint64 shownAt = 0;
        int repeats = 0;
    };

    void expire(qint64 nowMs);
    void sayRepeats(const Followed &followed);
    void sayLeftOut();

    Sink m_sink;
    // In the order they were shown, which is the order their counts are said.
    QVector<Followed> m_followed;
    qint64 m_nextExpiry = 0;
    qint64 m_secondStart = -WindowMs;
    int m_shownThisSecond = 0;
    int m_leftOut = 0;
    bool m_leftOutCritical = false;
};
