/*
 * Tests that drive a CalibrationSampler with hand-made touch packets and a fake clock, then check
 * its sums, its window and the events it posts. A touching packet opens a window, packets count
 * once more than 500 ms have passed, and a lift completes the target when enough was taken or the
 * window ran out. The sampler posts its events to a Receiver, so they show up there only after
 * deliver() has run. Time moves only through m_clock, so the counts are exact and do not depend on
 * the speed of the machine.
 */
#include "calibration/calibrationsampler.h"
#include "capturedlog.h"
#include "settings/config.h"
#include "fakeclock.h"
#include "calibration/samplingcompleteevent.h"
#include "device/touchpacket.h"

#include <QtTest>

#include <memory>
#include <thread>

namespace {

// Records the events the sampler posts.
class Receiver : public QObject
{
public:
    int progress = 0;
    QList<QPointF> completed;

    bool event(QEvent *e) override
    {
        // The driver's event types are plain numbers outside the named QEvent::Type values, so the
        // comparison is made on ints.
        if (int(e->type()) == DriverEventSampleProgress) {
            ++progress;
            return true;
        }
        if (int(e->type()) == DriverEventSamplingComplete) {
            // The cast relies on the type check alone: whatever is posted with this type must be a
            // SamplingCompleteEvent.
            completed << static_cast<SamplingCompleteEvent *>(e)->point();
            return true;
        }
        return QObject::event(e);
    }
};

TouchPacket touch(double x, double y, quint8 state = ContactStateDown)
{
    // Zeroing the packet leaves the other slots without contact, so a test can raise the count or
    // fill a second slot without clearing anything first.
    TouchPacket p {};
    p.count = 1;
    p.points[0].state = state;
    p.points[0].x = x;
    p.points[0].y = y;
    return p;
}

// A lift is one slot without contact, not a packet without slots: a count of 0 does not complete a
// target. Its (0, 0) position must not reach the sums.
TouchPacket lift()
{
    return touch(0, 0, ContactStateNone);
}

} // namespace

class TestCalibrationSampler : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void settleTime_data();
    void settleTime();
    void steadyTouchCompletesOnLift();
    void liftAfterFortyKeepsTheSums();
    void longTouchCompletesWithWhatWasTaken();
    void hoverRestartsTheWindow();
    void expiredEmptyWindowRestarts();
    void completionWaitsForEveryContactToLift_data();
    void completionWaitsForEveryContactToLift();
    void firstTouchingSlotIsSampled_data();
    void firstTouchingSlotIsSampled();
    void badSlotCountsAreBounded();
    void resetClearsEverything();
    void noReceiverPostsNothing();
    void resultsCrossToTheReceiversThread();

private:
    // Delivers what the sampler posted.
    void deliver() { QCoreApplication::sendPostedEvents(m_receiver.get()); }
    // A steady touch, one packet every `step` ms for `ms` ms.
    void hold(double x, double y, qint64 ms, qint64 step = 10);

    // The sampler gets raw pointers to the other three, so they have to outlive it. init() builds
    // it last and cleanup() drops it first.
    std::unique_ptr<Config> m_config;
    std::unique_ptr<Receiver> m_receiver;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<CalibrationSampler> m_sampler;
};

void TestCalibrationSampler::init()
{
    m_config.reset(new Config);
    // A target is full at 100 samples. With packets 10 ms apart they are taken at 510 to 1500 ms,
    // so a touch of 2000 ms fills one.
    m_config->locate_sample_points = 100;
    m_receiver.reset(new Receiver);
    m_clock.reset(new FakeClock);
    m_sampler.reset(new CalibrationSampler(m_receiver.get(), m_config.get(), m_clock.get()));
}

void TestCalibrationSampler::cleanup()
{
    m_sampler.reset();
    m_receiver.reset();
    m_clock.reset();
    m_config.reset();
}

void TestCalibrationSampler::hold(double x, double y, qint64 ms, qint64 step)
{
    // The clock moves after the packet, so it ends one step past the last one. With 500 ms and a
    // step of 10 the packets fall at 0 to 490 ms and the clock stops at 500; a following hold()
    // goes on from there without a gap.
    for (qint64 t = 0; t < ms; t += step) {
        m_sampler->sample(touch(x, y));
        m_clock->advance(step);
    }
}

