#include "replayrig.h"

#include "canvas/recording/pagerecorder.h"
#include "ink/custombrushlineitem.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/customwritingitem.h"

#include <QMetaObject>
#include <QPainter>

namespace {
template<class Stroke>
Stroke *write(WorkSpace *page, const QList<QPointF> &points, const QPen &pen,
              void (PageRecorder::*writing)(const QList<QUuid> &, const QList<QPointF> &),
              void (PageRecorder::*end)(const QUuid &))
{
    auto *stroke = new Stroke(page->parentItem());
    stroke->setPen(pen);
    PageRecorder *recorder = page->recorder();
    recorder->createItem(stroke);
    for (const QPointF &p : points) {
        stroke->addPoint(p);
        (recorder->*writing)({stroke->id()}, {p});
    }
    stroke->redraw();
    (recorder->*end)(stroke->id());
    return stroke;
}
} // namespace

ReplayRig::ReplayRig()
{
    page = new WorkSpace(0, 0, Width, Height);
    page->setUndoStack(&stack);
    page->enableRecord(true);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(Width, Height);
    view.setWorkspace(page);
    player.resize(Width, Height);
}

ReplayRig::~ReplayRig()
{
    player.stop();
    view.setWorkspace(nullptr);
    delete page;
}

PageRecorder *ReplayRig::recorder() const
{
    return page->recorder();
}

CustomWritingItem *ReplayRig::writePen(const QList<QPointF> &points, const QPen &pen)
{
    return write<CustomWritingItem>(page, points, pen, &PageRecorder::writingWithHardPen,
                                    &PageRecorder::endWritingWithHardPen);
}

CustomChineseBrushLineItem *ReplayRig::writeCalligraphy(const QList<QPointF> &points, const QPen &pen)
{
    return write<CustomChineseBrushLineItem>(page, points, pen, &PageRecorder::writingWithChineseBrushPen,
                                             &PageRecorder::endWritingWithChineseBrushPen);
}

CustomBrushLineItem *ReplayRig::writeBrush(const QList<QPointF> &points, const QPen &pen)
{
    return write<CustomBrushLineItem>(page, points, pen, &PageRecorder::writingWithBrushPen,
                                      &PageRecorder::endWritingWithBrushPen);
}

void ReplayRig::move(CustomAbstractItem *item, const QPointF &pos)
{
    item->setPos(pos);
    recorder()->beginMoveItem();
    recorder()->moveItem(item->id(), pos);
    recorder()->endMoveItem();
}

bool ReplayRig::replay()
{
    player.play(page);
    if (player.state() != PagePlayer::PlayerStatePlaying)
        return false;
    // The ticks are driven here, not by the timer.
    player.playPause();
    while (player.state() != PagePlayer::PlayerStateStopped && !player.atEnd())
        QMetaObject::invokeMethod(&player, "parseFile");
    return player.state() != PagePlayer::PlayerStateStopped;
}

int ReplayRig::replayAndCompare(int tolerance)
{
    if (!replay())
        return -1;
    return differingPixels(render(page), render(player.playerPage()), tolerance);
}

CustomAbstractItem *ReplayRig::replayed(const QUuid &id) const
{
    return player.items().value(id, nullptr);
}

QImage ReplayRig::render(WorkSpace *page)
{
    QImage image(Width, Height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    if (!page)
        return image;
    QPainter painter(&image);
    const QRectF rect(0, 0, Width, Height);
    page->render(&painter, rect, rect);
    painter.end();
    return image;
}

int ReplayRig::differingPixels(const QImage &a, const QImage &b, int tolerance)
{
    if (a.size() != b.size())
        return qMax(a.width() * a.height(), b.width() * b.height());
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const bool same = qAbs(qRed(p[col]) - qRed(q[col])) <= tolerance
                              && qAbs(qGreen(p[col]) - qGreen(q[col])) <= tolerance
                              && qAbs(qBlue(p[col]) - qBlue(q[col])) <= tolerance
                              && qAbs(qAlpha(p[col]) - qAlpha(q[col])) <= tolerance;
            count += !same;
        }
    }
    return count;
}

int ReplayRig::inkPixels(const QImage &image)
{
    const QImage x = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            count += p[col] != qRgb(255, 255, 255);
    }
    return count;
}
