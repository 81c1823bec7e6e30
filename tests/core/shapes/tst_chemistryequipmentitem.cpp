/*
 * Checks the chemistry equipment item from the outside: its default rectangles, the paint
 * operations it issues, the records it is written to and read from, and its copies. Drawing tests
 * pass an item to ShapePainting::record and compare the returned operations with exact
 * coordinates, so both the order and the geometry of painting are pinned. Record tests compare
 * RecordBytes output with hex fixtures, then read the bytes back into a page. The replay test
 * sends an item through a recorder and compares what is rebuilt. The test class has no data
 * members, so tests pass nothing to one another through it.
 */
#include "canvas/page/workspace.h"
#include "items/customitemtype.h"
#include "records/itemrecord.h"
#include "records/variant.h"
#include "shapes/customchemistryequipmentitem.h"

#include "recordbytes.h"
#include "shapepainting.h"
#include "replayrig.h"
#include "testfixtures.h"

#include "rectdescription.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QtTest>

using Op = RecordingPaintEngine::Op;

namespace {

// The item's brushes must equal these two colours exactly in the recorded operations. The rendered
// contact sheet is allowed a difference of 2.
const QColor Grey(143, 143, 143);
const QColor Brown(112, 64, 0);

// The id is part of the record, as the golden test reads it back. It has to be the same on each
// run for the bytes to match a stored fixture.
QUuid fixedId()
{
    return QUuid(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}"));
}

} // namespace

// Qt Test finds the tests through the private slots. A slot ending in _data supplies the rows for
// the slot of the same name, and initTestCase runs before the tests wherever it is declared.
class TestChemistryEquipmentItem : public QObject
{
    Q_OBJECT

private slots:
    void replay_data();
    void replay();
    void initTestCase();
    void kinds_data();
    void kinds();
    void typeAloneKeepsTheRect();
    void shelf();
    void spoonAndMedicineSpoon();
    void trivet();
    void weight();
    void asbestosTeeth();
    void stopperBlockAndClip();
    void pictures_data();
    void pictures();
    void missingPictureDrawsNothing();
    void resourceNames();
    void eraseAndChangeShapeDoNothing();
    void goldenRecord_data();
    void goldenRecord();
    void creationRecord();
    void unknownKindFromARecord_data();
    void unknownKindFromARecord();
    void corruptRecords();
    void copy();
    void contactSheet();
};

void TestChemistryEquipmentItem::initTestCase()
{
    // If the picture resources are not linked in, this stops the whole run at once, because Qt
    // Test runs no test after a failed initTestCase. Otherwise the picture kinds would merely seem
    // to draw nothing.
    QVERIFY(!QImage(QStringLiteral(":/balances_demo.png")).isNull());
}

void TestChemistryEquipmentItem::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSizeF>("size");

    // The position in this list is the numeric value of the kind, and the names below follow the
    // same order. For example, kind 2 is the spoon, 24 by 90. A new kind needs an entry in both
    // lists and a higher loop bound.
    const QList<QSizeF> sizes = {{100, 220}, {300, 200}, {24, 90}, {100, 200}, {100, 100}, {60, 90},
                                 {200, 30},  {150, 24},  {75, 55}, {75, 75},   {300, 40}};
    const char *names[] = {"shelf",          "balances", "spoon", "trivet", "alcohol burner", "weight", "asbestos",
                           "medicine spoon", "stopper",  "block", "clip"};
    for (int kind = 0; kind < 11; ++kind)
        QTest::newRow(names[kind]) << kind << sizes[kind];
    // An invalid QSizeF marks a kind that has no default rectangle and must paint nothing. The
    // value 11 is a real enumerator, while 42 lies outside the enumeration.
    QTest::newRow("bonfire has no item") << 11 << QSizeF();
    QTest::newRow("unknown") << 42 << QSizeF();
}

