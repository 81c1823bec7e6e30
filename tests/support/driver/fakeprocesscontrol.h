#pragma once

#include "pipeline/processcontrol.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>

// A scripted process table: names map to ids, looked up without regard to
// case; every start is recorded and, when it succeeds, adds the program to
// the table.
class FakeProcessControl : public ProcessControl
{
public:
    quint32 findProcessId(const QString &exeName) override;
    bool startDetached(const QString &path, const QString &workDir) override;

    QMap<QString, quint32> processes; // executable file name -> id
    QStringList lookups;
    QVector<QPair<QString, QString>> starts; // path, working folder
    bool startResult = true;
};
