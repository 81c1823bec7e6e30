/*
 * Answers process lookups from a map the test fills and logs each lookup and start.
 */
#include "fakeprocesscontrol.h"

#include <QFileInfo>

quint32 FakeProcessControl::findProcessId(const QString &exeName)
{
    lookups << exeName;
    for (auto it = processes.cbegin(); it != processes.cend(); ++it) {
        if (it.key().compare(exeName, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return 0;
}

bool FakeProcessControl::startDetached(const QString &path, const QString &workDir)
{
    starts.append(qMakePair(path, workDir));
    // starts already holds this call, so the first start gets id 1001 and the second 1002; failed
    // starts use up a number too.
    if (startResult)
        processes.insert(QFileInfo(path).fileName(), quint32(1000 + starts.size()));
    return startResult;
}
