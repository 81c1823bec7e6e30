/*
 * Runs the function plotter item through its public calls and compares numbers, path points,
 * pixels and record bytes. Most cases start from a preset, change texts or sizes with the setters,
 * and then read back the plot data those changes produced. Drags go through ScenePointer with
 * points worked out from the plot centre (200, 150), so the tests depend on the default geometry
 * that newSineItemGeometry pins down. The record tests write an item into a byte array and read it
 * back field by field, as a whole, or through a recorder and player. A fresh page surrounds each
 * test function and each data row, so no test may rely on items left by another.
 */
#include "canvas/recording/pagerecorder.h"
#include "canvas/page/workspace.h"
#include "instruments/custommathfunctionitem.h"
#include "instruments/functionplot.h"
#include "instruments/mathfunctiontype.h"
#include "items/customitemtype.h"
#include "platform/coreplatform.h"
#include "records/itemrecord.h"

#include "recordbytes.h"
#include "replayrig.h"
#include "scenepointer.h"
#include "shapepainting.h"
#include "testfixtures.h"

#include <QGraphicsOpacityEffect>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QTextDocument>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

// A fixed id keeps the written bytes the same from run to run; a freshly created one would break
// the comparison with the stored record.
const QUuid CanonicalId(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}"));

// Gives an item known values for the recorded fields, so that fieldWalker, goldenRecord and
// copyHasANewId can check them against literals. The function type is left to the caller's
// constructor. No graphics effect is set here: fieldWalker expects the effect flag to be false,
// and goldenRecord adds an effect itself.
void makeCanonical(CustomMathFunctionItem &item)
{
    item.setId(CanonicalId);
    item.setPos(30, 40);
    item.setZValue(3);
    item.setTransform(QTransform::fromScale(1, 2));
    // The two units differ, as do the width and height below, so that a swapped pair in a writer
    // or reader shows up as a wrong value.
    item.setXcell(50);
    item.setYcell(25);
    // The blank in the text is deliberate: the record has to keep the text as typed, not the form
    // with blanks removed that the plot uses.
    item.setXstring(QStringLiteral("2*cos t"));
    item.setYstring(QStringLiteral("sin t"));
    item.setWidth(500);
    item.setHeight(400);
    item.setMouseMode(emMouseModeYEdit);
    QStack<QRegion> erased;
    // One region on the stack makes the recorded region count 1, followed by that single region.
    erased.push(QRegion(1, 2, 3, 4));
    item.setEraseRegion(erased);
}

// Whether the graph passes through p (within one pixel).
bool pathPasses(const QPainterPath &path, const QPointF &p)
{
    // Measures only the points stored in the path, not the lines between them. A point halfway
    // along a long segment would therefore count as missed, so p has to be chosen near a sampled
    // column.
    for (int i = 0; i < path.elementCount(); ++i) {
        if (QLineF(QPointF(path.elementAt(i)), p).length() <= 1)
            return true;
    }
    return false;
}

// Tells the curve's colour from axes, labels and background. The limits allow for some smoothing
// at the edge of the line: pure red mixed half with white is about (255, 127, 127) and is
// rejected, while a more strongly covered pixel passes.
bool reddish(QColor c)
{
    return c.red() > 150 && c.green() < 120 && c.blue() < 120;
}

} // namespace

// The function plotter: presets and geometry, the graph, the drags, the
// editors, the record and its replay.
class TestMathFunctionItem : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void presets_data();
    void presets();
    void newSineItemGeometry();
    void circleIsAnEllipseOfTwoUnits();
    void graphPixels_data();
    void graphPixels();
    void hugeAndNonFiniteValuesAreSkipped_data();
    void hugeAndNonFiniteValuesAreSkipped();
    void hitTestOrder_data();
    void hitTestOrder();
    void axisEndDrag_data();
    void axisEndDrag();
    void unitDrag_data();
    void unitDrag();
    void editorRowsDependOnTheKind();
    void sizeChangesReachTheSceneIndex();
    void returnCommitsKeypadEnterDoesNot();
    void xTextTogglesTheKindAndPaintLeavesTheEditors();
    void focusOnlyUnderTheMouse();
    void editString_data();
    void editString();
    void changeShapeExample();
    void fieldWalker();
    void goldenRecord();
    void recordUnitsAndSizesAreHeldInRange_data();
    void recordUnitsAndSizesAreHeldInRange();
    void copyHasANewId();
    void creationRecordAndReplay();

private:
    // Items built with the page's parentItem() are left to the page, which is why those tests
    // create them with new and do not delete them.
    std::unique_ptr<WorkSpace> m_page;
};

void TestMathFunctionItem::init()
{
    // Qt Test calls this before each data row as well as before each plain test, so rows cannot
    // see each other's items.
    m_page = std::make_unique<WorkSpace>(0, 0, 800, 600);
}

void TestMathFunctionItem::cleanup()
{
    m_page.reset();
}

