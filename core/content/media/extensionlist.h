#pragma once

#include "core_global.h"

#include <QString>
#include <QStringList>

// One list of file-name extensions, each without the dot, that renders
// itself for file dialogs and name matching. A plain value: copies share
// their data as QStringList does.
class CORE_EXPORT ExtensionList : public QStringList
{
public:
    ExtensionList() = default;
    ExtensionList(std::initializer_list<QString> entries)
        : QStringList(entries)
    {
    }

    // " (*.a *.b )": the filter part of a file-dialog name, the blank before
    // the closing bracket included; empty for an empty list.
    QString forFilter() const;
    // "*.a *.b ": the same wildcards without brackets, each followed by a blank.
    QString forCombineFilter() const;
    // "^a$|^b$": one anchored alternative per entry.
    QString forRegExp() const;
};
