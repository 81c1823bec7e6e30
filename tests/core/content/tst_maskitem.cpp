/*
 * Sends mouse and touch events straight to a mask item on a page and checks three results
 * together: the mask's geometry, the undo stack and the recorded operations. A drag that starts on
 * a side button changes the mask's rectangle and leaves its position alone, while a drag on the
 * body does the reverse. The later tests write the mask to bytes, read it back, and replay
 * recorded operations on a second page. The recycle bin is shared by all tests, so it is created
 * once and hidden after each of them.
 */
#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/playerbuildcontext.h"
#include "records/itemkinds.h"
#include "canvas/menus/recyclebin.h"
#include "canvas/page/workspace.h"
#include "content/custommaskitem.h"
#include "items/customitemtype.h"
#include "platform/coreplatform.h"
#include "records/graphicseffect.h"
#include "records/variant.h"
#include "motionitem.h"
#include "pagefixture.h"
#include "scenemouse.h"
#include "recordbytes.h"
#include "replayrig.h"
#include "shownpage.h"

#include <QGraphicsEffect>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>

// The page mask: its side buttons, side drags as undo steps, touch, the lock,
// painting and the records.
class TestMaskItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void buttonCircles();
    void sideDrags_data();
    void sideDrags();
    void clickOnAButtonStillPushesOneStep();
    void bodyDragMovesTheMask();
    void lockedMaskOnlySelects();
    void touchSideDragThenBodyDrag();
    void touchDropOnTheRecycleBinGoesBackFirst();
    void pinchScalesAndSnaps();
    void paintFillsAndDrawsTheButtons();
    void buttonsPointOutOfTheirSides_data();
    void buttonsPointOutOfTheirSides();
    void recordFieldWalkAndNegativeSize();
    void recordReloadsTheBrushFile();
    void truncatedRecordFailsCleanly();
    void copyHasNoBrushFile();
    void creationRecordAndBuilder();
    void replay();
};

namespace {

// The mask most tests use: 200 by 100 at scene (100, 100), blue. In the mask's own coordinates the
// side buttons are centred at (17, 50), (100, 17), (183, 50) and (100, 83), and the drags below
// start from these points. The page's parent item owns the mask.
CustomMaskItem *maskOnPage(PageFixture &fixture, const QPointF &pos = QPointF(100, 100))
{
    auto *mask = new CustomMaskItem(fixture.page->parentItem());
    mask->setRect(QRectF(0, 0, 200, 100));
    mask->setBrush(QBrush(Qt::blue));
    mask->setPos(pos);
    // Kept equal to the position, so that the first drag starts from a remembered place that is
    // the real one.
    mask->setPosBeforeMoved(pos);
    return mask;
}

// The direction of the mask's top edge in the scene, in degrees. Mapping both corners takes in the
// transform as well as any rotation, so it shows the angle that is seen, wherever it is stored.
double topEdgeAngle(const QGraphicsItem &item)
{
    const QRectF r = item.boundingRect();
    return QLineF(item.mapToScene(r.topLeft()), item.mapToScene(r.topRight())).angle();
}

} // namespace

// Has to run before any test, since cleanup() and the recycle bin test use the shared bin without
// checking for null.
void TestMaskItem::initTestCase()
{
    WorkSpace::initializeStaticTool();
    QVERIFY(WorkSpace::recycleBin());
}

// A bin left visible by one test could catch a drop in the next.
void TestMaskItem::cleanup()
{
    WorkSpace::recycleBin()->hide();
}

