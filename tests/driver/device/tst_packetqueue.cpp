/*
 * Exercises a queue of heap-allocated touch packets from one thread and from two. Each packet's
 * count field holds a serial number, so a test can tell which packet came out. append() hands a
 * packet over to the queue, take() hands it back to the caller to delete, and whatever is still
 * queued is deleted by clear() or the destructor. The two threaded tests join their helper thread
 * before the queue goes out of scope.
 */
#include "device/packetqueue.h"

#include <QElapsedTimer>
#include <QtTest>
#include <atomic>
#include <thread>

namespace {

TouchPacket *numbered(int n)
{
    auto *p = new TouchPacket();
    p->count = n;
    return p;
}

} // namespace

class TestPacketQueue : public QObject
{
    Q_OBJECT
private slots:
    void firstInFirstOut();
    void takeFromEmptyQueueGivesNull();
    void clearDeletesQueuedPackets();
    void appendWakesWaitingConsumer();
    void producerAndConsumerKeepOrder();
};

void TestPacketQueue::firstInFirstOut()
{
    PacketQueue q;
    QVERIFY(q.isEmpty());
    for (int i = 1; i <= 3; ++i)
        q.append(numbered(i));
    QCOMPARE(q.size(), 3);
    for (int i = 1; i <= 3; ++i) {
        std::unique_ptr<TouchPacket> p(q.take());
        QVERIFY(p);
        QCOMPARE(p->count, i);
    }
    QVERIFY(q.isEmpty());
}

void TestPacketQueue::takeFromEmptyQueueGivesNull()
{
    PacketQueue q;
    QCOMPARE(q.take(), nullptr);
    // The argument is a wait limit in milliseconds; when it runs out with nothing appended, the
    // result is null as well.
    QCOMPARE(q.take(1), nullptr);
}

void TestPacketQueue::clearDeletesQueuedPackets()
{
    // Run under ASan: the packets must be freed, once.
    PacketQueue q;
    q.append(numbered(1));
    q.append(numbered(2));
    q.clear();
    QCOMPARE(q.size(), 0);
    q.append(numbered(3)); // deleted by the destructor
}

void TestPacketQueue::appendWakesWaitingConsumer()
{
    PacketQueue q;
    std::atomic<bool> waiting {false};
    TouchPacket *got = nullptr;
    QElapsedTimer timer;
    qint64 waitedMs = 0;
    std::thread consumer([&] {
        waiting = true;
        timer.start();
        // Without the wake this would sit out the full minute.
        got = q.take(60000);
        waitedMs = timer.elapsed();
    });
    while (!waiting)
        std::this_thread::yield();
    // The flag is set just before take(), so the pause gives the consumer time to really block; an
    // earlier append would be taken without any wake.
    QTest::qWait(20);
    q.append(numbered(7));
    // The join must come before got and waitedMs are read, since the consumer writes both without
    // a lock.
    consumer.join();
    QVERIFY(got);
    QCOMPARE(got->count, 7);
    delete got;
    QVERIFY2(waitedMs < 30000, qPrintable(QString::number(waitedMs)));
}

void TestPacketQueue::producerAndConsumerKeepOrder()
{
    PacketQueue q;
    constexpr int total = 20000;
    std::thread producer([&] {
        for (int i = 0; i < total; ++i)
            q.append(numbered(i));
    });
    int expected = 0;
    bool inOrder = true;
    while (expected < total) {
        std::unique_ptr<TouchPacket> p(q.take(5));
        // Null here means that 5 ms passed without a packet, not that the producer is done, so the
        // loop tries again.
        if (!p)
            continue;
        // The result is stored rather than compared here: a failing QVERIFY returns at once, and
        // destroying a thread that was not joined ends the process.
        inOrder = inOrder && p->count == expected;
        ++expected;
    }
    producer.join();
    QVERIFY(inOrder);
    QVERIFY(q.isEmpty());
}

QTEST_GUILESS_MAIN(TestPacketQueue)
#include "tst_packetqueue.moc"
