#pragma once

#include "core_global.h"

#include <QByteArray>
#include <QDataStream>
#include <QRect>
#include <QRectF>
#include <QString>
#include <memory>

class QIODevice;
class QImage;

// Milliseconds since the system started; stands where tick counts were
// stored (calligraphy point times).
CORE_EXPORT qint64 systemTickCountMs();

// A monotonic millisecond clock for differences (glide speeds, timers).
CORE_EXPORT qint64 monotonicMs();

// Qt 4 rounded x, y, width and height separately; Qt 5 rounds the corners.
// Cache pixmaps and paint clips keep the Qt 4 sizes. Each value is first
// held within +-1e9, so a far-off rectangle (a record may place an item
// anywhere) gives a valid QRect instead of an int overflow; NaN gives 0.
CORE_EXPORT QRect qt4ToRect(const QRectF &r);

// Every stream core creates speaks version 12, the layout stored files use.
constexpr int CoreStreamVersion = QDataStream::Qt_4_8;
CORE_EXPORT std::unique_ptr<QDataStream> makeCoreStream(QIODevice *device);
CORE_EXPORT std::unique_ptr<QDataStream> makeCoreStream(QByteArray *bytes, QIODevice::OpenMode mode);

// One private (0700) temporary folder per process; created on first use and
// removed at exit. Never a predictable name in the shared temp folder.
class CORE_EXPORT CoreTempDir
{
public:
    // Absolute path of the folder, or an empty string when it cannot be made.
    static QString path();
    // Absolute path of a file name inside the folder.
    static QString filePath(const QString &fileName);
    // Writes picture as a PNG working copy at file; false when it cannot.
    // The fastest deflate level keeps a large picture from taking seconds.
    static bool keepPicture(const QImage &picture, const QString &file);
};
