#include "platform/coresettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace {
const QString Group = QStringLiteral("general");
const QString BackgroundKey = QStringLiteral("BackgroundPath");
} // namespace

QString CoreSettings::filePath()
{
    return QDir::homePath() + QStringLiteral("/.quorinboard/quorinboard.ini");
}

QString CoreSettings::backgroundPath()
{
    QSettings settings(filePath(), QSettings::IniFormat);
    // Qt stores the group "general" as an escaped "[%General]" section, and
    // reads a plain "[general]" section (a file written by hand) as top-level
    // keys; both are accepted.
    const QString grouped = settings.value(Group + QLatin1Char('/') + BackgroundKey).toString();
    if (!grouped.isEmpty())
        return grouped;
    const QString top = settings.value(BackgroundKey).toString();
    if (!top.isEmpty())
        return top;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Resource");
}

void CoreSettings::setBackgroundPath(const QString &folder)
{
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.setValue(Group + QLatin1Char('/') + BackgroundKey, folder);
    settings.sync();
}
