#pragma once

#include "canvas/recording/pagerecorder.h"

#include <QStringList>
#include <QTransform>

// A page recorder that also keeps every report as a line of text, so tests
// can assert whole sequences ("beginMoveItem", "moveItem <id> 1,2", ...).
class RecordingPageRecorder : public PageRecorder
{
public:
    explicit RecordingPageRecorder(const QUuid &pageId);

    QStringList log;
    static QString name(const QUuid &id);
    // The log line of a transform change of the item named name.
    static QString transformLine(const QString &name, const QTransform &transform);

    void selectItemWithTouch(const QUuid &id, const QList<QTouchEvent::TouchPoint> &points) override;
    void beginMoveItem() override;
    void moveItem(const QUuid &id, const QPointF &pos) override;
    void endMoveItem() override;
    void beginAddRemoveItem() override;
    void removeItem(const QUuid &id) override;
    void addItem(const QUuid &id) override;
    void endAddRemoveItem() override;
    void transformChanged(const QUuid &id, const QTransform &transform) override;
    void addToGroup(const QList<QUuid> &members, const QUuid &group) override;
    void removeFromGroup(const QUuid &group) override;
    void copyItems(const QList<CustomAbstractItem *> &items, bool visible) override;
    // "changeShape <id> <kind>:<value>"
    void beginChangeShape() override;
    void changeShape(const QUuid &id, const Variant &value) override;
    void endChangeShape() override;
};
