/*
 * Builds the byte payloads sent to the frame and takes its replies apart; only
 * storeDeviceCalibration touches the shared configuration. Builders start from a zeroed array and
 * write through put, which drops bytes past the end, so a short payload yields a cut command and
 * callers have to check the length beforehand. Readers mirror this by yielding zero past the end.
 * Multi-byte values are big-endian, except in floatAt when little-endian is asked for.
 */
#include "device/devicecommand.h"

#include "settings/calibrationfiles.h"
#include "calibration/calibrationgrid.h"

#include "settings/config.h"

#include <QString>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace DeviceCommands {

namespace {

QByteArray zeroPayload(int payloadLength)
{
    return QByteArray(qMax(payloadLength, 0), '\0');
}

void put(QByteArray &p, int i, quint8 v)
{
    // Only the upper end is tested, so i must not be negative.
    if (i < p.size())
        p[i] = char(v);
}

void putBe16(QByteArray &p, int i, quint16 v)
{
    put(p, i, quint8(v >> 8));
    put(p, i + 1, quint8(v));
}

void putBe32(QByteArray &p, int i, quint32 v)
{
    // High half first: 0x12345678 goes out as 12 34 56 78.
    putBe16(p, i, quint16(v >> 16));
    putBe16(p, i + 2, quint16(v));
}

quint32 floatBits(float f)
{
    quint32 bits;
    // Copies the bit pattern instead of converting the value: 1.0f gives 0x3F800000.
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// A corner coordinate on the wire: truncated toward zero, kept in range.
quint16 cornerValue(double v)
{
    // Tested before the cast, since converting NaN or an out-of-range double to an integer is
    // undefined. Infinity gives 0, not 65535.
    if (!std::isfinite(v) || v <= 0.0)
        return 0;
    if (v >= 65535.0)
        return 65535;
    return quint16(v);
}

} // namespace

quint16 replyOf(DeviceCommand command)
{
    return quint16(command + 0x0100);
}

QByteArray plain(DeviceCommand command, quint8 argument, int payloadLength)
{
    QByteArray p = zeroPayload(payloadLength);
    const quint8 b0 = quint8(command >> 8);
    const quint8 b1 = quint8(command);
    put(p, 0, b0);
    put(p, 1, b1);
    put(p, 2, argument);
    // The sum keeps its low byte: 5D 9B 01 is followed by F9.
    put(p, 3, quint8(b0 + b1 + argument));
    return p;
}

QByteArray sensorDump(DeviceCommand command, int payloadLength)
{
    QByteArray p = zeroPayload(payloadLength);
    put(p, 0, quint8(command >> 8));
    put(p, 1, quint8(command));
    return p;
}

QByteArray saveClick(DeviceCommand command, int intervalMs, double mm, int payloadLength)
{
    QByteArray p = zeroPayload(payloadLength);
    put(p, 0, quint8(command >> 8));
    put(p, 1, quint8(command));
    // Clamped before narrowing, or 65536 would go out as 0.
    putBe16(p, 2, quint16(qBound(0, intervalMs, 0xFFFF)));
    putBe32(p, 4, clickValueFromMm(mm));
    return p;
}

QByteArray saveSmoothLevel(int level, int payloadLength)
{
    QByteArray p = plain(DeviceCommandSaveSmoothLevel, 0, payloadLength);
    // Written after plain has formed the sum, so the sum does not cover the level.
    put(p, 4, quint8(qBound(0, level, 255)));
    return p;
}

QByteArray writeLocator(int index, float value, int payloadLength)
{
    QByteArray p = plain(DeviceCommandWriteLocator, quint8(index), payloadLength);
    putBe32(p, 4, floatBits(value));
    return p;
}

QByteArray writeCell(int index, const LocatorCell &cell, int payloadLength)
{
    QByteArray p = plain(DeviceCommandWriteCell, quint8(index), payloadLength);
    // Corners fill bytes 4..19, two each, and coefficients 20..51, four each; the last one starts
    // at 48.
    for (int k = 0; k < 8; ++k)
        putBe16(p, 4 + 2 * k, cornerValue(cell.corners[k]));
    for (int k = 0; k < 8; ++k)
        putBe32(p, 20 + 4 * k, floatBits(cell.coefficients[k]));
    return p;
}

quint32 clickValueFromMm(double mm)
{
    // 1.5 mm gives 225, and mmFromClickValue(225) gives 1.5 back. Less than 0.1 mm truncates to 0.
    const double v = mm * mm * 100.0;
    if (!std::isfinite(v) || v <= 0.0)
        return 0;
    if (v >= 4294967295.0)
        return 0xFFFFFFFFu;
    return quint32(v);
}

double mmFromClickValue(quint32 value)
{
    return std::sqrt(double(value)) * 0.1;
}

quint8 byteAt(const quint8 *p, int length, int i)
{
    return (i >= 0 && i < length) ? p[i] : 0;
}

quint16 be16At(const quint8 *p, int length, int i)
{
    return quint16((byteAt(p, length, i) << 8) | byteAt(p, length, i + 1));
}

quint32 be32At(const quint8 *p, int length, int i)
{
    return (quint32(be16At(p, length, i)) << 16) | be16At(p, length, i + 2);
}

float floatAt(const quint8 *p, int length, int i, bool littleEndian)
{
    // Bytes 00 00 80 3F read as 0x0000803F; the swap makes 0x3F800000, which is 1.0.
    quint32 bits = be32At(p, length, i);
    if (littleEndian)
        bits = qbswap(bits);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool startsWith(const quint8 *p, int length, quint8 b0, quint8 b1)
{
    return length >= 2 && p[0] == b0 && p[1] == b1;
}

bool startsWith(const quint8 *p, int length, quint8 b0, quint8 b1, quint8 b2)
{
    return length >= 3 && p[0] == b0 && p[1] == b1 && p[2] == b2;
}

bool readCell(const quint8 *p, int length, LocatorCell *cell)
{
    // Without this test the readers below would fill a short cell with zeros and it would pass as
    // valid.
    if (length < CellEnd)
        return false;
    // Filled locally, so the caller's cell stays untouched when a later coefficient is refused.
    LocatorCell c;
    for (int k = 0; k < 8; ++k)
        c.corners[k] = be16At(p, length, 4 + 2 * k);
    for (int k = 0; k < 8; ++k) {
        c.coefficients[k] = floatAt(p, length, 20 + 4 * k, false);
        if (!std::isfinite(c.coefficients[k]))
            return false;
    }
    *cell = c;
    return true;
}

QString readSerial(const quint8 *p, int length)
{
    QString serial;
    for (int i = 4; i < 24 && i < length; ++i) {
        const quint8 b = p[i];
        if (b == 0)
            break;
        // A dropped byte does not end the serial: 41 01 42 reads as "AB".
        if (b >= 0x20 && b < 0x7F)
            serial.append(QLatin1Char(char(b)));
    }
    return serial;
}

QString settingDataFileName(const QString &serial)
{
    QString name;
    for (const QChar c : serial) {
        const ushort u = c.unicode();
        // Compares code values, so letters outside ASCII are dropped. Neither a slash nor a dot
        // passes, which keeps the name inside its folder.
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_'
                        || u == '-';
        if (ok)
            name.append(c);
        // Counts accepted characters only; dropped ones do not use up the limit.
        if (name.size() == 20)
            break;
    }
    // The serial comes from the device: it must not name one of the
    // driver's own files in the same folder, or a recording would replace
    // the calibration.
    if (name.isEmpty() || name == CalibrationFiles::checkDataName() || name == CalibrationFiles::complexName()
        || name == CalibrationFiles::shortcutName())
        return QStringLiteral("unknown");
    return name;
}

void storeDeviceCalibration(const float *locatorData, const QList<LocatorCell> *cells)
{
    if (!g_config)
        return;
    if (locatorData) {
        LocatorCoefficients coefficients;
        // The caller's array must hold at least as many floats as coefficients.v.
        std::memcpy(coefficients.v, locatorData, sizeof coefficients.v);
        g_config->setLocatorData(coefficients);
    }
    if (cells) {
        // One vector goes to both the configuration and the geometry, so they describe the same
        // cells.
        const QVector<LocatorCell> replaced = cells->toVector();
        g_config->setLocatorCells(replaced);
        // The processing thread maps through the published geometry only.
        CalibrationGrid::buildCellGeometry(*g_config, replaced);
    }
}

} // namespace DeviceCommands
