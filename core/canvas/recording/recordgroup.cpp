/*
 * Ties the begin and end records of a change to a scope: the constructor writes the begin record
 * and the destructor the end record of the same kind.
 */
#include "canvas/recording/recordgroup.h"

#include "canvas/recording/pagerecorder.h"

RecordGroup::RecordGroup(PageRecorder *recorder, Kind kind)
    : m_recorder(recorder)
    , m_kind(kind)
{
    if (!m_recorder)
        return;
    switch (m_kind) {
    case AddRemoveItem:
        m_recorder->beginAddRemoveItem();
        break;
    case MoveItem:
        m_recorder->beginMoveItem();
        break;
    case ChangeShape:
        m_recorder->beginChangeShape();
        break;
    case SelectWithTouch:
        m_recorder->beginSelectWithTouch();
        break;
    }
}

RecordGroup::~RecordGroup()
{
    if (!m_recorder)
        return;
    // A new kind needs its case in both switches, since the player reads an opened group on until
    // its end record.
    switch (m_kind) {
    case AddRemoveItem:
        m_recorder->endAddRemoveItem();
        break;
    case MoveItem:
        m_recorder->endMoveItem();
        break;
    case ChangeShape:
        m_recorder->endChangeShape();
        break;
    case SelectWithTouch:
        m_recorder->endSelectWithTouch();
        break;
    }
}