// The plotType column is 0 for y = f(x) and 1 for a parametric plot in t. It follows from the x
// text: the rows with a non-empty x are the ones with 1. Type 9 stands for a number without a
// preset and has to give an empty plot.
void TestMathFunctionItem::presets_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("x");
    QTest::addColumn<int>("plotType");
    // clang-format off
    QTest::newRow("empty") << 0 << "" << "" << 0;
    QTest::newRow("sine") << 1 << "sinx" << "" << 0;
    QTest::newRow("square") << 2 << "x^2" << "" << 0;
    QTest::newRow("spiral") << 3 << "0.1*t*sint" << "0.1*t*cost" << 1;
    QTest::newRow("circle") << 4 << "2*sint" << "2*cost" << 1;
    QTest::newRow("other") << 9 << "" << "" << 0;
    // clang-format on
}

void TestMathFunctionItem::presets()
{
    QFETCH(int, type);
    QFETCH(QString, y);
    QFETCH(QString, x);
    QFETCH(int, plotType);
    CustomMathFunctionItem item(type);
    // The number is kept even when it has no preset, so type 9 still reads back as 9.
    QCOMPARE(item.functionType(), type);
    QCOMPARE(item.ystring(), y);
    QCOMPARE(item.xstring(), x);
    QCOMPARE(item.plotType(), plotType);
    QCOMPARE(item.yEditor()->toPlainText(), y);
    // The x editor is shown for parametric plots only; the y editor is shown for both kinds.
    // Visibility is a property of the item, so this works without a scene.
    QCOMPARE(item.xEditor()->isVisible(), plotType == 1);
    QVERIFY(item.yEditor()->isVisible());
    // The square's text is plotted as typed.
    QCOMPARE(item.plot()->yExpression, QString(y).remove(' '));
}

// Pins the default layout that the other tests calculate with. The plot is 10 narrower and 60
// lower than the item: 400 - 10 = 390 and 350 - 60 = 290. The centre lies half a plot in from the
// margin of 5: 5 + 195 = 200 and 5 + 145 = 150.
void TestMathFunctionItem::newSineItemGeometry()
{
    auto *item = new CustomMathFunctionItem(MathFunctionTypeSine, m_page->parentItem());
    QCOMPARE(item->type(), int(CustomItemTypeMathFunction));
    // In Qt's flag values this is movable, selectable and focusable (0x7), sends geometry changes
    // (0x800) and sends scene position changes (0x10000).
    QCOMPARE(item->flags(), QGraphicsItem::GraphicsItemFlags(0x10807));
    QCOMPARE(item->width(), 400);
    QCOMPARE(item->height(), 350);
    QCOMPARE(item->center(), QPointF(200, 150));
    QCOMPARE(item->xcell(), 40);
    QCOMPARE(item->ycell(), 30);
    QCOMPARE(item->plot()->plotWidth, 390);
    QCOMPARE(item->plot()->plotHeight, 290);
    QCOMPARE(item->boundingRect(), QRectF(0, 0, 400, 350));
    // Relative to the centre the editors sit at (-150, 150) and (-150, 170), 20 apart. The editor
    // rows in hitTestOrder_data lie around these places.
    QCOMPARE(item->yEditor()->pos(), QPointF(50, 300));
    QCOMPARE(item->xEditor()->pos(), QPointF(50, 320));
    // Nothing paints the item in this test, so the path is built by hand before it is read.
    item->plot()->buildPlotPath();
    // Column 240 is argument 1: 150 - trunc(30 * 0.841471) = 125.
    QVERIFY(pathPasses(item->plot()->path, QPointF(240, 125)));
    // Argument 0 has the value 0, so the curve has to cross the centre.
    QVERIFY(pathPasses(item->plot()->path, QPointF(200, 150)));
    const QRectF graph = item->plot()->path.boundingRect();
    // There is one column per pixel of plot width, starting at the margin: 390 columns from 5 run
    // to 394, not 395.
    QCOMPARE(graph.left(), 5.0);
    QCOMPARE(graph.right(), 394.0);
}

// A radius of 2 units is 2 * 40 = 80 pixels across and 2 * 30 = 60 down, which makes the curve 160
// by 120. It is an ellipse because the two units differ.
void TestMathFunctionItem::circleIsAnEllipseOfTwoUnits()
{
    CustomMathFunctionItem item(MathFunctionTypeCircle);
    item.plot()->buildPlotPath();
    const QRectF graph = item.plot()->path.boundingRect();
    // One pixel of tolerance is needed because the samples need not hit the outermost points and
    // the values are rounded to pixels.
    QVERIFY2(std::abs(graph.width() - 160) <= 1 && std::abs(graph.height() - 120) <= 1,
             qPrintable(QStringLiteral("%1 x %2").arg(graph.width()).arg(graph.height())));
    QVERIFY(std::abs(graph.center().x() - 200) <= 1 && std::abs(graph.center().y() - 150) <= 1);
    // 240 samples: almost two turns, one subpath.
    QCOMPARE(item.plot()->path.elementCount(), 240);
}

