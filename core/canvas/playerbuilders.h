#pragma once

#include "core_global.h"

#include <QMap>
#include <QUuid>

class QDataStream;
class QGraphicsItem;
class CustomAbstractItem;
class WorkSpace;

// What a builder gets when the player replays an item-creation record. The
// common head (type, id, position and, unless the row says noZ, the z value)
// has been read; the builder reads the type's own fields from the stream and
// returns the new item, a child of parent. The player then gives it the
// recorded id, position and z value, enters it in items and reads the effect
// flag. A builder that cannot build (a bad field, a live source that is
// gone) still reads all its fields and returns null.
struct PlayerBuildContext
{
    // The player page's item layer; the new item's parent.
    QGraphicsItem *parent = nullptr;
    // The recorded page, for the kinds copied from the live item at replay
    // time; null when that page is gone.
    WorkSpace *sourcePage = nullptr;
    int type = 0;
    QUuid id;
    // Every item the replay made, by recorded id. Builders that give ids to
    // parts of an item (the pie chart's sectors) enter those parts here too.
    QMap<QUuid, CustomAbstractItem *> *items = nullptr;

    // The item of sourcePage with the record's id and type, or null.
    CustomAbstractItem *liveSource() const;
};

// One row of the player's builder table, the reading side of
// RecordCreationWriter.
struct RecordPlayerBuilder
{
    CustomAbstractItem *(*build)(QDataStream &stream, PlayerBuildContext &context) = nullptr;
    // The two charts store no z value.
    bool noZ = false;
};

// The open table of item builders, one row per item type, filled by the item
// classes from their own source files. A type without a row ends its
// creation record ("Unknow item type").
class CORE_EXPORT PlayerBuilders
{
public:
    static void registerBuilder(int type, const RecordPlayerBuilder &row);
    static void unregisterBuilder(int type);
    static const RecordPlayerBuilder *builder(int type);

    // One-line registration:
    //   const bool replayed = PlayerBuilders::registerBuilder<buildMyItem>(MyType);
    template<CustomAbstractItem *(*Build)(QDataStream &, PlayerBuildContext &)>
    static bool registerBuilder(int type, bool noZ = false)
    {
        RecordPlayerBuilder row;
        row.build = Build;
        row.noZ = noZ;
        registerBuilder(type, row);
        return true;
    }
};
