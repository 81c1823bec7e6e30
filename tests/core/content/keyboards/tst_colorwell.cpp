/*
 * Sends mouse, key and drag events straight to a grid of cells, WellArray, and to its subclass
 * ColorWell, and checks the current cell, the selected cell, the signals and the pixels that
 * result. A press or an arrow key moves the current cell; a release or Space selects it, and
 * ColorWell then emits that cell's colour. Wells built without a table of their own share one
 * standard table, which a dropped colour changes and the next default construction restores. Tests
 * that read standard colours build a fresh default well first.
 */
#include "content/keyboards/colorwell.h"

#include <QApplication>
#include <QDrag>
#include <QStyle>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <QWidgetAction>
#include <QtTest>

class TestColorWell : public QObject
{
    Q_OBJECT
private slots:
    void defaultWellShowsTheStandardTable_data();
    void defaultWellShowsTheStandardTable();
    void everyStandardColourFollowsTheFormula();
    void clickEmitsTheColour();
    void pickInsideAMenuClosesIt();
    void pressSetsTheCellReleaseSelectsIt();
    void dropWritesTheSharedTableUntilTheNextDefaultWell();
    void dropsWithoutAColourAreRefused();
    void positionsBesideTheGridTouchNoCell();
    void keys_data();
    void keys();
    void negativeAndRepeatedCells();
    void cellsPaintCrossesBrushesAndFrames();
    void rightToLeftMirrorsColumns();
    void dragTakesThePressedColourAndRestoresTheCurrentCell();
    void ownTableIsUsedInPlace();
};

namespace {

QMouseEvent mouse(QEvent::Type type, QPoint pos)
{
    // The buttons argument is the state after the event, so a release of the left button reports
    // none held while a press reports it.
    return QMouseEvent(type, pos, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                       Qt::NoModifier);
}

void click(QWidget *w, QPoint pos)
{
    // sendEvent delivers at once and needs no visible window or event loop, so callers can check
    // results on the next line. Going straight to the widget also lets pos lie beside the grid.
    QMouseEvent press = mouse(QEvent::MouseButtonPress, pos);
    QApplication::sendEvent(w, &press);
    QMouseEvent release = mouse(QEvent::MouseButtonRelease, pos);
    QApplication::sendEvent(w, &release);
}

QPoint centreOf(const WellArray &well, int row, int col)
{
    return well.cellGeometry(row, col).center();
}

// Sends a drag entering at pos and its drop there; returns whether the well
// took the drop. Qt hands a drop only to the widget that took the enter.
bool drop(QWidget *w, QPoint pos, QMimeData *data)
{
    QDragEnterEvent enter(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // Cleared so that an accepted event can be the widget's own doing alone. The drop is sent even
    // after a refused enter, so the drop handler is tried by itself.
    enter.setAccepted(false);
    QApplication::sendEvent(w, &enter);
    QDropEvent event(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    QApplication::sendEvent(w, &event);
    return event.isAccepted();
}

QColor colourOfCell(ColorWell &well, int row, int col)
{
    // Reads a colour by selecting the cell and taking what the well emits, so it moves the well's
    // selection as a side effect. A cell outside the grid emits nothing and gives an invalid
    // QColor.
    QSignalSpy spy(&well, &ColorWell::color);
    well.setSelected(row, col);
    return spy.isEmpty() ? QColor() : spy.first().first().value<QColor>();
}

QImage render(QWidget &w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    w.render(&image);
    return image;
}

} // namespace

void TestColorWell::defaultWellShowsTheStandardTable_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("row 0, column 0 is black") << 0 << 0 << QColor(0, 0, 0);
    QTest::newRow("row 3, column 1 is pure red") << 3 << 1 << QColor(255, 0, 0);
    QTest::newRow("row 5, column 7 is white") << 5 << 7 << QColor(255, 255, 255);
    QTest::newRow("row 1, column 2") << 1 << 2 << QColor(0, 85, 127);
    QTest::newRow("row 4, column 6") << 4 << 6 << QColor(85, 255, 127);
}

void TestColorWell::defaultWellShowsTheStandardTable()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QColor, colour);
    ColorWell well;
    QCOMPARE(well.numRows(), 6);
    QCOMPARE(well.numCols(), 8);
    QCOMPARE(well.sizeHint(), QSize(224, 144));
    QCOMPARE(colourOfCell(well, row, col), colour);
}