// onGraph needs the curve nearby, while offGraph must not have its colour. A column turns into an
// argument by subtracting 200 and dividing by 40, and a value goes up from row 150 by 30 pixels
// per unit.
void TestMathFunctionItem::graphPixels_data()
{
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QPoint>("onGraph");
    QTest::addColumn<QPoint>("offGraph");
    // Item at (0, 0): centre (200, 150), 40 px per x unit, 30 per y unit.
    // clang-format off
    QTest::newRow("sin x") << "sinx" << "" << QPoint(240, 125) << QPoint(240, 150 - 60);
    // Column 260 is argument 60 / 40 = 1.5. Its value 2.25 is 67.5 pixels up, cut to 67.
    QTest::newRow("x^2") << "x^2" << "" << QPoint(260, 150 - 67) << QPoint(260, 150 - 100);
    // Column 280 is argument 2, and the value 0.5 is 15 pixels up. The other point lies on the
    // pole's own column, where a line joining the branches would run.
    QTest::newRow("1/x") << "1/x" << "" << QPoint(280, 150 - 15) << QPoint(200, 40);
    QTest::newRow("circle") << "2*sint" << "2*cost" << QPoint(280, 150) << QPoint(240, 150);
    // clang-format on
}

void TestMathFunctionItem::graphPixels()
{
    QFETCH(QString, y);
    QFETCH(QString, x);
    QFETCH(QPoint, onGraph);
    QFETCH(QPoint, offGraph);
    // Starting from the empty preset means that both texts come from the data row. An empty x text
    // keeps the plot y = f(x), while the circle's x text makes it parametric.
    auto *item = new CustomMathFunctionItem(MathFunctionTypeEmpty, m_page->parentItem());
    item->setXstring(x);
    item->setYstring(y);
    // Source and target have the same size, so a pixel in the picture has the same coordinates as
    // the point in the item, which sits at the origin.
    const QImage picture = ShapePainting::render(m_page.get(), QRectF(0, 0, 400, 350), QSize(400, 350));
    bool near = false;
    // Searches a block of 5 by 5 pixels around the expected point, since rounding and smoothing
    // can shift the line slightly. The opposite check below looks at a single pixel.
    for (int dy = -2; dy <= 2 && !near; ++dy) {
        for (int dx = -2; dx <= 2 && !near; ++dx)
            near = reddish(picture.pixelColor(onGraph + QPoint(dx, dy)));
    }
    QVERIFY2(near, qPrintable(ShapePainting::saveArtefact(picture, QStringLiteral("plot_") + QTest::currentDataTag())));
    QVERIFY(!reddish(picture.pixelColor(offGraph)));
    if (y == QLatin1String("1/x")) {
        // No line joins the two branches across the pole.
        for (int col = 196; col <= 204; ++col) {
            // At column 204 the argument is 4 / 40 = 0.1 and the value 10, which is 300 pixels
            // from the centre and beyond the half height of 145. The curve itself is therefore out
            // of the frame in these columns, and a red pixel could only belong to a joining line.
            for (int row = 30; row < 270; ++row)
                QVERIFY2(!reddish(picture.pixelColor(col, row)), qPrintable(QStringLiteral("%1,%2").arg(col).arg(row)));
        }
    }
}

// The rows produce values that don't fit an integer pixel or aren't finite. At the right end of
// the plot the argument is 195 / 40 = 4.875, and its 20th power is about 5.7e13, far beyond 32
// bits once scaled.
void TestMathFunctionItem::hugeAndNonFiniteValuesAreSkipped_data()
{
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("x");
    // clang-format off
    QTest::newRow("x^20") << "x^20" << "";
    QTest::newRow("error value") << "1/0" << "";
    QTest::newRow("parametric huge") << "t^30" << "t^30";
    // clang-format on
}

void TestMathFunctionItem::hugeAndNonFiniteValuesAreSkipped()
{
    QFETCH(QString, y);
    QFETCH(QString, x);
    CustomMathFunctionItem item(MathFunctionTypeEmpty);
    item.setXstring(x);
    item.setYstring(y);
    item.plot()->buildPlotPath();
    const QPainterPath &path = item.plot()->path;
    // An empty path passes too, for instance when no sample can be drawn. The rule is that
    // whatever does get into the path is finite and inside the frame.
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPointF p = path.elementAt(i);
        QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
        // The frame is the margin of 5 plus the plot of 390 by 290, widened by one pixel for
        // rounding.
        QVERIFY(QRectF(5, 5, 390, 290).adjusted(-1, -1, 1, 1).contains(p));
    }
}

