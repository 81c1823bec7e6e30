// Input figures: the cost of one pointer event through a shown View into
// the page's dispatch and a pen, on pages of 0, 1,000 and 5,000 finished
// strokes (it must not grow with the page), for one finger and for ten; the
// cost per point late in a 10,000-point stroke (it must not grow with the
// stroke); and the release of a long pixel-eraser stroke.
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "ink/customwritingitem.h"
#include "ink/inksettle.h"
#include "state/globalpen.h"
#include "state/useraction.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QTest>
#include <QtMath>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A page of the given number of finished strokes in a shown 1920 x 1080
// View, recording, with the tool chosen.
struct Board
{
    Board(int strokes, Action tool)
    {
        page = std::make_unique<WorkSpace>(0, 0, 1920, 1080);
        page->enableRecord(true);
        for (int s = 0; s < strokes; ++s) {
            auto *item = new CustomWritingItem(page->parentItem());
            item->setPen(QPen(QColor::fromHsv(s % 360, 200, 160), 3));
            const QPointF origin((s % 60) * 31.0, (s / 60 % 34) * 31.0);
            for (int i = 0; i < 8; ++i)
                item->addPoint(origin + QPointF(i * 4.0, 10 * qSin(i * 0.7 + s)));
            item->redraw();
        }
        view = std::make_unique<View>();
        view->setFrameShape(QFrame::NoFrame);
        view->resize(1920, 1080);
        view->show();
        view->setWorkspace(page.get());
        if (!QTest::qWaitForWindowExposed(view.get()))
            qWarning("the board view was never exposed");
        UserAction::setAction(tool);
        // The first paints make the strokes' pictures; the figures are about
        // what comes after.
        for (int k = 0; k < 3; ++k) {
            view->viewport()->repaint();
            InkSettle::settleAll();
            QCoreApplication::processEvents();
        }
    }
    ~Board()
    {
        view.reset();
        page.reset();
    }

    void mouse(QEvent::Type type, const QPointF &p)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, p, view->viewport()->mapToGlobal(p.toPoint()), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &e);
    }

    std::unique_ptr<WorkSpace> page;
    std::unique_ptr<View> view;
};

// A wavy track with a point every 6 units, back and forth across the page.
QPointF trackPoint(int i)
{
    const int row = i / 300;
    const int col = i % 300;
    const double x = row % 2 ? 1820 - col * 6.0 : 20 + col * 6.0;
    return QPointF(x, 120 + 40 * qSin(i * 0.05) + (row % 25) * 36.0);
}

// Apart, so that an instruction count can be taken of it alone
// (valgrind --tool=callgrind --toggle-collect='*penMoveAndRepaint*').
Q_NEVER_INLINE void penMoveAndRepaint(Board &board, const QPointF &p, bool repaint)
{
    board.mouse(QEvent::MouseMove, p);
    if (repaint)
        QCoreApplication::processEvents();
}

// One mouse move of the hard pen, per event, with the View repainting after
// each (arg 1) or not (arg 0). Strokes are restarted every 400 points so the
// figure is about the page, not the stroke.
void BM_PenMouseMove(benchmark::State &state)
{
    Board board(int(state.range(0)), ActionHardPen);
    const bool repaint = state.range(1) != 0;
    int i = 0;
    board.mouse(QEvent::MouseButtonPress, trackPoint(0));
    for (auto _ : state) {
        ++i;
        penMoveAndRepaint(board, trackPoint(i), repaint);
        if (i % 400 == 0) {
            state.PauseTiming();
            board.mouse(QEvent::MouseButtonRelease, trackPoint(i));
            QCoreApplication::processEvents();
            board.mouse(QEvent::MouseButtonPress, trackPoint(i));
            state.ResumeTiming();
        }
    }
    board.mouse(QEvent::MouseButtonRelease, trackPoint(i));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(repaint ? "per mouse event, view repainting" : "per mouse event");
}
BENCHMARK(BM_PenMouseMove)
    ->ArgsProduct({{0, 1000, 5000}, {0, 1}})
    ->ArgNames({"strokes", "repaint"})
    ->Unit(benchmark::kMicrosecond);

