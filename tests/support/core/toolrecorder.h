#pragma once

#include "recordingpagerecorder.h"

#include <QBrush>

// A page recorder that also logs the reports of the content tools:
// "createItem <type> <id>" (type as an offset from QGraphicsItem::UserType)
// and "fillColor <id> <colour name>".
class ToolRecorder : public RecordingPageRecorder
{
public:
    using RecordingPageRecorder::RecordingPageRecorder;

    void createItem(QGraphicsItem *item) override;
    void fillColor(const QUuid &id, const QBrush &brush) override;
};
