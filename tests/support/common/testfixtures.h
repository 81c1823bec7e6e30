#pragma once

#include <QByteArray>
#include <QString>

namespace TestFixtures {

// Absolute path of a file under tests/fixtures.
QString path(const QString &relative);

// Bytes of a fixture file; an empty array when it cannot be read.
QByteArray read(const QString &relative);

// Bytes from a hex string; blanks and newlines are ignored ("c5 00 00 00").
QByteArray hex(const char *text);

} // namespace TestFixtures
