#pragma once

#include "canvas/recording/playerbuildcontext.h"
#include "records/itemkinds.h"
#include "pagefixture.h"

#include <QByteArray>
#include <QMap>
#include <QUuid>

class CustomAbstractItem;

// Runs the replay builder of one item type the way the player does for a
// kind copied from the live item: on an empty creation record followed by a
// marker, with the live item on a source page.
class LiveCopyBuild
{
public:
    LiveCopyBuild(int type, WorkSpace *sourcePage, const QUuid &id);

    // The builder's row of the type; null when none is registered.
    const ItemKind *row() const { return m_row; }
    // Builds on player's item layer from the start of the record.
    CustomAbstractItem *build();
    // Builds for another id or source page: the cases that must make nothing.
    CustomAbstractItem *build(const QUuid &id, QGraphicsScene *sourcePage);
    // Whether the last build left the stream right at the marker.
    bool markerFollows() const { return m_markerFollows; }

    PageFixture player;

private:
    const ItemKind *m_row = nullptr;
    QByteArray m_record;
    QMap<QUuid, CustomAbstractItem *> m_items;
    PlayerBuildContext m_context;
    bool m_markerFollows = false;
};