void TestChemistryEquipmentItem::kinds()
{
    QFETCH(int, kind);
    QFETCH(QSizeF, size);
    WorkSpace page;
    // The parent item deletes its children, so items made with new and given this parent are not
    // deleted by the test.
    auto *item = new CustomChemistryEquipmentItem(ChemistryEquipmentType(kind), page.parentItem());
    QCOMPARE(item->type(), int(CustomItemTypeChemistryEquipment));
    // The whole flag word is compared, so an extra flag fails just as a lost one does.
    QCOMPARE(int(item->flags()), 0x10803);
    QCOMPARE(item->metaObject()->className(), "CustomChemistryEquipmentItem");
    // A default QSizeF is -1 by -1. Building a rectangle from it would give a negative size
    // instead of the null rectangle the item reports.
    const QRectF rect = size.isEmpty() ? QRectF() : QRectF(QPointF(0, 0), size);
    QCOMPARE(item->rect(), rect);
    // The margin of 1 is half the pen width of 2 checked below, so an outline lying on the edge of
    // the rectangle is still covered. A null rectangle therefore gives bounds of (-1, -1, 2, 2).
    QCOMPARE(item->boundingRect(), rect.adjusted(-1, -1, 1, 1));
    const QList<Op> ops = ShapePainting::record(item);
    QCOMPARE(ops.isEmpty(), size.isEmpty());
    // Everything drawn stays inside the bounds.
    for (const Op &op : ops) {
        QRectF drawn;
        switch (op.kind) {
        case Op::Path:
            drawn = op.path.boundingRect();
            break;
        case Op::Polygon:
            drawn = op.polygon.boundingRect();
            break;
        case Op::Rects:
        case Op::Ellipse:
            drawn = op.rects.value(0);
            break;
        case Op::Lines:
            // The block's lines run from right to left, for example from x 30 to x 10. The
            // rectangle between such points has a negative width until it is normalized.
            drawn = QRectF(op.lines.value(0).p1(), op.lines.value(0).p2()).normalized();
            break;
        case Op::Image:
        case Op::Pixmap:
            drawn = op.target;
            break;
        default:
            // This continues the loop, not the switch, so other kinds of operation skip both the
            // bounds check and the pen checks.
            continue;
        }
        // The slack of 0.01 absorbs floating-point rounding in the computed path bounds. The pen
        // width is not part of the drawn rectangle here.
        QVERIFY2(item->boundingRect().adjusted(-0.01, -0.01, 0.01, 0.01).contains(drawn),
                 rectDescription(drawn).constData());
        if (op.kind != Op::Image && op.kind != Op::Pixmap) {
            QCOMPARE(op.pen.widthF(), 2.0);
            QCOMPARE(op.pen.color(), QColor(Qt::black));
            QVERIFY(!op.antialiased);
        }
    }
}

// The kind and the rectangle are separate state. Setting the kind leaves the rectangle alone, and
// only a later setDefaultRect brings in the size of the new kind, here from 75 by 75 to 75 by 55.
void TestChemistryEquipmentItem::typeAloneKeepsTheRect()
{
    WorkSpace page;
    auto *item = new CustomChemistryEquipmentItem(ChemistryEquipmentTypeBlock, page.parentItem());
    item->setChemistryEquipmentType(ChemistryEquipmentTypeStopper);
    QCOMPARE(item->rect(), QRectF(0, 0, 75, 75));
    // The next paint draws the stopper in the old rectangle.
    const QList<Op> ops = ShapePainting::record(item);
    QCOMPARE(ops.size(), 1);
    QCOMPARE(ops.first().path.boundingRect(), QRectF(0, 0, 75, 75));
    item->setDefaultRect();
    QCOMPARE(item->rect(), QRectF(0, 0, 75, 55));
    item->setRect(QRectF(5, 5, 10, 10));
    QCOMPARE(item->rect(), QRectF(5, 5, 10, 10));
    // An unknown kind leaves the rectangle where it is.
    item->setChemistryEquipmentType(ChemistryEquipmentType(30));
    // For an unknown kind this call keeps the current rectangle. That differs from constructing an
    // item with such a kind, which leaves it with a null one.
    item->setDefaultRect();
    QCOMPARE(item->rect(), QRectF(5, 5, 10, 10));
}

