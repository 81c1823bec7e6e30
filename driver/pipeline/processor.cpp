/*
 * Turns touch packets into system input on a thread of its own. run() takes packets from the
 * queue, and dispatchPacket() either gives them to the calibration hook or corrects, filters and
 * outputs them through touch injection, the virtual digitizer or an emulated mouse. Shortcut
 * strips can consume a contact before output, while pen holder and palm checks follow it. Mouse
 * emulation is a state machine over m_state, the last position and the primary slot, with
 * two-finger gestures as extra states. That state belongs to the processing thread while it runs,
 * so other threads ask for a reset through a flag, and the end of a run releases whatever is held.
 */
#include "pipeline/processor.h"

#include "platform/eventhandoff.h"
#include "link/appmessagebuilder.h"
#include "calibration/calibration.h"
#include "settings/config.h"
#include "link/connect2app.h"
#include "device/deviceinfo.h"
#include "pipeline/inputsink.h"
#include "device/packetqueue.h"
#include "platform/clock.h"
#include "pipeline/processcontrol.h"
#include "touchoutput/touchinjection.h"
#include "touchoutput/touchoutputsetup.h"
#include "touchoutput/virtualdrivercommunicator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QtDebug>

#include <cmath>

namespace {

// Clamps the reported count to the ten slots the loops and local arrays can hold: 12 becomes 10
// and -1 becomes 0.
int slotCount(const TouchPacket &packet)
{
    return qBound(0, int(packet.count), 10);
}

// Device types that turn a held press into a right click.
bool holdsForRightClick(int deviceType)
{
    switch (deviceType) {
    case 1:
    case 32:
    case 33:
    case 34:
    case 48:
    case 64:
        return true;
    default:
        return false;
    }
}

} // namespace

Processor::Processor(QObject *parent)
    : QThread(parent)
    , m_quickStartPath(std::make_shared<const QString>(g_config ? g_config->quick_start_path : QString()))
{
}

Processor::~Processor()
{
    // Unlike stop(), this wait has no time limit, because the thread must not outlive the members
    // it uses. The wake spares it the rest of a queue wait.
    if (isRunning()) {
        m_running = false;
        if (m_queue)
            m_queue->wakeAll();
        wait();
    }
    m_runFence.join();
}

bool Processor::initInjection(TouchInjector *injector, std::atomic<bool> &mouseMode)
{
    // The previous injection object goes first, so a failed setup leaves none behind and
    // chooseOutput() moves on to the other outputs.
    m_injection.reset();
    m_injectionOn = g_config && TouchOutputSetup::initInjection(injector, *g_config, mouseMode);
    if (m_injectionOn)
        m_injection = std::make_unique<TouchInjection>(injector, &m_mapping);
    return m_injectionOn;
}

void Processor::setQuickStartPath(const QString &path)
{
    // The whole string is replaced behind an atomic shared pointer. A reader on the processing
    // thread gets the old path or the new one, never a half-written mix.
    std::atomic_store(&m_quickStartPath, std::make_shared<const QString>(path));
}

QString Processor::quickStartPath() const
{
    return *std::atomic_load(&m_quickStartPath);
}

void Processor::resetSampling()
{
    if (m_sampleResetHook)
        m_sampleResetHook();
}

void Processor::requestReset()
{
    // While the thread runs it owns the emulation state, so the request is just a flag that run()
    // picks up between packets; several requests before that merge into one. Without a running
    // thread the caller may release directly.
    if (isRunning()) {
        m_resetRequested = true;
        return;
    }
    releaseHeld();
}

void Processor::start()
{
    if (isRunning()) {
        if (m_running.load())
            return;
        // A stop that timed out: let that run end before the next begins.
        wait();
        m_runFence.join();
    }
    // Set before the thread starts, since run() tests it at once and would otherwise end without
    // taking a packet.
    m_running = true;
    QThread::start(QThread::HighestPriority);
}

bool Processor::stop()
{
    m_running = false;
    if (m_queue)
        m_queue->wakeAll();
    // On a timeout the thread may still be inside a packet, so the fence is not joined and the
    // caller must not touch its state yet. m_running stays false, which is how start() recognises
    // this case and waits the old run out.
    if (!wait(StopWaitMs))
        return false;
    m_runFence.join();
    return true;
}

