// A heavy page of strokes saved and opened again acts as the page it was
// saved from: it paints the same pixels, drawn directly and through a View
// from the strokes' pictures, and hit tests, selection, both erasers and
// stacking moves give the same results on both. The strokes are real pen,
// brush, calligraphy and path strokes that overlap their neighbours, so
// that a change of order shows in the pixels.
#include "canvas/page/pagestream.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "ink/custombrushlineitem.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/custompathitem.h"
#include "ink/customwritingitem.h"
#include "items/boundingrectitem.h"
#include "items/toolitemprivate.h"
#include "platform/coreplatform.h"
#include "state/globalpen.h"
#include "boardinput.h"
#include "pagefixture.h"
#include "replayrig.h"
#include "viewpixels.h"

#include <QBuffer>
#include <QtMath>
#include <QtTest>
#include <memory>

namespace {

constexpr int Columns = 40;
constexpr int Rows = 25;
constexpr int Strokes = Columns * Rows;

// Stroke i starts in cell i of a 40 x 25 grid of 20 x 24 units and runs
// 34 units on, across its right-hand neighbour's start.
QPointF strokeStart(int i)
{
    return QPointF(4 + (i % Columns) * 20, 12 + (i / Columns) * 24);
}

QList<QPointF> strokePoints(int i)
{
    QList<QPointF> points;
    for (int k = 0; k < 10; ++k)
        points << strokeStart(i) + QPointF(k * 34 / 9.0, 6 * qSin(k * 0.9 + i));
    return points;
}

// Stroke i as the writing tools leave it at pen-up (tool item and all).
void addStroke(QGraphicsItem *root, int i)
{
    const QList<QPointF> points = strokePoints(i);
    const QColor colour = QColor::fromHsv(i * 37 % 360, 220, 170);
    CustomAbstractItem *stroke = nullptr;
    switch (i % 4) {
    case 0: {
        auto *pen = new CustomWritingItem(root);
        pen->setPen(QPen(colour, 3));
        for (const QPointF &p : points)
            pen->addPoint(p);
        pen->redraw();
        stroke = pen;
        break;
    }
    case 1: {
        auto *brush = new CustomBrushLineItem(root);
        brush->setPen(QPen(colour, 7));
        for (const QPointF &p : points)
            brush->addPoint(p);
        brush->redraw();
        stroke = brush;
        break;
    }
    case 2: {
        auto *calligraphy = new CustomChineseBrushLineItem(root);
        calligraphy->setPen(QPen(colour, 14));
        qint64 time = 1000;
        for (const QPointF &p : points)
            calligraphy->addPoint(p, time += 30);
        calligraphy->redraw();
        stroke = calligraphy;
        break;
    }
    default: {
        QPainterPath path(points.first());
        for (const QPointF &p : points.mid(1))
            path.lineTo(p);
        auto *line = new CustomPathItem(path, CustomPathItem::PathStylePen, root);
        line->setPen(QPen(colour, 4));
        stroke = line;
        break;
    }
    }
    stroke->installToolItem();
}

// A page with its undo stack, shown through an 800 x 600 View.
struct Board
{
    Board()
    {
        fixture.page->setBackgroundBrush(Qt::white);
        shown = BoardInput::show(view, fixture.page);
    }
    WorkSpace *page() const { return fixture.page; }
    // A whole paint of the View, strokes from their pictures. Deselected
    // strokes fade their frames out step by step, so the picture is taken
    // once every fade has ended, whatever the machine's pace.
    QImage picture()
    {
        if (!QTest::qWaitFor([this] { return fadesEnded(); }, 30000))
            return QImage();
        return grabSettled(view).convertToFormat(QImage::Format_RGB32);
    }
    bool fadesEnded() const
    {
        for (QGraphicsItem *item : page()->pageItems()) {
            auto *stroke = dynamic_cast<CustomAbstractItem *>(item);
            ToolItemPrivate *tools = stroke ? stroke->toolItemPrivate() : nullptr;
            if (tools && tools->frame() && tools->frame()->isVisible() && !stroke->isSelected())
                return false;
        }
        return true;
    }
    int indexOf(QGraphicsItem *item) const { return page()->pageItems().indexOf(item); }
    QPoint at(const QPointF &scenePos) const { return BoardInput::windowPoint(view, scenePos); }
    void drag(const QList<QPointF> &track)
    {
        QWindow *window = view.windowHandle();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(track.first()));
        for (const QPointF &p : track.mid(1))
            QTest::mouseMove(window, at(p));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(track.last()));
    }
    QStringList selected() const
    {
        QList<int> indices;
        for (QGraphicsItem *item : page()->selectedItems())
            indices << indexOf(item);
        std::sort(indices.begin(), indices.end());
        QStringList facts;
        for (int i : qAsConst(indices))
            facts << QString::number(i);
        return facts;
    }

    PageFixture fixture;
    View view;
    bool shown = false;
};