void TestCalibrationSampler::settleTime_data()
{
    QTest::addColumn<qint64>("after");
    QTest::addColumn<int>("samples");
    QTest::newRow("at once") << qint64(0) << 0;
    QTest::newRow("499 ms") << qint64(499) << 0;
    // The limit itself is still settling: elapsed time must be greater than 500 ms, so 501 is the
    // first value that counts.
    QTest::newRow("exactly 500 ms") << qint64(500) << 0;
    QTest::newRow("501 ms") << qint64(501) << 1;
}

void TestCalibrationSampler::settleTime()
{
    QFETCH(qint64, after);
    QFETCH(int, samples);
    m_sampler->sample(touch(10, 20)); // opens the window
    m_clock->advance(after);
    m_sampler->sample(touch(10, 20));
    QCOMPARE(m_sampler->count(), samples);
    deliver();
    // One progress event goes out per sample taken, so the same number is expected here.
    QCOMPARE(m_receiver->progress, samples);
}

void TestCalibrationSampler::steadyTouchCompletesOnLift()
{
    // Positions alternate around (1000, 2000): the average is that point.
    for (int i = 0; i < 300; ++i) {
        // The samples are packets 51 to 150, taken at 510 to 1500 ms. That is 50 odd and 50 even
        // ones, so the offsets of 3 cancel out exactly; an odd number of samples would leave a
        // remainder.
        const double d = i % 2 ? 3.0 : -3.0;
        m_sampler->sample(touch(1000 + d, 2000 - d));
        m_clock->advance(10);
    }
    // Packets after the hundredth sample are ignored, although the touch goes on for nearly
    // another 1.5 s.
    QCOMPARE(m_sampler->count(), 100);
    deliver();
    QCOMPARE(m_receiver->progress, 100);
    QVERIFY(m_receiver->completed.isEmpty()); // still touching

    // The log is captured from here on, so the message counted below belongs to the lift and not
    // to the hundredth sample.
    CapturedLog log;
    m_sampler->sample(lift());
    deliver();
    QCOMPARE(m_receiver->completed.size(), 1);
    QCOMPARE(m_receiver->completed.first(), QPointF(1000, 2000));
    QCOMPARE(log.count(QStringLiteral("Debug: Sampling has completed")), 1);
    QCOMPARE(m_sampler->count(), 0);
    QCOMPARE(m_sampler->sumX(), 0.0);
    QVERIFY(!m_sampler->windowOpen());
}

void TestCalibrationSampler::liftAfterFortyKeepsTheSums()
{
    // 50 packets settle (0..500 ms), then 40 samples.
    hold(100, 200, 510 + 40 * 10);
    QCOMPARE(m_sampler->count(), 40);
    m_sampler->sample(lift());
    deliver();
    // 40 of 100 samples in a window that has not run out is too few to complete. The lift closes
    // the window but leaves the sums for the next touch.
    QVERIFY(m_receiver->completed.isEmpty());
    QCOMPARE(m_sampler->count(), 40);
    QCOMPARE(m_sampler->sumX(), 40 * 100.0);
    QVERIFY(!m_sampler->windowOpen());

    // The second touch settles again before it counts.
    m_clock->advance(300);
    // The last of these packets is 490 ms into the new window, so none counts. The next hold()
    // starts at 500 ms and samples from 510 ms on, until the 60 missing samples are there.
    hold(300, 400, 500);
    QCOMPARE(m_sampler->count(), 40);
    hold(300, 400, 60 * 10 + 500);
    QCOMPARE(m_sampler->count(), 100);
    m_sampler->sample(lift());
    deliver();
    QCOMPARE(m_receiver->progress, 100);
    QCOMPARE(m_receiver->completed.size(), 1);
    // A weighted mean over both touches: x is (4000 + 18000) / 100 = 220 and y is (8000 + 24000) /
    // 100 = 320.
    QCOMPARE(m_receiver->completed.first(), QPointF((40 * 100.0 + 60 * 300.0) / 100, (40 * 200.0 + 60 * 400.0) / 100));
}

void TestCalibrationSampler::longTouchCompletesWithWhatWasTaken()
{
    // One packet every 200 ms: samples at 600 .. 11800 ms, 57 of them.
    hold(700, 800, 15000, 200);
    QCOMPARE(m_sampler->count(), 57);
    m_sampler->sample(lift());
    deliver();
    QCOMPARE(m_receiver->progress, 57);
    QCOMPARE(m_receiver->completed.size(), 1);
    QCOMPARE(m_receiver->completed.first(), QPointF(700, 800));
}

