/*
 * Answers screen size questions from a fixed rectangle while an override is set, otherwise from
 * the primary screen at each call.
 */
#include "platform/screeninfo.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// Kept apart from the rectangle, so that an empty rectangle can be an override too.
bool g_overridden = false;
QRect g_override;

QScreen *primary()
{
    // The cast gives null for a missing application and for one without a GUI, where no screen can
    // be asked for.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}
} // namespace

QSize ScreenInfo::desktopSize()
{
    if (g_overridden)
        return g_override.size();
    QScreen *s = primary();
    return s ? s->virtualGeometry().size() : QSize();
}

QRect ScreenInfo::primaryScreenGeometry()
{
    if (g_overridden)
        return g_override;
    QScreen *s = primary();
    return s ? s->geometry() : QRect();
}

void ScreenInfo::setOverride(const QRect &primaryGeometry)
{
    g_overridden = true;
    g_override = primaryGeometry;
}

void ScreenInfo::resetOverride()
{
    g_overridden = false;
    g_override = QRect();
}