// Each circle has the picture's 24 pixels, lies 5 inside its side and is centred along it. For the
// 200 by 100 mask the left one is at x 5 and y (100 - 24) / 2 = 38, the right one at x 200 - 5 -
// 24 = 171, and the bottom one at y 100 - 5 - 24 = 71. The point (6, 39) is within the left square
// but about 15.6 from its centre, beyond the radius of 12.
void TestMaskItem::buttonCircles()
{
    QCOMPARE(QImage(QStringLiteral(":/button1.png")).size(), QSize(24, 24));
    CustomMaskItem mask;
    QCOMPARE(mask.type(), int(CustomItemTypeMask));
    QCOMPARE(mask.flags(), QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                               | QGraphicsItem::ItemSendsGeometryChanges
                               | QGraphicsItem::ItemSendsScenePositionChanges);
    mask.setRect(QRectF(0, 0, 200, 100));
    QCOMPARE(mask.boundingRect(), QRectF(0, 0, 200, 100));
    QCOMPARE(mask.buttonCircle(CustomMaskItem::EdgeLeft).boundingRect(), QRectF(5, 38, 24, 24));
    QCOMPARE(mask.buttonCircle(CustomMaskItem::EdgeTop).boundingRect(), QRectF(88, 5, 24, 24));
    QCOMPARE(mask.buttonCircle(CustomMaskItem::EdgeRight).boundingRect(), QRectF(171, 38, 24, 24));
    QCOMPARE(mask.buttonCircle(CustomMaskItem::EdgeBottom).boundingRect(), QRectF(88, 71, 24, 24));
    // Circles, not squares.
    QVERIFY(!mask.buttonCircle(CustomMaskItem::EdgeLeft).contains(QPointF(6, 39)));
}

// Each row starts at a button's centre. Only the movement across the side counts: the 5 down in
// the first row and the 7 sideways in the second are dropped. Left and top drags move the
// rectangle's origin and shrink it by the same amount, so the opposite side stays put.
void TestMaskItem::sideDrags_data()
{
    QTest::addColumn<QPointF>("button");
    QTest::addColumn<QPointF>("d");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("left right 30") << QPointF(17, 50) << QPointF(30, 5) << QRectF(30, 0, 170, 100);
    QTest::newRow("top down 20") << QPointF(100, 17) << QPointF(7, 20) << QRectF(0, 20, 200, 80);
    QTest::newRow("right left 50") << QPointF(183, 50) << QPointF(-50, 0) << QRectF(0, 0, 150, 100);
    QTest::newRow("bottom down 40") << QPointF(100, 83) << QPointF(0, 40) << QRectF(0, 0, 200, 140);
    // No minimum: past the opposite side the size turns negative.
    QTest::newRow("right past the left") << QPointF(183, 50) << QPointF(-250, 0) << QRectF(0, 0, -50, 100);
}

// A whole drag has to become one undo step and one bracketed group of records, however many moves
// it contains. Undo and redo then switch between the old and the new rectangle.
void TestMaskItem::sideDrags()
{
    QFETCH(QPointF, button);
    QFETCH(QPointF, d);
    QFETCH(QRectF, expected);
    PageFixture fixture(true);
    CustomMaskItem *mask = maskOnPage(fixture);
    sendDrag(mask, button, button + d);
    QCOMPARE(mask->rect(), expected);
    // The position stays even when the left or top side moves; the shift is held in the
    // rectangle's origin.
    QCOMPARE(mask->pos(), QPointF(100, 100));
    QCOMPARE(fixture.stack.count(), 1);
    QCOMPARE(static_cast<const AbstractUndoCommand *>(fixture.stack.command(0))->type(),
             int(UndoCommandTypeShapeChanged));
    const QString name = RecordingPageRecorder::name(mask->id());
    // Filtered without regard to case, so that the begin and end records, spelt with a capital C,
    // are caught along with the change itself. Their order in the list is the order of recording.
    QStringList shape = fixture.recorded().filter(QStringLiteral("changeshape"), Qt::CaseInsensitive);
    QCOMPARE(shape.size(), 3);
    QCOMPARE(shape.at(0), QStringLiteral("beginChangeShape"));
    QVERIFY(shape.at(1).startsWith(QStringLiteral("changeShape %1 2:").arg(name)));
    QCOMPARE(shape.at(2), QStringLiteral("endChangeShape"));
    fixture.stack.undo();
    QCOMPARE(mask->rect(), QRectF(0, 0, 200, 100));
    fixture.stack.redo();
    QCOMPARE(mask->rect(), expected);
}

