#pragma once

#include "canvas/page/workspace.h"
#include "recordingpagerecorder.h"

#include <QImage>
#include <QUndoStack>
#include <memory>

// A tiny host: one page of 800 x 600 with the application's undo stack and,
// when asked, a recorder that logs its reports.
// The visible part of a page (its scene rect) as the View would show it,
// on a transparent picture of that size.
QImage renderPage(WorkSpace &page);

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
