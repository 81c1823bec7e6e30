/*
 * Checks a line item with optional dots and arrowheads, from its geometry to its byte records. The
 * line and the pen width determine the bounds, while the line style takes effect during painting,
 * where it is written into the item's stored pen. Because of that, several tests must paint first
 * and then read the pen or write the record. Painted output is captured as a list of operations,
 * from which the polygons are picked out as arrowheads. The record tests compare bytes with
 * fixtures, read them back, and cut or alter them to see them refused.
 */
#include "canvas/page/workspace.h"
#include "items/customitemtype.h"
#include "records/itemrecord.h"
#include "shapes/customlineitem.h"

#include "recordbytes.h"
#include "shapechecks.h"
#include "shapepainting.h"
#include "testfixtures.h"

#include <QtTest>
#include <memory>

using Op = RecordingPaintEngine::Op;

namespace {

// Opens the protected arrowhead painter to the test.
class Line : public CustomLineItem
{
public:
    using CustomLineItem::CustomLineItem;
    using CustomLineItem::drawArrow;
};

using ShapeChecks::fixedId;
using ShapeChecks::hardPen;

// Compares point by point, so the same triangle listed from another corner counts as different.
// The tolerance of 0.001 matches table values rounded to three decimals.
bool near(const QPolygonF &a, const QPolygonF &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (QLineF(a.at(i), b.at(i)).length() > 1e-3)
            return false;
    }
    return true;
}

// Keeps the painting order, which lets the tests tell the begin head from the end head by index.
QList<Op> polygons(const QList<Op> &ops)
{
    QList<Op> found;
    for (const Op &op : ops) {
        if (op.kind == Op::Polygon)
            found << op;
    }
    return found;
}

} // namespace

class TestLineItem : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void bounds_data();
    void bounds();
    void boundsCacheClearedOnlyByLineAndPen();
    void beginPosIsLazy();
    void paintSetsTheStoredPensStyle_data();
    void paintSetsTheStoredPensStyle();
    void arrowheads_data();
    void arrowheads();
    void headsOnADottedLineAreSolidAndFilled();
    void zeroLengthLineHasNoHeads();
    void goldenRecord_data();
    void goldenRecord();
    void dottedPenIsSaved();
    void corruptRecords();
    void copy();
    void creationRecordAndReplay_data();
    void creationRecordAndReplay();
};

void TestLineItem::construction()
{
    CustomLineItem plain;
    QCOMPARE(plain.lineStyle(), LineStyleSolid);
    QCOMPARE(plain.type(), int(CustomItemTypeLine));
    QCOMPARE(int(plain.flags()), 0x10803);
    // A line built without coordinates is the null line at the origin, not an undefined one.
    QCOMPARE(plain.line(), QLineF());
    // No meta-object of its own.
    QCOMPARE(QString::fromLatin1(plain.metaObject()->className()), QStringLiteral("CustomAbstractItem"));
    CustomLineItem styled(LineStyleDotArrow, QLineF(1, 2, 3, 4), nullptr);
    QCOMPARE(styled.lineStyle(), LineStyleDotArrow);
    QCOMPARE(styled.line(), QLineF(1, 2, 3, 4));
    QCOMPARE(styled.beginPos(), QPointF(1, 2));
    QCOMPARE(styled.endPos(), QPointF(3, 4));
}

void TestLineItem::bounds_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<QRectF>("bounds");
    // The margin on each side is 15 plus the pen width, here 17: 10 - 17 = -7, 110 + 17 = 127 and
    // 60 + 17 = 77.
    QTest::newRow("pen 2") << QLineF(10, 10, 110, 60) << 2 << QRectF(QPointF(-7, -7), QPointF(127, 77));
    // The end points are swapped, yet the bounds must be the same rectangle with positive width
    // and height.
    QTest::newRow("pen 2 reversed") << QLineF(110, 60, 10, 10) << 2 << QRectF(QPointF(-7, -7), QPointF(127, 77));
    QTest::newRow("pen 0") << QLineF(0, 0, 100, 0) << 0 << QRectF(-15, -15, 130, 30);
    QTest::newRow("pen 5") << QLineF(0, 100, 0, 0) << 5 << QRectF(-20, -20, 40, 140);
}

void TestLineItem::bounds()
{
    QFETCH(QLineF, line);
    QFETCH(int, penWidth);
    QFETCH(QRectF, bounds);
    CustomLineItem item(LineStyleSolid, line, nullptr);
    item.setPen(hardPen(penWidth));
    QCOMPARE(item.boundingRect(), bounds);
    // The whole margin box takes presses.
    QVERIFY(item.shape().contains(bounds.topLeft() + QPointF(1, 1)));
    // The outside point is penWidth + 2 away from the corner on both axes. The test makes no
    // demand on the band between, so the shape may reach slightly past the bounds.
    QVERIFY(!item.shape().contains(bounds.topLeft() - QPointF(penWidth + 2, penWidth + 2)));
}

