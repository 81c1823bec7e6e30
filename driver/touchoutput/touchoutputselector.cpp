/*
 * The output is settled once, at construction: a recognised override decides alone, and otherwise
 * a trial open of the device file does. The choosing rule is kept apart from that trial, so it can
 * be applied to a given answer.
 */
#include "touchoutput/touchoutputselector.h"

#include <QFile>
#include <QtDebug>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool overrideKind(const QByteArray &value, TouchOutputKind *kind)
{
    // Blanks around the value and its case do not matter: " Digitizer " is accepted. An unknown
    // value leaves *kind untouched.
    const QByteArray v = value.trimmed().toLower();
    if (v == "injection")
        *kind = TouchOutputKind::Injection;
    else if (v == "digitizer")
        *kind = TouchOutputKind::Digitizer;
    else if (v == "none")
        *kind = TouchOutputKind::None;
    else
        return false;
    return true;
}

TouchOutputKind chooseWithProbe(const QByteArray &override, const QString &uinputPath)
{
    TouchOutputKind kind = TouchOutputKind::None;
    // A recognised override returns before the device is opened at all. Any other value goes on to
    // choose, which also reports it.
    if (overrideKind(override, &kind))
        return kind;
    return TouchOutputSelector::choose(override, TouchOutputSelector::canOpenForWriting(uinputPath));
}

} // namespace

TouchOutputSelector::TouchOutputSelector()
    : TouchOutputSelector(qgetenv(environmentVariable()), defaultUinputPath())
{
}

TouchOutputSelector::TouchOutputSelector(const QByteArray &override, const QString &uinputPath)
    : m_kind(chooseWithProbe(override, uinputPath))
{
}

TouchOutputSelector::TouchOutputSelector(TouchOutputKind kind)
    : m_kind(kind)
{
}

TouchOutputKind TouchOutputSelector::choose(const QByteArray &override, bool uinputWritable)
{
    TouchOutputKind kind = TouchOutputKind::None;
    if (overrideKind(override, &kind))
        return kind;
    // An unset or blank variable is normal and passes silently; only other unknown text is logged.
    if (!override.trimmed().isEmpty())
        qCritical("Critical: Unknown %s value, expected injection, digitizer or none", environmentVariable());
    return uinputWritable ? TouchOutputKind::Injection : TouchOutputKind::None;
}

bool TouchOutputSelector::canOpenForWriting(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // Without O_CREAT a missing path fails instead of being created.
    const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

const char *TouchOutputSelector::environmentVariable()
{
    return "TACVANE_TOUCH_OUTPUT";
}

QString TouchOutputSelector::defaultUinputPath()
{
    return QStringLiteral("/dev/uinput");
}
