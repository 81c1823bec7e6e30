#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (logout, shutdown, Ctrl+C, a closed
// terminal) into a Qt signal on the GUI thread, so the program ends through
// its normal quit and keeps its settings instead of dying where it stands.
// The handler only writes the signal number to a pipe; the GUI thread reads
// it. One instance at a time; the previous handlers come back when it is
// destroyed.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Whether the handlers are in place.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    // One of the signals arrived; `number` is its number.
    void received(int number);

private:
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};