void TestChemistryEquipmentItem::shelf()
{
    WorkSpace page;
    auto *item = new CustomChemistryEquipmentItem(ChemistryEquipmentTypeShelf, page.parentItem());
    const QList<Op> ops = ShapePainting::record(item);
    QCOMPARE(ops.size(), 10);
    // The post stands a third of the way across the default width of 100, at x 33.33, and several
    // other parts are placed relative to it.
    const double t = 100.0 / 3;
    // The parts are listed in painting order, since the loop matches them to the operations by
    // index. Each is given by two opposite corners, not by a corner and a size.
    const QList<QRectF> parts = {
        QRectF(QPointF(t, 0), QPointF(t + 5, 210)),       QRectF(QPointF(0, 210), QPointF(100, 215)),
        QRectF(QPointF(80, 215), QPointF(100, 220)),      QRectF(QPointF(0, 215), QPointF(20, 220)),
        QRectF(QPointF(6, 55), QPointF(t + 20, 59)),      QRectF(QPointF(t - 6, 52), QPointF(t + 11, 62)),
        QRectF(QPointF(t + 20, 51), QPointF(85, 63)),     QRectF(QPointF(6, 165), QPointF(90, 167.5)),
        QRectF(QPointF(t - 4, 162), QPointF(t + 9, 172)), QRectF(QPointF(t + 20, 162), QPointF(90, 165))};
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(ops[i].kind, Op::Polygon);
        const QRectF r = parts[i];
        // The four corners are spelled out clockwise from the top left. Constructing a QPolygonF
        // from the rectangle would add a fifth, closing point and never match.
        QCOMPARE(ops[i].polygon, QPolygonF({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}));
        // This mode marks a closed polygon; an open polyline would be recorded with a different
        // one.
        QCOMPARE(ops[i].polygonMode, QPaintEngine::OddEvenMode);
        QCOMPARE(ops[i].brush.style(), Qt::NoBrush);
    }
}

void TestChemistryEquipmentItem::spoonAndMedicineSpoon()
{
    WorkSpace page;
    auto *spoon = new CustomChemistryEquipmentItem(ChemistryEquipmentTypeSpoon, page.parentItem());
    QList<Op> ops = ShapePainting::record(spoon);
    QCOMPARE(ops.size(), 2);
    QCOMPARE(ops[0].kind, Op::Rects);
    // The handle ends at 78, which is the centre line of the bowl's disc (66 + 12), so the two
    // parts meet there. The bowl then fills the remaining 12 units down to the default height of
    // 90.
    QCOMPARE(ops[0].rects.value(0), QRectF(0, 0, 2, 78));
    QCOMPARE(ops[0].brush.style(), Qt::NoBrush);
    // The bowl: the lower half disc of (0, 66, 24, 24), a closed pie.
    QCOMPARE(ops[1].kind, Op::Path);
    QCOMPARE(ops[1].path.boundingRect(), QRectF(0, 78, 24, 12));

    auto *medicine = new CustomChemistryEquipmentItem(ChemistryEquipmentTypeMedicineSpoon, page.parentItem());
    ops = ShapePainting::record(medicine);
    QCOMPARE(ops.size(), 3);
    QCOMPARE(ops[0].kind, Op::Ellipse);
    QCOMPARE(ops[0].rects.value(0), QRectF(0, 0, 50, 12));
    QCOMPARE(ops[1].kind, Op::Rects);
    QCOMPARE(ops[1].rects.value(0), QRectF(50, 6, 75, 3));
    // Clockwise from 0 degrees: the lower half of (0, -2, 50, 24/1.3).
    QCOMPARE(ops[2].kind, Op::Path);
    const QRectF arc = ops[2].path.boundingRect();
    // The arc's centre is at -2 + 9.23 = 7.23 and its lowest point at -2 + 18.46 = 16.46. Path
    // bounds come from curve arithmetic, so a small tolerance replaces an exact comparison.
    QVERIFY(qAbs(arc.top() - (-2 + 12 / 1.3)) < 1e-6);
    QVERIFY(qAbs(arc.bottom() - (-2 + 24 / 1.3)) < 1e-6);
    QCOMPARE(ops[2].brush.style(), Qt::NoBrush);
}

