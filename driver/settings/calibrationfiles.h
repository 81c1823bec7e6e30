#pragma once

#include "settings/config.h"

#include <QByteArray>
#include <QString>

// The byte layouts of the three calibration files, little-endian, no
// header, no padding. Written and read field by field, never by copying
// structs.
//
//   "checkdata"          112 bytes: i32 width, i32 height, i32 0, i32 0,
//                        f64 0, f64 0, f64 scale x × 10000,
//                        f64 scale y × 10000, 8 × f64 coefficients a..h
//   "shortcutcheckdata"   64 bytes: 8 × f64, left strip then right strip
//   "checkdata_complex"  8 + 96·n: i32 width, i32 height, then per cell
//                        8 × f64 corners and 8 × f32 coefficients
class CalibrationFiles
{
public:
    static constexpr int kCheckDataSize = 112;
    static constexpr int kShortcutSize = 64;
    static constexpr int kComplexHeaderSize = 8;
    static constexpr int kCellSize = 96;
    // Files are never read beyond this: a valid one is far smaller.
    static constexpr int kMaxFileSize = kComplexHeaderSize + 64 * kCellSize;

    // The file names, in the settings folder.
    static QString checkDataName() { return QStringLiteral("checkdata"); }
    static QString complexName() { return QStringLiteral("checkdata_complex"); }
    static QString shortcutName() { return QStringLiteral("shortcutcheckdata"); }

    struct CheckData
    {
        qint32 screenWidth = 0;
        qint32 screenHeight = 0;
        double scaleX = 0; // micrometres per device unit
        double scaleY = 0;
        double coefficients[8] = {};
    };

    static QByteArray encodeCheckData(const CheckData &data);
    // False when the bytes are shorter than the layout.
    static bool decodeCheckData(const QByteArray &bytes, CheckData *data);

    static QByteArray encodeShortcuts(const ShortcutStrips &strips);
    static bool decodeShortcuts(const QByteArray &bytes, ShortcutStrips *strips);

    static QByteArray encodeComplex(qint32 screenWidth, qint32 screenHeight, const QVector<LocatorCell> &cells);
    static bool decodeComplexHeader(const QByteArray &bytes, qint32 *screenWidth, qint32 *screenHeight);
    // Whole cell records after the header; a partial last record is not one.
    static int complexCellCount(const QByteArray &bytes);
    static LocatorCell decodeCell(const QByteArray &bytes, int index);

    // At most kMaxFileSize bytes of the file; *opened tells whether it
    // could be opened at all.
    static QByteArray readFile(const QString &path, bool *opened);
    // Replaces the file whole, or leaves it as it was.
    static bool writeFile(const QString &path, const QByteArray &bytes);
};