// One touch update of the hard pen carrying every finger, through the View
// (Qt's own touch delivery), with the View repainting after each.
void BM_PenTouchUpdate(benchmark::State &state)
{
    const int fingers = int(state.range(1));
    Board board(int(state.range(0)), ActionHardPen);
    QTouchDevice *device = QTest::createTouchDevice();
    QWidget *viewport = board.view->viewport();
    auto place = [](int finger, int i) {
        return QPoint(60 + finger * 180 + int(40 * qSin(i * 0.05)), 100 + (i % 150) * 6);
    };
    auto press = [&](int i) {
        QTest::QTouchEventSequence seq = QTest::touchEvent(viewport, device);
        for (int f = 0; f < fingers; ++f)
            seq.press(f, place(f, i), viewport);
    };
    auto release = [&](int i) {
        QTest::QTouchEventSequence seq = QTest::touchEvent(viewport, device);
        for (int f = 0; f < fingers; ++f)
            seq.release(f, place(f, i), viewport);
    };
    int i = 0;
    press(0);
    for (auto _ : state) {
        ++i;
        {
            QTest::QTouchEventSequence seq = QTest::touchEvent(viewport, device);
            for (int f = 0; f < fingers; ++f)
                seq.move(f, place(f, i), viewport);
        }
        QCoreApplication::processEvents();
        if (i % 149 == 0) {
            state.PauseTiming();
            release(i);
            QCoreApplication::processEvents();
            ++i;
            press(i);
            state.ResumeTiming();
        }
    }
    release(i);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("per touch event, view repainting");
}
BENCHMARK(BM_PenTouchUpdate)
    ->ArgsProduct({{0, 1000, 5000}, {1, 10}})
    ->ArgNames({"strokes", "fingers"})
    ->Unit(benchmark::kMicrosecond);

// Points [from, from + 500) of one mouse stroke of 10,000 points, the View
// repainting after each: early and late in the stroke.
void BM_PenPointLateInStroke(benchmark::State &state)
{
    const int from = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Board board(0, ActionHardPen);
        board.mouse(QEvent::MouseButtonPress, trackPoint(0));
        for (int i = 1; i < from; ++i) {
            board.mouse(QEvent::MouseMove, trackPoint(i));
            if (i % 50 == 0)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (int i = from; i < from + 500; ++i) {
            board.mouse(QEvent::MouseMove, trackPoint(i));
            QCoreApplication::processEvents();
        }
        state.PauseTiming();
        board.mouse(QEvent::MouseButtonRelease, trackPoint(from + 500));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 500);
    state.SetLabel("per point, view repainting");
}
BENCHMARK(BM_PenPointLateInStroke)->Arg(1)->Arg(9500)->ArgName("from")->Iterations(3)->Unit(benchmark::kMillisecond);

// The release of a pixel-eraser stroke of 2,000 points that crosses the
// page: one hit test with the whole trail, every unlocked stroke hit erased,
// one command and one record.
void BM_PixelEraseRelease(benchmark::State &state)
{
    Board board(int(state.range(0)), ActionPixelEraser);
    GlobalPen::setEraserWidth(20);
    for (auto _ : state) {
        state.PauseTiming();
        board.mouse(QEvent::MouseButtonPress, trackPoint(0));
        for (int i = 1; i < 2000; ++i)
            board.mouse(QEvent::MouseMove, trackPoint(i));
        state.ResumeTiming();
        board.mouse(QEvent::MouseButtonRelease, trackPoint(1999));
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel("release of a 2,000-point trail");
}
BENCHMARK(BM_PixelEraseRelease)->Arg(1000)->Arg(5000)->ArgName("strokes")->Iterations(5)->Unit(benchmark::kMillisecond);

// One mouse move of the roam tool: dispatch and page movement only.
void BM_RoamMouseMove(benchmark::State &state)
{
    Board board(int(state.range(0)), ActionRoam);
    board.mouse(QEvent::MouseButtonPress, QPointF(500, 500));
    int i = 0;
    for (auto _ : state) {
        ++i;
        board.mouse(QEvent::MouseMove, QPointF(500 + (i % 2), 500));
    }
    board.mouse(QEvent::MouseButtonRelease, QPointF(500, 500));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("per mouse event");
}
BENCHMARK(BM_RoamMouseMove)->Arg(0)->Arg(1000)->Arg(5000)->ArgName("strokes")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    // As the example board sizes it: pictures of many strokes fit.
    QPixmapCache::setCacheLimit(256 * 1024);
    GlobalPen::init(Qt::black, QImage(), QString(), 3, Qt::SolidLine, -1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