void TestLineItem::boundsCacheClearedOnlyByLineAndPen()
{
    WorkSpace page;
    auto *item = new CustomLineItem(LineStyleSolid, QLineF(10, 10, 110, 60), page.parentItem());
    item->setPen(hardPen(2));
    QCOMPARE(item->boundingRect(), QRectF(QPointF(-7, -7), QPointF(127, 77)));
    // The point (120, 10) is off the line but inside the bounds, which reach x = 127. It serves as
    // a probe for the page's own item lookup.
    QVERIFY(page.items(QPointF(120, 10)).contains(item));
    // The new style adds two heads, but the margin depends on line and pen width alone. It already
    // has room for them: with pen 2 a head spreads 6 to each side, against a margin of 17.
    item->setLineStyle(LineStyleDotDoubleArrow);
    QCOMPARE(item->boundingRect(), QRectF(QPointF(-7, -7), QPointF(127, 77)));
    // The margin grows to 15 + 4 = 19, so 10 - 19 = -9 and 110 + 19 = 129.
    item->setPen(hardPen(4));
    QCOMPARE(item->boundingRect(), QRectF(QPointF(-9, -9), QPointF(129, 79)));
    item->setLine(QLineF(0, 0, 10, 10));
    QCOMPARE(item->boundingRect(), QRectF(QPointF(-19, -19), QPointF(29, 29)));
    // The bounds now end at x = 29. The page must have been told about the change, or it would
    // still find the item at its old place.
    QVERIFY(!page.items(QPointF(120, 10)).contains(item));
}

void TestLineItem::beginPosIsLazy()
{
    CustomLineItem item(LineStyleSolid, nullptr);
    item.setBeginPos(QPointF(50, 50));
    // Setting the begin position alone leaves the line and its bounds untouched. The point is held
    // back until setEndPos supplies the other one.
    QCOMPARE(item.line(), QLineF());
    QCOMPARE(item.boundingRect(), QRectF(-15, -15, 30, 30));
    item.setEndPos(QPointF(80, 90));
    QCOMPARE(item.line(), QLineF(50, 50, 80, 90));
    // The held begin point is now in use: 50 - 15 = 35 on the near side, 80 + 15 = 95 and 90 + 15
    // = 105 on the far side.
    QCOMPARE(item.boundingRect(), QRectF(QPointF(35, 35), QPointF(95, 105)));
}

void TestLineItem::paintSetsTheStoredPensStyle_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("penStyle");
    QTest::addColumn<int>("heads");
    // Styles are plain integers here so that a value outside the named ones can be tested as well.
    QTest::newRow("solid") << 0 << int(Qt::SolidLine) << 0;
    QTest::newRow("dot") << 1 << int(Qt::DotLine) << 0;
    QTest::newRow("solid arrow") << 2 << int(Qt::SolidLine) << 1;
    QTest::newRow("dot arrow") << 3 << int(Qt::DotLine) << 1;
    QTest::newRow("solid double arrow") << 4 << int(Qt::SolidLine) << 2;
    QTest::newRow("dot double arrow") << 5 << int(Qt::DotLine) << 2;
    QTest::newRow("keep pen") << 6 << int(Qt::CustomDashLine) << 0;
    // An unknown style must act like the keep-pen style: the custom dashes survive and no head is
    // drawn.
    QTest::newRow("unknown") << 9 << int(Qt::CustomDashLine) << 0;
}

void TestLineItem::paintSetsTheStoredPensStyle()
{
    QFETCH(int, style);
    QFETCH(int, penStyle);
    QFETCH(int, heads);
    WorkSpace page;
    auto *item = new CustomLineItem(LineStyle(style), QLineF(0, 0, 100, 0), page.parentItem());
    QPen dashed = hardPen(2);
    // Setting a dash pattern turns the pen style into Qt::CustomDashLine. That gives a
    // recognisable start value, so the test can see whether painting replaced the style or left it
    // alone.
    dashed.setDashPattern({4, 3});
    item->setPen(dashed);
    const QRectF bounds = item->boundingRect();
    const QList<Op> ops = ShapePainting::record(item);
    // This reads the item's pen after painting, not the painter's pen. The style change has to
    // stick to the item, since the record is written from it.
    QCOMPARE(int(item->pen().style()), penStyle);
    if (penStyle == Qt::CustomDashLine)
        QCOMPARE(item->pen().dashPattern(), QVector<qreal>({4, 3}));
    // Painting changes the pen's style but not its width, so the bounds must not move.
    QCOMPARE(item->boundingRect(), bounds);
    QVERIFY(!ops.isEmpty());
    QCOMPARE(ops.first().kind, Op::Lines);
    QCOMPARE(ops.first().lines.first(), QLineF(0, 0, 100, 0));
    QCOMPARE(int(ops.first().pen.style()), penStyle);
    QVERIFY(!ops.first().antialiased);
    QCOMPARE(polygons(ops).size(), heads);
}