void Processor::run()
{
    RunFence::Scope runScope(m_runFence);
    while (m_queue && m_running.load()) {
        if (m_resetRequested.exchange(false))
            releaseHeld();
        // Waits on the queue, so an appended packet is taken at once; the
        // bound keeps the running flag looked at.
        std::unique_ptr<TouchPacket> packet(m_queue->take(m_queueWaitMs));
        if (!packet)
            continue;
        // Checked again because the request may have arrived during the queue wait. The old press
        // is then released before the new packet can build on it.
        if (m_resetRequested.exchange(false))
            releaseHeld();
        dispatchPacket(packet.get());
    }
    // Nothing stays pressed once packets stop coming.
    m_resetRequested = false;
    releaseHeld();
}

qint64 Processor::now() const
{
    return Clock::instance()->nowMs();
}

void Processor::sleepMs(int ms)
{
    // An installed hook replaces the real sleep, so the pauses can be run without spending the
    // time.
    if (m_sleep)
        m_sleep(ms);
    else
        QThread::msleep(ulong(ms));
}

void Processor::post(int type)
{
    // The parent receives the events; without a parent the event is dropped silently.
    if (QObject *target = parent())
        EventHandoff::post(target, new QEvent(QEvent::Type(type)));
}

bool Processor::linkConnected() const
{
    return m_link && m_link->isConnected();
}

bool Processor::multiWrite() const
{
    return m_link && m_link->isMultiWriteMode();
}

void Processor::writeCommand(qint32 command)
{
    // Commands are not stored: one that comes while the application is away is lost.
    if (linkConnected())
        m_link->write(AppMessageBuilder::command(command));
}

// --- pipeline

void Processor::dispatchPacket(TouchPacket *packet)
{
    if (!packet || !g_config)
        return;
    const Config &config = *g_config;
    const int mode = m_mode.load();
    // Calibration sees the packet as it arrived, before the flip below, and nothing is output, so
    // touching the targets does not click.
    if (mode == ProcessorModeLocateScreen || mode == ProcessorModeLocateShortcut) {
        sampleForCalibration(*packet);
        return;
    }

    const int n = slotCount(*packet);
    if (g_deviceInfo.deviceType == 64 && config.camera_flipv.load()) {
        for (int i = 0; i < n; ++i) {
            // Mirroring both axes is a half turn of the 0..32767 range: (1000, 30000) becomes
            // (31767, 2767). It changes the packet in place and must come before the shortcut test
            // and the output, which both read these coordinates.
            packet->points[i].x = 32767.0 - packet->points[i].x;
            packet->points[i].y = 32767.0 - packet->points[i].y;
        }
    }
    // A consumed packet ends here, so it reaches neither an output nor the pen holder and palm
    // checks.
    if (config.enable_shortcut.load() && detectShortcut(*packet))
        return;
    output(packet, chooseOutput());
    if (g_deviceInfo.deviceType == 1)
        checkPenHolder(*packet);
    // Runs after the output because the gesture eraser may have to lift the very contact that was
    // just sent.
    checkBigContact(packet);
}

void Processor::sampleForCalibration(const TouchPacket &packet)
{
    if (m_sampleHook)
        m_sampleHook(packet);
}

Processor::Output Processor::chooseOutput() const
{
    const bool screenTouch = g_config && g_config->enable_screen_touch.load();
    // The order is a preference: injection wins over the virtual driver when both are ready. With
    // screen touch switched off neither is used, and the mouse needs no setup check here.
    if (m_injectionOn && m_injection && screenTouch)
        return Output::Injection;
    if (m_virtualDriver && screenTouch)
        return Output::Digitizer;
    return Output::Mouse;
}

void Processor::output(TouchPacket *packet, Output out)
{
    switch (out) {
    case Output::Injection:
        m_injection->injectTouch(packet);
        break;
    case Output::Digitizer:
        m_virtualDriver->write(*packet);
        break;
    case Output::Mouse:
        emulateMouse(packet);
        break;
    }
}

