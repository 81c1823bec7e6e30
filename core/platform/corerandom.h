#pragma once

#include "core_global.h"

#include <QtGlobal>

// Random draws for placement jitter and paste offsets: non-negative ints
// from Qt's global generator, or from a seeded one so tests can pin results.
class CORE_EXPORT CoreRandom
{
public:
    // 0 to 2147483647.
    static int next();
    // From now on draws repeat for the same seed.
    static void seed(quint32 seed);
    // Back to the global generator.
    static void reset();
};
