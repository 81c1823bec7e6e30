#pragma once

#include <QEvent>
#include <QList>
#include <QObject>

// Stands in for the main widget as the parent of the driver's threads:
// records the driver events (1001-1007) it is posted, in order.
class DriverEventRecorder : public QObject
{
public:
    QList<int> types;

    bool event(QEvent *e) override
    {
        if (e->type() >= QEvent::Type(1001) && e->type() <= QEvent::Type(1007)) {
            types.append(int(e->type()));
            return true;
        }
        return QObject::event(e);
    }
};
