#include "canvas/input/fillcolortool.h"

#include "canvas/page/pageactions.h"
#include "canvas/input/selecttool.h"
#include "canvas/page/workspace.h"
#include "content/table/customtableitem.h"
#include "items/customabstractitem.h"
#include "items/customgroupitem.h"
#include "items/customitemtype.h"
#include "records/itemkinds.h"
#include "state/globalpen.h"

#include <QGraphicsSceneMouseEvent>

FillColorTool::FillColorTool(WorkSpace *page)
    : m_page(page)
{
}

void FillColorTool::press(const ToolEvent &event)
{
    const QGraphicsSceneMouseEvent *e = event.mouse;
    // The part under the pointer counts as the item it belongs to: a
    // stroke's picture as the stroke, a group member as its group.
    QGraphicsItem *hit = SelectTool::pressableItemAt(m_page, e->scenePos());
    if (!hit)
        return;
    const int type = hit->type();
    if (ItemKinds::is(type, ItemFact::Fillable)) {
        auto *item = static_cast<CustomAbstractItem *>(hit);
        if (!item->locked())
            fill(item);
    } else if (type == CustomItemTypeGroup) {
        auto *group = static_cast<CustomGroupItem *>(hit);
        if (group->locked())
            return;
        // Nested groups and members of other kinds keep their brushes.
        for (CustomAbstractItem *member : group->childItems()) {
            if (member && ItemKinds::is(member->type(), ItemFact::Fillable) && !member->locked())
                fill(member);
        }
    } else if (type == CustomItemTypeTable) {
        // A table fills only the cell under the pointer, as one undo step
        // of its own.
        auto *table = static_cast<CustomTableItem *>(hit);
        if (!table->locked())
            table->setCellColor(e->scenePos(), GlobalPen::brush());
    }
}

void FillColorTool::fill(CustomAbstractItem *item)
{
    m_page->actions().fill(item, GlobalPen::brush(), GlobalPen::brushFile());
}
