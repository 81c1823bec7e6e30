#pragma once

#include "pipeline/inputsink.h"
#include "platform/uinput/uinputdevice.h"
#include "platform/uinput/uinputmtevent.h"
#include "platform/uinput/uinputtouchgeometry.h"

#include <QByteArray>
#include <QVector>

#include <memory>

// Emulated mouse and keys as one uinput device: an absolute pointer whose
// axes span the desktop in pixels, the left and right buttons, the wheel
// (with high-resolution steps) and the three keys the gestures use. Nothing
// else is enabled, so the device cannot type. The translation of each tuple
// is a pure function; the device only writes. Used from one thread, except
// setGeometry().
class UinputInputSink : public InputSink
{
public:
    explicit UinputInputSink(const UinputTouchGeometry &geometry,
                             const QByteArray &name = QByteArrayLiteral("tacvane mouse"));
    ~UinputInputSink() override;
    UinputInputSink(const UinputInputSink &) = delete;
    UinputInputSink &operator=(const UinputInputSink &) = delete;

    // A new screen layout; may be called from any thread. The device is
    // recreated with the new axis ranges before the next event.
    void setGeometry(const UinputTouchGeometry &geometry);

    void mouseEvent(quint32 flags, qint32 x, qint32 y, qint32 wheel) override;
    void keyEvent(quint8 vk, quint8 scan, quint32 flags) override;

    // The events of one mouse tuple. Absolute values (0..65535 across the
    // primary screen) become desktop pixels on the device's axes, clamped
    // to them. The wheel goes out as high-resolution steps (120 a notch)
    // and as whole notches once wheelRemainder, which carries what is left
    // over from call to call, reaches a notch.
    static void translateMouse(quint32 flags, qint32 x, qint32 y, qint32 wheel,
                               const UinputTouchGeometry &geometry, qint32 &wheelRemainder,
                               QVector<UinputMtEvent> &out);
    // The events of one key tuple; none for a key the device does not have.
    // The scan code has no meaning here.
    static void translateKey(quint8 vk, quint8 scan, quint32 flags, QVector<UinputMtEvent> &out);
    // The key code of a virtual key, 0 for none.
    static quint16 keyCode(quint8 vk);
    // An absolute value (0..65535 across the primary screen) as a primary
    // screen pixel.
    static double primaryPixel(qint32 absolute, int primaryExtent);

private:
    bool prepare();
    bool createFor(const UinputTouchGeometry &geometry);
    void destroy();
    void write();

    QByteArray m_name;
    std::shared_ptr<const UinputTouchGeometry> m_geometry;   // shared with setGeometry
    std::shared_ptr<const UinputTouchGeometry> m_current;    // the device was created for it
    qint32 m_wheelRemainder = 0;
    QVector<UinputMtEvent> m_events;
    UinputDevice m_device;
    bool m_failureLogged = false;
};
