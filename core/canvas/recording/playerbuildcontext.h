#pragma once

#include "core_global.h"

#include <QMap>
#include <QUuid>

class QGraphicsItem;
class QGraphicsScene;
class CustomAbstractItem;

// What a kind's replay builder (ItemKind::buildReplay) gets when the player
// replays an item-creation record. The common head (type, id, position and,
// when the row stores it, the z value) has been read; the builder reads the
// type's own fields from the stream and returns the new item, a child of
// parent. The player then gives it the recorded id, position and z value,
// enters it in items and reads the effect flag. A builder that cannot build
// (a bad field, a live source that is gone) still reads all its fields and
// returns null.
struct CORE_EXPORT PlayerBuildContext
{
    // The player page's item layer; the new item's parent.
    QGraphicsItem *parent = nullptr;
    // The recorded page, for the kinds copied from the live item at replay
    // time; null when that page is gone.
    QGraphicsScene *sourcePage = nullptr;
    int type = 0;
    QUuid id;
    // Every item the replay made, by recorded id. Builders that give ids to
    // parts of an item (the pie chart's sectors) enter those parts here too.
    QMap<QUuid, CustomAbstractItem *> *items = nullptr;

    // The item of sourcePage with the record's id and type, or null.
    CustomAbstractItem *liveSource() const;
};