// A press and release on a button with no move between them. The rectangle is unchanged, yet the
// step is pushed, so code that counts undo steps cannot take a step as proof of a change.
void TestMaskItem::clickOnAButtonStillPushesOneStep()
{
    PageFixture fixture;
    CustomMaskItem *mask = maskOnPage(fixture);
    sendMouse(mask, QEvent::GraphicsSceneMousePress, QPointF(17, 50), QPointF(17, 50));
    sendMouse(mask, QEvent::GraphicsSceneMouseRelease, QPointF(17, 50), QPointF(17, 50), Qt::NoButton);
    QCOMPARE(fixture.stack.count(), 1);
    QCOMPARE(mask->rect(), QRectF(0, 0, 200, 100));
}

// Starts at (60, 60), about 44 from the left button's centre and so well outside its circle. The
// offset of (30, 10) goes into the position, and the rectangle keeps its values.
void TestMaskItem::bodyDragMovesTheMask()
{
    PageFixture fixture;
    CustomMaskItem *mask = maskOnPage(fixture);
    sendDrag(mask, QPointF(60, 60), QPointF(90, 70));
    QCOMPARE(mask->pos(), QPointF(130, 110));
    QCOMPARE(mask->rect(), QRectF(0, 0, 200, 100));
    QCOMPARE(commandTypes(fixture.stack), QStringList{QStringLiteral("move")});
}

// Tries a side drag, a body drag and a touch drag on a locked mask. Selection still works, but
// nothing moves, nothing is pushed and nothing is recorded, not even the selection.
void TestMaskItem::lockedMaskOnlySelects()
{
    PageFixture fixture(true);
    CustomMaskItem *mask = maskOnPage(fixture);
    mask->lock(true);
    sendDrag(mask, QPointF(17, 50), QPointF(57, 50));
    sendDrag(mask, QPointF(60, 60), QPointF(90, 70));
    QVERIFY(mask->isSelected());
    QCOMPARE(mask->rect(), QRectF(0, 0, 200, 100));
    QCOMPARE(mask->pos(), QPointF(100, 100));
    mask->touchEvent({touchPoint(0, Qt::TouchPointPressed, QPointF(160, 160), QPointF(160, 160))});
    mask->touchEvent({touchPoint(0, Qt::TouchPointMoved, QPointF(160, 160), QPointF(200, 160))});
    mask->touchEvent({touchPoint(0, Qt::TouchPointReleased, QPointF(200, 160), QPointF(200, 160))});
    QCOMPARE(mask->pos(), QPointF(100, 100));
    QCOMPARE(fixture.stack.count(), 0);
    QVERIFY(fixture.recorded().isEmpty());
}

// Touch points are given in scene coordinates, so the button at (17, 50) is hit at (117, 150). The
// second gesture checks that the side drag ended with its release: if the side stayed held, the
// next finger would resize the mask again and not move it.
void TestMaskItem::touchSideDragThenBodyDrag()
{
    PageFixture fixture(true);
    CustomMaskItem *mask = maskOnPage(fixture);
    // The left button lies at scene (117, 150).
    mask->touchEvent({touchPoint(0, Qt::TouchPointPressed, QPointF(117, 150), QPointF(117, 150))});
    mask->touchEvent({touchPoint(0, Qt::TouchPointMoved, QPointF(117, 150), QPointF(147, 150))});
    mask->touchEvent({touchPoint(0, Qt::TouchPointReleased, QPointF(147, 150), QPointF(147, 150))});
    QCOMPARE(mask->rect(), QRectF(30, 0, 170, 100));
    QCOMPARE(fixture.stack.count(), 1);
    // A plain one-finger drag on the body then moves the mask.
    mask->touchEvent({touchPoint(0, Qt::TouchPointPressed, QPointF(200, 160), QPointF(200, 160))});
    mask->touchEvent({touchPoint(0, Qt::TouchPointMoved, QPointF(200, 160), QPointF(240, 170))});
    mask->touchEvent({touchPoint(0, Qt::TouchPointReleased, QPointF(240, 170), QPointF(240, 170))});
    // The body moved by (240 - 200, 170 - 160), so the position goes from (100, 100) to (140,
    // 110).
    QCOMPARE(mask->pos(), QPointF(140, 110));
    QCOMPARE(mask->rect(), QRectF(30, 0, 170, 100));
    QCOMPARE(fixture.stack.count(), 2);
    // One for each of the six touch events above, moves and releases included.
    QCOMPARE(fixture.recorded().filter(QStringLiteral("selectItemWithTouch")).size(), 6);
}