// The codes are 1 and 2 for the ends of the x and y axis, 3 and 4 for the first unit marks, 5 and
// 6 for the x and y editor rows, and 7 for everything else tested here. Upward offsets are
// negative.
void TestMathFunctionItem::hitTestOrder_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<int>("mode");
    // Offsets from the centre; half axes 195 and 145, units 40 and 30.
    QTest::newRow("x axis end") << QPointF(195, 0) << 1;
    // Being 10.9 off in both directions still counts, although that is about 15.4 away in a
    // straight line, so the target is a square. The next row, at 195 + 11, is already outside.
    QTest::newRow("x axis end, edge") << QPointF(205.9, 10.9) << 1;
    QTest::newRow("x axis end, outside") << QPointF(206, 0) << 7;
    QTest::newRow("first x unit") << QPointF(40, -10) << 3;
    QTest::newRow("y axis end") << QPointF(0, -145) << 2;
    QTest::newRow("first y unit") << QPointF(5, -30) << 4;
    QTest::newRow("y editor row") << QPointF(-159, 146) << 6;
    QTest::newRow("x editor row") << QPointF(99, 187) << 5;
    QTest::newRow("left of the rows") << QPointF(-200, 150) << 7;
    // The editor rows don't touch: 166 below the centre belongs to neither.
    QTest::newRow("between the rows") << QPointF(0, 166) << 7;
    QTest::newRow("the origin") << QPointF(0, 0) << 7;
}

void TestMathFunctionItem::hitTestOrder()
{
    QFETCH(QPointF, offset);
    QFETCH(int, mode);
    // A parametric preset is used because the x editor's row counts as one only for such a plot,
    // which editorRowsDependOnTheKind checks.
    CustomMathFunctionItem item(MathFunctionTypeCircle);
    QCOMPARE(item.plot()->plotHitTest(item.center() + offset), mode);
}

// The column "to" is the pointer's final distance from the centre. It becomes half the new plot
// width, so 250 gives 500. Pulling inwards to 150 leaves the 390 as it was.
void TestMathFunctionItem::axisEndDrag_data()
{
    QTest::addColumn<bool>("touch");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("plotWidth");
    QTest::newRow("150 right: nothing") << false << 150.0 << 390;
    QTest::newRow("250 right") << false << 250.0 << 500;
    QTest::newRow("touch 250 right") << true << 250.0 << 500;
}

void TestMathFunctionItem::axisEndDrag()
{
    QFETCH(bool, touch);
    QFETCH(double, to);
    QFETCH(int, plotWidth);
    auto *item = new CustomMathFunctionItem(MathFunctionTypeSine, m_page->parentItem());
    item->setPos(50, 60);
    ScenePointer pointer(item, touch);
    // The tip of the x axis is half the plot width from the centre: 200 + 195 = 395. Mapping it to
    // the scene takes the item's position (50, 60) into account.
    const QPointF end = item->mapToScene(QPointF(395, 150));
    pointer.press(end);
    pointer.move(item->mapToScene(QPointF(200 + to, 150)));
    pointer.release(item->mapToScene(QPointF(200 + to, 150)));
    QCOMPARE(item->plot()->plotWidth, plotWidth);
    // The margin of 5 on both sides stays. For a plot width of 500 the rectangle starts at 200 -
    // 250 - 5 = -55 and is 510 wide, so its left edge is negative in item coordinates.
    QCOMPARE(item->width(), plotWidth + 10);
    // The rectangle grows on both sides of the centre; the item stays.
    QCOMPARE(item->boundingRect(), QRectF(200 - plotWidth / 2 - 5, 0, plotWidth + 10, 350));
    QCOMPARE(item->pos(), QPointF(50, 60));
    // Once the handle is released, no mode may be left behind and the item has to be movable, or
    // the next press on the body could not drag it.
    QCOMPARE(item->mouseMode(), emMouseModeNone);
    QVERIFY(item->flags() & QGraphicsItem::ItemIsMovable);
}

// The distance from the centre becomes the new x unit, provided it is neither too small nor too
// near the axis end at 195. Here 60 is taken, while 15 and 186 leave the unit at 40.
void TestMathFunctionItem::unitDrag_data()
{
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("xcell");
    QTest::newRow("15 px: nothing") << 15.0 << 40;
    QTest::newRow("60 px") << 60.0 << 60;
    QTest::newRow("184 px: too near the end") << 186.0 << 40;
}

void TestMathFunctionItem::unitDrag()
{
    QFETCH(double, to);
    QFETCH(int, xcell);
    auto *item = new CustomMathFunctionItem(MathFunctionTypeSine, m_page->parentItem());
    ScenePointer pointer(item);
    // The first x unit mark lies one unit right of the centre, at 200 + 40. The item is at the
    // origin, so scene and item coordinates agree.
    pointer.press(QPointF(240, 150));
    pointer.move(QPointF(200 + to, 152));
    pointer.release(QPointF(200 + to, 152));
    QCOMPARE(item->xcell(), xcell);
    // The press belongs to the unit mark, so the same movement must not drag the item as well.
    QCOMPARE(item->pos(), QPointF(0, 0));
}

