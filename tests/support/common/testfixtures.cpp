/*
 * Locates and loads test data below a compile-time root, and decodes hex text.
 */
#include "testfixtures.h"

#include <QFile>

namespace TestFixtures {

QString path(const QString &relative)
{
    return QStringLiteral(QB_FIXTURES_DIR "/") + relative;
}

QByteArray read(const QString &relative)
{
    QFile f(path(relative));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QByteArray hex(const char *text)
{
    QByteArray compact(text);
    // simplified() turns newlines and tabs into spaces, so removing spaces is enough.
    compact = compact.simplified().replace(' ', QByteArray());
    return QByteArray::fromHex(compact);
}

} // namespace TestFixtures