int Processor::shortcutIndex(double top, double bottom, int count, double y)
{
    const int slices = qMax(count, 1);
    const double d = (bottom - top) / slices;
    // Written as a negated comparison so that NaN fails as well. An empty or upside-down strip, or
    // a coordinate that is not finite, gives index 0 rather than a division result that cannot be
    // converted to int.
    if (!(d > 0.0) || !std::isfinite(d) || !std::isfinite(y))
        return 0;
    const double f = std::floor((y - top) / d);
    if (!(f > 0.0))
        return 0;
    // With top 0, bottom 100 and 4 slices, d is 25. A y of 60 gives f = 2 and index 2, while y =
    // 50 also gives 2 but lies on the boundary and drops to 1. At y = 100, f equals 4 and the
    // boundary rule brings it back to 3.
    int k = f >= slices ? slices : int(f);
    // A point on a slice boundary belongs to the slice above it.
    if (y == top + k * d)
        --k;
    return qBound(0, k, slices - 1);
}

bool Processor::detectShortcut(const TouchPacket &packet)
{
    // A press or gesture of the mouse emulation that slides into a strip must not fire a shortcut
    // and lose its release, so strips are tested just while the mouse is idle or hovering.
    if (m_state != MouseStateIdle && m_state != MouseStateHover)
        return false;
    const int n = slotCount(packet);

    // While latched, every path returns true, so neither the held contact nor its lift reaches an
    // output. A packet without slots says nothing about the lift and leaves the latch set; it
    // takes a packet with slots, all of them without contact, to clear it.
    if (m_shortcutLatched) {
        // The contact that hit a shortcut is consumed until it lifts.
        if (packet.count <= 0)
            return true;
        m_shortcutLatched = false;
        for (int i = 0; i < n; ++i) {
            if (packet.points[i].state != ContactStateNone) {
                m_shortcutLatched = true;
                return true;
            }
        }
        // Locating starts on the lift rather than on the touch, so the finger that asked for it is
        // already gone when the mode changes.
        if (m_locateArmed) {
            m_locateArmed = false;
            post(DriverEventToggleLocateScreen);
        }
        return true;
    }

    int contacts = 0;
    int which = -1;
    for (int i = 0; i < n; ++i) {
        if (packet.points[i].state == ContactStateDown) {
            ++contacts;
            which = i;
        }
    }
    // Exactly one finger must be down; a second one makes it a gesture or multi-touch input and
    // passes it on.
    if (contacts != 1)
        return false;
    const double x = packet.points[which].x;
    const double y = packet.points[which].y;
    const Config &config = *g_config;
    const std::shared_ptr<const ShortcutStrips> strips = config.shortcutRects();
    // r holds left, top, right and bottom, and the edges themselves are outside. The left strip is
    // tried first, so it wins where the two overlap.
    auto inside = [x, y](const double r[4]) { return r[0] < x && x < r[2] && r[1] < y && y < r[3]; };
    const double *strip = nullptr;
    if (config.enable_left_shortcut.load() && inside(strips->left))
        strip = strips->left;
    else if (config.enable_right_shortcut.load() && inside(strips->right))
        strip = strips->right;
    if (!strip)
        return false;

    const int k = shortcutIndex(strip[1], strip[3], config.shortcut_count.load(), y);
    qDebug("Debug: Shortcut index :%d", k);
    const qint64 t = now();
    // A hit too soon after the last accepted one is not consumed and goes on as ordinary touch. It
    // does not renew the time, so the pause counts from the accepted hit.
    if (t - m_lastShortcutHit < ShortcutDebounceMs)
        return false;
    if (k == config.shortcut_index_for_locate.load())
        m_locateArmed = true;
    else
        writeCommand(AppCommandShortcutBase + k);
    m_lastShortcutHit = t;
    m_shortcutLatched = true;
    return true;
}