void TestChemistryEquipmentItem::trivet()
{
    WorkSpace page;
    auto *item = new CustomChemistryEquipmentItem(ChemistryEquipmentTypeTrivet, page.parentItem());
    const QList<Op> ops = ShapePainting::record(item);
    QCOMPARE(ops.size(), 1);
    QCOMPARE(ops[0].kind, Op::Polygon);
    QCOMPARE(ops[0].brush.color(), Grey);
    const QPolygonF polygon = ops[0].polygon;
    QCOMPARE(polygon.size(), 16);
    QCOMPARE(polygon[0], QPointF(8, 0));
    QCOMPARE(polygon[3], QPointF(0, 200));
    // The middle leg ends at 0.8 h in single precision.
    QCOMPARE(polygon[7], QPointF(47.5, double(0.8f) * 200));
    QVERIFY(polygon[7].y() != 160.0);
    QCOMPARE(polygon[15], QPointF(92, 0));
}

// The three parts stack without gaps in the 60 by 90 rectangle: a knob from 0 to 30, a neck from
// 30 to 32 and a body from 32 to 90. The knob and neck are centred, with 15 units left on either
// side.
void TestChemistryEquipmentItem::weight()
{
    WorkSpace page;
    auto *item = new CustomChemistryEquipmentItem(ChemistryEquipmentTypeWeight, page.parentItem());
    const QList<Op> ops = ShapePainting::record(item);
    QCOMPARE(ops.size(), 3);
    QCOMPARE(ops[0].kind, Op::Ellipse);
    QCOMPARE(ops[0].rects.value(0), QRectF(15, 0, 30, 30));
    QCOMPARE(ops[1].rects.value(0), QRectF(15, 30, 30, 2));
    QCOMPARE(ops[2].rects.value(0), QRectF(0, 32, 60, 58));
    for (const Op &op : ops)
        QCOMPARE(op.brush.color(), Grey);
}

void TestChemistryEquipmentItem::asbestosTeeth()
{
    WorkSpace page;
    auto *item = new CustomChemistryEquipmentItem(ChemistryEquipmentTypeAsbestos, page.parentItem());
    const QList<Op> ops = ShapePainting::record(item);
    QCOMPARE(ops.size(), 1);
    QCOMPARE(ops[0].brush.color(), Grey);
    const QPainterPath path = ops[0].path;
    // One starting point, 18 zigzag points and one point back at the start make 20. The zigzag
    // ends at x 180, although the default rectangle is 200 wide.
    QCOMPARE(path.elementCount(), 20);
    QCOMPARE(QPointF(path.elementAt(0)), QPointF(0, 30));
    // Nine teeth 20 wide: tips at odd tenths, valleys at even ones.
    for (int i = 1; i <= 18; ++i)
        QCOMPARE(QPointF(path.elementAt(i)), QPointF(10.0 * i, i % 2 ? 0 : 30));
    QCOMPARE(QPointF(path.elementAt(18)), QPointF(180, 30));
    QCOMPARE(QPointF(path.elementAt(19)), QPointF(0, 30));
}

void TestChemistryEquipmentItem::stopperBlockAndClip()
{
    WorkSpace page;
    auto *stopper = new CustomChemistryEquipmentItem(ChemistryEquipmentTypeStopper, page.parentItem());
    QList<Op> ops = ShapePainting::record(stopper);
    QCOMPARE(ops.size(), 1);
    // The lower edge is inset by a quarter of the width on each side: 75 / 4 = 18.75, and 75 -
    // 18.75 = 56.25. The fill polygon repeats its first point to close the outline.
    QCOMPARE(ops[0].path.toFillPolygon(), QPolygonF({{0, 0}, {18.75, 55}, {56.25, 55}, {75, 0}, {0, 0}}));
    QCOMPARE(ops[0].brush.color(), Grey);

    auto *block = new CustomChemistryEquipmentItem(ChemistryEquipmentTypeBlock, page.parentItem());
    ops = ShapePainting::record(block);
    QCOMPARE(ops.size(), 6);
    QCOMPARE(ops[0].rects.value(0), QRectF(0, 0, 75, 75));
    QCOMPARE(ops[0].brush.color(), Grey);
    // After the filled square come five separate line operations, at indexes 1 to 5. The first and
    // the last are pinned here.
    QCOMPARE(ops[1].lines.value(0), QLineF(30, 5, 10, 70));
    QCOMPARE(ops[5].lines.value(0), QLineF(65, 20, 45, 55));

    auto *clip = new CustomChemistryEquipmentItem(ChemistryEquipmentTypeClip, page.parentItem());
    ops = ShapePainting::record(clip);
    QCOMPARE(ops.size(), 2);
    QCOMPARE(ops[0].brush.color(), Brown);
    QCOMPARE(ops[0].path.elementCount(), 17);
    // Element indexes follow the order in which the outline is built. Rearranging its segments
    // breaks these checks even when the shape looks the same.
    QCOMPARE(QPointF(ops[0].path.elementAt(0)), QPointF(5, 5));
    QCOMPARE(QPointF(ops[0].path.elementAt(10)), QPointF(295, 0));
    QCOMPARE(QPointF(ops[0].path.elementAt(16)), QPointF(200, 5));
    QCOMPARE(ops[1].rects.value(0), QRectF(140, 0, 5, 40));
    QCOMPARE(ops[1].brush.color(), Brown);
}

