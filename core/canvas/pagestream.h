#pragma once

#include "core_global.h"

class QDataStream;
class WorkSpace;

// The page stream a host saves a page to and opens it from: a header
// (page id, index, scene rect, background brush, texture, picture) and then
// one item record per page item to the end of the stream. The stream is the
// host's, in its own settings; core expects version 12 and says so once per
// call otherwise, without changing it. Opened streams are untrusted.
class CORE_EXPORT PageStream
{
public:
    // Writes the header only; the host then writes the item records.
    static void tempSave(WorkSpace &page, QDataStream &stream);
    // The header and the record of every shown page item, bottom first;
    // hidden (removed) items are left out.
    static void savePage(WorkSpace &page, QDataStream &stream);
    // Reads a header and the item records that follow into page. The stream
    // is read whole before the page changes: a bad header field, an item
    // type without a reader, a record that does not read or a picture larger
    // than the cap leaves the page as it was and returns false (logged).
    static bool loadTemp(WorkSpace &page, QDataStream &stream);

    // Largest texture or picture a page stream may hold, in pixels; checked
    // from the picture's header before it is decoded.
    static constexpr qint64 MaxImagePixels = 64LL * 1024 * 1024;
};
