#include "canvas/page/pagestream.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/recordgroup.h"
#include "canvas/page/workspace.h"
#include "content/text/customtextitem.h"
#include "items/customitemtype.h"
#include "items/customabstractitem.h"
#include "platform/coreplatform.h"
#include "records/itemrecord.h"
#include "records/picturebudget.h"
#include "records/picturelimits.h"
#include "records/recordreader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QGraphicsRectItem>
#include <QImage>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>
#include <memory>
#include <optional>

Q_LOGGING_CATEGORY(lcPageStream, "core.canvas.pagestream", QtInfoMsg)

using namespace RecordReader;

namespace {
void warnOnVersion(const QDataStream &stream, const char *what)
{
    if (stream.version() != CoreStreamVersion)
        qCWarning(lcPageStream) << what << ": the page stream is at version" << stream.version() << "instead of"
                                << CoreStreamVersion;
}

// A streamed picture, its size checked from the PNG header before decoding.
bool readPicture(QDataStream &stream, QImage &image)
{
    if (RecordReader::readImage(stream, image))
        return true;
    qCWarning(lcPageStream) << "loadTemp: a background picture is refused";
    return false;
}

// A scene rect the page can take: finite, a size within MaxPageSide and
// a corner within MaxPageSide of the origin.
bool usablePageRect(const QRectF &r)
{
    constexpr double side = PageStream::MaxPageSide;
    return isFinite(r) && r.width() >= 0 && r.height() >= 0 && r.width() <= side && r.height() <= side
           && qAbs(r.x()) <= side && qAbs(r.y()) <= side;
}

struct Header
{
    QUuid id;
    qint32 index = 0;
    QRectF rect;
    QBrush brush;
    QImage texture;
    QImage picture;
};

bool readHeader(QDataStream &s, Header &h)
{
    s >> h.id;
    if (!check(s))
        return false;
    s >> h.index;
    if (!check(s))
        return false;
    s >> h.rect;
    if (!check(s, usablePageRect(h.rect)))
        return false;
    return readBrush(s, h.brush) && readPicture(s, h.texture) && readPicture(s, h.picture);
}
} // namespace

void PageStream::tempSave(WorkSpace &page, QDataStream &stream)
{
    warnOnVersion(stream, "tempSave");
    stream << page.id() << qint32(page.index()) << page.sceneRect() << page.backgroundBrush()
           << page.backgroundTexture() << page.backgroundImage();
}

void PageStream::savePage(WorkSpace &page, QDataStream &stream)
{
    tempSave(page, stream);
    for (QGraphicsItem *child : page.pageItems()) {
        auto *item = dynamic_cast<CustomAbstractItem *>(child);
        if (item && item->isVisible())
            item->tempSave(stream);
    }
}

bool PageStream::loadTemp(WorkSpace &page, QDataStream &stream)
{
    return load(page, stream) == LoadResult::Loaded;
}

