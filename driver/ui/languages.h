#pragma once

#include <QMap>
#include <QObject>
#include <QString>

// The names of the languages the Language menu can offer. The class exists
// for its translation context: the names follow the catalogue loaded at the
// moment the table is built.
class Languages : public QObject
{
    Q_OBJECT
public:
    // Locale code -> translated language name.
    static QMap<QString, QString> table();
};