void TestColorWell::everyStandardColourFollowsTheFormula()
{
    ColorWell well;
    QSet<QRgb> seen;
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 8; ++c) {
            // Red takes four steps from the column's parity and the upper or lower half of the
            // rows, green four from the column pair, blue three from the row within its half. Row
            // 3, column 1 gives 85 * (2 + 1) = 255, 0 and 0, pure red; row 4, column 6 gives 85,
            // 255, 127.
            const QColor expected(85 * (2 * (c % 2) + r / 3), 85 * (c / 2), QVector<int>{0, 127, 255}.at(r % 3));
            QCOMPARE(colourOfCell(well, r, c), expected);
            seen.insert(expected.rgb());
        }
    }
    // 4 * 4 * 3 steps make 48, one per cell, so no colour appears twice.
    QCOMPARE(seen.size(), 48);
}

void TestColorWell::clickEmitsTheColour()
{
    ColorWell well;
    QSignalSpy selected(&well, &WellArray::selected);
    QSignalSpy colour(&well, &ColorWell::color);
    click(&well, centreOf(well, 3, 1));
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first(), (QVariantList{3, 1}));
    QCOMPARE(colour.size(), 1);
    QCOMPARE(colour.first().first().value<QColor>(), QColor(Qt::red));
    QCOMPARE(well.selectedRow(), 3);
    QCOMPARE(well.property("selectedColumn").toInt(), 1);
}

void TestColorWell::pickInsideAMenuClosesIt()
{
    QMenu menu;
    auto *well = new ColorWell;
    auto *action = new QWidgetAction(&menu);
    action->setDefaultWidget(well);
    menu.addAction(action);
    // popup returns at once, where exec would block until the menu closes.
    menu.popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QVERIFY(well->isVisible());

    // The colour follows the selection and comes before the menu closes.
    QStringList seen;
    QSignalSpy selected(well, &WellArray::selected);
    // Records the state at the moment of the signal; looked at after the click, the menu is closed
    // and the order could not be told.
    connect(well, &ColorWell::color, this, [&](const QColor &c) {
        seen << QStringLiteral("%1 at %2,%3 %4")
                    .arg(c.name())
                    .arg(well->selectedRow())
                    .arg(well->selectedColumn())
                    .arg(menu.isVisible() ? "open" : "closed");
    });
    QTest::mouseClick(well, Qt::LeftButton, {}, centreOf(*well, 3, 1));
    QCOMPARE(selected.size(), 1);
    QCOMPARE(seen, QStringList{"#ff0000 at 3,1 open"});
    QVERIFY(!menu.isVisible());
}

void TestColorWell::pressSetsTheCellReleaseSelectsIt()
{
    WellArray well(3, 4);
    QSignalSpy selected(&well, &WellArray::selected);
    QMouseEvent press = mouse(QEvent::MouseButtonPress, centreOf(well, 1, 2));
    QApplication::sendEvent(&well, &press);
    QCOMPARE(well.currentRow(), 1);
    QCOMPARE(well.currentColumn(), 2);
    QVERIFY(selected.isEmpty());
    // The release is over another cell on purpose: the cell pressed, (1, 2), is the one selected,
    // not (2, 0) under the pointer.
    QMouseEvent release = mouse(QEvent::MouseButtonRelease, centreOf(well, 2, 0));
    QApplication::sendEvent(&well, &release);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first(), (QVariantList{1, 2}));
}

void TestColorWell::dropWritesTheSharedTableUntilTheNextDefaultWell()
{
    ColorWell first;
    ColorWell second; // shares the table with first
    QMimeData data;
    data.setColorData(QColor(12, 34, 56));
    QVERIFY(drop(&first, centreOf(first, 0, 0), &data));
    QCOMPARE(colourOfCell(first, 0, 0), QColor(12, 34, 56));
    QCOMPARE(colourOfCell(second, 0, 0), QColor(12, 34, 56));
    // Its neighbours keep their colours.
    QCOMPARE(colourOfCell(first, 1, 0), QColor(0, 0, 127));

    // Building this well refills the shared table, so first shows black again although nothing was
    // done to it.
    ColorWell third;
    QCOMPARE(colourOfCell(first, 0, 0), QColor(Qt::black));
    QCOMPARE(colourOfCell(third, 0, 0), QColor(Qt::black));
}