void TestMathFunctionItem::editorRowsDependOnTheKind()
{
    auto *item = new CustomMathFunctionItem(MathFunctionTypeSine, m_page->parentItem());
    // A press 150 below and 200 left of the centre is no editor row: a drag.
    ScenePointer pointer(item);
    // The pointer travels (20, 10), and the item has to follow by exactly that much.
    pointer.drag(QPointF(5, 300), QPointF(25, 310));
    QCOMPARE(item->pos(), QPointF(20, 10));
    // Back to the origin, so that the presses below can again use item coordinates as scene
    // coordinates.
    item->setPos(0, 0);
    // The x editor row of a y = f(x) plot drags too.
    pointer.press(QPointF(200, 330));
    QCOMPARE(item->mouseMode(), emMouseModeMove);
    pointer.move(QPointF(210, 330));
    pointer.release(QPointF(210, 330));
    QCOMPARE(item->pos(), QPointF(10, 0));
    item->setPos(0, 0);
    // For a parametric plot it is the x editor's row and does not move it.
    item->setXstring(QStringLiteral("cost"));
    // The same point as before, 180 below the centre, now has another meaning because the x text
    // made the plot parametric.
    pointer.press(QPointF(200, 330));
    QCOMPARE(item->mouseMode(), emMouseModeXEdit);
    pointer.move(QPointF(210, 330));
    pointer.release(QPointF(210, 330));
    QCOMPARE(item->pos(), QPointF(0, 0));
    // Unlike a handle drag, a press on an editor row leaves its mode set after the release.
    QCOMPARE(item->mouseMode(), emMouseModeXEdit);
}

// Looks the item up by position on the page, which finds it only if the scene was told about the
// changed rectangle. Setters that skip this would leave the item findable at its old size.
void TestMathFunctionItem::sizeChangesReachTheSceneIndex()
{
    auto *item = new CustomMathFunctionItem(MathFunctionTypeSine, m_page->parentItem());
    QVERIFY(m_page->items(QPointF(600, 150)).isEmpty() || !m_page->items(QPointF(600, 150)).contains(item));
    // The right edge moves to 200 + 500 = 700, so the point at 600 is now covered. At the default
    // width it ended at 400.
    item->setWidth(1000);
    QVERIFY(m_page->items(QPointF(600, 150)).contains(item));
    item->setHeight(700);
    QVERIFY(m_page->items(QPointF(200, 450)).contains(item));
    // A width of 200 brings the right edge back to 200 + 100 = 300. Shrinking has to reach the
    // index as well as growing.
    item->changeShape({QVariant(QRect(40, 30, 200, 100))});
    QVERIFY(!m_page->items(QPointF(600, 150)).contains(item));
}

// Editing works on the editor's text, and the item's own text and plot follow only when Return
// commits it.
void TestMathFunctionItem::returnCommitsKeypadEnterDoesNot()
{
    auto *item = new CustomMathFunctionItem(MathFunctionTypeSine, m_page->parentItem());
    QGraphicsTextItem *editor = item->yEditor();
    editor->setPlainText(QStringLiteral("x^2"));
    // Qt has separate codes for the two keys: Key_Enter on the keypad and Key_Return on the main
    // block. Both events carry the same text, so the key code has to make the difference.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    m_page->sendEvent(editor, &enter);
    QCOMPARE(item->ystring(), QStringLiteral("sinx"));
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    m_page->sendEvent(editor, &ret);
    // Compared with the editor instead of a literal, because the place of the typed line break
    // depends on where the text cursor was.
    QCOMPARE(item->ystring(), editor->toPlainText());
    // The keypad Enter typed a line break; Return committed the text.
    QVERIFY(item->ystring().contains(QLatin1String("x^2")));
    QVERIFY(item->ystring().contains(QLatin1Char('\n')));
    // Only blanks are removed for the plot, so the line break stays in the expression. No product
    // is present, so no brackets are added either.
    QCOMPARE(item->plot()->yExpression, QString(item->ystring()).remove(' '));
    // Return itself adds no line.
    QCOMPARE(editor->document()->blockCount(), item->ystring().count('\n') + 1);

    // The x editor shows once the plot is parametric.
    item->setXstring(QStringLiteral("t"));
    QGraphicsTextItem *xEditor = item->xEditor();
    // This changes the editor alone. The item still holds "t" until Return arrives.
    xEditor->setPlainText(QStringLiteral("cos t"));
    m_page->sendEvent(xEditor, &ret);
    QCOMPARE(item->xstring(), QStringLiteral("cos t"));
    QCOMPARE(item->plotType(), 1);
}