void TestLineItem::arrowheads_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<QPolygonF>("endHead");
    QTest::addColumn<QPolygonF>("beginHead");
    // A head is an equilateral triangle with its tip on the line's end. With pen 2 the side is 12,
    // the height 12 * 0.8660 = 10.392 and half the base 6, so the base lies at x = 100 - 10.392 =
    // 89.608.
    QTest::newRow("right, pen 2") << QLineF(0, 0, 100, 0) << 2
                                  << QPolygonF({QPointF(100, 0), QPointF(89.608, -6), QPointF(89.608, 6)})
                                  << QPolygonF({QPointF(0, 0), QPointF(10.392, 6), QPointF(10.392, -6)});
    // The side is 10 here, so a pen of width 0 still gets a visible head with height 8.660 and
    // half base 5. The line runs upwards, towards smaller y.
    QTest::newRow("up, pen 0") << QLineF(0, 100, 0, 0) << 0
                               << QPolygonF({QPointF(0, 0), QPointF(-5, 8.660), QPointF(5, 8.660)})
                               << QPolygonF({QPointF(0, 100), QPointF(5, 91.340), QPointF(-5, 91.340)});
    QTest::newRow("down, pen 5") << QLineF(0, 0, 0, 100) << 5
                                 << QPolygonF({QPointF(0, 100), QPointF(7.5, 87.010), QPointF(-7.5, 87.010)})
                                 << QPolygonF({QPointF(0, 0), QPointF(-7.5, 12.990), QPointF(7.5, 12.990)});
}

void TestLineItem::arrowheads()
{
    QFETCH(QLineF, line);
    QFETCH(int, penWidth);
    QFETCH(QPolygonF, endHead);
    QFETCH(QPolygonF, beginHead);
    WorkSpace page;
    auto *item = new CustomLineItem(LineStyleSolidDoubleArrow, line, page.parentItem());
    item->setPen(hardPen(penWidth));
    const QList<Op> heads = polygons(ShapePainting::record(item));
    QCOMPARE(heads.size(), 2);
    // The begin head is painted before the end head. The index matters, because both are polygons
    // of the same size.
    QVERIFY2(near(heads.at(0).polygon, beginHead), qPrintable(QStringLiteral("begin head")));
    QVERIFY2(near(heads.at(1).polygon, endHead), qPrintable(QStringLiteral("end head")));
    // The stored heads are read after painting and must match what was drawn.
    QVERIFY(near(item->endArrow(), endHead));
    QVERIFY(near(item->beginArrow(), beginHead));
    // The side is the integer pen width + 10.
    QCOMPARE(qRound(QLineF(endHead.at(1), endHead.at(2)).length()), penWidth + 10);
}

void TestLineItem::headsOnADottedLineAreSolidAndFilled()
{
    WorkSpace page;
    auto *item = new CustomLineItem(LineStyleDotDoubleArrow, QLineF(0, 0, 100, 0), page.parentItem());
    item->setPen(QPen(Qt::blue, 3));
    const QList<Op> ops = ShapePainting::record(item);
    QCOMPARE(ops.first().pen.style(), Qt::DotLine);
    const QList<Op> heads = polygons(ops);
    QCOMPARE(heads.size(), 2);
    for (const Op &head : heads) {
        // The line itself is dotted, so the heads need a pen of their own; dots would break up
        // their outline. The fill takes the colour of the item's pen, not of its brush.
        QCOMPARE(head.pen.style(), Qt::SolidLine);
        QCOMPARE(head.pen.joinStyle(), Qt::MiterJoin);
        QCOMPARE(head.brush.style(), Qt::SolidPattern);
        QCOMPARE(head.brush.color(), QColor(Qt::blue));
        QCOMPARE(head.polygonMode, QPaintEngine::OddEvenMode);
    }
    // The painter's state comes back after the heads.
    Line probe(LineStyleSolid, QLineF(0, 0, 10, 0), page.parentItem());
    // The image is declared before the painter so that the painter ends first. A QPainter must not
    // outlive the device it paints on.
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::green, 7));
    probe.drawArrow(probe.line(), QPen(Qt::red, 1), &painter, 0);
    QCOMPARE(painter.pen(), QPen(Qt::green, 7));
    // Any other "which" draws nothing.
    const QPolygonF before = probe.endArrow();
    // The line differs from the earlier one, so a head computed by mistake would show up as a
    // changed endArrow.
    probe.drawArrow(QLineF(0, 0, 50, 50), QPen(Qt::red, 1), &painter, 2);
    QCOMPARE(probe.endArrow(), before);
}

