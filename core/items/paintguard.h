#pragma once

#include "core_global.h"

class QGraphicsItem;
class WorkSpace;

// The first question of every item's paint(): false without a page; while
// the page renders one item into a picture, true only for that item and
// what lies inside it.
CORE_EXPORT bool should_paint_item(WorkSpace *page, QGraphicsItem *item);