void TestMathFunctionItem::xTextTogglesTheKindAndPaintLeavesTheEditors()
{
    auto *item = new CustomMathFunctionItem(MathFunctionTypeSine, m_page->parentItem());
    QVERIFY(!item->xEditor()->isVisible());
    // Blanks around the text don't stop it from counting as an x expression.
    item->setXstring(QStringLiteral(" cos t "));
    QCOMPARE(item->plotType(), 1);
    QVERIFY(item->xEditor()->isVisible());
    // Text made of blanks counts as empty, which turns the plot back into y = f(x).
    item->setXstring(QStringLiteral("   "));
    QCOMPARE(item->plotType(), 0);
    QVERIFY(!item->xEditor()->isVisible());
    // Painting never shows or hides an editor.
    item->xEditor()->setVisible(true);
    // Both editors are now in the opposite state to what a y = f(x) plot would choose, so a paint
    // that adjusted visibility would be noticed.
    item->yEditor()->setVisible(false);
    ShapePainting::record(item);
    QVERIFY(item->xEditor()->isVisible());
    QVERIFY(!item->yEditor()->isVisible());
}

void TestMathFunctionItem::focusOnlyUnderTheMouse()
{
    auto *item = new CustomMathFunctionItem(MathFunctionTypeSine, m_page->parentItem());
    QEvent activate(QEvent::WindowActivate);
    // A scene that isn't active doesn't hand out focus. Without this event the check below would
    // pass for the wrong reason.
    QCoreApplication::sendEvent(m_page.get(), &activate);
    item->setMouseMode(emMouseModeMove);
    item->yEditor()->setFocus(Qt::OtherFocusReason);
    QVERIFY(!item->yEditor()->hasFocus());
    // The refused focus must not switch the mode to editing either.
    QCOMPARE(item->mouseMode(), emMouseModeMove);
}

// The right operand of * and / goes into its own brackets and the whole product into outer ones; +
// and - end the operand. In "2*x*3" the first product becomes (2*(x)), which is then the left
// operand of the next: ((2*(x))*(3)).
void TestMathFunctionItem::editString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bracketed");
    // clang-format off
    QTest::newRow("power") << "x^2" << "x^2";
    QTest::newRow("product") << "2*x" << "(2*(x))";
    QTest::newRow("sum and product") << "1+2*x" << "1+(2*(x))";
    QTest::newRow("two products") << "2*x*3" << "((2*(x))*(3))";
    QTest::newRow("bracket factor") << "2*(x+1)" << "(2*(x+1))";
    // The power ends up outside the product. With x = 1 the typed text means 2 * 4 = 8, while the
    // bracketed one means 4 squared, 16.
    QTest::newRow("squared bracket") << "2*(x+1)^2" << "(2*(x+1))^2";
    QTest::newRow("signed factor") << "2*-3" << "(2*())-3";
    QTest::newRow("operator last") << "2*" << "(2*())";
    QTest::newRow("quotient") << "x/2" << "(x/(2))";
    QTest::newRow("unclosed bracket") << "2*(x" << "(2*(x)";
    // clang-format on
}

void TestMathFunctionItem::editString()
{
    QFETCH(QString, text);
    QFETCH(QString, bracketed);
    QCOMPARE(CustomMathFunctionItem::editString(text), bracketed);
    // The square plotter keeps its text: bracketing would square the product.
    CustomMathFunctionItem square(MathFunctionTypeSquare);
    // Runs the same rows through an item of the square type, where the plotted text has to equal
    // the typed text, products included.
    square.setYstring(text);
    QCOMPARE(square.plot()->yExpression, text);
}

void TestMathFunctionItem::changeShapeExample()
{
    CustomMathFunctionItem item(MathFunctionTypeSine);
    // The rectangle carries four numbers: left is the x unit, top the y unit, and then width and
    // height. With several rectangles in the list the last one counts, so the first leaves no
    // trace.
    item.changeShape({QVariant(QRect(1, 1, 1, 1)), QVariant(QRect(30, 20, 500, 400))});
    QCOMPARE(item.xcell(), 30);
    QCOMPARE(item.ycell(), 20);
    QCOMPARE(item.width(), 500);
    QCOMPARE(item.height(), 400);
    QCOMPARE(item.plot()->plotWidth, 490);
    QCOMPARE(item.plot()->plotHeight, 340);
    // A left edge of 0 would make the unit 0.
    item.changeShape({QVariant(QRect(0, -5, 300, 300))});
    // The 0 and the -5 are both raised to 1, since the units divide pixel distances when the graph
    // is drawn.
    QCOMPARE(item.xcell(), 1);
    QCOMPARE(item.ycell(), 1);
    // An empty list changes nothing, so the width set just before is still there.
    item.changeShape(QList<QVariant>());
    QCOMPARE(item.width(), 300);
}