QByteArray saved(WorkSpace *page)
{
    QByteArray bytes;
    auto stream = makeCoreStream(&bytes, QIODevice::WriteOnly);
    PageStream::savePage(*page, *stream);
    return bytes;
}

bool open(WorkSpace *page, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    auto stream = makeCoreStream(&buffer);
    return PageStream::loadTemp(*page, *stream);
}

// What an action did to a board: the facts it tells (item indices) and
// the View's picture after it.
struct Outcome
{
    QStringList facts;
    QImage picture;
};

using PageAct = Outcome (*)(Board &);

// Whether facts name some item (an index), not only labels or misses.
bool tellsAnIndex(const QStringList &facts)
{
    for (const QString &fact : facts) {
        if (!fact.isEmpty() && fact.at(0).isDigit())
            return true;
    }
    return false;
}

// Which stroke, by its index bottom first, each point of a 9-unit grid
// over the page hits; "-" for none.
Outcome hitTests(Board &board)
{
    Outcome outcome;
    for (int y = 0; y < 600; y += 9) {
        for (int x = 0; x < 800; x += 9) {
            QGraphicsItem *hit = board.page()->itemAt(QPointF(x, y), QTransform());
            outcome.facts << (hit ? QString::number(board.indexOf(hit)) : QStringLiteral("-"));
        }
    }
    outcome.picture = board.picture();
    return outcome;
}

// Clicks with the select tool on strokes here and there, then an outline
// over a block of rows.
Outcome selection(Board &board)
{
    Outcome outcome;
    BoardInput::choose(ActionSelect);
    for (int i : {5, 333, 642, 998}) {
        const QPointF on = strokePoints(i).at(5);
        QTest::mouseClick(board.view.windowHandle(), Qt::LeftButton, Qt::NoModifier, board.at(on));
        outcome.facts << QStringLiteral("click %1:").arg(i) << board.selected();
    }
    board.page()->clearSelection();
    QPainterPath outline;
    outline.addRect(QRectF(150, 200, 300, 130));
    board.page()->setSelectionArea(outline);
    outcome.facts << QStringLiteral("outline:") << board.selected();
    outcome.picture = board.picture();
    return outcome;
}

QStringList erased(Board &board)
{
    QStringList facts;
    const QList<QGraphicsItem *> items = board.page()->pageItems();
    for (int i = 0; i < items.size(); ++i) {
        auto *item = dynamic_cast<CustomAbstractItem *>(items.at(i));
        if (!item->isVisible())
            facts << QStringLiteral("%1 hidden").arg(i);
        else if (!item->eraseRegion().isEmpty() && !item->eraseRegion().top().isEmpty())
            facts << QStringLiteral("%1 erased").arg(i);
    }
    return facts;
}

// A zigzag of the pixel eraser over many rows, then its undo.
Outcome pixelEraser(Board &board)
{
    GlobalPen::setEraserWidth(16);
    BoardInput::choose(ActionPixelEraser);
    board.drag({{60, 40}, {300, 560}, {420, 60}, {700, 540}});
    Outcome outcome{erased(board), board.picture()};
    board.fixture.stack.undo();
    outcome.facts << QStringLiteral("undone:") << erased(board);
    return outcome;
}

// A lasso of the object eraser round a block of strokes.
Outcome objectEraser(Board &board)
{
    BoardInput::choose(ActionObjectEraser);
    board.drag({{240, 150}, {560, 150}, {560, 330}, {240, 330}, {240, 150}});
    return Outcome{erased(board), board.picture()};
}