// The drag takes the mask away from its place, and the drop on the bin then removes it. It is put
// back at (100, 100) before it is hidden, and that move is recorded, so a single undo shows the
// mask where the drag began and not beside the bin.
void TestMaskItem::touchDropOnTheRecycleBinGoesBackFirst()
{
    PageFixture fixture(true);
    CustomMaskItem *mask = maskOnPage(fixture);
    RecycleBin *bin = WorkSpace::recycleBin();
    // Far from the page, so that the release can hit the bin only through the screen position
    // passed with the last touch point, which lies just inside the bin's corner.
    bin->move(QPoint(2000, 2000));
    bin->show();
    mask->touchEvent({touchPoint(0, Qt::TouchPointPressed, QPointF(160, 160), QPointF(160, 160))});
    mask->touchEvent({touchPoint(0, Qt::TouchPointMoved, QPointF(160, 160), QPointF(400, 400))});
    mask->touchEvent(
        {touchPoint(0, Qt::TouchPointReleased, QPointF(400, 400), QPointF(400, 400), QPointF(2000.4, 2000.4))});
    QVERIFY(!mask->isVisible());
    QCOMPARE(mask->pos(), QPointF(100, 100));
    const QString name = RecordingPageRecorder::name(mask->id());
    QVERIFY(fixture.recorded().contains(QStringLiteral("moveItem %1 100,100").arg(name)));
    fixture.stack.undo();
    QVERIFY(mask->isVisible());
    QCOMPARE(mask->pos(), QPointF(100, 100));
}

// Two fingers spread from 100 to 200 apart, and the scale goes to 1.7, not to the plain ratio of
// 2. A small turn follows, and lifting a finger snaps the angle to a quarter turn. The whole
// gesture is one undo step.
void TestMaskItem::pinchScalesAndSnaps()
{
    PageFixture fixture;
    CustomMaskItem *mask = maskOnPage(fixture, QPointF(300, 300));
    mask->touchEvent({touchPoint(0, Qt::TouchPointPressed, QPointF(100, 100), QPointF(100, 100)),
                      touchPoint(1, Qt::TouchPointPressed, QPointF(200, 100), QPointF(200, 100))});
    mask->touchEvent({touchPoint(0, Qt::TouchPointMoved, QPointF(100, 100), QPointF(50, 100)),
                      touchPoint(1, Qt::TouchPointMoved, QPointF(200, 100), QPointF(250, 100))});
    QVERIFY(qAbs(mask->transform().m11() - 1.7) < 1e-12);
    // The second finger drops by 10 over a distance of 200, a turn of about 3 degrees, close
    // enough to the horizontal to snap back.
    mask->touchEvent({touchPoint(0, Qt::TouchPointStationary, QPointF(50, 100), QPointF(50, 100)),
                      touchPoint(1, Qt::TouchPointMoved, QPointF(250, 100), QPointF(250, 110))});
    mask->touchEvent({touchPoint(0, Qt::TouchPointReleased, QPointF(50, 100), QPointF(50, 100))});
    // remainder() gives the signed distance to the nearest multiple of 90, so an angle just below
    // 360 counts as close to 0 and not as far off.
    QVERIFY(qAbs(std::remainder(topEdgeAngle(*mask), 90.0)) < 1e-6);
    QCOMPARE(commandTypes(fixture.stack), QStringList{QStringLiteral("transform")});
    // Fingers on one spot: the step is skipped.
    const QTransform before = mask->transform();
    // Both fingers were last at (50, 50), so the old distance is zero and gives no ratio to scale
    // by. The transform must stay as it was, without infinite or undefined values.
    mask->touchEvent({touchPoint(0, Qt::TouchPointMoved, QPointF(50, 50), QPointF(50, 50)),
                      touchPoint(1, Qt::TouchPointMoved, QPointF(50, 50), QPointF(80, 60))});
    QCOMPARE(mask->transform(), before);
}