void Processor::checkPenHolder(const TouchPacket &packet)
{
    const quint8 bits = packet.flags;
    // Keeps the bits that are set now and were clear in the last packet. Going from 0x01 to 0x03,
    // the XOR gives 0x02 and so does the result, so slot 2 reports once and slot 1 stays quiet
    // while its bit remains set.
    const quint8 rising = bits & (bits ^ m_penHolderBits);
    static const struct
    {
        quint8 bit;
        qint32 command;
        const char *log;
    } table[] = {
        {0x01, AppCommandPenSlot1, "Debug: Penholder value: 0x01"},
        {0x02, AppCommandPenSlot2, "Debug: Penholder value: 0x02"},
        {0x04, AppCommandPenSlot3, "Debug: Penholder value: 0x04"},
        {0x08, AppCommandPenSlot4, "Debug: Penholder value: 0x08"},
    };
    // The lowest new bit wins, and one packet sends at most one command.
    for (const auto &slot : table) {
        if (rising & slot.bit) {
            qDebug("%s", slot.log);
            writeCommand(slot.command);
            break;
        }
    }
    m_penHolderBits = bits;
}

void Processor::checkBigContact(TouchPacket *packet)
{
    const int n = slotCount(*packet);
    int contacts = 0;
    for (int i = 0; i < n; ++i)
        contacts += packet->points[i].state == ContactStateDown ? 1 : 0;
    // The lift of the last contact re-arms the eraser; until then m_eraserActive keeps one palm
    // from erasing again with the packets that follow.
    if (contacts == 0) {
        m_eraserActive = false;
        return;
    }
    if (contacts > 1 || m_eraserActive)
        return;

    const Config &config = *g_config;
    // Slot 0's size, whichever slot holds the contact.
    const double widthMm = packet->points[0].width * g_deviceInfo.micronsPerUnitX * 0.001;
    const double heightMm = packet->points[0].height * g_deviceInfo.micronsPerUnitY * 0.001;
    // Both sides must exceed their limits, so a long thin contact does not count as a palm. The
    // size is units times microns per unit, scaled to millimetres: 400 units at 50 microns are 20
    // mm.
    if (!(widthMm > config.touch_width_for_gesture.load() && heightMm > config.touchHeightForGesture.load()))
        return;

    if (config.enable_quick_start.load())
        startQuickProgram();
    if (config.enable_gesture_eraser.load())
        eraseByGesture(packet);
}

void Processor::startQuickProgram()
{
    // One copy serves all the checks and the start, so a path changed meanwhile cannot be started
    // unchecked.
    const QString path = quickStartPath();
    if (path.isEmpty() || !m_processControl)
        return;
    const QFileInfo info(path);
    if (!info.isAbsolute() || !info.isFile() || !info.isExecutable()) {
        // Once per path: a palm held on the frame comes back every packet.
        if (m_refusedQuickStartPath != path) {
            qDebug("Debug: Quick start skipped, not an executable file: %s", qPrintable(path));
            m_refusedQuickStartPath = path;
        }
        return;
    }
    // This is reached again with further packets of the same palm when no erase follows, so a
    // program that is already running must not be started a second time.
    if (m_processControl->findProcessId(info.fileName()) != 0)
        return;
    if (!m_processControl->startDetached(info.absoluteFilePath(), info.absolutePath()))
        qCritical("Critical: Quick start of %s failed", qPrintable(path));
}

void Processor::eraseByGesture(TouchPacket *packet)
{
    qDebug("Debug: Gesture erase start");
    const int n = slotCount(*packet);
    // With all states cleared, the second pass through the output lifts the palm that
    // dispatchPacket() has just sent as a touch. It must precede the eraser message, so the stroke
    // has ended when the application erases.
    for (int i = 0; i < n; ++i)
        packet->points[i].state = ContactStateNone;

    const Output out = chooseOutput();
    output(packet, out);
    if (out == Output::Injection)
        sleepMs(EraserInjectionPauseMs);
    else if (out == Output::Digitizer)
        sleepMs(EraserDigitizerPauseMs);

    const TouchPoint &p = packet->points[0];
    // Clearing the states left the sizes alone, so the longer side is still available, in device
    // units.
    const double size = p.width > p.height ? p.width : p.height;
    m_eraserActive = true;
    if (linkConnected())
        m_link->write(AppMessageBuilder::eraser(size));

    const bool screenTouch = g_config->enable_screen_touch.load();
    if (m_virtualDriver && screenTouch)
        sleepMs(EraserDigitizerExtraPauseMs);
    // Contacts of the palm that queued meanwhile would draw after the erase.
    if ((m_injectionOn || m_virtualDriver) && screenTouch && m_queue) {
        // The count is taken once, so packets appended during the loop stay queued and a busy
        // producer cannot keep it going. take(0) does not wait, and the packets it returns are
        // owned here.
        for (int left = m_queue->size(); left > 0; --left)
            delete m_queue->take(0);
    }
}