PageStream::LoadResult PageStream::load(WorkSpace &page, QDataStream &stream)
{
    warnOnVersion(stream, "loadTemp");
    PictureBudget budget;
    // Only reading is charged: the page's own copies of what was read are
    // not new pictures.
    std::optional<PictureBudget::Scope> pictures(std::in_place, budget);
    const auto refused = [&budget] {
        if (!budget.overdrawn())
            return LoadResult::Unreadable;
        qCWarning(lcPageStream) << "loadTemp: the pictures of the page would take more than" << budget.limit()
                                << "pixels; the page is not loaded";
        return LoadResult::OverPictureBudget;
    };
    Header header;
    if (!readHeader(stream, header)) {
        qCWarning(lcPageStream) << "loadTemp: the page header does not read; status" << stream.status();
        return refused();
    }
    // Items are read under a holder outside the page, so a stream that
    // fails half-way leaves nothing behind.
    auto holder = std::make_unique<QGraphicsRectItem>();
    while (!stream.atEnd()) {
        CustomAbstractItem *item = readCustomItem(stream, holder.get());
        if (stream.status() != QDataStream::Ok) {
            qCWarning(lcPageStream) << "loadTemp: item record" << holder->childItems().size() + 1
                                    << "does not read; the page is not loaded";
            return refused();
        }
        // Records of the body-less types read as null and are skipped.
        Q_UNUSED(item);
    }
    // The background picture is kept fitted to the page as well.
    if (!header.picture.isNull()) {
        const QSize fitted = header.picture.size().scaled(header.rect.size().toSize(), Qt::KeepAspectRatio);
        if (!PictureBudget::charge(qint64(fitted.width()) * fitted.height(), QStringLiteral("the page background")))
            return refused();
    }
    // A picture a record only names (a file, a picture inside a text) is
    // left out when it does not fit, without failing its record; the page
    // is refused all the same.
    if (budget.overdrawn())
        return refused();
    pictures.reset();

    page.setId(header.id);
    page.setIndex(header.index);
    // Only the brush colour is kept (recorded). A page whose colour was
    // never set keeps no colour at all: a solid black one would be a change.
    if (header.brush.style() != Qt::NoBrush)
        page.setBackgroundColor(header.brush.color());
    else
        page.setBackgroundBrush(Qt::NoBrush);
    if (!header.picture.isNull())
        page.setBackgroundImage(header.picture, 0);
    if (!header.texture.isNull())
        page.setBackgroundTexture(header.texture);
    page.setSceneRect(header.rect, 0);

    QList<CustomAbstractItem *> items;
    QList<QUuid> replaced;
    for (QGraphicsItem *child : holder->childItems()) {
        auto *item = static_cast<CustomAbstractItem *>(child);
        item->setParentItem(page.parentItem());
        // A text item read from a stream is replaced by a fresh copy; the one
        // read stays hidden on the page, as a removed item does.
        auto *text = item->type() == CustomItemTypeText ? qobject_cast<CustomTextItem *>(item) : nullptr;
        if (text && !text->isHtmlType()) {
            if (CustomAbstractItem *copy = copyCustomItem(text)) {
                copy->setParentItem(page.parentItem());
                copy->installToolItem();
                items << copy;
                text->setVisible(false);
                replaced << text->id();
                continue;
            }
        }
        item->installToolItem();
        items << item;
    }
    if (!replaced.isEmpty() && page.recorder()) {
        PageRecorder *recorder = page.recorder();
        for (const QUuid &id : qAsConst(replaced)) {
            RecordGroup group(recorder, RecordGroup::AddRemoveItem);
            recorder->removeItem(id);
        }
    }
    if (!items.isEmpty() && page.recorder())
        page.recorder()->copyItems(items, true);
    return LoadResult::Loaded;
}

QByteArray PageStream::pageBytes(WorkSpace &page)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return QByteArray();
    QDataStream stream(&buffer);
    stream.setVersion(CoreStreamVersion);
    savePage(page, stream);
    return stream.status() == QDataStream::Ok ? bytes : QByteArray();
}

bool PageStream::save(WorkSpace &page, const QString &file, QString *error)
{
    const QByteArray bytes = pageBytes(page);
    if (bytes.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("PageStream", "The page could not be written");
        return false;
    }
    // The old file stays whole until the new one is written completely.
    // Unbuffered, a short write (a full disk) shows in write()'s count;
    // through the buffer, the part the disk did not take would be dropped
    // at commit() without an error and the cut file take the old one's place.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

bool PageStream::open(WorkSpace &page, const QString &file, QString *error)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    QDataStream stream(&in);
    stream.setVersion(CoreStreamVersion);
    const LoadResult loaded = load(page, stream);
    if (loaded == LoadResult::Loaded)
        return true;
    if (error && loaded == LoadResult::OverPictureBudget)
        *error = QCoreApplication::translate("PageStream",
                                             "Its pictures are larger together than a page may hold (%1 megapixels)")
                     .arg(PictureLimits::MaxPagePixels / (1024 * 1024));
    else if (error)
        *error = QCoreApplication::translate("PageStream", "The file is not a whole page");
    return false;
}
