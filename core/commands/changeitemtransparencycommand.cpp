/*
 * Sets one opacity on a list of items and gives back the saved ones by list position. The page to
 * watch comes from the first item, since no page is passed in.
 */
#include "commands/changeitemtransparencycommand.h"

#include "items/customabstractitem.h"
#include "commands/undocommandtype.h"

#include <QDebug>

ChangeItemTransparencyCommand::ChangeItemTransparencyCommand(const QList<CustomAbstractItem *> &items, int percent,
                                                             QList<double> oldOpacities, QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_items(items)
    , m_percent(percent)
    , m_oldOpacities(std::move(oldOpacities))
{
    capturePageOf(items);
    if (m_oldOpacities.size() != items.size())
        qWarning() << "ChangeItemTransparencyCommand: opacity list does not match the items";
}

void ChangeItemTransparencyCommand::undo()
{
    if (pageGone())
        return;
    // Only positions present in both lists are restored: with 3 items and 2 saved opacities, the
    // third item keeps its present opacity.
    const int n = qMin(m_items.size(), m_oldOpacities.size());
    for (int i = 0; i < n; ++i) {
        CustomAbstractItem *item = m_items.at(i);
        // An item listed twice takes the entry of its first position.
        if (item && m_items.indexOf(item) == i)
            item->setOpacity(m_oldOpacities.at(i));
    }
}

void ChangeItemTransparencyCommand::redo()
{
    if (consumeSkip() || pageGone())
        return;
    for (CustomAbstractItem *item : qAsConst(m_items)) {
        // Dividing by 100.0 keeps the fraction: 25 gives 0.25, where integer division would give
        // 0.
        if (item)
            item->setOpacity(m_percent / 100.0);
    }
}

int ChangeItemTransparencyCommand::type() const
{
    return UndoCommandTypeChangeItemTransparency;
}