// The mask covers (50, 50) to (250, 150), so (100, 120) lies in the plain fill and (260, 100) just
// outside the right side.
void TestMaskItem::paintFillsAndDrawsTheButtons()
{
    PageFixture fixture;
    CustomMaskItem *mask = maskOnPage(fixture, QPointF(50, 50));
    mask->setBrush(QBrush(QColor(0, 0, 255)));
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        fixture.page->render(&painter, QRectF(0, 0, 400, 300), QRectF(0, 0, 400, 300));
    }
    QCOMPARE(image.pixelColor(100, 120), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(260, 100), QColor(Qt::white));
    // The left button is drawn half transparent over the fill.
    bool button = false;
    // Row 100 runs through the middle of the left button, whose circle reaches from x 55 to 79.
    // One pixel that differs from the fill is enough, since the picture's exact colours are not
    // fixed here.
    for (int x = 56; x < 78; ++x)
        button = button || image.pixelColor(x, 100) != QColor(0, 0, 255);
    QVERIFY(button);
}

void TestMaskItem::buttonsPointOutOfTheirSides_data()
{
    QTest::addColumn<int>("edge");
    // The way out of the side, on the page.
    QTest::addColumn<QPoint>("outwards");
    QTest::newRow("left") << int(CustomMaskItem::EdgeLeft) << QPoint(-1, 0);
    QTest::newRow("top") << int(CustomMaskItem::EdgeTop) << QPoint(0, -1);
    QTest::newRow("right") << int(CustomMaskItem::EdgeRight) << QPoint(1, 0);
    QTest::newRow("bottom") << int(CustomMaskItem::EdgeBottom) << QPoint(0, 1);
}

