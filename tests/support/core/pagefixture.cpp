#include "pagefixture.h"

PageFixture::PageFixture(bool record)
{
    page = new WorkSpace(0, 0, 800, 600);
    page->setUndoStack(&stack);
    if (record) {
        recorder = new RecordingPageRecorder(page->id());
        page->setRecorder(recorder);
    }
}

PageFixture::~PageFixture()
{
    // The page deletes its items first, then the recorder.
    delete page;
}

QStringList PageFixture::recorded() const
{
    return recorder ? recorder->log : QStringList();
}