void TestLineItem::zeroLengthLineHasNoHeads()
{
    WorkSpace page;
    auto *item = new CustomLineItem(LineStyleSolidDoubleArrow, QLineF(40, 40, 40, 40), page.parentItem());
    const QList<Op> ops = ShapePainting::record(item);
    // The style asks for two heads, but equal end points give no direction to aim them in. Both
    // stored heads must stay empty as well.
    QVERIFY(polygons(ops).isEmpty());
    QVERIFY(item->endArrow().isEmpty() && item->beginArrow().isEmpty());
}

void TestLineItem::goldenRecord_data()
{
    QTest::addColumn<bool>("effect");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("plain") << false << QStringLiteral("shapes/line.hex");
    QTest::newRow("opacity effect") << true << QStringLiteral("shapes/line_effect.hex");
}

void TestLineItem::goldenRecord()
{
    QFETCH(bool, effect);
    QFETCH(QString, fixture);
    WorkSpace page;
    CustomLineItem item(LineStyleSolidArrow, QLineF(1, 2, 30, 40), nullptr);
    ShapeChecks::giveCanonicalLook(&item, effect);
    // The erased region, the link and the lock are set here so that the checks after reading can
    // show which of them come back.
    item.erase(QRegion(1, 2, 3, 5));
    item.setLink(QStringLiteral("https://example.org"));
    item.lock(true);
    const QByteArray expected = TestFixtures::hex(TestFixtures::read(fixture).constData());
    QVERIFY(!expected.isEmpty());
    const QByteArray bytes = RecordBytes::write(&item);
    QCOMPARE(bytes.toHex(), expected.toHex());

    QDataStream::Status status = QDataStream::Ok;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, page.parentItem(), &status));
    QVERIFY(read);
    auto *line = static_cast<CustomLineItem *>(read.get());
    QCOMPARE(line->id(), fixedId());
    QCOMPARE(line->lineStyle(), LineStyleSolidArrow);
    QCOMPARE(line->line(), QLineF(1, 2, 30, 40));
    QCOMPARE(line->beginPos(), QPointF(1, 2));
    QCOMPARE(line->endPos(), QPointF(30, 40));
    QCOMPARE(line->pen(), hardPen(2));
    QCOMPARE(line->zValue(), 1.5);
    QCOMPARE(line->opacity(), 0.75);
    QCOMPARE(line->pos(), QPointF(10, 20));
    QCOMPARE(line->transform(), QTransform().rotate(30));
    QCOMPARE(line->eraseRegion(), item.eraseRegion());
    // The item was locked and linked before writing, but a record that is read back gives an
    // unlocked item without a link. Code that needs either must set it again.
    QVERIFY(!line->locked());
    QVERIFY(line->link().isEmpty());
    QCOMPARE(line->graphicsEffect() != nullptr, effect);
    QCOMPARE(RecordBytes::write(line).toHex(), expected.toHex());
}

void TestLineItem::dottedPenIsSaved()
{
    WorkSpace page;
    auto *item = new CustomLineItem(LineStyleDot, QLineF(0, 0, 50, 0), page.parentItem());
    item->setPen(hardPen(2));
    // The dot style was chosen in the constructor, but the stored pen is still solid until the
    // first painting. The two records are therefore taken on either side of it.
    const QByteArray before = RecordBytes::write(item);
    ShapePainting::record(item);
    const QByteArray after = RecordBytes::write(item);
    // The pen grows by the streamed [1, 2] dash pattern: 115 to 131 bytes.
    QCOMPARE(after.size(), before.size() + 16);
    QDataStream::Status status = QDataStream::Ok;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(after, page.parentItem(), &status));
    QVERIFY(read);
    QCOMPARE(read->pen().style(), Qt::DotLine);
    QCOMPARE(read->pen().dashPattern(), QVector<qreal>({1, 2}));
}

