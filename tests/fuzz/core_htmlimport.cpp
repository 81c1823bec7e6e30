// Inserts arbitrary bytes as an HTML page from a folder, the way the board's
// Insert > HTML page does, with a picture of arbitrary bytes beside it. The
// first two bytes (big-endian) give the length of the page; the rest is the
// picture, as "picture.png" in the page's folder. The inserted text is laid
// out, painted and copied. A picture outside the folder ("../outside.png")
// is never read, and the text's pictures stay within one page's budget.
#include "canvas/page/textinsertion.h"
#include "canvas/page/workspace.h"
#include "content/text/customtextitem.h"
#include "content/text/textitemdocument.h"
#include "records/itemrecord.h"
#include "records/picturelimits.h"
#include "fuzzapplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QTextFormat>
#include <QUrl>
#include <QVector>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Whether a picture name of the text is the file outside the folder.
bool namesOutside(const QString &name, const QString &outside)
{
    const QUrl url(name);
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    return !path.isEmpty() && QFileInfo(path).canonicalFilePath() == outside;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    prepareCoreFuzzing();
    static QTemporaryDir root;
    static const QString folder = root.path() + QStringLiteral("/lesson");
    static const QString outside = [] {
        QDir().mkpath(folder);
        QImage secret(2, 2, QImage::Format_ARGB32);
        secret.fill(Qt::red);
        const QString path = root.path() + QStringLiteral("/outside.png");
        secret.save(path);
        return QFileInfo(path).canonicalFilePath();
    }();
    if (size < 2)
        return 0;
    const size_t length = qMin<size_t>(size - 2, (size_t(data[0]) << 8) | data[1]);
    const QByteArray html(reinterpret_cast<const char *>(data + 2), int(length));
    const QByteArray picture(reinterpret_cast<const char *>(data + 2 + length), int(size - 2 - length));
    if (!writeFile(folder + QStringLiteral("/index.html"), html)
        || !writeFile(folder + QStringLiteral("/picture.png"), picture))
        std::abort();

    WorkSpace page(0, 0, 800, 600);
    TextInsertion::insertHTML(&page, folder, QStringLiteral("index.html"), 200, 200);
    CustomTextItem *text = nullptr;
    for (QGraphicsItem *child : page.parentItem()->childItems()) {
        if ((text = dynamic_cast<CustomTextItem *>(child)))
            break;
    }
    if (!text)
        return 0;
    auto *doc = qobject_cast<TextItemDocument *>(text->document());
    check(doc != nullptr);

    // Laid out and painted as the page shows it.
    QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        QStyleOptionGraphicsItem option;
        option.exposedRect = text->boundingRect();
        text->paint(&painter, &option, nullptr);
    }
    check(doc->picturePixels() <= PictureLimits::MaxPagePixels);
    const QVector<QTextFormat> formats = doc->allFormats();
    for (const QTextFormat &format : formats) {
        if (format.isImageFormat() && namesOutside(format.toImageFormat().name(), outside))
            check(doc->isRefused(TextItemDocument::pictureUrl(format.toImageFormat().name())));
    }
    // The copy a page load or paste makes shows the same.
    std::unique_ptr<CustomAbstractItem> copy(copyCustomItem(text));
    check(copy != nullptr);
    copy->boundingRect();
    return 0;
}
