#pragma once

#include "core_global.h"

class QMenu;

// A parentless pop-up menu holding the symbol keyboard of index 0 to 5
// (Greek, units, operators, comparisons, geometry signs, equality signs) as
// the default widget of its only action, which owns it. The caller owns the
// menu. Another index gives an empty menu.
CORE_EXPORT QMenu *createSymbolMenu(int index);
