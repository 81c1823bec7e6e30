// Every shape the tools draw keeps its picture through undo, redo, a page
// file and a replay of the page's recording.
#include "canvas/page/pagestream.h"
#include "canvas/input/shapetool.h"
#include "canvas/page/workspace.h"
#include "platform/coreplatform.h"
#include "shapes/customellipseitem.h"
#include "shapes/custompolygonitem.h"
#include "shapes/shapetypes.h"
#include "state/globalpen.h"
#include "state/useraction.h"

#include "boardinput.h"
#include "replayrig.h"

#include <QBuffer>
#include <QtTest>

// QTest stores each table cell in a QVariant, so a type used in addColumn() and QFETCH() has to be
// registered with the meta-type system first.
Q_DECLARE_METATYPE(Action)

namespace {
// How a row draws: a drag of the tool, vertex clicks, or an instrument.
enum class Drawing { Drag, Clicks, RulerLine, ProtractorArc };
} // namespace
// The macro specialises a template in Qt's global scope, so it stands after the unnamed namespace
// has closed and not beside the enum.
Q_DECLARE_METATYPE(Drawing)

class TestShapePicture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    // QtTest pairs a test with the slot of the same name plus _data and runs the test once per
    // row, so the two have to be renamed together.
    void sameAfterUndoRedoSaveLoadReplay_data();
    void sameAfterUndoRedoSaveLoadReplay();
    void fillShowsInReplay_data();
    void fillShowsInReplay();
    void filledOnCreationReplaysFilled_data();
    void filledOnCreationReplaysFilled();
};

void TestShapePicture::initTestCase()
{
    // Sets the pen colour, width and line style once for the whole run. The pictures are compared
    // within a row, so these values matter only in standing out from the page.
    GlobalPen::init(QColor(20, 60, 200), QImage(), QString(), 3, Qt::SolidLine, -1);
}

void TestShapePicture::cleanup()
{
    // The current tool is global and outlives the rig of a row, so it is put back before the next
    // row starts.
    BoardInput::choose(ActionNone);
}

void TestShapePicture::sameAfterUndoRedoSaveLoadReplay_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<Drawing>("drawing");
    QTest::addColumn<bool>("touch");
    // The rows come from the tool's own list, so a kind added to ShapeTool::kinds() is tested here
    // without a new row.
    for (const ShapeTool::Kind &kind : ShapeTool::kinds()) {
        // One drag cannot finish a free polygon: it takes a vertex per click until a click closes
        // it. The other kinds are drawn by a single drag.
        const bool free = kind.action == ActionPolygon && kind.parameter == PolygonTypeFree;
        QTest::addRow("%s", kind.name) << kind.action << kind.parameter << (free ? Drawing::Clicks : Drawing::Drag)
                                       << false;
    }
    // A few by finger as well: the finger's line pen differs.
    QTest::newRow("dotted arrow, touch") << ActionLine << int(LineStyleDotArrow) << Drawing::Drag << true;
    QTest::newRow("circle, touch") << ActionCircle << 0 << Drawing::Drag << true;
    QTest::newRow("pentagon, touch") << ActionPolygon << int(PolygonTypePentagon) << Drawing::Drag << true;
    QTest::newRow("ruler line") << ActionMeasureTool << 0 << Drawing::RulerLine << false;
    // The number is handed on as drawArc()'s type argument, so one row is run for each of the
    // three arc types.
    for (int type : {0, 1, 2})
        QTest::addRow("protractor arc %d", type) << ActionMeasureTool << type << Drawing::ProtractorArc << false;
}