void Processor::sendTouchPoints(const TouchPacket &packet)
{
    if (!linkConnected())
        return;
    const int n = slotCount(packet);
    // Works on a copy because the packet must keep its device coordinates: the mouse steps and the
    // palm check read it again afterwards.
    TouchPoint points[10];
    for (int i = 0; i < n; ++i) {
        points[i] = packet.points[i];
        m_mapping.toScreen(packet.points[i].x, packet.points[i].y, &points[i].x, &points[i].y);
    }
    m_link->write(AppMessageBuilder::touchPoints(points, n));
}

// --- mouse emulation

qint32 Processor::absoluteCoordinate(double calibrated)
{
    if (!std::isfinite(calibrated))
        return 0;
    // Doubling stretches the 0..32767 touch range to the absolute mouse range, with fractions cut
    // off: 100.7 gives 201. Limits are applied before the conversion, so a huge value cannot
    // overflow the integer.
    const double v = std::trunc(calibrated * 2.0);
    if (v <= 0.0)
        return 0;
    if (v >= MouseAbsoluteLimit)
        return MouseAbsoluteLimit;
    return qint32(v);
}

void Processor::sendMouseEvent(double x, double y, int code)
{
    if (!m_sink)
        return;
    // Wheel steps carry no position and skip the mapping, so callers pass 0, 0 for them.
    if (code == MouseActionWheelForward) {
        m_sink->mouseEvent(InputSink::MouseWheel, 0, 0, WheelStep);
        return;
    }
    if (code == MouseActionWheelBackward) {
        m_sink->mouseEvent(InputSink::MouseWheel, 0, 0, -WheelStep);
        return;
    }
    // Button events also move, so the press or release lands at the given point without a separate
    // move before it.
    quint32 flags = InputSink::MouseAbsolute | InputSink::MouseMove;
    switch (code) {
    case MouseActionLeftDown:
        flags |= InputSink::MouseLeftDown;
        break;
    case MouseActionLeftUp:
        flags |= InputSink::MouseLeftUp;
        break;
    case MouseActionRightDown:
        flags |= InputSink::MouseRightDown;
        break;
    case MouseActionRightUp:
        flags |= InputSink::MouseRightUp;
        break;
    default:
        break;
    }
    double cx = x;
    double cy = y;
    m_mapping.toCalibrated(x, y, &cx, &cy);
    m_sink->mouseEvent(flags, absoluteCoordinate(cx), absoluteCoordinate(cy), 0);
}

void Processor::sendKeyEvent(int code, int kind)
{
    if (!m_sink)
        return;
    quint8 vk = quint8(code);
    // Gesture states double as key codes here: zoom stands for Control, page up for Left and page
    // down for Right. Other codes are used as the virtual key itself.
    if (code == MouseStateZoom)
        vk = InputSink::VirtualKeyControl;
    else if (code == MouseStatePageUp)
        vk = InputSink::VirtualKeyLeft;
    else if (code == MouseStatePageDown)
        vk = InputSink::VirtualKeyRight;
    const quint32 down = InputSink::KeyExtended;
    const quint32 up = InputSink::KeyExtended | InputSink::KeyUp;
    // Kind 0 presses, 1 releases and 17 does both. Zoom needs the first two apart so that a wheel
    // step fits between them.
    switch (kind) {
    case 0:
        m_sink->keyEvent(vk, KeyScanCode, down);
        break;
    case 1:
        m_sink->keyEvent(vk, KeyScanCode, up);
        break;
    case 17:
        m_sink->keyEvent(vk, KeyScanCode, down);
        m_sink->keyEvent(vk, KeyScanCode, up);
        break;
    default:
        break;
    }
}

