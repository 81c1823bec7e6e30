/*
 * Gives a replay builder a record that holds nothing but a marker, to show whether it reads bytes
 * it should leave. The constructor writes the record and fills the context once; each build uses
 * its own context copy and a fresh stream, so builds can be repeated.
 */
#include "livecopybuild.h"

#include "platform/coreplatform.h"

#include <QGraphicsRectItem>

namespace {
constexpr qint32 Marker = 0x5a5a5a5a;
}

LiveCopyBuild::LiveCopyBuild(int type, WorkSpace *sourcePage, const QUuid &id)
    : m_row(ItemKinds::find(type))
{
    auto s = makeCoreStream(&m_record, QIODevice::WriteOnly);
    *s << Marker;
    m_context.parent = player.page->parentItem();
    m_context.sourcePage = sourcePage;
    m_context.type = type;
    m_context.id = id;
    m_context.items = &m_items;
}

CustomAbstractItem *LiveCopyBuild::build()
{
    return build(m_context.id, m_context.sourcePage);
}

CustomAbstractItem *LiveCopyBuild::build(const QUuid &id, QGraphicsScene *sourcePage)
{
    // Cleared first, so an early return doesn't keep the previous build's answer.
    m_markerFollows = false;
    if (!m_row || !m_row->buildReplay)
        return nullptr;
    PlayerBuildContext context = m_context;
    context.id = id;
    context.sourcePage = sourcePage;
    auto s = makeCoreStream(&m_record, QIODevice::ReadOnly);
    CustomAbstractItem *built = m_row->buildReplay(*s, context);
    qint32 after = 0;
    *s >> after;
    m_markerFollows = s->status() == QDataStream::Ok && after == Marker;
    return built;
}
