/*
 * Sets an item's scale and rotation together through one shared method, which fixes the transform
 * origin first and then reports the values to the item's recorder.
 */
#include "commands/scaleorrotationchangedcommand.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/page/workspace.h"
#include "items/customabstractitem.h"
#include "commands/undocommandtype.h"

ScaleOrRotationChangedCommand::ScaleOrRotationChangedCommand(QGraphicsItem *item, double oldScale, double newScale,
                                                             double oldRotation, double newRotation,
                                                             QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_item(item)
    , m_oldScale(oldScale)
    , m_newScale(newScale)
    , m_oldRotation(oldRotation)
    , m_newRotation(newRotation)
{
    // The cast gives null when the item is in no scene or its scene is not a WorkSpace.
    if (item)
        capturePage(qobject_cast<WorkSpace *>(item->scene()));
}

void ScaleOrRotationChangedCommand::apply(double scale, double rotation)
{
    // Without a page nothing keeps the item alive for the command.
    if (!m_item || !m_page)
        return;
    const QRectF r = m_item->boundingRect();
    // Bounds starting at (10, 20) and 100 by 40 in size give the centre (60, 40), in item
    // coordinates.
    const QPointF centre(r.left() + r.width() * 0.5, r.top() + r.height() * 0.5);
    // Qt rotates and scales about this point, which is the item's own (0, 0) by default; leaving
    // it there would also shift the item.
    m_item->setTransformOriginPoint(centre);
    m_item->setRotation(rotation);
    m_item->setScale(scale);
    auto *item = qobject_cast<CustomAbstractItem *>(m_item->toGraphicsObject());
    // The centre goes into the report because scale and rotation alone do not say which point
    // stays fixed.
    if (PageRecorder *r = recorderOf(item))
        r->scaleOrRotationChanged(item->id(), centre, scale, rotation);
}

void ScaleOrRotationChangedCommand::undo()
{
    apply(m_oldScale, m_oldRotation);
}

void ScaleOrRotationChangedCommand::redo()
{
    if (consumeSkip())
        return;
    apply(m_newScale, m_newRotation);
}

int ScaleOrRotationChangedCommand::type() const
{
    return UndoCommandTypeScaleOrRotationChanged;
}
