/*
 * Sets up a page with an undo stack and an optional recorder, and renders pages to images.
 */
#include "pagefixture.h"

#include <QPainter>

QImage renderPage(WorkSpace &page)
{
    QImage image(page.sceneRect().size().toSize(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, which would show wherever the page paints nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    page.render(&painter, QRectF(QPointF(), image.size()), page.sceneRect());
    return image;
}

PageFixture::PageFixture(bool record)
{
    page = new WorkSpace(0, 0, 800, 600);
    page->setUndoStack(&stack);
    if (record) {
        recorder = new RecordingPageRecorder(page->id());
        page->setRecorder(recorder);
    }
}

// The body runs before the members are destroyed, so stack outlives the page.
PageFixture::~PageFixture()
{
    // The page deletes its items first, then the recorder.
    delete page;
}

QStringList PageFixture::recorded() const
{
    return recorder ? recorder->log : QStringList();
}
