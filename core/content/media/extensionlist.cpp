/*
 * Builds dialog filters and a match pattern from the entries exactly as written, with no escaping
 * or change of case.
 */
#include "content/media/extensionlist.h"

QString ExtensionList::forFilter() const
{
    // Without this check an empty list would give a pair of brackets with nothing inside.
    if (isEmpty())
        return QString();
    return QLatin1String(" (") + forCombineFilter() + QLatin1Char(')');
}

QString ExtensionList::forCombineFilter() const
{
    QString text;
    for (const QString &extension : *this)
        text += QLatin1String("*.") + extension + QLatin1Char(' ');
    return text;
}

QString ExtensionList::forRegExp() const
{
    QStringList alternatives;
    alternatives.reserve(size());
    for (const QString &extension : *this)
        alternatives << QLatin1Char('^') + extension + QLatin1Char('$');
    return alternatives.join(QLatin1Char('|'));
}