// Reads the record by hand, one field after another, to fix its order and types independently of
// the reader. The item's type tag isn't part of what writeMathFunctionItem writes: the first field
// is the id.
void TestMathFunctionItem::fieldWalker()
{
    CustomMathFunctionItem item(MathFunctionTypeCircle);
    makeCanonical(item);
    QByteArray bytes;
    {
        // The stream lives in its own block so that it is gone before the bytes are read.
        auto out = makeCoreStream(&bytes, QIODevice::WriteOnly);
        writeMathFunctionItem(*out, &item);
    }
    QDataStream in(bytes);
    // The encoding of Qt types depends on the stream version, so reading has to use the one the
    // record was written with.
    in.setVersion(QDataStream::Qt_4_8);
    QUuid id;
    qint32 type = 0, xcell = 0, ycell = 0, width = 0, height = 0, mode = 0, regions = 0;
    QPointF pos, centre;
    double z = 0;
    QTransform transform;
    QString xText, yText;
    QRegion region;
    bool effect = true;
    in >> id >> type >> pos >> z >> transform >> xcell >> ycell >> xText >> yText >> width >> height >> centre >> mode
        >> regions >> region >> effect;
    QCOMPARE(id, CanonicalId);
    QCOMPARE(type, 4);
    QCOMPARE(pos, QPointF(30, 40));
    QCOMPARE(z, 3.0);
    QCOMPARE(transform, QTransform::fromScale(1, 2));
    QCOMPARE(xcell, 50);
    QCOMPARE(ycell, 25);
    // The x text first, as typed.
    QCOMPARE(xText, QStringLiteral("2*cos t"));
    QCOMPARE(yText, QStringLiteral("sin t"));
    QCOMPARE(width, 500);
    QCOMPARE(height, 400);
    // The centre stays at (200, 150) although the size is now 500 by 400. It is stored separately
    // because it can't be derived from the size.
    QCOMPARE(centre, QPointF(200, 150));
    // The mode for editing y, the same number the hit test gives for the y editor row.
    QCOMPARE(mode, 6);
    QCOMPARE(regions, 1);
    QCOMPARE(region, QRegion(1, 2, 3, 4));
    QVERIFY(!effect);
    QCOMPARE(in.status(), QDataStream::Ok);
    // Nothing may follow the effect flag when it is false; an additional field would show up here.
    QVERIFY(in.atEnd());
}

// Compares the written bytes with a stored record, so a changed order, type or stream version
// fails even if writer and reader were changed together.
void TestMathFunctionItem::goldenRecord()
{
    CustomMathFunctionItem item(MathFunctionTypeCircle);
    makeCanonical(item);
    auto *effect = new QGraphicsOpacityEffect;
    // One half is exact in binary, so the stored bytes don't depend on rounding.
    effect->setOpacity(0.5);
    item.setGraphicsEffect(effect);
    const QByteArray expected = TestFixtures::hex(
        TestFixtures::read(QStringLiteral("instruments/mathfunction.hex")).constData());
    QVERIFY(!expected.isEmpty());
    const QByteArray bytes = RecordBytes::write(&item);
    QCOMPARE(bytes.toHex(), expected.toHex());

    QDataStream::Status status = QDataStream::Ok;
    // The item gets a parent on the page but is also held here. It is deleted at the end of the
    // test, which takes it off its parent before cleanup removes the page.
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, m_page->parentItem(), &status));
    QCOMPARE(status, QDataStream::Ok);
    QVERIFY(read);
    auto *plotter = static_cast<CustomMathFunctionItem *>(read.get());
    QCOMPARE(plotter->id(), CanonicalId);
    QCOMPARE(plotter->functionType(), 4);
    QCOMPARE(plotter->xstring(), item.xstring());
    QCOMPARE(plotter->ystring(), item.ystring());
    // The kind isn't a recorded field; it has to follow from the x text when the record is read.
    QCOMPARE(plotter->plotType(), 1);
    QCOMPARE(plotter->xcell(), 50);
    QCOMPARE(plotter->width(), 500);
    QCOMPARE(plotter->boundingRect(), item.boundingRect());
    QCOMPARE(plotter->mouseMode(), emMouseModeYEdit);
    QCOMPARE(plotter->transform(), item.transform());
    QCOMPARE(plotter->eraseRegion(), item.eraseRegion());
    QVERIFY(plotter->graphicsEffect());
    // Writing the item just read gives the same bytes again, so no recorded field was lost or
    // changed on the way.
    QCOMPARE(RecordBytes::write(plotter).toHex(), expected.toHex());
    // Every cut fails cleanly.
    for (int cut = 4; cut < bytes.size(); ++cut) {
        // Cuts begin after the first 4 bytes, the item's type tag. Each shorter record has to give
        // no item at all instead of a half-filled one.
        std::unique_ptr<CustomAbstractItem> partial(RecordBytes::read(bytes.left(cut), nullptr, &status));
        QVERIFY2(!partial, qPrintable(QString::number(cut)));
    }
}

// Units are raised to at least 1, and sizes are held between 0 and 10000. The extreme sizes still
// fit a 32-bit integer, so they reach the reader unchanged.
void TestMathFunctionItem::recordUnitsAndSizesAreHeldInRange_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("heldCell");
    QTest::addColumn<int>("heldSize");
    QTest::newRow("zero units") << 0 << 400 << 1 << 400;
    QTest::newRow("negative units") << -7 << 400 << 1 << 400;
    QTest::newRow("huge size") << 40 << 2000000000 << 40 << 10000;
    QTest::newRow("negative size") << 40 << -2000000000 << 40 << 0;
}

