/*
 * Scans the recorded page for the first item with the context's type and id, testing the cheap
 * type before the cast; no match gives null.
 */
#include "canvas/recording/playerbuildcontext.h"

#include "items/customabstractitem.h"

#include <QGraphicsScene>

CustomAbstractItem *PlayerBuildContext::liveSource() const
{
    if (!sourcePage)
        return nullptr;
    const QList<QGraphicsItem *> all = sourcePage->items();
    for (QGraphicsItem *candidate : all) {
        if (candidate->type() != type)
            continue;
        auto *custom = dynamic_cast<CustomAbstractItem *>(candidate);
        if (custom && custom->id() == id)
            return custom;
    }
    return nullptr;
}