void TestChemistryEquipmentItem::pictures_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QSize>("size");
    QTest::newRow("balances") << int(ChemistryEquipmentTypeBalances) << QStringLiteral(":/balances_demo.png")
                              << QSize(300, 200);
    QTest::newRow("alcohol burner") << int(ChemistryEquipmentTypeAlcoholBurner) << QStringLiteral(":/alcohol_demo.png")
                                    << QSize(100, 100);
}

void TestChemistryEquipmentItem::pictures()
{
    QFETCH(int, kind);
    QFETCH(QString, resource);
    QFETCH(QSize, size);
    QCOMPARE(CustomChemistryEquipmentItem::pictureResource(kind), resource);
    WorkSpace page;
    auto *item = new CustomChemistryEquipmentItem(ChemistryEquipmentType(kind), page.parentItem());
    // Stretched to the rectangle, ignoring the picture's own aspect.
    item->setRect(QRectF(10, 20, 90, 30));
    const QList<Op> ops = ShapePainting::record(item);
    QCOMPARE(ops.size(), 1);
    QVERIFY(ops[0].kind == Op::Image || ops[0].kind == Op::Pixmap);
    QCOMPARE(ops[0].target, QRectF(10, 20, 90, 30));
    // The source already has the size of the rectangle, so the picture is scaled before it is
    // drawn. The next check makes sure this is not simply the size of the file.
    QCOMPARE(ops[0].sourceSize, QSize(90, 30));
    QVERIFY(QImage(resource).size() != QSize(90, 30));
    Q_UNUSED(size);
    // This resets the position as well as the size, so the rectangle moves from (10, 20) back to
    // the origin.
    item->setDefaultRect();
    QCOMPARE(item->rect(), QRectF(QPointF(0, 0), QSizeF(size)));
}

void TestChemistryEquipmentItem::missingPictureDrawsNothing()
{
    RecordingPaintDevice device;
    device.engine()->recordPrimitives = true;
    {
        // The painter lives in its own block so that painting has ended before the recorded
        // operations are examined.
        QPainter painter(&device);
        CustomChemistryEquipmentItem::drawPicture(&painter, QStringLiteral(":/no_such_picture.png"),
                                                  QRectF(0, 0, 300, 200));
        // An empty rectangle draws nothing either.
        CustomChemistryEquipmentItem::drawPicture(&painter, QStringLiteral(":/balances_demo.png"), QRectF());
    }
    QVERIFY(device.engine()->ops.isEmpty());
}

void TestChemistryEquipmentItem::resourceNames()
{
    // The page inserts these two as picture items; they must be where it
    // looks, exactly so named.
    for (const QString &name : {QStringLiteral(":/balances_demo.png"), QStringLiteral(":/alcohol_demo.png"),
                                QStringLiteral(":/bonfire.png"), QStringLiteral(":/smallBall.png")}) {
        const QImage image(name);
        QVERIFY2(!image.isNull(), qPrintable(name));
        QVERIFY(image.hasAlphaChannel());
        // A transparent corner: the pictures sit on the page's background.
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }
    // The bonfire kind paints nothing as an equipment item, so the size of its picture is checked
    // on the image itself.
    QCOMPARE(QImage(QStringLiteral(":/bonfire.png")).size(), QSize(100, 200));
    QCOMPARE(QImage(QStringLiteral(":/smallBall.png")).size(), QSize(48, 48));
}