// Finds out from pixels which way each arrow points: it counts light pixels by column and by row,
// takes the longer direction as the stem, and then looks for the side on which the wide head lies.
void TestMaskItem::buttonsPointOutOfTheirSides()
{
    QFETCH(int, edge);
    QFETCH(QPoint, outwards);
    ShownPage shown(QSize(400, 300));
    auto *mask = new CustomMaskItem(shown.page->parentItem());
    mask->setRect(QRectF(0, 0, 200, 100));
    // The fill's grey value is about 121, below the limit of 150 used for light pixels, so the
    // mask itself is never counted as part of an arrow.
    mask->setBrush(QColor(120, 120, 130));
    mask->setPos(100, 100);
    const QImage shot = shown.view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRectF circle = mask->mapRectToScene(mask->buttonCircle(CustomMaskItem::Edge(edge)).boundingRect());
    // mapFromScene() rounds to whole pixels; the added half moves the point to the pixel's centre.
    const QPointF centre = shown.view.mapFromScene(circle.center()) + QPointF(0.5, 0.5);
    // The arrow is the light part of the button inside its dark disc: a
    // stem along the way it points, and a head, wider than the stem, on the
    // side it points to.
    const int cx = qFloor(centre.x());
    const int cy = qFloor(centre.y());
    // One counter for each offset from -10 to 10, with the centre at index 10.
    QVector<int> columns(21, 0);
    QVector<int> rows(21, 0);
    for (int y = cy - 10; y <= cy + 10; ++y) {
        for (int x = cx - 10; x <= cx + 10; ++x) {
            const QPointF d = QPointF(x + 0.5, y + 0.5) - centre;
            // The radius of 9 stays inside the 12 of the button, so its rim is left out.
            if (std::hypot(d.x(), d.y()) > 9 || qGray(shot.pixel(x, y)) < 150)
                continue;
            ++columns[x - cx + 10];
            ++rows[y - cy + 10];
        }
    }
    // A horizontal stem fills one row with many light pixels, while no column gets more than the
    // head's width. For a vertical arrow it is the other way round.
    const bool horizontal = *std::max_element(rows.cbegin(), rows.cend())
                            > *std::max_element(columns.cbegin(), columns.cend());
    QCOMPARE(horizontal, outwards.y() == 0);
    // Where the head lies: the middle of the lines across the way that are
    // wider than the stem.
    const QVector<int> &across = horizontal ? columns : rows;
    const double middle = horizontal ? centre.x() - cx + 10 : centre.y() - cy + 10;
    double sum = 0;
    int lines = 0;
    for (int i = 0; i < across.size(); ++i) {
        // Lines with four or more light pixels belong to the head; the stem is thinner. Each adds
        // its distance from the centre, negative to the left or above. Lines at index 13, 14 and
        // 15 with the middle at 10.5 add 3, 4 and 5, a mean of 4.
        if (across.at(i) >= 4) {
            sum += i + 0.5 - middle;
            ++lines;
        }
    }
    // Also guards the division below when no head was found.
    QVERIFY(lines > 0);
    const double head = sum / lines;
    const int way = horizontal ? outwards.x() : outwards.y();
    // The product is positive when the head lies on the expected side, so one comparison serves
    // all four directions. The margin of 0.75 pixel keeps a nearly centred shape from passing.
    QVERIFY2(head * way > 0.75, qPrintable(QString::number(head)));
}

// Reads the record field by field with a plain stream, which fixes both the order and the type of
// each field, and then reads it again through the normal reader. The width of -30 must survive
// both, because a side drag can leave a negative size.
void TestMaskItem::recordFieldWalkAndNegativeSize()
{
    CustomMaskItem mask;
    mask.setRect(QRectF(10, 20, -30, 40));
    mask.setBrush(QBrush(QColor(1, 2, 3), Qt::Dense4Pattern));
    mask.setBrushFile(QStringLiteral("/nowhere/texture.png"));
    mask.setZValue(1);
    mask.setOpacity(0.5);
    mask.setPos(7, 8);
    mask.setTransform(QTransform::fromScale(2, 2));
    QByteArray bytes = RecordBytes::write(&mask);
    auto s = makeCoreStream(&bytes, QIODevice::ReadOnly);
    qint32 type = 0;
    QUuid id;
    QBrush brush;
    QString file;
    double z = 0, opacity = 0;
    QPointF pos;
    QTransform transform;
    QRectF rect;
    // Starts as true, so the false read from the record is known to come from the bytes.
    bool effect = true;
    *s >> type >> id >> brush >> file >> z >> opacity >> pos >> transform >> rect >> effect;
    QCOMPARE(type, qint32(CustomItemTypeMask));
    QCOMPARE(id, mask.id());
    QCOMPARE(brush, mask.brush());
    QCOMPARE(file, QStringLiteral("/nowhere/texture.png"));
    QCOMPARE(z, 1.0);
    QCOMPARE(opacity, 0.5);
    QCOMPARE(pos, QPointF(7, 8));
    QCOMPARE(transform, QTransform::fromScale(2, 2));
    QCOMPARE(rect, QRectF(10, 20, -30, 40));
    QVERIFY(!effect);
    QCOMPARE(s->status(), QDataStream::Ok);
    // With nothing left over, the record holds no field that the walk missed.
    QVERIFY(s->atEnd());

    // The parent for the item that is read back; it owns the item and deletes it at the end of the
    // test.
    QGraphicsRectItem root;
    QDataStream::Status status;
    auto *back = static_cast<CustomMaskItem *>(RecordBytes::read(bytes, &root, &status));
    QVERIFY(back);
    QCOMPARE(back->rect(), QRectF(10, 20, -30, 40));
    // The file is missing: the stored brush stays, the name is kept.
    QCOMPARE(back->brush(), mask.brush());
    QCOMPARE(back->brushFile(), QStringLiteral("/nowhere/texture.png"));
    QCOMPARE(back->opacity(), 0.5);
}

