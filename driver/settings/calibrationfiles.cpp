/*
 * Converts calibration records to and from fixed little-endian byte layouts, and reads and
 * replaces the files that hold them. The encoders append fields in file order, while the decoders
 * read the same fields at fixed offsets, so a change to one side needs the same change to the
 * other. Decoders check only the length; whether the numbers make sense is left to the caller.
 */
#include "settings/calibrationfiles.h"

#include "platform/paths.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

// These tie the size constants to the fields, since the decoders rely on them as their only
// bounds: 16 + 16 + 16 + 64 is 112.
static_assert(CalibrationFiles::kCheckDataSize == 4 * 4 + 2 * 8 + 2 * 8 + 8 * 8, "checkdata layout");
static_assert(CalibrationFiles::kShortcutSize == 8 * 8, "shortcutcheckdata layout");
static_assert(CalibrationFiles::kCellSize == 8 * 8 + 8 * 4, "checkdata_complex cell layout");
static_assert(CalibrationFiles::kComplexHeaderSize + 9 * CalibrationFiles::kCellSize == 872, "nine cells");

namespace {

void putI32(QByteArray &out, qint32 v)
{
    uchar b[4];
    qToLittleEndian<qint32>(v, b);
    out.append(reinterpret_cast<const char *>(b), 4);
}

void putF64(QByteArray &out, double v)
{
    // The bits go through an integer so that the byte order is the same on each host. 1.0 becomes
    // six zero bytes, then F0 and 3F.
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    uchar b[8];
    qToLittleEndian<quint64>(bits, b);
    out.append(reinterpret_cast<const char *>(b), 8);
}

void putF32(QByteArray &out, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    uchar b[4];
    qToLittleEndian<quint32>(bits, b);
    out.append(reinterpret_cast<const char *>(b), 4);
}

// The readers are only called on offsets inside the bytes.
qint32 getI32(const QByteArray &in, int at)
{
    // Reading through a byte pointer needs no alignment, so any offset works.
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(in.constData() + at));
}

double getF64(const QByteArray &in, int at)
{
    const quint64 bits = qFromLittleEndian<quint64>(reinterpret_cast<const uchar *>(in.constData() + at));
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

float getF32(const QByteArray &in, int at)
{
    const quint32 bits = qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(in.constData() + at));
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace

QByteArray CalibrationFiles::encodeCheckData(const CheckData &data)
{
    QByteArray out;
    out.reserve(kCheckDataSize);
    putI32(out, data.screenWidth);
    putI32(out, data.screenHeight);
    // These four zero fields take 24 bytes and place the scales at offset 32, where
    // decodeCheckData expects them.
    putI32(out, 0);
    putI32(out, 0);
    putF64(out, 0.0);
    putF64(out, 0.0);
    // A scale of 0.125 is stored as 1250; decoding divides by the same factor.
    putF64(out, data.scaleX * 10000.0);
    putF64(out, data.scaleY * 10000.0);
    for (double c : data.coefficients)
        putF64(out, c);
    return out;
}

// Bytes after the layout are ignored and the zero fields are not checked. On false, data is
// unchanged.
bool CalibrationFiles::decodeCheckData(const QByteArray &bytes, CheckData *data)
{
    if (bytes.size() < kCheckDataSize)
        return false;
    data->screenWidth = getI32(bytes, 0);
    data->screenHeight = getI32(bytes, 4);
    data->scaleX = getF64(bytes, 32) / 10000.0;
    data->scaleY = getF64(bytes, 40) / 10000.0;
    // The last coefficient starts at 48 + 56 = 104 and ends with byte 111, the last of the layout.
    for (int i = 0; i < 8; ++i)
        data->coefficients[i] = getF64(bytes, 48 + 8 * i);
    return true;
}

QByteArray CalibrationFiles::encodeShortcuts(const ShortcutStrips &strips)
{
    QByteArray out;
    out.reserve(kShortcutSize);
    for (double v : strips.left)
        putF64(out, v);
    for (double v : strips.right)
        putF64(out, v);
    return out;
}

bool CalibrationFiles::decodeShortcuts(const QByteArray &bytes, ShortcutStrips *strips)
{
    if (bytes.size() < kShortcutSize)
        return false;
    // Both strips are filled in one pass: left from bytes 0 to 31, right from 32 to 63.
    for (int i = 0; i < 4; ++i) {
        strips->left[i] = getF64(bytes, 8 * i);
        strips->right[i] = getF64(bytes, 32 + 8 * i);
    }
    return true;
}

// Writes as many cells as it is given; no count is stored, so a reader derives it from the size.
QByteArray CalibrationFiles::encodeComplex(qint32 screenWidth, qint32 screenHeight, const QVector<LocatorCell> &cells)
{
    QByteArray out;
    out.reserve(kComplexHeaderSize + kCellSize * cells.size());
    putI32(out, screenWidth);
    putI32(out, screenHeight);
    for (const LocatorCell &cell : cells) {
        for (double c : cell.corners)
            putF64(out, c);
        for (float c : cell.coefficients)
            putF32(out, c);
    }
    return out;
}

bool CalibrationFiles::decodeComplexHeader(const QByteArray &bytes, qint32 *screenWidth, qint32 *screenHeight)
{
    if (bytes.size() < kComplexHeaderSize)
        return false;
    *screenWidth = getI32(bytes, 0);
    *screenHeight = getI32(bytes, 4);
    return true;
}

int CalibrationFiles::complexCellCount(const QByteArray &bytes)
{
    if (bytes.size() < kComplexHeaderSize)
        return 0;
    // The division rounds down: 872 bytes give 864 / 96 = 9 cells, and 900 bytes still give 9.
    return (bytes.size() - kComplexHeaderSize) / kCellSize;
}

LocatorCell CalibrationFiles::decodeCell(const QByteArray &bytes, int index)
{
    LocatorCell cell;
    // An index out of range yields an all-zero cell, which looks the same as a stored one of
    // zeros, so callers bound the index by complexCellCount.
    if (index < 0 || index >= complexCellCount(bytes))
        return cell;
    // Cell 2 starts at 8 + 2 × 96 = 200, and its coefficients follow the 64 bytes of corners at
    // 264.
    const int at = kComplexHeaderSize + index * kCellSize;
    for (int i = 0; i < 8; ++i)
        cell.corners[i] = getF64(bytes, at + 8 * i);
    for (int i = 0; i < 8; ++i)
        cell.coefficients[i] = getF32(bytes, at + 64 + 4 * i);
    return cell;
}

QByteArray CalibrationFiles::readFile(const QString &path, bool *opened)
{
    QFile f(path);
    *opened = f.open(QIODevice::ReadOnly);
    if (!*opened)
        return QByteArray();
    // The limit is 8 + 64 × 96 = 6152 bytes, and a longer file is cut there without an error. An
    // empty result with *opened true means no bytes could be read, not that the file failed to
    // open.
    return f.read(kMaxFileSize);
}

bool CalibrationFiles::writeFile(const QString &path, const QByteArray &bytes)
{
    return Paths::replaceFile(path, bytes);
}
