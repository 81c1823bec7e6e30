/*
 * Writes a log line for each created item and each fill, then passes the call on to PageRecorder.
 */
#include "toolrecorder.h"

#include "items/customabstractitem.h"

void ToolRecorder::createItem(QGraphicsItem *item)
{
    QString id;
    // An item of another class has no such id, so its line ends after the type and a space.
    if (auto *custom = dynamic_cast<CustomAbstractItem *>(item))
        id = name(custom->id());
    log << QStringLiteral("createItem %1 %2").arg(item->type() - QGraphicsItem::UserType).arg(id);
    PageRecorder::createItem(item);
}

void ToolRecorder::fillColor(const QUuid &id, const QBrush &brush)
{
    log << QStringLiteral("fillColor %1 %2").arg(name(id), brush.color().name());
    PageRecorder::fillColor(id, brush);
}
