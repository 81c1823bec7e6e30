#pragma once

#include "link/appmessage.h"

#include <QByteArray>
#include <array>

struct TouchPoint;
struct TouchPacket;

// One message to the application, built whole in a fixed buffer so that it
// can be written with a single call and costs no allocation. Every field is
// written byte by byte, little-endian.
class AppMessageBuilder
{
public:
    static constexpr int MaxTouchPoints = 10;
    static constexpr int TouchPointRecordSize = 24;
    static constexpr int TouchPointsHeaderSize = 4;
    static constexpr int MaxSize = TouchPointsHeaderSize + MaxTouchPoints * TouchPointRecordSize;

    // C2 00 00 00, command (8 bytes).
    static AppMessageBuilder command(qint32 command);
    // C2 00 00 00, AppCommandGestureEraser, palm size in device units
    // (12 bytes). The size is truncated toward zero; a value that is not
    // finite or lies outside 0..INT32_MAX is clamped into that range (NaN
    // gives 0).
    static AppMessageBuilder eraser(double palmSize);
    // C4 00 00 00, 1 when the device can switch multi-write, else 2.
    static AppMessageBuilder switchAbility(bool canSwitchMultiWrite);
    // C5 00 00 00, 1 connected / 2 not, the device type's low byte.
    static AppMessageBuilder deviceState(bool connected, int deviceType);
    // C8, u16 count, 00, then per point: i32 state, 4 zero bytes, f64 x,
    // f64 y. x and y must already be screen pixels. The count is clamped to
    // 0..MaxTouchPoints; a coordinate that is not finite is sent as 0.
    static AppMessageBuilder touchPoints(const TouchPoint *points, int count);
    // The slots below packet.count, whose x and y hold screen pixels.
    static AppMessageBuilder touchPoints(const TouchPacket &packet);
    // C9 00 00 00, 1 in mouse mode, else 2.
    static AppMessageBuilder touchMode(bool mouseMode);

    const char *data() const { return reinterpret_cast<const char *>(m_bytes.data()); }
    int size() const { return m_size; }
    QByteArray toByteArray() const { return QByteArray(data(), m_size); }

private:
    AppMessageBuilder() = default;
    void putByte(quint8 value);
    void putInt32(qint32 value);
    void putUInt16(quint16 value);
    void putDouble(double value);
    void putHeader(AppMessage code);

    std::array<uchar, MaxSize> m_bytes {};
    int m_size = 0;
};