// Both forms of erase, the restore and the shape change are called with arguments that touch the
// 75 by 75 block. An empty erase region and an unchanged rectangle show that none of them had an
// effect.
void TestChemistryEquipmentItem::eraseAndChangeShapeDoNothing()
{
    CustomChemistryEquipmentItem item(ChemistryEquipmentTypeBlock);
    item.erase(QRegion(0, 0, 50, 50));
    item.erase({QPointF(10, 10), QPointF(40, 40)}, 20);
    item.restorErase({QPointF(10, 10)}, 20);
    item.changeShape(Variant(VariantKindRect, QRectF(0, 0, 5, 5)));
    QVERIFY(item.eraseRegion().isEmpty());
    QCOMPARE(item.rect(), QRectF(0, 0, 75, 75));
}

void TestChemistryEquipmentItem::goldenRecord_data()
{
    QTest::addColumn<bool>("effect");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("plain") << false << QStringLiteral("shapes/chemistryequipment.hex");
    QTest::newRow("opacity effect") << true << QStringLiteral("shapes/chemistryequipment_effect.hex");
}

void TestChemistryEquipmentItem::goldenRecord()
{
    QFETCH(bool, effect);
    QFETCH(QString, fixture);
    WorkSpace page;
    CustomChemistryEquipmentItem item(ChemistryEquipmentTypeWeight);
    item.setId(fixedId());
    // The pen and the opacity are given unusual values on purpose. They must not influence the
    // bytes, which shows below when the item read back has default values for both.
    item.setPen(QPen(QBrush(Qt::black), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    item.setZValue(1.5);
    item.setOpacity(0.75);
    item.setPos(10, 20);
    item.setTransform(QTransform().rotate(30));
    if (effect) {
        auto *opacity = new QGraphicsOpacityEffect;
        opacity->setOpacity(0.5);
        item.setGraphicsEffect(opacity);
    }
    const QByteArray expected = TestFixtures::hex(TestFixtures::read(fixture).constData());
    QVERIFY(!expected.isEmpty());
    const QByteArray bytes = RecordBytes::write(&item);
    // Comparing as hex text makes a mismatch readable in the test output.
    QCOMPARE(bytes.toHex(), expected.toHex());
    if (!effect)
        QCOMPARE(bytes.size(), 4 + 117);

    QDataStream::Status status = QDataStream::Ok;
    // The test owns the item it reads, although the item is also a child of the page's parent
    // item. As page is declared earlier, it is destroyed later, so the item is deleted first and
    // leaves its parent. The reverse order could delete it twice.
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, page.parentItem(), &status));
    QVERIFY(read);
    auto *piece = static_cast<CustomChemistryEquipmentItem *>(read.get());
    QCOMPARE(piece->id(), fixedId());
    QCOMPARE(piece->chemistryEquipmentType(), ChemistryEquipmentTypeWeight);
    QCOMPARE(piece->rect(), QRectF(0, 0, 60, 90));
    QCOMPARE(piece->zValue(), 1.5);
    QCOMPARE(piece->pos(), QPointF(10, 20));
    QCOMPARE(piece->transform(), QTransform().rotate(30));
    // The opacity of 0.75 and the pen of width 2 do not survive the round trip; the reader's item
    // has opacity 1 and a pen of width 0.
    QCOMPARE(piece->opacity(), 1.0);
    QCOMPARE(piece->pen(), QPen(Qt::black, 0));
    QCOMPARE(piece->graphicsEffect() != nullptr, effect);
    // Writing the item that was read must give the same bytes again. This also covers the recorded
    // values that are not compared one by one above.
    QCOMPARE(RecordBytes::write(piece).toHex(), expected.toHex());
}

void TestChemistryEquipmentItem::unknownKindFromARecord_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("bonfire") << 11;
    QTest::newRow("large") << 1000;
    QTest::newRow("negative") << -3;
}

