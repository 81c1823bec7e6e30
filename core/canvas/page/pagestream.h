#pragma once

#include "core_global.h"

class QByteArray;
class QDataStream;
class QString;
class WorkSpace;

// The page stream a host saves a page to and opens it from: a header
// (page id, index, scene rect, background brush, texture, picture) and then
// one item record per page item to the end of the stream. The stream is the
// host's, in its own settings; core expects version 12 and says so once per
// call otherwise, without changing it. Opened streams are untrusted.
class CORE_EXPORT PageStream
{
public:
    // How a load ended.
    enum class LoadResult {
        Loaded,
        // A bad header field, an item type without a reader, a record that
        // does not read or a picture above its limit.
        Unreadable,
        // The pictures of the page would take more than
        // PictureLimits::MaxPagePixels together.
        OverPictureBudget,
    };

    // Largest side and farthest corner of a page's scene rect: beyond any
    // screen, and small enough for the page's whole-number area and a
    // background picture fitted to the page.
    static constexpr double MaxPageSide = 16384;

    // Writes the header only; the host then writes the item records.
    static void tempSave(WorkSpace &page, QDataStream &stream);
    // The header and the record of every shown page item, bottom first;
    // hidden (removed) items are left out.
    static void savePage(WorkSpace &page, QDataStream &stream);
    // Reads a header and the item records that follow into page. The stream
    // is read whole before the page changes, with one PictureBudget for all
    // its pictures (the background as fitted to the page included); any
    // failure leaves the page as it was (logged).
    static LoadResult load(WorkSpace &page, QDataStream &stream);
    // load(), true when the page was loaded.
    static bool loadTemp(WorkSpace &page, QDataStream &stream);

    // A page file: the stream of savePage at version 12. Empty when the
    // page could not be written.
    static QByteArray pageBytes(WorkSpace &page);
    // Writes page as a page file through QSaveFile: a failed save leaves the
    // file as it was and says why in error.
    static bool save(WorkSpace &page, const QString &file, QString *error = nullptr);
    // Reads the page file into page as load() does; false, the page as it
    // was and the reason in error when the file cannot be read, is not a
    // whole page or its pictures are over the page's budget.
    static bool open(WorkSpace &page, const QString &file, QString *error = nullptr);
};
