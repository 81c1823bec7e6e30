#include "platform/coresettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>

#include <new>

Q_LOGGING_CATEGORY(lcCoreSettings, "core.platform.settings")

namespace {
const QString Group = QStringLiteral("general");
const QString BackgroundKey = QStringLiteral("BackgroundPath");
// The file holds one folder name; anything much larger is not ours.
constexpr qint64 MaxFileBytes = 64 * 1024;

// The folder the file names, or "" when it names none or cannot be read.
QString storedBackgroundPath()
{
    const QFileInfo info(CoreSettings::filePath());
    if (info.exists() && info.size() > MaxFileBytes) {
        qCWarning(lcCoreSettings) << "Settings file ignored, larger than" << MaxFileBytes
                                  << "bytes:" << info.filePath();
        return QString();
    }
    // Qt decodes stored values ("@Variant(...)") with its own readers,
    // which reserve what the bytes ask for; a failed allocation there means
    // a file that is not ours.
    try {
        QSettings settings(info.filePath(), QSettings::IniFormat);
        // Qt stores the group "general" as an escaped "[%General]" section,
        // and reads a plain "[general]" section (a file written by hand) as
        // top-level keys; both are accepted.
        const QString grouped = settings.value(Group + QLatin1Char('/') + BackgroundKey).toString();
        if (!grouped.isEmpty())
            return grouped;
        return settings.value(BackgroundKey).toString();
    } catch (const std::bad_alloc &) {
        qCWarning(lcCoreSettings) << "Settings file ignored, it cannot be read:" << info.filePath();
        return QString();
    }
}
} // namespace

QString CoreSettings::filePath()
{
    return QDir::homePath() + QStringLiteral("/.quorinboard/quorinboard.ini");
}

QString CoreSettings::backgroundPath()
{
    const QString stored = storedBackgroundPath();
    if (!stored.isEmpty())
        return stored;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Resource");
}

void CoreSettings::setBackgroundPath(const QString &folder)
{
    // Writing reads the file first; a file that is not ours stays as it is.
    const QFileInfo info(filePath());
    if (info.exists() && info.size() > MaxFileBytes) {
        qCWarning(lcCoreSettings) << "Settings file not written, larger than" << MaxFileBytes
                                  << "bytes:" << info.filePath();
        return;
    }
    try {
        QSettings settings(info.filePath(), QSettings::IniFormat);
        settings.setValue(Group + QLatin1Char('/') + BackgroundKey, folder);
        settings.sync();
    } catch (const std::bad_alloc &) {
        qCWarning(lcCoreSettings) << "Settings file not written, it cannot be read:" << info.filePath();
    }
}