void TestCalibrationSampler::hoverRestartsTheWindow()
{
    m_sampler->sample(touch(10, 10));
    m_clock->advance(400);
    m_sampler->sample(touch(10, 10, ContactStateHover));
    QVERIFY(!m_sampler->windowOpen());
    // The window starts again with this packet: 400 ms later is not settled.
    m_sampler->sample(touch(10, 10));
    // By now 800 ms have passed since the very first packet, so a window that survived the hover
    // would count the next one. At 501 ms after the restart it does count.
    m_clock->advance(400);
    m_sampler->sample(touch(10, 10));
    QCOMPARE(m_sampler->count(), 0);
    m_clock->advance(101);
    m_sampler->sample(touch(10, 10));
    QCOMPARE(m_sampler->count(), 1);
}

void TestCalibrationSampler::expiredEmptyWindowRestarts()
{
    // The first touching packet, then nothing from the device for 13 s.
    m_sampler->sample(touch(50, 60));
    m_clock->advance(13000);
    m_sampler->sample(touch(50, 60));
    // The window ran out without a single sample, so there is nothing to average. This packet must
    // neither count nor let the lift below complete the target.
    QCOMPARE(m_sampler->count(), 0);
    m_sampler->sample(lift());
    deliver();
    QVERIFY(m_receiver->completed.isEmpty());
    QVERIFY(!m_sampler->windowOpen());

    // The next touch is sampled again.
    hold(50, 60, 2000);
    QCOMPARE(m_sampler->count(), 100);
    m_sampler->sample(lift());
    deliver();
    QCOMPARE(m_receiver->completed.size(), 1);
    QCOMPARE(m_receiver->completed.first(), QPointF(50, 60));
}

void TestCalibrationSampler::completionWaitsForEveryContactToLift_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("state1");
    QTest::addColumn<bool>("completes");
    // The target is full in all these rows, so only the state of the slots decides. Hovering and
    // kept contacts hold completion back, and a count of 0 or less is not taken as a lift.
    QTest::newRow("no slots") << 0 << 0 << false;
    QTest::newRow("negative count") << -1 << 0 << false;
    QTest::newRow("second slot hovering") << 2 << int(ContactStateHover) << false;
    QTest::newRow("second slot kept") << 2 << int(ContactStateKeep) << false;
    QTest::newRow("both lifted") << 2 << 0 << true;
    // Slots beyond the count are not looked at.
    QTest::newRow("hover beyond the count") << 1 << int(ContactStateHover) << true;
}

void TestCalibrationSampler::completionWaitsForEveryContactToLift()
{
    QFETCH(int, count);
    QFETCH(int, state1);
    QFETCH(bool, completes);
    hold(5, 5, 2000);
    QCOMPARE(m_sampler->count(), 100);
    TouchPacket p = lift();
    p.count = count;
    p.points[1].state = quint8(state1);
    m_sampler->sample(p);
    deliver();
    QCOMPARE(m_receiver->completed.size(), completes ? 1 : 0);
}

void TestCalibrationSampler::firstTouchingSlotIsSampled_data()
{
    QTest::addColumn<int>("state0");
    QTest::addColumn<int>("state1");
    QTest::addColumn<double>("x");
    QTest::newRow("down in slot 0") << int(ContactStateDown) << int(ContactStateDown) << 1.0;
    QTest::newRow("kept in slot 0") << int(ContactStateKeep) << int(ContactStateDown) << 1.0;
    QTest::newRow("slot 0 lifted") << int(ContactStateNone) << int(ContactStateDown) << 2.0;
    // Hovering is not touching, so slot 0 is passed over. A kept contact is touching, so slot 1
    // gives the position.
    QTest::newRow("slot 0 hovering") << int(ContactStateHover) << int(ContactStateKeep) << 2.0;
}

void TestCalibrationSampler::firstTouchingSlotIsSampled()
{
    QFETCH(int, state0);
    QFETCH(int, state1);
    QFETCH(double, x);
    TouchPacket p {};
    p.count = 2;
    p.points[0] = {quint8(state0), {}, 1.0, 10.0, 0, 0, {}};
    p.points[1] = {quint8(state1), {}, 2.0, 20.0, 0, 0, {}};
    m_sampler->sample(p);
    // The first packet only opens the window; 600 ms later the second one is the single sample.
    // The sums therefore equal the position of the chosen slot.
    m_clock->advance(600);
    m_sampler->sample(p);
    QCOMPARE(m_sampler->count(), 1);
    QCOMPARE(m_sampler->sumX(), x);
    QCOMPARE(m_sampler->sumY(), x * 10);
}