void TestShapePicture::sameAfterUndoRedoSaveLoadReplay()
{
    QFETCH(Action, action);
    QFETCH(int, parameter);
    QFETCH(Drawing, drawing);
    QFETCH(bool, touch);
    ReplayRig rig;
    QVERIFY(BoardInput::show(rig.view, rig.page));
    WorkSpace *page = rig.page;
    // Taken before anything is drawn. It serves twice: to prove that the shape shows, and to prove
    // that undo leaves no trace of it.
    const QImage blank = ReplayRig::render(page);
    QWindow *window = rig.view.windowHandle();
    QWidget *viewport = rig.view.viewport();
    auto at = [&](const QPointF &p) { return BoardInput::windowPoint(rig.view, p); };
    const QPointF from(230, 170);
    const QPointF to(470, 390);

    switch (drawing) {
    case Drawing::Drag: {
        ShapeTool::choose({action, parameter, ""});
        // Lets events posted by the tool change arrive before the first input does.
        QCoreApplication::processEvents();
        // The middle point is (350, 280) moved to (359, 276), off the straight line, so an item
        // that kept an earlier move would not look like one drawn to the end point.
        const QList<QPointF> track{from, (from + to) / 2 + QPointF(9, -4), to};
        if (touch) {
            QTouchDevice *device = QTest::createTouchDevice();
            // A touch sequence sends its event when the temporary is destroyed at the end of the
            // statement, so press, each move and release are separate events.
            QTest::touchEvent(viewport, device).press(0, at(track.first()), viewport);
            for (int i = 1; i < track.size(); ++i)
                QTest::touchEvent(viewport, device).move(0, at(track.at(i)), viewport);
            QTest::touchEvent(viewport, device).release(0, at(track.last()), viewport);
        } else {
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(track.first()));
            for (int i = 1; i < track.size(); ++i)
                QTest::mouseMove(window, at(track.at(i)));
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(track.last()));
        }
        break;
    }
    case Drawing::Clicks:
        ShapeTool::choose({action, parameter, ""});
        QCoreApplication::processEvents();
        // Vertices at (230, 170), (470, 200) and (470, 390). The fourth click, at (232, 171), is
        // close enough to the first vertex to close the polygon.
        for (const QPointF &p : {from, QPointF(to.x(), from.y() + 30), to, from + QPointF(2, 1)}) {
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(p));
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(p));
        }
        // The tool falls back to select once the polygon is closed. If it were still waiting for a
        // vertex, the later steps would test an unfinished item.
        QCOMPARE(UserAction::currentAction(), ActionSelect);
        break;
    case Drawing::RulerLine:
        // The last two flags are end and begin, in that order: the first call starts the line, the
        // second moves it and the third finishes it.
        page->drawLine(from, from, false, true);
        page->drawLine(from, (from + to) / 2, false, false);
        page->drawLine(from, to, true, false);
        break;
    case Drawing::ProtractorArc:
        // Same protocol as the ruler's line, with the sweep growing from 0 to 60 to 130 between
        // begin and end.
        page->drawArc(from, 220, 220, 20, 0, parameter, false, true);
        page->drawArc(from, 220, 220, 20, 60, parameter, false, false);
        page->drawArc(from, 220, 220, 20, 130, parameter, true, false);
        break;
    }
    QCoreApplication::processEvents();
    // However it was drawn, the shape is one item and one undo step, and no tool holds it any
    // longer.
    QCOMPARE(page->childItems().size(), 1);
    QCOMPARE(rig.stack.count(), 1);
    QCOMPARE(page->touchItem(0), nullptr);

    const QImage drawn = ReplayRig::render(page);
    // Without this check a shape that never appeared would pass the comparisons below, since blank
    // equals blank.
    QVERIFY2(ReplayRig::differingPixels(drawn, blank) > 100, "the shape shows");

    rig.stack.undo();
    QCOMPARE(ReplayRig::differingPixels(ReplayRig::render(page), blank), 0);
    rig.stack.redo();
    QCOMPARE(ReplayRig::differingPixels(ReplayRig::render(page), drawn), 0);

    QByteArray bytes;
    {
        // The block destroys the stream before the bytes are read back.
        auto out = makeCoreStream(&bytes, QIODevice::WriteOnly);
        PageStream::savePage(*page, *out);
    }
    // Has the size the rig uses, so its render can be compared with the first one pixel by pixel.
    WorkSpace loaded(0, 0, ReplayRig::Width, ReplayRig::Height);
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        auto in = makeCoreStream(&buffer);
        QVERIFY(loaded.loadTemp(*in));
    }
    QCOMPARE(loaded.childItems().size(), 1);
    QCOMPARE(ReplayRig::differingPixels(ReplayRig::render(&loaded), drawn), 0);

    // By now the shape has also been undone and redone, and the replay still has to end in the
    // same picture.
    QCOMPARE(rig.replayAndCompare(), 0);
}

void TestShapePicture::fillShowsInReplay_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<Drawing>("drawing");
    QTest::newRow("free polygon") << ActionPolygon << int(PolygonTypeFree) << Drawing::Clicks;
    QTest::newRow("rectangle") << ActionPolygon << int(PolygonTypeRectangle) << Drawing::Drag;
    QTest::newRow("pentagon") << ActionPolygon << int(PolygonTypePentagon) << Drawing::Drag;
    QTest::newRow("ellipse") << ActionEllipse << 0 << Drawing::Drag;
    QTest::newRow("cuboid") << ActionSolidFigure << int(SolidFigureTypeCuboid) << Drawing::Drag;
}

