#include "recordingpagerecorder.h"

#include "items/customabstractitem.h"
#include "records/variant.h"

#include <QTransform>

namespace {
QString pointText(const QPointF &p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}
} // namespace

RecordingPageRecorder::RecordingPageRecorder(const QUuid &pageId)
    : PageRecorder(pageId)
{
}

QString RecordingPageRecorder::name(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).left(8);
}

void RecordingPageRecorder::selectItemWithTouch(const QUuid &id, const QList<QTouchEvent::TouchPoint> &points)
{
    log << QStringLiteral("selectItemWithTouch %1 %2").arg(name(id)).arg(points.size());
    PageRecorder::selectItemWithTouch(id, points);
}

void RecordingPageRecorder::beginMoveItem()
{
    log << QStringLiteral("beginMoveItem");
    PageRecorder::beginMoveItem();
}

void RecordingPageRecorder::moveItem(const QUuid &id, const QPointF &pos)
{
    log << QStringLiteral("moveItem %1 %2").arg(name(id), pointText(pos));
    PageRecorder::moveItem(id, pos);
}

void RecordingPageRecorder::endMoveItem()
{
    log << QStringLiteral("endMoveItem");
    PageRecorder::endMoveItem();
}

void RecordingPageRecorder::beginAddRemoveItem()
{
    log << QStringLiteral("beginAddRemoveItem");
    PageRecorder::beginAddRemoveItem();
}

void RecordingPageRecorder::removeItem(const QUuid &id)
{
    log << QStringLiteral("removeItem %1").arg(name(id));
    PageRecorder::removeItem(id);
}

void RecordingPageRecorder::addItem(const QUuid &id)
{
    log << QStringLiteral("addItem %1").arg(name(id));
    PageRecorder::addItem(id);
}

void RecordingPageRecorder::endAddRemoveItem()
{
    log << QStringLiteral("endAddRemoveItem");
    PageRecorder::endAddRemoveItem();
}

void RecordingPageRecorder::transformChanged(const QUuid &id, const QTransform &transform)
{
    log << transformLine(name(id), transform);
    PageRecorder::transformChanged(id, transform);
}

QString RecordingPageRecorder::transformLine(const QString &name, const QTransform &transform)
{
    return QStringLiteral("transformChanged %1 %2,%3,%4,%5,%6,%7")
        .arg(name)
        .arg(transform.m11())
        .arg(transform.m12())
        .arg(transform.m21())
        .arg(transform.m22())
        .arg(transform.dx())
        .arg(transform.dy());
}

void RecordingPageRecorder::addToGroup(const QList<QUuid> &members, const QUuid &group)
{
    QStringList names;
    for (const QUuid &id : members)
        names << name(id);
    log << QStringLiteral("addToGroup %1 %2").arg(names.join(QLatin1Char(',')), name(group));
    PageRecorder::addToGroup(members, group);
}

void RecordingPageRecorder::removeFromGroup(const QUuid &group)
{
    log << QStringLiteral("removeFromGroup %1").arg(name(group));
    PageRecorder::removeFromGroup(group);
}

void RecordingPageRecorder::copyItems(const QList<CustomAbstractItem *> &items, bool visible)
{
    QStringList names;
    for (CustomAbstractItem *item : items)
        names << (item ? name(item->id()) : QStringLiteral("null"));
    log << QStringLiteral("copyItems %1 %2").arg(names.join(QLatin1Char(','))).arg(visible);
    PageRecorder::copyItems(items, visible);
}

void RecordingPageRecorder::beginChangeShape()
{
    log << QStringLiteral("beginChangeShape");
    PageRecorder::beginChangeShape();
}

void RecordingPageRecorder::changeShape(const QUuid &id, const Variant &value)
{
    log << QStringLiteral("changeShape %1 %2:%3").arg(name(id)).arg(value.kind()).arg(value.value().toString());
    PageRecorder::changeShape(id, value);
}

void RecordingPageRecorder::endChangeShape()
{
    log << QStringLiteral("endChangeShape");
    PageRecorder::endChangeShape();
}