// When the named file exists, its picture replaces the brush stored in the record: the mask is
// written with plain blue and comes back with the green texture. The folder has to outlive the
// read, as it is removed with its object.
void TestMaskItem::recordReloadsTheBrushFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("texture.png"));
    QImage texture(8, 8, QImage::Format_ARGB32);
    texture.fill(QColor(10, 200, 30));
    QVERIFY(texture.save(file));
    CustomMaskItem mask;
    mask.setRect(QRectF(0, 0, 50, 50));
    mask.setBrush(QBrush(Qt::blue));
    mask.setBrushFile(file);
    QGraphicsRectItem root;
    QDataStream::Status status;
    auto *back = static_cast<CustomMaskItem *>(RecordBytes::read(RecordBytes::write(&mask), &root, &status));
    QVERIFY(back);
    QCOMPARE(back->brush().style(), Qt::TexturePattern);
    QCOMPARE(back->brush().textureImage().pixelColor(2, 2), QColor(10, 200, 30));
    QCOMPARE(back->brushFile(), file);
}

// Cuts the record at every length from 4 bytes, just the type, to one short of the whole. Each cut
// must give no item and a bad stream status.
void TestMaskItem::truncatedRecordFailsCleanly()
{
    CustomMaskItem mask;
    mask.setRect(QRectF(0, 0, 200, 100));
    auto *effect = new QGraphicsBlurEffect;
    // With an effect set, the cuts also fall within the effect's own fields at the end of the
    // record.
    mask.setGraphicsEffect(effect);
    const QByteArray whole = RecordBytes::write(&mask);
    QGraphicsRectItem root;
    for (int size = 4; size < whole.size(); ++size) {
        QDataStream::Status status;
        QVERIFY2(!RecordBytes::read(whole.left(size), &root, &status), qPrintable(QString::number(size)));
        QVERIFY(status != QDataStream::Ok);
    }
    // A failed read may not leave a half-built mask under the parent, where it would show up on
    // the page.
    QCOMPARE(root.childItems().size(), 0);
}

// A copy takes over the look, place and lock, but has an id of its own and no file name. The
// texture is still there, as it is part of the brush.
void TestMaskItem::copyHasNoBrushFile()
{
    CustomMaskItem mask;
    mask.setRect(QRectF(0, 0, 120, 60));
    QImage texture(4, 4, QImage::Format_ARGB32);
    texture.fill(Qt::red);
    mask.setBrush(QBrush(texture));
    mask.setBrushFile(QStringLiteral("/some/texture.png"));
    mask.setPos(3, 4);
    mask.setZValue(2);
    mask.setOpacity(0.7);
    mask.setTransform(QTransform().rotate(20));
    mask.lock(true);
    CustomMaskItem copy(mask);
    QVERIFY(copy.id() != mask.id());
    QVERIFY(copy.brushFile().isEmpty());
    QCOMPARE(copy.brush().style(), Qt::TexturePattern);
    QCOMPARE(copy.rect(), QRectF(0, 0, 120, 60));
    // The circles have to follow the copied rectangle: 120 - 5 - 24 = 91 and (60 - 24) / 2 = 18.
    QCOMPARE(copy.buttonCircle(CustomMaskItem::EdgeRight).boundingRect(), QRectF(91, 18, 24, 24));
    QCOMPARE(copy.pos(), QPointF(3, 4));
    QCOMPARE(copy.zValue(), 2.0);
    QCOMPARE(copy.opacity(), 0.7);
    QCOMPARE(copy.transform(), mask.transform());
    QVERIFY(copy.locked());
}

