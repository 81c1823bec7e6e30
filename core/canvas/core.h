#pragma once

#include "core_global.h"

// The library's exported marker class: it has no members and no behaviour
// beyond construction and assignment.
class CORE_EXPORT Core
{
public:
    Core();
};
