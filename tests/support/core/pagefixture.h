#pragma once

#include "canvas/workspace.h"
#include "recordingpagerecorder.h"

#include <QUndoStack>
#include <memory>

// A tiny host: one page of 800 x 600 with the application's undo stack and,
// when asked, a recorder that logs its reports.
class PageFixture
{
public:
    explicit PageFixture(bool record = false);
    ~PageFixture();

    QUndoStack stack;
    WorkSpace *page = nullptr;
    RecordingPageRecorder *recorder = nullptr;

    QStringList recorded() const;
};
