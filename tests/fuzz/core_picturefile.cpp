// A picture file of arbitrary bytes, opened every way the library opens
// picture files: inserted on a page (frames and all), as the page's
// background picture and texture, as a brush file through the record
// reader's loader, and frame by frame as an animated picture. The first
// byte chooses the file's suffix, so the name's promise varies too. No
// picture decoded may pass its limit.
#include "canvas/page/workspace.h"
#include "content/media/custompixmapitem.h"
#include "records/picturebudget.h"
#include "records/picturelimits.h"
#include "records/recordreader.h"
#include "fuzzapplication.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVector>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

qint64 pixels(const QImage &image)
{
    return qint64(image.width()) * image.height();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    prepareCoreFuzzing();
    static QTemporaryDir root;
    static const char *const suffixes[] = {"png", "gif", "jpg", "bmp", "svg", "tiff", "webp", "ico", "xpm", "pbm"};
    if (size < 1)
        return 0;
    const QString file = root.path() + QStringLiteral("/picture.")
                         + QLatin1String(suffixes[data[0] % (sizeof suffixes / sizeof *suffixes)]);
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        out.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    }

    check(pixels(RecordReader::loadImageFile(file)) <= PictureLimits::MaxPicturePixels);

    QVector<QFrameInfo> frames;
    loadImageFrames(file, frames, QSize(640, 480));
    check(frames.size() <= PictureLimits::MaxFrames);

    WorkSpace page(0, 0, 800, 600);
    page.insertPicture(file, QPointF(100, 100));
    page.setBackgroundImage(file, 0);
    page.setBackgroundTexture(file);
    check(pixels(page.backgroundTexture()) <= PictureLimits::MaxPicturePixels);

    // Read as a page load reads it: the frames of a record's picture file
    // stay within the load's budget.
    PictureBudget budget;
    {
        PictureBudget::Scope scope(budget);
        CustomPixmapItem item(page.parentItem());
        item.setPixmap(file);
    }
    check(budget.spent() <= budget.limit());
    return 0;
}