void TestLineItem::corruptRecords()
{
    CustomLineItem item(LineStyleDot, QLineF(0, 0, 10, 10), nullptr);
    item.erase(QRegion(0, 0, 4, 4));
    const QByteArray bytes = RecordBytes::write(&item);
    WorkSpace page;
    for (int size = 4; size < bytes.size(); ++size) {
        QDataStream::Status status = QDataStream::Ok;
        QVERIFY2(!RecordBytes::read(bytes.left(size), page.parentItem(), &status),
                 QByteArray::number(size).constData());
        // A null result is not enough: the stream status must report the failure too, so a caller
        // that reads several records knows to stop.
        QVERIFY(status != QDataStream::Ok);
    }
    QVERIFY(page.parentItem()->childItems().isEmpty());
    // A line point far beyond any page is refused.
    const int lineAt = 4 + 16 + 4 + 8 + 16;
    QByteArray far = bytes;
    // Overwrites the 8 bytes at offset 48 with as many new ones. The length stays the same, so the
    // refusal must come from the value and not from a short read.
    far.replace(lineAt, 8, QByteArray::fromHex("7fefffffffffffff"));
    QDataStream::Status status = QDataStream::Ok;
    QVERIFY(!RecordBytes::read(far, page.parentItem(), &status));
    QCOMPARE(status, QDataStream::ReadCorruptData);
}

void TestLineItem::copy()
{
    WorkSpace page;
    CustomLineItem item(LineStyleDotArrow, QLineF(5, 5, 60, 70), page.parentItem());
    item.setPen(QPen(Qt::blue, 3));
    item.setBrush(QBrush(Qt::green));
    item.setLink(QStringLiteral("https://example.org"));
    item.lock(true);
    item.setOpacity(0.5);
    item.setPos(7, 8);
    item.setZValue(2);
    item.setTransform(QTransform().rotate(45));
    item.erase(QRegion(0, 0, 10, 10));
    // Taken before copying as the reference for the copy. With pen width 3 the margin is 18, so
    // the box runs from (-13, -13) to (78, 88).
    const QRectF bounds = item.boundingRect();
    std::unique_ptr<CustomAbstractItem> made(copyCustomItem(&item));
    QVERIFY(made);
    auto *copy = static_cast<CustomLineItem *>(made.get());
    const QString missing = ShapeChecks::copiedLookDifferences(*copy, item);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QCOMPARE(copy->lineStyle(), LineStyleDotArrow);
    QCOMPARE(copy->line(), QLineF(5, 5, 60, 70));
    QCOMPARE(copy->boundingRect(), bounds);
}

void TestLineItem::creationRecordAndReplay_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("solid arrow") << int(LineStyleSolidArrow) << QStringLiteral("shapes/line_creation.hex");
    // This row names no fixture, so it skips the byte comparison and goes through the replay
    // checks alone.
    QTest::newRow("keep pen") << int(LineStyleKeepPen) << QString();
}

void TestLineItem::creationRecordAndReplay()
{
    QFETCH(int, style);
    QFETCH(QString, fixture);
    CustomLineItem item(LineStyle(style), QLineF(1, 2, 30, 40), nullptr);
    item.setId(fixedId());
    item.setPen(hardPen(2));
    item.setZValue(1.5);
    item.setPos(10, 20);
    const QByteArray record = RecordBytes::creation(&item);
    if (!fixture.isEmpty()) {
        const QByteArray expected = TestFixtures::hex(TestFixtures::read(fixture).constData());
        QVERIFY(!expected.isEmpty());
        QCOMPARE(record.toHex(), expected.toHex());
    }
    WorkSpace player;
    std::unique_ptr<CustomAbstractItem> built(RecordBytes::build(record, player.parentItem()));
    QVERIFY(built);
    // The cast relies on the record's type having chosen the class, so a null result is ruled out
    // first and the line's own fields are read afterwards.
    auto *line = static_cast<CustomLineItem *>(built.get());
    QCOMPARE(line->parentItem(), player.parentItem());
    QCOMPARE(line->id(), fixedId());
    QCOMPARE(line->lineStyle(), LineStyle(style));
    QCOMPARE(line->line(), QLineF(1, 2, 30, 40));
    QCOMPARE(line->pen(), hardPen(2));
    QCOMPARE(line->pos(), QPointF(10, 20));
    QCOMPARE(line->zValue(), 1.5);
    // With the last 9 bytes gone, building must fail with a null item instead of returning a line
    // with missing values.
    QVERIFY(!RecordBytes::build(record.left(record.size() - 9), player.parentItem()));
}

// Supplies an application object, which graphics items and painting need. The moc include below is
// required because the test class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestLineItem)
#include "tst_lineitem.moc"
