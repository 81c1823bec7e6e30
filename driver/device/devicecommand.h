#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

struct LocatorCell;
struct DeviceInfo;

// The frame's command set: first payload byte x 256 + second payload byte.
// 0x5D.. is answered by 0x5E.., 0x4D.. by 0x4E.., 0xAD.. by 0xAE.., each
// with the same second byte.
enum DeviceCommand : quint16 {
    DeviceCommandInit = 0x5D65,
    DeviceCommandClose = 0x5D62,
    DeviceCommandQueryInfo = 0x5D63,
    DeviceCommandReadDoubleClick = 0x5D50,
    DeviceCommandSaveDoubleClick = 0x5D51,
    DeviceCommandReadRightClick = 0x5D52,
    DeviceCommandSaveRightClick = 0x5D53,
    DeviceCommandReadSmoothLevel = 0x5D54,
    DeviceCommandSaveSmoothLevel = 0x5D55,
    DeviceCommandReadLocator = 0x5D56,
    DeviceCommandWriteLocator = 0x5D57,
    DeviceCommandReadSerial = 0x5D58,
    DeviceCommandSensorDumpOn = 0x5D67,
    DeviceCommandSensorDumpOff = 0x5D72,
    DeviceCommandSwitchMultiWrite = 0x5D9B,
    DeviceCommandReadCell = 0x4D02,
    DeviceCommandWriteCell = 0x4D03,
    DeviceCommandReadLocateMode = 0x4D04,
    DeviceCommandReadCameraFlip = 0xAD0A,
    DeviceCommandWriteCameraFlip = 0xAD0B,
};

// Pure helpers for command payloads and replies. Payloads are as long as
// the output report carries (zero beyond the command); every reader of a
// reply treats bytes beyond the reply's length as zero.
namespace DeviceCommands {

// Payload bytes a cell occupies (4..51).
constexpr int CellEnd = 52;

// The reply family of a command: 0x5D63 -> 0x5E63.
quint16 replyOf(DeviceCommand command);

// b0 b1 b2 sum, zero beyond: the plain four-byte form.
QByteArray plain(DeviceCommand command, quint8 argument, int payloadLength);
// The sensor dumps carry 00 00 instead of an argument and a sum.
QByteArray sensorDump(DeviceCommand command, int payloadLength);
// 5D 51 / 5D 53: interval u16 BE at 2, click value u32 BE at 4; no sum.
QByteArray saveClick(DeviceCommand command, int intervalMs, double mm, int payloadLength);
// 5D 55 00 B2, level at 4.
QByteArray saveSmoothLevel(int level, int payloadLength);
// 5D 57 i sum, the float's bit pattern BE at 4.
QByteArray writeLocator(int index, float value, int payloadLength);
// 4D 03 i sum, the cell at 4..51. Needs a payload of CellEnd bytes.
QByteArray writeCell(int index, const LocatorCell &cell, int payloadLength);

// The click value on the wire: trunc(mm^2 x 100); and back: sqrt(v) x 0.1.
quint32 clickValueFromMm(double mm);
double mmFromClickValue(quint32 value);

// Byte, u16 BE, u32 BE and float BE/LE from a reply; zero beyond length.
quint8 byteAt(const quint8 *p, int length, int i);
quint16 be16At(const quint8 *p, int length, int i);
quint32 be32At(const quint8 *p, int length, int i);
float floatAt(const quint8 *p, int length, int i, bool littleEndian);

// Whether a reply starts with these bytes.
bool startsWith(const quint8 *p, int length, quint8 b0, quint8 b1);
bool startsWith(const quint8 *p, int length, quint8 b0, quint8 b1, quint8 b2);

// A cell from payload bytes 4..51. False when the payload is too short or
// a coefficient is not finite.
bool readCell(const quint8 *p, int length, LocatorCell *cell);

// The serial from bytes 4..23, ASCII up to the first zero; bytes outside
// printable ASCII are dropped.
QString readSerial(const quint8 *p, int length);

// The setting-data file name: the serial reduced to [A-Za-z0-9_-], at most
// 20 characters, "unknown" when nothing is left or the name is one of the
// calibration files'.
QString settingDataFileName(const QString &serial);

// Where calibration read from the frame's flash goes once a whole, finite
// set arrived (either pointer may be null). One place, so the calibration
// code can publish the set its own way.
void storeDeviceCalibration(const float *locatorData, const QList<LocatorCell> *cells);

} // namespace DeviceCommands
