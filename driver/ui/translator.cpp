#include "ui/translator.h"

#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>

Translator::Translator()
{
    QCoreApplication::installTranslator(&m_program);
    QCoreApplication::installTranslator(&m_qt);
}

// Each QTranslator removes itself from the application when destroyed.
Translator::~Translator() = default;

void Translator::loadLocale(const QString &locale)
{
    const QString name = locale.isEmpty() ? QLocale::system().name() : locale;
    if (needsNoCatalogue(name)) {
        // The texts are written in English: nothing to look for, and what
        // another language loaded before goes.
        clearCatalog(m_qt);
        clearCatalog(m_program);
        return;
    }
    const QString folder = translationsDir();
    // Qt's catalogues are packaged with Qt on Linux rather than beside the
    // program; look there when the program's folder has none.
    if (!loadCatalog(m_qt, QStringLiteral("qt"), name, folder))
        loadCatalog(m_qt, QStringLiteral("qt"), name, QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    loadCatalog(m_program, QStringLiteral("tacvane"), name, folder);
}

bool Translator::loadCatalog(QTranslator &translator, const QString &baseName, const QString &locale,
                             const QString &folder)
{
    const QString fileName = baseName + QLatin1Char('_') + locale;
    const bool loaded = translator.load(fileName, folder);
    if (loaded)
        qDebug("Translator::loadCatalog: successfully loaded %s from %s", fileName.toUtf8().constData(),
               folder.toUtf8().constData());
    else
        qDebug("Translator::loadCatalog: can't load %s from %s", fileName.toUtf8().constData(),
               folder.toUtf8().constData());
    return loaded;
}

bool Translator::needsNoCatalogue(const QString &locale)
{
    // "C.UTF-8" and "en_GB.UTF-8@euro" name the same as "C" and "en_GB".
    const QString name = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    return name == QLatin1String("C") || name == QLatin1String("POSIX") || name == QLatin1String("en")
           || name.startsWith(QLatin1String("en_"));
}

void Translator::clearCatalog(QTranslator &translator)
{
    // Loading discards what the translator held; no data loads nothing.
    translator.load(static_cast<const uchar *>(nullptr), 0);
}

QString Translator::translationsDir()
{
    const QString appDir = Paths::appDir();
    const QString beside = appDir + QStringLiteral("/translations");
    if (QFileInfo(beside).isDir())
        return beside;
    const QString installed = QDir::cleanPath(appDir + QStringLiteral("/../share/tacvane/translations"));
    if (QFileInfo(installed).isDir())
        return installed;
    return beside;
}

QStringList Translator::catalogueLocales(const QString &folder)
{
    static const QRegularExpression pattern(QStringLiteral("tacvane_(.*)\\.qm"));
    QStringList locales;
    const QStringList names = QDir(folder).entryList(QStringList(QStringLiteral("*.qm")));
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            locales.append(match.captured(1));
    }
    return locales;
}