void TestColorWell::dropsWithoutAColourAreRefused()
{
    ColorWell well;
    QMimeData text;
    text.setText(QStringLiteral("red"));
    const QPoint at = centreOf(well, 2, 2);
    const QColor before = colourOfCell(well, 2, 2);

    // Enter, move and drop are tried one by one, since a real drag would stop at the refused enter
    // and never reach the other two handlers.
    QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(&well, &enter);
    QVERIFY(!enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(false);
    QApplication::sendEvent(&well, &move);
    QVERIFY(!move.isAccepted());
    QVERIFY(!drop(&well, at, &text));
    QCOMPARE(colourOfCell(well, 2, 2), before);

    QMimeData colour;
    colour.setColorData(QColor(Qt::green));
    QDragEnterEvent good(at, Qt::CopyAction, &colour, Qt::LeftButton, Qt::NoModifier);
    good.setAccepted(false);
    QApplication::sendEvent(&well, &good);
    QVERIFY(good.isAccepted());
    QDragMoveEvent over(centreOf(well, 4, 5), Qt::CopyAction, &colour, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&well, &over);
    QVERIFY(over.isAccepted());
    QCOMPARE(well.currentRow(), 4);
    QCOMPARE(well.currentColumn(), 5);
}

void TestColorWell::positionsBesideTheGridTouchNoCell()
{
    // Larger than its 224 x 144 grid: the points below and right of it
    // would index past the colour table.
    ColorWell well;
    well.resize(400, 300);
    QSignalSpy colour(&well, &ColorWell::color);
    // With 28 x 24 cells the points would fall in column 10, in row 8, and in column 14 and row
    // 12, while the grid ends at column 7 and row 5.
    for (const QPoint p : {QPoint(300, 20), QPoint(20, 200), QPoint(399, 299)}) {
        click(&well, p);
        QCOMPARE(well.currentRow(), -1);
        QCOMPARE(well.currentColumn(), -1);
        QVERIFY(colour.isEmpty());

        QMimeData data;
        data.setColorData(QColor(1, 2, 3));
        QVERIFY(!drop(&well, p, &data));
        QDragMoveEvent move(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&well, &move);
        QCOMPARE(well.currentRow(), -1);

        // A drag from there has no colour to take.
        QMouseEvent press = mouse(QEvent::MouseButtonPress, p);
        QApplication::sendEvent(&well, &press);
        // A move of 100 pixels each way is past the usual drag distance, so a drag would start
        // here if the press had caught a cell.
        QMouseEvent far = QMouseEvent(QEvent::MouseMove, p - QPoint(100, 100), Qt::NoButton, Qt::LeftButton,
                                      Qt::NoModifier);
        QApplication::sendEvent(&well, &far);
        QMouseEvent release = mouse(QEvent::MouseButtonRelease, p);
        QApplication::sendEvent(&well, &release);
        QVERIFY(colour.isEmpty());
    }
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 8; ++c)
            QVERIFY(colourOfCell(well, r, c) != QColor(1, 2, 3));
    }
    QVERIFY(well.cellGeometry(6, 0).isEmpty());
    QVERIFY(well.cellGeometry(0, 8).isEmpty());
}

void TestColorWell::keys_data()
{
    // The points are cells, with the row in x and the column in y, not pixel positions.
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<bool>("accepted");
    // An arrow at the edge is still accepted though the cell stays, so the key does not go on to
    // the parent widget.
    QTest::newRow("left at the edge") << QPoint(2, 0) << int(Qt::Key_Left) << QPoint(2, 0) << true;
    QTest::newRow("left") << QPoint(2, 3) << int(Qt::Key_Left) << QPoint(2, 2) << true;
    QTest::newRow("right at the edge") << QPoint(1, 7) << int(Qt::Key_Right) << QPoint(1, 7) << true;
    QTest::newRow("right") << QPoint(1, 6) << int(Qt::Key_Right) << QPoint(1, 7) << true;
    QTest::newRow("up at the edge") << QPoint(0, 4) << int(Qt::Key_Up) << QPoint(0, 4) << true;
    QTest::newRow("up") << QPoint(3, 4) << int(Qt::Key_Up) << QPoint(2, 4) << true;
    QTest::newRow("down at the edge") << QPoint(5, 4) << int(Qt::Key_Down) << QPoint(5, 4) << true;
    QTest::newRow("down") << QPoint(4, 4) << int(Qt::Key_Down) << QPoint(5, 4) << true;
    QTest::newRow("enter reaches the parent") << QPoint(1, 1) << int(Qt::Key_Return) << QPoint(1, 1) << false;
    QTest::newRow("escape reaches the parent") << QPoint(1, 1) << int(Qt::Key_Escape) << QPoint(1, 1) << false;
    QTest::newRow("a letter reaches the parent") << QPoint(1, 1) << int(Qt::Key_A) << QPoint(1, 1) << false;
}

