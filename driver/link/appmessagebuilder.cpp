/*
 * Builds the messages to the application, each by a static function that appends fields to a fixed
 * buffer at m_size and returns the builder by value. The put functions check no bounds; they rely
 * on the longest message, ten touch points, being exactly MaxSize: 4 + 10 * 24 = 244 bytes.
 */
#include "link/appmessagebuilder.h"

#include "device/touchpacket.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

void AppMessageBuilder::putByte(quint8 value)
{
    m_bytes[m_size++] = value;
}

void AppMessageBuilder::putInt32(qint32 value)
{
    // 1000 is stored as E8 03 00 00 whatever the byte order of the host.
    qToLittleEndian<qint32>(value, m_bytes.data() + m_size);
    m_size += 4;
}

void AppMessageBuilder::putUInt16(quint16 value)
{
    qToLittleEndian<quint16>(value, m_bytes.data() + m_size);
    m_size += 2;
}

void AppMessageBuilder::putDouble(double value)
{
    quint64 bits;
    static_assert(sizeof(bits) == sizeof(value), "double is 64 bits");
    // Copies the bit pattern; reading the double through an integer pointer would break the
    // aliasing rules.
    std::memcpy(&bits, &value, sizeof(bits));
    qToLittleEndian<quint64>(bits, m_bytes.data() + m_size);
    m_size += 8;
}

// Code byte and three zero bytes: the head of every fixed-size message.
void AppMessageBuilder::putHeader(AppMessage code)
{
    putByte(code);
    putByte(0);
    putByte(0);
    putByte(0);
}

AppMessageBuilder AppMessageBuilder::command(qint32 command)
{
    AppMessageBuilder m;
    m.putHeader(AppMessageCommand);
    m.putInt32(command);
    return m;
}

AppMessageBuilder AppMessageBuilder::eraser(double palmSize)
{
    qint32 size = 0;
    // Compared before the cast, since converting a double outside the range of qint32 is
    // undefined. 12.9 gives 12.
    if (palmSize >= double(std::numeric_limits<qint32>::max()))
        size = std::numeric_limits<qint32>::max();
    else if (palmSize > 0.0) // false for NaN and for negative values
        size = static_cast<qint32>(palmSize);
    AppMessageBuilder m = command(AppCommandGestureEraser);
    m.putInt32(size);
    return m;
}

AppMessageBuilder AppMessageBuilder::switchAbility(bool canSwitchMultiWrite)
{
    AppMessageBuilder m;
    m.putHeader(AppMessageSwitchAbility);
    m.putByte(canSwitchMultiWrite ? 1 : 2);
    return m;
}

AppMessageBuilder AppMessageBuilder::deviceState(bool connected, int deviceType)
{
    AppMessageBuilder m;
    m.putHeader(AppMessageDeviceState);
    m.putByte(connected ? 1 : 2);
    m.putByte(static_cast<quint8>(deviceType & 0xFF));
    return m;
}

AppMessageBuilder AppMessageBuilder::touchPoints(const TouchPoint *points, int count)
{
    if (!points || count < 0)
        count = 0;
    if (count > MaxTouchPoints)
        count = MaxTouchPoints;
    AppMessageBuilder m;
    // The count sits in bytes 1 and 2, so putHeader() does not fit here. Two points make 4 + 2 *
    // 24 = 52 bytes.
    m.putByte(AppMessageTouchPoints);
    m.putUInt16(static_cast<quint16>(count));
    m.putByte(0);
    for (int i = 0; i < count; ++i) {
        const TouchPoint &p = points[i];
        m.putInt32(p.state);
        m.putInt32(0);
        m.putDouble(std::isfinite(p.x) ? p.x : 0.0);
        m.putDouble(std::isfinite(p.y) ? p.y : 0.0);
    }
    return m;
}

AppMessageBuilder AppMessageBuilder::touchPoints(const TouchPacket &packet)
{
    return touchPoints(packet.points, packet.count);
}

AppMessageBuilder AppMessageBuilder::touchMode(bool mouseMode)
{
    AppMessageBuilder m;
    m.putHeader(AppMessageTouchMode);
    m.putByte(mouseMode ? 1 : 2);
    return m;
}