// Strokes brought to the top, sent to the bottom and moved a step.
Outcome stacking(Board &board)
{
    WorkSpace *page = board.page();
    auto move = [page](int index, void (WorkSpace::*step)()) {
        page->clearSelection();
        page->pageItems().at(index)->setSelected(true);
        (page->*step)();
    };
    move(2, &WorkSpace::topSelectedItem);
    move(541, &WorkSpace::topSelectedItem);
    move(998, &WorkSpace::bottomSelectedItem);
    move(300, &WorkSpace::upSelectedItem);
    move(701, &WorkSpace::downSelectedItem);
    // The frames of the moved strokes fade out afterwards.
    page->clearSelection();
    Outcome outcome;
    // Each stroke by where it was made: its first point.
    for (QGraphicsItem *item : page->pageItems())
        outcome.facts << QStringLiteral("%1,%2")
                             .arg(item->sceneBoundingRect().left(), 0, 'f', 1)
                             .arg(item->sceneBoundingRect().top(), 0, 'f', 1);
    outcome.picture = board.picture();
    return outcome;
}

} // namespace

Q_DECLARE_METATYPE(PageAct)

class TestReopenedPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void reopenedPagePaintsTheSamePixels();
    void actsAsTheFreshPage_data();
    void actsAsTheFreshPage();

private:
    // A fresh page of strokes, shown, and the same page saved and opened
    // again into another board, shown.
    bool makePages();
    std::unique_ptr<Board> m_fresh;
    std::unique_ptr<Board> m_reopened;
};

void TestReopenedPage::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    WorkSpace::initializeStaticTool();
    GlobalPen::init(Qt::black, QImage(), QString(), 6, Qt::SolidLine, -1);
}

void TestReopenedPage::cleanup()
{
    m_reopened.reset();
    m_fresh.reset();
    BoardInput::choose(ActionNone);
}

bool TestReopenedPage::makePages()
{
    m_fresh = std::make_unique<Board>();
    for (int i = 0; i < Strokes; ++i)
        addStroke(m_fresh->page()->parentItem(), i);
    m_reopened = std::make_unique<Board>();
    if (!m_fresh->shown || !m_reopened->shown || !open(m_reopened->page(), saved(m_fresh->page())))
        return false;
    // Both pages as a user meets them: shown once, older strokes gathered.
    QCoreApplication::processEvents();
    m_fresh->view.viewport()->repaint();
    m_reopened->view.viewport()->repaint();
    return m_reopened->page()->pageItems().size() == Strokes;
}

void TestReopenedPage::reopenedPagePaintsTheSamePixels()
{
    QVERIFY(makePages());
    const QImage fresh = m_fresh->picture();
    QVERIFY(ReplayRig::inkPixels(fresh) > 100000);
    QCOMPARE(ReplayRig::differingPixels(m_reopened->picture(), fresh), 0);
    // Drawn directly, without pictures.
    QCOMPARE(ReplayRig::differingPixels(ReplayRig::render(m_reopened->page()), ReplayRig::render(m_fresh->page())), 0);
    // Saved again, the same bytes.
    QCOMPARE(saved(m_reopened->page()), saved(m_fresh->page()));
}

void TestReopenedPage::actsAsTheFreshPage_data()
{
    QTest::addColumn<PageAct>("action");
    QTest::addColumn<bool>("changesThePicture");
    QTest::newRow("hit tests") << &hitTests << false;
    QTest::newRow("selection") << &selection << false;
    QTest::newRow("pixel eraser and undo") << &pixelEraser << true;
    QTest::newRow("object eraser") << &objectEraser << true;
    QTest::newRow("stacking moves") << &stacking << true;
}

void TestReopenedPage::actsAsTheFreshPage()
{
    QFETCH(PageAct, action);
    QFETCH(bool, changesThePicture);
    QVERIFY(makePages());
    const QImage before = m_fresh->picture();
    const Outcome fresh = action(*m_fresh);
    const Outcome reopened = action(*m_reopened);
    QVERIFY(tellsAnIndex(fresh.facts));
    QCOMPARE(reopened.facts, fresh.facts);
    QCOMPARE(ReplayRig::differingPixels(reopened.picture, fresh.picture), 0);
    if (changesThePicture)
        QVERIFY(ReplayRig::differingPixels(fresh.picture, before) > 100);
}

QTEST_MAIN(TestReopenedPage)
#include "tst_reopenedpage.moc"