void TestColorWell::keys()
{
    QFETCH(QPoint, start);
    QFETCH(int, key);
    QFETCH(QPoint, current);
    QFETCH(bool, accepted);
    ColorWell well;
    well.setCurrent(start.x(), start.y());
    QSignalSpy selected(&well, &WellArray::selected);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&well, &press);
    QCOMPARE(press.isAccepted(), accepted);
    QCOMPARE(QPoint(well.currentRow(), well.currentColumn()), current);
    QVERIFY(selected.isEmpty());

    QSignalSpy colour(&well, &ColorWell::color);
    // Space selects whatever cell the first key left current and brings out its colour, so one
    // signal of each kind is due.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(&well, &space);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first(), (QVariantList{current.x(), current.y()}));
    QCOMPARE(colour.size(), 1);
}

void TestColorWell::negativeAndRepeatedCells()
{
    WellArray well(4, 4);
    // One bad coordinate voids the other: column 2 is valid, yet both become -1.
    well.setCurrent(-5, 2);
    QCOMPARE(well.currentRow(), -1);
    QCOMPARE(well.currentColumn(), -1);

    QSignalSpy selected(&well, &WellArray::selected);
    well.setSelected(1, 1);
    // Selecting the same cell again signals again, so a user can pick the current colour a second
    // time.
    well.setSelected(1, 1);
    QCOMPARE(selected.size(), 2);
    well.setSelected(2, -1);
    QCOMPARE(selected.size(), 2);
    QCOMPARE(well.selectedRow(), -1);
    QCOMPARE(well.selectedColumn(), -1);
    // Past the grid counts as no cell too.
    well.setSelected(0, 9);
    QCOMPARE(selected.size(), 2);
    QCOMPARE(well.selectedRow(), -1);

    QCOMPARE(well.cellBrush(0, 0).style(), Qt::NoBrush);
    well.setCellBrush(1, 2, Qt::red);
    // Row 4 is past the last row, 3. The brush is dropped, not stored in another cell.
    well.setCellBrush(4, 0, Qt::blue);
    QCOMPARE(well.cellBrush(1, 2).color(), QColor(Qt::red));
    QCOMPARE(well.cellBrush(1, 3).style(), Qt::NoBrush);
    QCOMPARE(well.cellBrush(4, 0).style(), Qt::NoBrush);
}

void TestColorWell::cellsPaintCrossesBrushesAndFrames()
{
    WellArray plain(2, 2);
    plain.resize(plain.gridSize());
    QImage image = render(plain);
    const QRect cell = plain.cellGeometry(1, 1);
    const int frame = plain.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &plain);
    // The contents start inside a 3-pixel margin and the style's frame. With a frame of 1, a 28 x
    // 24 cell leaves 20 x 16.
    const QRect contents = cell.adjusted(3 + frame, 3 + frame, -3 - frame, -3 - frame);
    // Corner to corner: both diagonals pass through the corners.
    QCOMPARE(image.pixelColor(contents.topLeft()), QColor(Qt::black));
    QCOMPARE(image.pixelColor(contents.topRight()), QColor(Qt::black));
    QCOMPARE(image.pixelColor(contents.left() + 1, contents.center().y()), QColor(Qt::white));

    WellArray brushed(2, 2);
    brushed.resize(brushed.gridSize());
    brushed.setCellBrush(1, 1, QColor(200, 10, 10));
    auto redBox = [](const QImage &img) {
        // Grows a box around every pixel of the brush colour; union with a null rectangle gives
        // the other one, so no first case is needed. Equal to contents, it shows that the brush
        // neither spills over nor falls short.
        QRect box;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                if (img.pixelColor(x, y) == QColor(200, 10, 10))
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    };
    image = render(brushed);
    QCOMPARE(redBox(image), contents);
    // Cells without a brush in a brush table paint nothing of their own.
    QVERIFY(image.pixelColor(plain.cellGeometry(0, 0).center()) != QColor(Qt::black));

    // The first pixel column inside the margin, where the frame is drawn. With the primitive
    // turned off it must change, while the contents stay the same size.
    const QColor frameColour = image.pixelColor(cell.left() + 3, cell.center().y());
    brushed.setNeedDrawPrimitive(false);
    image = render(brushed);
    QCOMPARE(redBox(image), contents);
    QVERIFY(image.pixelColor(cell.left() + 3, cell.center().y()) != frameColour);
}