void Processor::emulateMouse(TouchPacket *packet)
{
    const Config &config = *g_config;
    TouchPoint *points = packet->points;
    const int n = slotCount(*packet);

    // 1. The primary contact.
    if (m_state == MouseStateIdle || m_state == MouseStateRightClicked) {
        for (int i = 0; i < n; ++i) {
            const uint8_t s = points[i].state;
            if (s == ContactStateDown || s == ContactStateHover || s == ContactStateRightDown) {
                m_primary = i;
                break;
            }
        }
    }
    const int g = points[m_primary].state;

    // 2. The current position, with the jitter dead band.
    double x = m_lastX;
    double y = m_lastY;
    double dx = 0;
    double dy = 0;
    if (g != ContactStateNone) {
        x = points[m_primary].x;
        y = points[m_primary].y;
    }
    if (g == ContactStateDown) {
        // The distances are kept from before the dead band snaps the position, so the double-click
        // tests below still see the real movement. With a band of 50 and a last x of 1000, a
        // contact at 1030 yields dx = 30 but x = 1000.
        dx = std::fabs(x - m_lastX);
        dy = std::fabs(y - m_lastY);
        if (dx < config.clickMistakeX.load())
            x = m_lastX;
        if (dy < config.clickMistakeY.load())
            y = m_lastY;
    }
    const bool follows = g == ContactStateDown || g == ContactStateTap;

    // 3. A second finger makes a gesture.
    if (g == ContactStateDown) {
        int second = -1;
        // Lower slots are searched first, from the primary downwards, then the higher ones from
        // the top. In multi-write mode the application handles the fingers itself, so no gesture
        // is recognised.
        for (int i = m_primary - 1; i >= 0 && second < 0; --i) {
            if (points[i].state == ContactStateDown)
                second = i;
        }
        for (int i = n - 1; i > m_primary && second < 0; --i) {
            if (points[i].state == ContactStateDown)
                second = i;
        }
        if (second >= 0) {
            if (!multiWrite()) {
                QPointF a(points[m_primary].x, points[m_primary].y);
                QPointF b(points[second].x, points[second].y);
                double ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
                m_mapping.toScreen(ax, ay, &ax, &ay);
                m_mapping.toScreen(bx, by, &bx, &by);
                handleTwoFingerGesture(QPointF(ax, ay), QPointF(bx, by));
            }
            // The first two-finger packet is not forwarded; forwarding begins with the second one
            // in a row. Returning here keeps the single-finger state machine from seeing the
            // gesture.
            if (m_twoFingersBefore)
                sendTouchPoints(*packet);
            m_lastX = x;
            m_lastY = y;
            m_twoFingersBefore = true;
            return;
        }
    }

    // 4. The first packet after two fingers ends the gesture.
    if (m_twoFingersBefore) {
        if (!multiWrite()) {
            // All slots are sent as lifted so the application drops the fingers it was shown. This
            // packet does nothing more, and a finger that is still down starts its press with the
            // next one.
            for (TouchPoint &p : packet->points)
                p.state = ContactStateNone;
            sendTouchPoints(*packet);
            if (follows) {
                m_lastX = x;
                m_lastY = y;
            }
            m_twoFingersBefore = false;
            return;
        }
        sendTouchPoints(*packet);
    } else if (multiWrite()) {
        sendTouchPoints(*packet);
    }

    // 5. Leaving a gesture; a page key waits until no contact is down.
    if (m_state == MouseStatePageUp) {
        if (g == ContactStateNone)
            sendKeyEvent(MouseStatePageUp, 17);
        m_state = MouseStateIdle;
    } else if (m_state == MouseStatePageDown) {
        if (g == ContactStateNone)
            sendKeyEvent(MouseStatePageDown, 17);
        m_state = MouseStateIdle;
    } else if (m_state > MouseStateHover || m_state == MouseStateGestureStart) {
        m_state = MouseStateIdle;
    }

    // 6. One step of the state machine.
    const qint64 t = now();
    switch (m_state) {
    case MouseStateLeftDown:
        if (g == ContactStateNone) {
            m_holdStart = 0;
            sendMouseEvent(x, y, MouseActionLeftUp);
            m_state = MouseStateIdle;
        } else if (follows) {
            if (x != m_lastX || y != m_lastY)
                sendMouseEvent(x, y, MouseActionMove);
            // Remembered for the next press: a stroke that travelled too far cannot count as the
            // first half of a double click.
            if (dx > config.doubleClickMistakeX.load() || dy > config.doubleClickMistakeY.load())
                m_moved = true;
            if (holdsForRightClick(g_deviceInfo.deviceType)) {
                if (std::fabs(x - m_pressX) > config.rightClickMistakeX.load()
                    || std::fabs(y - m_pressY) > config.rightClickMistakeY.load()) {
                    // Drifting from the press point ends the hold for good. m_holdCancelled stays
                    // set until the next idle or hover step, so a finger that stops after a drag
                    // does not right-click.
                    m_holdStart = 0;
                    m_holdCancelled = true;
                } else if (!m_holdCancelled) {
                    if (m_holdStart == 0)
                        m_holdStart = t;
                    // The left button is released before the right click so that the two never
                    // overlap. With an interval of 800, a hold begun at 5000 fires at the first
                    // packet later than 5800. The finger is still down then, hence the separate
                    // state.
                    if (t - m_holdStart > config.right_click_interval.load()) {
                        qDebug("Debug: Right click");
                        sendMouseEvent(x, y, MouseActionLeftUp);
                        sendMouseEvent(x, y, MouseActionRightDown);
                        sendMouseEvent(x, y, MouseActionRightUp);
                        m_state = MouseStateRightClicked;
                        m_holdStart = 0;
                    }
                }
            }
        } else if (g == ContactStateHover) {
            sendMouseEvent(x, y, MouseActionLeftUp);
            sendMouseEvent(x, y, MouseActionMove);
            m_state = MouseStateHover;
        } else if (g == ContactStateRightDown) {
            sendMouseEvent(x, y, MouseActionLeftUp);
            sendMouseEvent(x, y, MouseActionRightDown);
            m_state = MouseStateRightDown;
        }
        break;
    case MouseStateIdle:
    case MouseStateHover:
        m_holdCancelled = false;
        if (g == ContactStateDown) {
            // The first press stores its time and the next one uses it up. With an interval of
            // 500, presses at 1000 and 1300 qualify, and a complete extra click goes out at the
            // same spot before the regular press. The time is cleared even when the second press
            // is too late, so the third starts a new pair.
            if (m_lastClickTime != 0) {
                if (t - m_lastClickTime < config.double_click_interval.load() && dx < config.doubleClickMistakeX.load()
                    && dy < config.doubleClickMistakeY.load() && !m_moved) {
                    qDebug("Debug: Double Click");
                    sendMouseEvent(x, y, MouseActionLeftDown);
                    sendMouseEvent(x, y, MouseActionLeftUp);
                }
                m_moved = false;
                m_lastClickTime = 0;
            } else {
                m_lastClickTime = t;
            }
            sendMouseEvent(x, y, MouseActionLeftDown);
            m_pressX = x;
            m_pressY = y;
            m_state = MouseStateLeftDown;
        } else if (g == ContactStateNone) {
            m_state = MouseStateIdle;
        } else if (g == ContactStateHover) {
            sendMouseEvent(x, y, MouseActionMove);
            m_state = MouseStateHover;
        } else if (g == ContactStateRightDown) {
            sendMouseEvent(x, y, MouseActionRightDown);
            m_state = MouseStateRightDown;
        }
        m_holdStart = 0;
        break;
    case MouseStateRightDown:
        // Any other contact state ends the right press, but the state waits in right-clicked, so a
        // finger still touching does not become a left press.
        if (g == ContactStateNone || g == ContactStateDown || g == ContactStateHover) {
            sendMouseEvent(x, y, MouseActionRightUp);
            m_state = MouseStateRightClicked;
        } else if (g == ContactStateRightDown) {
            sendMouseEvent(x, y, MouseActionMove);
        }
        break;
    case MouseStateRightClicked:
        if (g == ContactStateNone)
            m_state = MouseStateIdle;
        else if (g == ContactStateDown)
            sendMouseEvent(x, y, MouseActionMove);
        break;
    default:
        break;
    }

    // 7.
    if (follows) {
        m_lastX = x;
        m_lastY = y;
    }
    m_twoFingersBefore = false;
}