void TestCalibrationSampler::badSlotCountsAreBounded()
{
    // A count past the ten slots reads only the ten.
    TouchPacket p {};
    p.count = 1000;
    m_sampler->sample(p);
    QVERIFY(!m_sampler->windowOpen()); // no contact in any slot
    p.points[9].state = ContactStateDown;
    p.points[9].x = 9;
    p.points[9].y = 9;
    // A contact in the last slot is found despite the count of 1000, which shows that the bound
    // does not cut off slot 9.
    m_sampler->sample(p);
    m_clock->advance(600);
    m_sampler->sample(p);
    QCOMPARE(m_sampler->count(), 1);
    QCOMPARE(m_sampler->sumX(), 9.0);

    // A non-finite position is never summed.
    TouchPacket bad = touch(qQNaN(), 1);
    // The window is settled and the target far from full, so nothing but the NaN check keeps this
    // packet out. One NaN in a sum would spoil the average for good.
    m_sampler->sample(bad);
    bad = touch(1, qInf());
    m_sampler->sample(bad);
    QCOMPARE(m_sampler->count(), 1);
    QCOMPARE(m_sampler->sumX(), 9.0);
}

void TestCalibrationSampler::resetClearsEverything()
{
    // Samples at 510 to 990 ms, 49 of them: enough to have sums to clear, too few to fill the
    // target.
    hold(10, 10, 1000);
    QVERIFY(m_sampler->count() > 0);
    m_sampler->reset();
    QCOMPARE(m_sampler->count(), 0);
    QCOMPARE(m_sampler->sumX(), 0.0);
    QCOMPARE(m_sampler->sumY(), 0.0);
    QVERIFY(!m_sampler->windowOpen());
    // The next packet opens a new window and settles again.
    m_sampler->sample(touch(10, 10));
    m_clock->advance(500);
    m_sampler->sample(touch(10, 10));
    QCOMPARE(m_sampler->count(), 0);
}

void TestCalibrationSampler::noReceiverPostsNothing()
{
    // A sampler of its own, because the one from init() already has a receiver.
    CalibrationSampler sampler(nullptr, m_config.get(), m_clock.get());
    for (int i = 0; i < 200; ++i) {
        sampler.sample(touch(1, 1));
        m_clock->advance(10);
    }
    QCOMPARE(sampler.count(), 100);
    sampler.sample(lift());
    QCOMPARE(sampler.count(), 0); // completed, with nowhere to post

    // Once a receiver is set, the next target reaches it.
    sampler.setReceiver(m_receiver.get());
    for (int i = 0; i < 200; ++i) {
        sampler.sample(touch(2, 3));
        m_clock->advance(10);
    }
    sampler.sample(lift());
    deliver();
    // Only the second target's samples are reported. Those taken without a receiver were not
    // stored up for later.
    QCOMPARE(m_receiver->progress, 100);
    QCOMPARE(m_receiver->completed, QList<QPointF>() << QPointF(2, 3));
}

void TestCalibrationSampler::resultsCrossToTheReceiversThread()
{
    // The processing thread samples three targets; the events arrive on
    // this thread, in order.
    std::thread worker([this] {
        for (int target = 0; target < 3; ++target) {
            for (int i = 0; i < 200; ++i) {
                m_sampler->sample(touch(100 * (target + 1), 7));
                m_clock->advance(10);
            }
            m_sampler->sample(lift());
        }
    });
    worker.join();
    // The worker has finished, yet nothing has arrived: posted events wait in the queue of the
    // receiver's thread. A sampler that called the receiver directly would already show 300 here.
    QCOMPARE(m_receiver->progress, 0);
    deliver();
    QCOMPARE(m_receiver->progress, 300);
    QCOMPARE(m_receiver->completed, QList<QPointF>() << QPointF(100, 7) << QPointF(200, 7) << QPointF(300, 7));
}

// No widget is used, so an application without a GUI is enough. It still has to exist, as
// deliver() goes through QCoreApplication.
QTEST_GUILESS_MAIN(TestCalibrationSampler)
#include "tst_calibrationsampler.moc"
