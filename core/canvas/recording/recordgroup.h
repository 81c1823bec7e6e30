#pragma once

#include "core_global.h"

class PageRecorder;

// The records of one change between their begin and end records; the end is
// written when the group goes out of scope, early returns included. Without a
// recorder it writes nothing. A group with nothing in it still writes both,
// so a replay sees the same steps it always saw.
class CORE_EXPORT RecordGroup
{
public:
    enum Kind { AddRemoveItem, MoveItem, ChangeShape, SelectWithTouch };

    RecordGroup(PageRecorder *recorder, Kind kind);
    ~RecordGroup();
    RecordGroup(const RecordGroup &) = delete;
    RecordGroup &operator=(const RecordGroup &) = delete;

    // Null when the page does not record.
    PageRecorder *recorder() const { return m_recorder; }

private:
    PageRecorder *const m_recorder;
    const Kind m_kind;
};