void Processor::handleTwoFingerGesture(const QPointF &a, const QPointF &b)
{
    const QPointF m((a.x() + b.x()) / 2.0, (a.y() + b.y()) / 2.0);
    const double d = std::hypot(a.x() - b.x(), a.y() - b.y());
    switch (m_state) {
    case MouseStateLeftDown:
        m_gestureMid = m;
        m_gestureDistance = d;
        // The first finger had already pressed the button, so it is released where it was last
        // before the gesture begins; otherwise the gesture would drag.
        sendMouseEvent(m_lastX, m_lastY, MouseActionLeftUp);
        m_state = MouseStateGestureStart;
        break;
    case MouseStateIdle:
        m_gestureMid = m;
        m_gestureDistance = d;
        m_state = MouseStateGestureStart;
        break;
    case MouseStateRoam:
        // Steeper than 45 degrees from the start scrolls; flatter pages.
        if (m.x() == m_gestureMid.x() || std::fabs((m_gestureMid.y() - m.y()) / (m_gestureMid.x() - m.x())) >= 1.0)
            m_state = MouseStateScroll;
        else
            m_state = MouseStatePage;
        break;
    case MouseStateScroll:
        // A notch needs more than 2 units of vertical travel since the previous packet, because
        // the midpoint is renewed each time.
        if (m.y() < m_gestureMid.y() - 2)
            sendMouseEvent(0, 0, MouseActionWheelBackward);
        else if (m.y() > m_gestureMid.y() + 2)
            sendMouseEvent(0, 0, MouseActionWheelForward);
        m_gestureMid = m;
        break;
    case MouseStatePage:
        // The direction comes from the midpoint saved at the gesture's start. This just records
        // the choice; emulateMouse() sends the key after the fingers part, and further two-finger
        // packets change nothing.
        if (m.x() < m_gestureMid.x()) {
            qDebug("Debug: This operator is page up");
            m_state = MouseStatePageUp;
        } else {
            qDebug("Debug: This operator is page down");
            m_state = MouseStatePageDown;
        }
        break;
    case MouseStateZoom:
        // The distance is renewed just after a step, so slow spreading adds up: from 100, a
        // distance of 106 does nothing and 111 sends one notch and becomes the new base. Control
        // is held around the notch alone.
        if (std::fabs(d - m_gestureDistance) > 10) {
            sendKeyEvent(MouseStateZoom, 0);
            sendMouseEvent(0, 0, d > m_gestureDistance ? MouseActionWheelForward : MouseActionWheelBackward);
            sendKeyEvent(MouseStateZoom, 1);
            m_gestureDistance = d;
        }
        break;
    default:
        break;
    }
    // Runs in the same call that started the gesture and sorts it by finger distance: close
    // fingers roam, which later becomes scrolling or paging, and fingers far apart or almost
    // touching zoom.
    if (m_state == MouseStateGestureStart) {
        const Config &config = *g_config;
        const double l = m_gestureDistance;
        if (config.touch_minspace_for_scale.load() < l && l <= config.touch_maxspace_for_roam.load()) {
            qDebug("roam......");
            m_state = MouseStateRoam;
        } else if (l >= config.touch_maxspace_for_scale.load() || l < config.touch_minspace_for_scale.load()) {
            m_state = MouseStateZoom;
        }
    }
}

void Processor::releaseHeld()
{
    // The matching button goes up at the last known position. The state is idle afterwards, so a
    // second call sends no further mouse release.
    if (m_state == MouseStateLeftDown)
        sendMouseEvent(m_lastX, m_lastY, MouseActionLeftUp);
    else if (m_state == MouseStateRightDown)
        sendMouseEvent(m_lastX, m_lastY, MouseActionRightUp);
    m_state = MouseStateIdle;
    m_primary = 0;
    m_twoFingersBefore = false;
    m_holdStart = 0;
    m_holdCancelled = false;
    // The lift of a shortcut or palm contact will not come.
    m_shortcutLatched = false;
    m_locateArmed = false;
    m_eraserActive = false;
    // Injection and the virtual driver keep contacts apart from the mouse state, so both are
    // lifted whichever output is in use now; the choice may have changed while a finger was down.
    if (m_injection)
        m_injection->liftAll();
    if (m_virtualDriver)
        m_virtualDriver->liftAll();
}