void TestColorWell::rightToLeftMirrorsColumns()
{
    ColorWell well;
    well.setLayoutDirection(Qt::RightToLeft);
    // Column 0 moves to the right end: x = 7 * 28 = 196 up to 223.
    QCOMPARE(well.cellGeometry(0, 0), QRect(7 * 28, 0, 28, 24));
    QCOMPARE(well.cellGeometry(2, 7), QRect(0, 48, 28, 24));
    QSignalSpy colour(&well, &ColorWell::color);
    // x 223 lies in the eighth slot from the left, which mirrored is column 0, and y 80 / 24 gives
    // row 3. x 180 lies in the seventh slot, so the second click is column 1, red.
    click(&well, QPoint(223, 80));
    QCOMPARE(well.currentRow(), 3);
    QCOMPARE(well.currentColumn(), 0);
    click(&well, QPoint(180, 80));
    QCOMPARE(colour.last().first().value<QColor>(), QColor(Qt::red));

    // Painted mirrored as well: red sits in the second column from the right.
    well.resize(well.sizeHint());
    const QImage image = render(well);
    QCOMPARE(image.pixelColor(well.cellGeometry(3, 1).center()), QColor(Qt::red));
    QCOMPARE(well.cellGeometry(3, 1).left(), 6 * 28);
}

void TestColorWell::dragTakesThePressedColourAndRestoresTheCurrentCell()
{
    ColorWell well;
    well.resize(well.sizeHint());
    well.show();
    QVERIFY(QTest::qWaitForWindowExposed(&well));
    // The cell to come back to after the drag. Selected before the spies exist, so its own signals
    // are not counted.
    well.setSelected(0, 0);
    QSignalSpy colour(&well, &ColorWell::color);
    QSignalSpy selected(&well, &WellArray::selected);

    const QPoint from = centreOf(well, 3, 1);
    QMouseEvent press = mouse(QEvent::MouseButtonPress, from);
    QApplication::sendEvent(&well, &press);
    QCOMPARE(well.currentRow(), 3);

    // The drag runs its own loop; end it from inside.
    QColor dragged;
    // Queued before the move, because on a platform with a drag loop sendEvent comes back just
    // after the loop ends.
    QTimer::singleShot(0, &well, [&] {
        auto *drag = well.findChild<QDrag *>();
        if (drag && drag->mimeData())
            dragged = qvariant_cast<QColor>(drag->mimeData()->colorData());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&well, &escape);
    });
    QMouseEvent move(QEvent::MouseMove, from + QPoint(QApplication::startDragDistance() + 5, 0), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&well, &move);
    // Where the platform has no drag loop the drag is over already and
    // waits for deletion.
    if (!dragged.isValid()) {
        auto *drag = well.findChild<QDrag *>();
        QVERIFY(drag && drag->mimeData());
        dragged = qvariant_cast<QColor>(drag->mimeData()->colorData());
        QCOMPARE(drag->pixmap().size(), QSize(28, 24));
        const QImage picture = drag->pixmap().toImage();
        QCOMPARE(picture.pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(picture.pixelColor(14, 12), QColor(Qt::red));
    }

    QCOMPARE(dragged, QColor(Qt::red));
    QCOMPARE(well.currentRow(), 0);
    QCOMPARE(well.currentColumn(), 0);
    // The release that follows a drag must not pick the colour that was dragged.
    QMouseEvent release = mouse(QEvent::MouseButtonRelease, from);
    QApplication::sendEvent(&well, &release);
    QVERIFY(colour.isEmpty());
    QVERIFY(selected.isEmpty());
}

void TestColorWell::ownTableIsUsedInPlace()
{
    // The well keeps using this array, so the array has to outlive it.
    QRgb values[6] = {qRgb(1, 0, 0), qRgb(2, 0, 0), qRgb(3, 0, 0), qRgb(4, 0, 0), qRgb(5, 0, 0), qRgb(6, 0, 0)};
    ColorWell well(nullptr, 2, 3, values);
    QCOMPARE(well.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(well.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    // Column by column: row 1 of column 2 is entry 5.
    QCOMPARE(colourOfCell(well, 1, 2), QColor(6, 0, 0));
    QCOMPARE(colourOfCell(well, 1, 0), QColor(2, 0, 0));
    QMimeData data;
    data.setColorData(QColor(9, 9, 9));
    QVERIFY(drop(&well, centreOf(well, 0, 1), &data));
    // Cell (0, 1) is entry 1 * 2 + 0 = 2, and the drop is visible in the caller's own array.
    QCOMPARE(values[2], qRgb(9, 9, 9));
    // A default well leaves a table of its own alone.
    ColorWell other;
    QCOMPARE(values[2], qRgb(9, 9, 9));
}

QTEST_MAIN(TestColorWell)
#include "tst_colorwell.moc"
