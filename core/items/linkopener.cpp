#include "items/linkopener.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace {
LinkOpener *g_opener = nullptr;

bool looksLikeScript(const QFileInfo &info)
{
    // clang-format off
    static const QStringList scriptSuffixes = {
        QStringLiteral("sh"),  QStringLiteral("bash"), QStringLiteral("zsh"),
        QStringLiteral("csh"), QStringLiteral("ksh"),  QStringLiteral("py"),
        QStringLiteral("pl"),  QStringLiteral("rb"),   QStringLiteral("js"),
        QStringLiteral("bat"), QStringLiteral("cmd"),  QStringLiteral("com"),
        QStringLiteral("exe"), QStringLiteral("jar"),  QStringLiteral("run"),
        QStringLiteral("appimage"), QStringLiteral("desktop"), QStringLiteral("vbs"),
        QStringLiteral("ps1"), QStringLiteral("php")};
    // clang-format on
    if (scriptSuffixes.contains(info.suffix().toLower()))
        return true;
    // The desktop opener decides by type, not by name: judge by what the
    // file holds as well.
    // clang-format off
    static const char *const runnableTypes[] = {
        "application/x-desktop",       "application/x-executable",
        "application/x-sharedlib",     "application/x-pie-executable",
        "application/x-shellscript",   "application/x-csh",
        "text/x-python",               "text/x-python3",
        "application/x-perl",          "application/x-ruby",
        "application/x-php",           "application/javascript",
        "application/x-ms-dos-executable", "application/x-msdownload",
        "application/x-java-archive",  "application/x-appimage",
        "application/x-msi",           "text/x-tcl",
        "application/x-awk",           "text/x-lua"};
    // clang-format on
    const QMimeDatabase mimeTypes;
    const QMimeType byContent = mimeTypes.mimeTypeForFile(info, QMimeDatabase::MatchContent);
    const QMimeType byDefault = mimeTypes.mimeTypeForFile(info);
    for (const char *runnable : runnableTypes) {
        const QLatin1String name(runnable);
        if (byContent.inherits(name) || byDefault.inherits(name))
            return true;
    }
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return true;
    return file.read(2) == "#!";
}

QUrl refuse(const QString &link, const char *why)
{
    qWarning().noquote() << QStringLiteral("Link refused (%1): %2").arg(QLatin1String(why), link);
    return QUrl();
}
} // namespace

LinkOpener::~LinkOpener() = default;

QUrl LinkOpener::resolve(const QString &link)
{
    QString text = link.trimmed();
    if (text.isEmpty())
        return QUrl();

    static const QRegularExpression web(QStringLiteral("^(https?|ftp)://"), QRegularExpression::CaseInsensitiveOption);
    if (web.match(text).hasMatch()) {
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty())
            return url;
        return refuse(link, "malformed web address");
    }
    static const QRegularExpression www(QStringLiteral("^www\\."), QRegularExpression::CaseInsensitiveOption);
    if (www.match(text).hasMatch()) {
        const QUrl url = QUrl::fromUserInput(text);
        if (url.isValid() && url.scheme() == QLatin1String("http"))
            return url;
        return refuse(link, "malformed web address");
    }
    // A "file:" link names a local file and is judged like a plain path.
    static const QRegularExpression fileScheme(QStringLiteral("^file:"), QRegularExpression::CaseInsensitiveOption);
    if (fileScheme.match(text).hasMatch()) {
        // Taken apart by hand: QUrl refuses "file:////x", which is what
        // gluing "file:///" onto an absolute path gives.
        QString rest = text.mid(5);
        if (rest.startsWith(QLatin1String("//"))) {
            const int slash = rest.indexOf(QLatin1Char('/'), 2);
            const QString host = slash < 0 ? rest.mid(2) : rest.mid(2, slash - 2);
            if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
                return refuse(link, "file on another host");
            rest = slash < 0 ? QString() : rest.mid(slash);
        }
        text = QUrl::fromPercentEncoding(rest.toUtf8());
        if (text.isEmpty())
            return refuse(link, "no such file");
    }
    // Any other scheme ("smb:", "javascript:" ...) never opens; a
    // single letter before the colon is a Windows drive, taken as a path.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(text).hasMatch())
        return refuse(link, "scheme not allowed");

    // A local path, taken from the root as the file URL "file:///" + text.
    const QString path = text.startsWith(QLatin1Char('/')) ? text : QLatin1Char('/') + text;
    if (!QFileInfo::exists(path))
        return refuse(link, "no such file");
    // Judge and open what a symbolic link points at, so that a harmless
    // name cannot stand in for a launcher or script.
    const QFileInfo info(QFileInfo(path).canonicalFilePath());
    if (!info.exists())
        return refuse(link, "no such file");
    if (!info.isFile())
        return refuse(link, "not a regular file");
    if (info.isExecutable())
        return refuse(link, "executable");
    if (looksLikeScript(info))
        return refuse(link, "launcher or script");
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

bool LinkOpener::open(const QString &link)
{
    const QUrl url = resolve(link);
    if (!url.isValid())
        return false;
    return instance()->openUrl(url);
}

LinkOpener *LinkOpener::instance()
{
    static LinkOpener system;
    return g_opener ? g_opener : &system;
}

void LinkOpener::setInstance(LinkOpener *opener)
{
    g_opener = opener;
}

bool LinkOpener::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