void TestMathFunctionItem::recordUnitsAndSizesAreHeldInRange()
{
    QFETCH(int, cell);
    QFETCH(int, size);
    QFETCH(int, heldCell);
    QFETCH(int, heldSize);
    CustomMathFunctionItem item(MathFunctionTypeSine);
    // The record is put together by hand so that values outside the range reach the reader without
    // passing through the setters. Its order is that of fieldWalker with the type tag in front,
    // ending with no erase regions and no effect.
    QByteArray bytes;
    {
        auto out = makeCoreStream(&bytes, QIODevice::WriteOnly);
        *out << qint32(CustomItemTypeMathFunction) << QUuid::createUuid() << qint32(1) << QPointF(0, 0) << 0.0
             << QTransform() << qint32(cell) << qint32(cell) << QString() << QStringLiteral("sinx") << qint32(size)
             << qint32(size) << QPointF(200, 150) << qint32(0) << qint32(0) << false;
    }
    QDataStream::Status status = QDataStream::Ok;
    // The page keeps this item through its parent, so nothing here deletes it.
    auto *read = static_cast<CustomMathFunctionItem *>(RecordBytes::read(bytes, m_page->parentItem(), &status));
    QVERIFY(read);
    QCOMPARE(read->xcell(), heldCell);
    QCOMPARE(read->ycell(), heldCell);
    QCOMPARE(read->width(), heldSize);
    QCOMPARE(read->height(), heldSize);
    // Painting it neither crashes nor runs without end.
    ShapePainting::record(read);
}

void TestMathFunctionItem::copyHasANewId()
{
    CustomMathFunctionItem item(MathFunctionTypeCircle);
    makeCanonical(item);
    // Locked before copying, because the lock is one of the states the copy takes over. The id and
    // the mouse mode are the two that it doesn't.
    item.lock(true);
    std::unique_ptr<CustomAbstractItem> copied(copyCustomItem(&item));
    QVERIFY(copied);
    auto *copy = static_cast<CustomMathFunctionItem *>(copied.get());
    QVERIFY(copy->id() != item.id());
    QCOMPARE(copy->functionType(), 4);
    QCOMPARE(copy->xstring(), item.xstring());
    QCOMPARE(copy->ystring(), item.ystring());
    // The editor has to match as well: Return commits the editor's text, so an old text there
    // would replace the copied expression.
    QCOMPARE(copy->xEditor()->toPlainText(), item.xstring());
    QCOMPARE(copy->xcell(), 50);
    QCOMPARE(copy->width(), 500);
    QCOMPARE(copy->boundingRect(), item.boundingRect());
    QCOMPARE(copy->mouseMode(), emMouseModeNone);
    QCOMPARE(copy->pos(), item.pos());
    QCOMPARE(copy->transform(), item.transform());
    QCOMPARE(copy->eraseRegion(), item.eraseRegion());
    QVERIFY(copy->locked());
}

void TestMathFunctionItem::creationRecordAndReplay()
{
    ReplayRig rig;
    auto *item = new CustomMathFunctionItem(MathFunctionTypeSine, rig.page->parentItem());
    // Set before recording, since the position is part of the creation record. The x unit isn't,
    // yet the replayed item has to show it.
    item->setPos(120, 80);
    item->setXcell(50);
    // The creation record holds the head only.
    QByteArray expected;
    {
        auto s = makeCoreStream(&expected, QIODevice::WriteOnly);
        *s << qint32(RecordOpCreateItem) << qint32(CustomItemTypeMathFunction) << item->id() << QPointF(120, 80) << 0.0
           << false;
    }
    QCOMPARE(RecordBytes::creation(item).toHex(), expected.toHex());
    rig.recorder()->createItem(item);
    // The replay copies the live plotter as it is when the step runs.
    item->setYstring(QStringLiteral("cosx"));
    // The y text was changed after createItem and still has to appear in the replay, so the
    // recorded item must stay alive until the step has run.
    QVERIFY(rig.replay());
    auto *replayed = qobject_cast<CustomMathFunctionItem *>(rig.replayed(item->id()));
    QVERIFY(replayed);
    QCOMPARE(replayed->ystring(), QStringLiteral("cosx"));
    QCOMPARE(replayed->xcell(), 50);
    QCOMPARE(replayed->pos(), QPointF(120, 80));
    QCOMPARE(replayed->boundingRect(), item->boundingRect());
    // Compares both pages as pictures, which also covers what the single values above don't, such
    // as the drawn graph.
    QCOMPARE(ReplayRig::differingPixels(ReplayRig::render(rig.page), ReplayRig::render(rig.player.playerPage()), 8), 0);
}

// QTEST_MAIN sets up the application object that text items and painting need. The moc output is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestMathFunctionItem)
#include "tst_mathfunctionitem.moc"