// A shape filled with the fill tool shows the same fill in the replay.
void TestShapePicture::fillShowsInReplay()
{
    QFETCH(Action, action);
    QFETCH(int, parameter);
    QFETCH(Drawing, drawing);
    ReplayRig rig;
    QVERIFY(BoardInput::show(rig.view, rig.page));
    QWindow *window = rig.view.windowHandle();
    auto at = [&](const QPointF &p) { return BoardInput::windowPoint(rig.view, p); };
    const QPointF from(230, 170);
    const QPointF to(470, 390);
    ShapeTool::choose({action, parameter, ""});
    QCoreApplication::processEvents();
    if (drawing == Drawing::Clicks) {
        // Five clicks trace the rectangle from (230, 170) to (470, 390); the last, 2 and 1 units
        // from the first vertex, closes it. The centre used below is then inside the polygon.
        for (const QPointF &p :
             {from, QPointF(to.x(), from.y()), to, QPointF(from.x(), to.y()), from + QPointF(2, 1)}) {
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(p));
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(p));
        }
    } else {
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(from));
        QTest::mouseMove(window, at((from + to) / 2));
        QTest::mouseMove(window, at(to));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(to));
    }
    QCoreApplication::processEvents();
    QCOMPARE(rig.page->childItems().size(), 1);

    const QColor fill(40, 180, 90);
    // The brush is global, so it is cleared again after the click. No check stands between the two
    // calls, so a failing row cannot return early and leave the brush set for the next one.
    GlobalPen::setBrush(QBrush(fill));
    BoardInput::choose(ActionFillColor);
    QCoreApplication::processEvents();
    const QPointF inside = (from + to) / 2;
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(inside));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(inside));
    QCoreApplication::processEvents();
    GlobalPen::setBrush(QBrush());

    const QImage filled = ReplayRig::render(rig.page);
    // The scene point (350, 280) is used directly as a pixel position, which relies on render()
    // drawing the page unscaled from its origin.
    QCOMPARE(filled.pixelColor(inside.toPoint()), fill);
    QVERIFY(rig.replay());
    const QImage replayed = ReplayRig::render(rig.player.playerPage());
    QCOMPARE(replayed.pixelColor(inside.toPoint()), fill);
    // The single pixel proves the colour; this proves that the extent of the fill and the outline
    // agree too.
    QCOMPARE(ReplayRig::differingPixels(replayed, filled), 0);
}

void TestShapePicture::filledOnCreationReplaysFilled_data()
{
    QTest::addColumn<int>("polygonType");
    QTest::newRow("rectangle") << int(PolygonTypeRectangle);
    QTest::newRow("star") << int(PolygonTypeStar);
    QTest::newRow("hexagon") << int(PolygonTypeHexagon);
    // -1: an ellipse, reported by its maker.
    QTest::newRow("ellipse") << -1;
}

// A shape that has its fill before it is reported (made by code rather
// than by the fill tool) shows the fill in the replay too.
void TestShapePicture::filledOnCreationReplaysFilled()
{
    QFETCH(int, polygonType);
    ReplayRig rig;
    const QColor fill(250, 200, 40);
    const QPointF from(230, 170);
    const QPointF to(470, 390);
    const QPointF inside = (from + to) / 2;
    // Polygon types are zero or more, which leaves negative numbers free to select the ellipse.
    if (polygonType >= 0) {
        auto *polygon = new CustomPolygonItem(PolygonType(polygonType), rig.page->parentItem());
        polygon->setPen(QPen(Qt::black, 3));
        // Pen and brush are set before endDraw(), which completes and reports the polygon, so the
        // report already carries the fill.
        polygon->setBrush(fill);
        polygon->setStartPoint(from);
        polygon->drawPolygon(to);
        QVERIFY(polygon->endDraw(to));
    } else {
        auto *ellipse = new CustomEllipseItem(QRectF(from, to), rig.page->parentItem());
        ellipse->setPen(QPen(Qt::black, 3));
        ellipse->setBrush(fill);
        // The ellipse is built in one go with no drawing calls that could report it, so the test
        // reports it by hand, after the brush is set.
        rig.recorder()->createItem(ellipse);
    }
    const QImage drawn = ReplayRig::render(rig.page);
    QCOMPARE(drawn.pixelColor(inside.toPoint()), fill);

    QVERIFY(rig.replay());
    const QImage replayed = ReplayRig::render(rig.player.playerPage());
    QCOMPARE(replayed.pixelColor(inside.toPoint()), fill);
    QCOMPARE(ReplayRig::differingPixels(replayed, drawn), 0);
}

// The class is defined in this .cpp, so the moc output included below supplies its meta-object
// code.
QTEST_MAIN(TestShapePicture)
#include "tst_shapepicture.moc"
