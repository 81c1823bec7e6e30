/*
 * Gathers clocks, rectangle rounding, stream creation and the process's temporary folder. The
 * stream makers pin the format version before handing a stream out. The folder functions go
 * through one directory object made on first use, and a failed creation reaches callers as an
 * empty path.
 */
#include "platform/coreplatform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <time.h>

qint64 systemTickCountMs()
{
    timespec ts{};
    // CLOCK_BOOTTIME also counts time spent in suspend, which CLOCK_MONOTONIC below leaves out.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

qint64 monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

QRect qt4ToRect(const QRectF &r)
{
    // NaN is caught before the bounds, which could not turn it into 0; 2e9 is held to 1000000000,
    // which fits an int.
    const auto held = [](double v) { return qIsNaN(v) ? 0 : qRound(qBound(-1e9, v, 1e9)); };
    return QRect(held(r.x()), held(r.y()), held(r.width()), held(r.height()));
}

std::unique_ptr<QDataStream> makeCoreStream(QIODevice *device)
{
    auto s = std::make_unique<QDataStream>(device);
    s->setVersion(CoreStreamVersion);
    return s;
}

std::unique_ptr<QDataStream> makeCoreStream(QByteArray *bytes, QIODevice::OpenMode mode)
{
    auto s = std::make_unique<QDataStream>(bytes, mode);
    s->setVersion(CoreStreamVersion);
    return s;
}

namespace {
QTemporaryDir *processTempDir()
{
    // QTemporaryDir makes the folder 0700 under a random name and removes it
    // when the library unloads.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quorinboard-core-XXXXXX"));
    return &dir;
}
} // namespace

QString CoreTempDir::path()
{
    QTemporaryDir *d = processTempDir();
    return d->isValid() ? d->path() : QString();
}

QString CoreTempDir::filePath(const QString &fileName)
{
    const QString base = path();
    // Without this check a missing folder would turn "a.png" into "/a.png", a path in the root
    // directory.
    if (base.isEmpty())
        return QString();
    return base + QLatin1Char('/') + fileName;
}

bool CoreTempDir::keepPicture(const QImage &picture, const QString &file)
{
    // Quality 80 is deflate level 1.
    return !file.isEmpty() && picture.save(file, "PNG", 80);
}