// The creation record and the replay builder are two ends of one format. The common fields come
// first, then the mask's own rectangle and brush, and the builder reads just those two.
void TestMaskItem::creationRecordAndBuilder()
{
    CustomMaskItem mask;
    mask.setRect(QRectF(0, 0, 200, 100));
    mask.setBrush(QBrush(Qt::blue));
    mask.setPos(5, 6);
    mask.setZValue(1);
    QByteArray expected;
    {
        auto s = makeCoreStream(&expected, QIODevice::WriteOnly);
        *s << qint32(RecordOpCreateItem) << qint32(CustomItemTypeMask) << mask.id() << QPointF(5, 6) << 1.0
           << QRectF(0, 0, 200, 100) << QBrush(Qt::blue) << false;
    }
    // Compared as hex text, so that a failure prints bytes that can be read.
    QCOMPARE(RecordBytes::creation(&mask).toHex(), expected.toHex());

    const ItemKind *row = ItemKinds::find(CustomItemTypeMask);
    QVERIFY(row && row->buildReplay && row->storesZ);
    QByteArray fields;
    {
        auto s = makeCoreStream(&fields, QIODevice::WriteOnly);
        *s << QRectF(1, 2, 30, 40) << QBrush(Qt::green) << qint32(99);
    }
    QGraphicsRectItem root;
    QMap<QUuid, CustomAbstractItem *> items;
    PlayerBuildContext context;
    context.parent = &root;
    context.type = CustomItemTypeMask;
    context.items = &items;
    auto s = makeCoreStream(&fields, QIODevice::ReadOnly);
    auto *built = static_cast<CustomMaskItem *>(row->buildReplay(*s, context));
    QVERIFY(built);
    QCOMPARE(built->rect(), QRectF(1, 2, 30, 40));
    QCOMPARE(built->brush(), QBrush(Qt::green));
    qint32 next = 0;
    *s >> next;
    // The 99 was written right behind the mask's fields. Reading it here shows that the builder
    // took exactly its own bytes; one too many or too few would shift every later operation in a
    // recording.
    QCOMPARE(next, 99);
}

// Records a creation, a shape change and a move, plays them back on another page and compares the
// two. The creation holds the full width of 200, so the replayed width of 170 can come only from
// the shape record.
void TestMaskItem::replay()
{
    ReplayRig rig;
    auto *mask = new CustomMaskItem(rig.page->parentItem());
    mask->setRect(QRectF(0, 0, 200, 100));
    mask->setBrush(QBrush(QColor(30, 60, 200)));
    mask->setPos(100, 100);
    mask->setZValue(1);
    rig.recorder()->createItem(mask);
    // A side drag as the mask reports it, then a move.
    mask->changeShape(Variant(VariantKindRect, QRectF(30, 0, 170, 100)));
    rig.recorder()->beginChangeShape();
    // Taken from the mask after the change, so the record carries the rectangle the mask really
    // has. The begin and end calls around it are those of a real side drag.
    rig.recorder()->changeShape(mask->id(), Variant(VariantKindRect, mask->rect()));
    rig.recorder()->endChangeShape();
    rig.move(mask, QPointF(160, 130));
    QCOMPARE(rig.replayAndCompare(), 0);
    // The replayed mask is a separate object, found by the id that the creation record carried
    // over.
    auto *replayed = static_cast<CustomMaskItem *>(rig.replayed(mask->id()));
    QVERIFY(replayed);
    QCOMPARE(replayed->rect(), QRectF(30, 0, 170, 100));
    QCOMPARE(replayed->brush(), mask->brush());
    QCOMPARE(replayed->pos(), QPointF(160, 130));
}

QTEST_MAIN(TestMaskItem)
#include "tst_maskitem.moc"
