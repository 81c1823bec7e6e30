/*
 * Draws come from the seeded generator while one is set, otherwise from Qt's global one.
 */
#include "platform/corerandom.h"

#include <QRandomGenerator>
#include <optional>

namespace {
std::optional<QRandomGenerator> &seeded()
{
    static std::optional<QRandomGenerator> generator;
    return generator;
}
} // namespace

int CoreRandom::next()
{
    QRandomGenerator *generator = seeded() ? &*seeded() : QRandomGenerator::global();
    // Clearing the top bit keeps the int non-negative: 0xffffffff becomes 2147483647.
    return int(generator->generate() & 0x7fffffffu);
}

void CoreRandom::seed(quint32 seed)
{
    seeded().emplace(seed);
}

void CoreRandom::reset()
{
    seeded().reset();
}