void TestChemistryEquipmentItem::unknownKindFromARecord()
{
    QFETCH(int, kind);
    // The reader starts from a shelf; the record must not leave the shelf's
    // rectangle behind as an invisible hit area.
    WorkSpace page;
    // The braces matter. With parentheses this line would declare a function taking a parameter
    // named kind instead of creating an item.
    CustomChemistryEquipmentItem item{ChemistryEquipmentType(kind)};
    QDataStream::Status status = QDataStream::Ok;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(RecordBytes::write(&item), page.parentItem(), &status));
    QVERIFY(read);
    auto *piece = static_cast<CustomChemistryEquipmentItem *>(read.get());
    // The unknown number is kept as it was read, not replaced by a known kind, so writing the item
    // again does not lose it.
    QCOMPARE(int(piece->chemistryEquipmentType()), kind);
    QCOMPARE(piece->rect(), QRectF());
    QCOMPARE(piece->boundingRect(), QRectF(-1, -1, 2, 2));
    QVERIFY(ShapePainting::record(piece).isEmpty());
}

void TestChemistryEquipmentItem::corruptRecords()
{
    CustomChemistryEquipmentItem item(ChemistryEquipmentTypeClip);
    const QByteArray bytes = RecordBytes::write(&item);
    WorkSpace page;
    // Cuts the record at each length from 4 bytes to one short of complete. Every cut must yield
    // no item and a failed stream status.
    for (int size = 4; size < bytes.size(); ++size) {
        QDataStream::Status status = QDataStream::Ok;
        QVERIFY2(!RecordBytes::read(bytes.left(size), page.parentItem(), &status),
                 QByteArray::number(size).constData());
        QVERIFY(status != QDataStream::Ok);
    }
    // A reader that attaches its item to the parent before it finds the data incomplete has to
    // remove it again. A child left here would be a half-read item on the page.
    QVERIFY(page.parentItem()->childItems().isEmpty());
    QByteArray bad = bytes;
    // Eight bytes are replaced by eight others at offset 32, so the record keeps its full length.
    // The reader cannot run out of data and must reject the value itself, which is why the status
    // is ReadCorruptData.
    bad.replace(4 + 16 + 4 + 8, 8, QByteArray::fromHex("fff0000000000000"));
    QDataStream::Status status = QDataStream::Ok;
    QVERIFY(!RecordBytes::read(bad, page.parentItem(), &status));
    QCOMPARE(status, QDataStream::ReadCorruptData);
}

void TestChemistryEquipmentItem::copy()
{
    WorkSpace page;
    // This item is on the stack but has a parent. It must be declared after page so that it is
    // destroyed first and detaches itself; otherwise the parent would try to delete it.
    CustomChemistryEquipmentItem item(ChemistryEquipmentTypeTrivet, page.parentItem());
    // This differs from the trivet's default of 100 by 200, so a copy that only took over the kind
    // would be noticed.
    item.setRect(QRectF(1, 2, 30, 40));
    item.setLink(QStringLiteral("page3"), LinkTypePage);
    item.lock(true);
    item.setPos(7, 8);
    item.setZValue(2);
    item.setOpacity(0.5);
    // The copy comes without a parent, so nothing else would delete it. Unlike an item read from a
    // record, it keeps the opacity.
    std::unique_ptr<CustomAbstractItem> made(copyCustomItem(&item));
    QVERIFY(made);
    auto *copy = static_cast<CustomChemistryEquipmentItem *>(made.get());
    QVERIFY(copy->id() != item.id());
    QVERIFY(!copy->parentItem());
    QCOMPARE(copy->chemistryEquipmentType(), ChemistryEquipmentTypeTrivet);
    QCOMPARE(copy->rect(), QRectF(1, 2, 30, 40));
    QVERIFY(copy->locked());
    QCOMPARE(copy->link(), QStringLiteral("page3"));
    QCOMPARE(copy->pos(), QPointF(7, 8));
    QCOMPARE(copy->zValue(), 2.0);
    QCOMPARE(copy->opacity(), 0.5);
    QCOMPARE(copy->flags(), item.flags());
}

