// The library's settings file ($HOME/.quorinboard/quorinboard.ini) from
// arbitrary bytes, read through the real reader: whatever the file holds,
// the background folder comes back as a folder name.
#include "platform/coresettings.h"
#include "fuzzapplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    prepareCoreFuzzing();
    static QTemporaryDir root;
    static quint64 run = 0;
    // The homes take turns: Qt caches a settings file by path and checks
    // its size and time stamp, which two inputs written in a row may share.
    const QString home = root.path() + QLatin1Char('/') + QString::number(run++ % 64);
    qputenv("HOME", QFile::encodeName(home));
    QDir().mkpath(home + QStringLiteral("/.quorinboard"));
    {
        QFile file(CoreSettings::filePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const QString folder = CoreSettings::backgroundPath();
    if (folder.isEmpty())
        std::abort();
    return 0;
}
