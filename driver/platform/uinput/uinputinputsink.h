#pragma once

#include "pipeline/inputsink.h"
#include "platform/uinput/uinputhandoff.h"
#include "platform/uinput/uinputmtevent.h"
#include "platform/uinput/uinputtouchgeometry.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>

// Emulated mouse and keys as one uinput device: an absolute pointer whose
// axes span the desktop in pixels, the left and right buttons, the wheel
// (with high-resolution steps) and the three keys the gestures use. Nothing
// else is enabled, so the device cannot type. The translation of each tuple
// is a pure function; the device only writes.
//
// The node is made on the owner's thread by open() and again by
// setGeometry() at a screen change, ahead of any event: the desktop needs a
// moment to open a new node, and an event written into a node made for it
// would be lost (the first click after start or after a screen change).
// The events are written on the processing thread, which takes the newest
// node at its next event.
class UinputInputSink : public InputSink
{
public:
    explicit UinputInputSink(const UinputTouchGeometry &geometry,
                             const QByteArray &name = QByteArrayLiteral("tacvane mouse"));
    ~UinputInputSink() override;
    UinputInputSink(const UinputInputSink &) = delete;
    UinputInputSink &operator=(const UinputInputSink &) = delete;

    // Makes the device for the current layout. False with errno set when
    // uinput cannot be used, which it says once (unavailableMessage); the
    // sink then tries again at each event.
    bool open() override;
    // The one line that says, for an errno of opening /dev/uinput, what is
    // missing, that no mouse or touch output follows, and what to do.
    static QString unavailableMessage(int error);
    // A new screen layout. Once open, a device with the new axis ranges is
    // made at once, for the writer to take.
    void setGeometry(const UinputTouchGeometry &geometry) { m_handoff.setGeometry(geometry); }
    // Writes go to fd (not owned) in place of a node: tests and benchmarks.
    void attach(int fd) { m_handoff.attach(fd); }

    void mouseEvent(quint32 flags, qint32 x, qint32 y, qint32 wheel) override;
    void keyEvent(quint8 vk, quint8 scan, quint32 flags) override;

    // The events of one mouse tuple. Absolute values (0..65535 across the
    // primary screen) become desktop pixels on the device's axes, clamped
    // to them. The wheel goes out as high-resolution steps (120 a notch)
    // and as whole notches once wheelRemainder, which carries what is left
    // over from call to call, reaches a notch.
    static void translateMouse(quint32 flags, qint32 x, qint32 y, qint32 wheel, const UinputTouchGeometry &geometry,
                               qint32 &wheelRemainder, QVector<UinputMtEvent> &out);
    // The events of one key tuple; none for a key the device does not have.
    // The scan code has no meaning here.
    static void translateKey(quint8 vk, quint8 scan, quint32 flags, QVector<UinputMtEvent> &out);
    // The key code of a virtual key, 0 for none.
    static quint16 keyCode(quint8 vk);
    // An absolute value (0..65535 across the primary screen) as a primary
    // screen pixel.
    static double primaryPixel(qint32 absolute, int primaryExtent);

private:
    void logUnavailable();
    void write(UinputHandoff::Device &device);

    UinputHandoff m_handoff;
    qint32 m_wheelRemainder = 0;
    QVector<UinputMtEvent> m_events;
    bool m_failureLogged = false;
};