void TestChemistryEquipmentItem::contactSheet()
{
    WorkSpace page(0, 0, 1240, 520);
    // Indexed by kind, like the size list of the kinds test: the weight, kind 5, is at (730, 10)
    // and the clip, kind 10, at (600, 260).
    const QList<QPointF> places = {{10, 10},  {130, 10},  {450, 10},  {490, 10},  {610, 10}, {730, 10},
                                   {10, 260}, {230, 260}, {400, 260}, {500, 260}, {600, 260}};
    for (int kind = 0; kind < 11; ++kind) {
        auto *item = new CustomChemistryEquipmentItem(ChemistryEquipmentType(kind), page.parentItem());
        item->setPos(places[kind]);
    }
    // The page is rendered at one pixel per unit, so scene coordinates can be used directly as
    // pixel coordinates below.
    const QImage sheet = ShapePainting::render(&page, QRectF(0, 0, 1240, 520), QSize(1240, 520));
    // The image is saved before the colours are checked, so it is available for inspection when
    // one of them fails.
    QVERIFY(!ShapePainting::saveArtefact(sheet, QStringLiteral("equipment_contact_sheet")).isEmpty());
    // The grey of the weight's body and the brown of the clip show.
    QVERIFY(ShapePainting::near(sheet.pixelColor(QPoint(730 + 30, 10 + 60)), Grey, 2));
    QVERIFY(ShapePainting::near(sheet.pixelColor(QPoint(600 + 100, 260 + 20)), Brown, 2));
    // The balances picture is drawn over its whole rectangle.
    bool picture = false;
    // Samples every third pixel along the middle row of the picture, which covers x 130 to 430 and
    // y 10 to 210. One pixel that is not white is enough.
    for (int x = 130; x < 430 && !picture; x += 3)
        picture = sheet.pixelColor(x, 110) != QColor(Qt::white);
    QVERIFY(picture);
}

// Pins the bytes of RecordBytes::creation, which have a fixture of their own apart from those of
// RecordBytes::write. The id is fixed for the same reason as in the golden record.
void TestChemistryEquipmentItem::creationRecord()
{
    CustomChemistryEquipmentItem item(ChemistryEquipmentTypeWeight);
    item.setId(fixedId());
    item.setZValue(1.5);
    item.setPos(10, 20);
    const QByteArray expected = TestFixtures::hex(
        TestFixtures::read(QStringLiteral("shapes/chemistryequipment_creation.hex")).constData());
    QVERIFY(!expected.isEmpty());
    QCOMPARE(RecordBytes::creation(&item).toHex(), expected.toHex());
}

void TestChemistryEquipmentItem::replay_data()
{
    QTest::addColumn<int>("kind");
    // The range includes the bonfire, which paints nothing but must still be recorded and
    // replayed.
    for (int kind = ChemistryEquipmentTypeShelf; kind <= ChemistryEquipmentTypeBonfire; ++kind)
        QTest::newRow(qPrintable(QStringLiteral("kind %1").arg(kind))) << kind;
    QTest::newRow("unknown kind") << 40;
}

void TestChemistryEquipmentItem::replay()
{
    QFETCH(int, kind);
    ReplayRig rig;
    auto *piece = new CustomChemistryEquipmentItem(ChemistryEquipmentType(kind), rig.page->parentItem());
    piece->setPos(150, 120);
    piece->setZValue(4);
    // The position and z value are set before the creation is recorded, and no later call reports
    // them. The transform is set afterwards, so it has to be reported through transformChanged.
    rig.recorder()->createItem(piece);
    QTransform turn;
    turn.rotate(15);
    piece->setTransform(turn);
    rig.recorder()->transformChanged(piece->id(), turn);
    // Kinds above the clip paint nothing, so looking for ink would fail for them.
    if (kind <= ChemistryEquipmentTypeClip)
        QVERIFY(ReplayRig::inkPixels(ReplayRig::render(rig.page)) > 100);

    QCOMPARE(rig.replayAndCompare(), 0);
    // The cast gives null both when no item has this id after the replay and when the item is of
    // another class, so the next check covers both cases.
    auto *replayed = dynamic_cast<CustomChemistryEquipmentItem *>(rig.replayed(piece->id()));
    QVERIFY(replayed);
    QCOMPARE(int(replayed->chemistryEquipmentType()), kind);
    QCOMPARE(replayed->boundingRect(), piece->boundingRect());
    QCOMPARE(replayed->pos(), QPointF(150, 120));
    QCOMPARE(replayed->zValue(), 4.0);
    QCOMPARE(replayed->transform(), turn);
}

// The macro supplies main with the application object that graphics items and pixmaps need. The
// moc output is included after it because a Q_OBJECT class defined in a source file has its
// meta-object code compiled here.
QTEST_MAIN(TestChemistryEquipmentItem)
#include "tst_chemistryequipmentitem.moc"
