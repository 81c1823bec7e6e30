/*
 * Checks the ellipse item's geometry and hit area, what it paints, the bytes it is stored as and
 * the copies made of it. The painting tests record the item's paint operations and compare those
 * instead of pixels. Stored records are compared byte for byte with hex fixtures, then read back
 * onto a page and written again. Angles are counted so that 5760 is a whole turn, and rectangles
 * with a negative width or height are expected to come back as given.
 */
#include "canvas/page/workspace.h"
#include "items/customitemtype.h"
#include "records/itemrecord.h"
#include "shapes/customellipseitem.h"

#include "recordbytes.h"
#include "shapechecks.h"
#include "shapepainting.h"
#include "testfixtures.h"

#include <QSignalSpy>
#include <QFontMetricsF>
#include <QtTest>
#include <memory>

using Op = RecordingPaintEngine::Op;

namespace {

using ShapeChecks::fixedId;
using ShapeChecks::hardPen;

// Keeps the order of painting, so the first text found is the first label drawn.
QList<Op> ofKind(const QList<Op> &ops, Op::Kind kind)
{
    QList<Op> found;
    for (const Op &op : ops) {
        if (op.kind == kind)
            found << op;
    }
    return found;
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls a slot ending in _data
// first, to fill the table for the slot it is named after. Each test builds its own items; the
// class has no members to share.
class TestEllipseItem : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void settersRepaintOnlyOnAChange();
    void pieOrEllipse_data();
    void pieOrEllipse();
    void labels_data();
    void labels();
    void labelsMeasureOnThePage();
    void bounds_data();
    void bounds();
    void selectedEllipseTakesItsBox();
    void goldenRecord_data();
    void goldenRecord();
    void corruptRecords();
    void copy();
    void creationRecordAndReplay();
};

void TestEllipseItem::construction()
{
    CustomEllipseItem item;
    QCOMPARE(item.type(), int(CustomItemTypeEllipse));
    QCOMPARE(int(item.flags()), 0x10803);
    QCOMPARE(item.rect(), QRectF());
    QCOMPARE(item.startAngle(), 0);
    // A new ellipse spans a whole turn, so it starts as a full ellipse and not as a pie.
    QCOMPARE(item.spanAngle(), 5760);
    QVERIFY(!item.isShowPlanedSignal());
    QCOMPARE(QString::fromLatin1(item.metaObject()->className()), QStringLiteral("CustomEllipseItem"));
    CustomEllipseItem fromRect(QRectF(1, 2, -30, 40), nullptr);
    // The negative width has to survive; a normalized rectangle would be (-29, 2, 30, 40).
    QCOMPARE(fromRect.rect(), QRectF(1, 2, -30, 40));
    CustomEllipseItem fromValues(1, 2, 3, 4, nullptr);
    QCOMPARE(fromValues.rect(), QRectF(1, 2, 3, 4));
}

void TestEllipseItem::settersRepaintOnlyOnAChange()
{
    WorkSpace page;
    auto *item = new CustomEllipseItem(QRectF(0, 0, 50, 50), page.parentItem());
    // The scene emits changed() from the event loop. The notice caused by adding the item has to
    // be delivered before the spy is attached, or it would be counted below.
    QCoreApplication::processEvents();
    QSignalSpy changed(&page, &QGraphicsScene::changed);
    // These are the values the item already holds, the rectangle from the constructor and the
    // angles by default, so the setters must not schedule a repaint.
    item->setRect(QRectF(0, 0, 50, 50));
    item->setStartAngle(0);
    item->setSpanAngle(5760);
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 0);
    // The labels are already off, yet setting them off again repaints: this setter does not
    // compare with the old value, and the count of 1 pins that.
    item->setShowPlanedSignal(false);
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 1);
    item->setSpanAngle(2880);
    QCoreApplication::processEvents();
    QVERIFY(changed.count() > 1);
}

void TestEllipseItem::pieOrEllipse_data()
{
    QTest::addColumn<int>("span");
    QTest::addColumn<bool>("pie");
    QTest::newRow("whole") << 5760 << false;
    QTest::newRow("upper half") << 2880 << true;
    // Zero divides evenly by 5760 as well, but it draws nothing like a whole turn, so it has to be
    // told apart and counts as a pie.
    QTest::newRow("zero") << 0 << true;
    // A nonzero multiple of 5760 is a whole ellipse whatever its sign: this is one turn backwards,
    // the next row two turns forwards.
    QTest::newRow("minus a turn") << -5760 << false;
    QTest::newRow("two turns") << 11520 << false;
    // This value has no positive counterpart in int, so taking its absolute value would overflow.
    // It is not a multiple of 5760 and therefore a pie.
    QTest::newRow("smallest int") << std::numeric_limits<int>::min() << true;
}

void TestEllipseItem::pieOrEllipse()
{
    QFETCH(int, span);
    QFETCH(bool, pie);
    WorkSpace page;
    auto *item = new CustomEllipseItem(QRectF(0, 0, 200, 100), page.parentItem());
    item->setSpanAngle(span);
    // Labels are switched on for pies too, so that their absence below is due to the span and not
    // to the switch.
    item->setShowPlanedSignal(true);
    QCOMPARE(item->isPie(), pie);
    const QList<Op> ops = ShapePainting::record(item);
    if (pie) {
        // drawPie reaches the engine as a path; a pie never shows labels.
        QVERIFY(ofKind(ops, Op::Ellipse).isEmpty());
        QVERIFY(ofKind(ops, Op::Text).isEmpty());
    } else {
        QCOMPARE(ofKind(ops, Op::Ellipse).size(), 1);
        QCOMPARE(ofKind(ops, Op::Ellipse).first().rects.first(), QRectF(0, 0, 200, 100));
        // The sides differ, 200 and 100, so there is one label for each half axis.
        QCOMPARE(ofKind(ops, Op::Text).size(), 2);
    }
    // A positive span runs counter-clockwise from three o'clock. With a start angle of 0, a span
    // of 2880 covers y from 0 to 50, so y = 25 is hit and y = 75 is not.
    if (span == 2880) {
        // The upper half: the hit area lies above the middle.
        QVERIFY(item->contains(QPointF(100, 25)));
        QVERIFY(!item->contains(QPointF(100, 75)));
    }
}

// Forty units read as 1 in a label. A circle gets one label with one decimal and a radius line; an
// ellipse gets two labels with up to six significant digits and no line.
void TestEllipseItem::labels_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<QPointF>>("origins");
    QTest::addColumn<QLineF>("radius");
    // The text starts a quarter of the width in, 80 / 4 = 20, at the height of the centre.
    QTest::newRow("circle 80") << QRectF(0, 0, 80, 80) << 0 << QStringList{QStringLiteral("r=1.0")}
                               << QList<QPointF>{{20, 40}} << QLineF(40, 40, 0, 40);
    // 50 / 40 = 1.25 has to print as 1.3. The text is raised above the radius line by the pen
    // width, 50 - 3 = 47, and starts at 100 / 4 = 25.
    QTest::newRow("circle 100, tie rounds up") << QRectF(0, 0, 100, 100) << 3 << QStringList{QStringLiteral("r=1.3")}
                                               << QList<QPointF>{{25, 47}} << QLineF(50, 50, 0, 50);
    // The width counts with its sign: the text starts at 80 - 80 / 4 = 60, and the line runs from
    // the centre to rect.x(), which is the right edge here.
    QTest::newRow("circle drawn leftwards") << QRectF(80, 0, -80, 80) << 0 << QStringList{QStringLiteral("r=1.0")}
                                            << QList<QPointF>{{60, 40}} << QLineF(40, 40, 80, 40);
    // The half axes are 100 and 50, so the labels read 100 / 40 = 2.5 and 50 / 40 = 1.25. The
    // first one starts at the centre.
    QTest::newRow("ellipse 200x100") << QRectF(0, 0, 200, 100) << 0
                                     << QStringList{QStringLiteral("a=2.5"), QStringLiteral("b=1.25")}
                                     << QList<QPointF>{{100, 50}} << QLineF();
    // 80 / 40 prints as a bare 2, while 53.3333 / 40 stops after six digits.
    QTest::newRow("ellipse 'g' format") << QRectF(0, 0, 160, 106.6666666666667) << 0
                                        << QStringList{QStringLiteral("a=2"), QStringLiteral("b=1.33333")}
                                        << QList<QPointF>{{80, 53.33333333333335}} << QLineF();
    // A difference of 0.001 between the sides already makes an ellipse. Half the height is
    // 40.0005, and 40.0005 / 40 = 1.0000125 prints as 1.00001.
    QTest::newRow("nearly a circle") << QRectF(0, 0, 80, 80.001) << 0
                                     << QStringList{QStringLiteral("a=1"), QStringLiteral("b=1.00001")}
                                     << QList<QPointF>{{40, 40.0005}} << QLineF();
    // With no height there is neither a label nor a radius line.
    QTest::newRow("flat") << QRectF(0, 0, 80, 0) << 0 << QStringList() << QList<QPointF>() << QLineF();
}

void TestEllipseItem::labels()
{
    QFETCH(QRectF, rect);
    QFETCH(int, penWidth);
    QFETCH(QStringList, texts);
    QFETCH(QList<QPointF>, origins);
    QFETCH(QLineF, radius);
    WorkSpace page;
    auto *item = new CustomEllipseItem(rect, page.parentItem());
    item->setPen(hardPen(penWidth));
    item->setShowPlanedSignal(true);
    const QList<Op> ops = ShapePainting::record(item);
    const QList<Op> text = ofKind(ops, Op::Text);
    // A mismatch leaves the function here, so the loop below cannot index past the end of texts.
    QCOMPARE(text.size(), texts.size());
    // The second label of an ellipse stands one line of the painter's font
    // under the first (at least ten units).
    RecordingPaintDevice device;
    // The spacing comes from the font that was recorded, measured for a recording device. Without
    // any text the default font merely keeps the expression valid, as the loop then does not run.
    const double line = qMax(10.0, QFontMetricsF(text.isEmpty() ? QFont() : text.first().font, &device).lineSpacing());
    for (int i = 0; i < text.size(); ++i) {
        QCOMPARE(text.at(i).text, texts.at(i));
        // The table holds only the first origin; the second is derived from it.
        const QPointF origin = i == 1 ? origins.at(0) + QPointF(0, line) : origins.at(i);
        QVERIFY2(QLineF(text.at(i).textOrigin, origin).length() < 1e-6, qPrintable(texts.at(i)));
    }
    const QList<Op> lines = ofKind(ops, Op::Lines);
    // A default QLineF is null and marks the rows that expect no radius line.
    QCOMPARE(lines.size(), radius.isNull() ? 0 : 1);
    if (!radius.isNull())
        QCOMPARE(lines.first().lines.first(), radius);
    // Labels off: the ellipse alone.
    item->setShowPlanedSignal(false);
    QCOMPARE(ShapePainting::record(item).size(), 1);
}

void TestEllipseItem::labelsMeasureOnThePage()
{
    WorkSpace page;
    auto *item = new CustomEllipseItem(QRectF(0, 0, 80, 80), page.parentItem());
    item->setShowPlanedSignal(true);
    // The scale doubles the measured radius, 40 * 2 / 40 = 2.0, but must leave the text origin
    // where it was.
    item->setTransform(QTransform::fromScale(2, 2));
    const QList<Op> text = ofKind(ShapePainting::record(item), Op::Text);
    QCOMPARE(text.size(), 1);
    QCOMPARE(text.first().text, QStringLiteral("r=2.0"));
    // Placed in item coordinates.
    QCOMPARE(text.first().textOrigin, QPointF(20, 40));
}

void TestEllipseItem::bounds_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<int>("span");
    QTest::addColumn<QRectF>("bounds");
    // The bounds are normalized, although rect() itself keeps its negative sides.
    QTest::newRow("pen 0, whole, leftwards") << QRectF(100, 80, -100, -80) << 0 << 5760 << QRectF(0, 0, 100, 80);
    // Half the pen width lies outside on each side: the box starts at -2 and measures 100 + 4 by
    // 80 + 4.
    QTest::newRow("pen 4, whole") << QRectF(0, 0, 100, 80) << 4 << 5760 << QRectF(-2, -2, 104, 84);
    // A pie is bounded by the part it draws, here the upper 40 of 80.
    QTest::newRow("pen 0, upper half") << QRectF(0, 0, 100, 80) << 0 << 2880 << QRectF(0, 0, 100, 40);
    QTest::newRow("pen 0, minus a turn") << QRectF(0, 0, 100, 80) << 0 << -5760 << QRectF(0, 0, 100, 80);
    // Without an outline to stroke, not even the pen width of 2 may show in the bounds.
    QTest::newRow("zero rect") << QRectF(5, 5, 0, 0) << 2 << 5760 << QRectF();
}

void TestEllipseItem::bounds()
{
    QFETCH(QRectF, rect);
    QFETCH(int, penWidth);
    QFETCH(int, span);
    QFETCH(QRectF, bounds);
    CustomEllipseItem item(rect, nullptr);
    item.setPen(QPen(Qt::black, penWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    item.setSpanAngle(span);
    const QRectF b = item.boundingRect();
    // The edges are compared within 0.01 because bounds derived from curves carry rounding. On
    // failure the actual box is printed.
    QVERIFY2(qAbs(b.left() - bounds.left()) < 0.01 && qAbs(b.top() - bounds.top()) < 0.01
                 && qAbs(b.width() - bounds.width()) < 0.01 && qAbs(b.height() - bounds.height()) < 0.01,
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(b.left()).arg(b.top()).arg(b.width()).arg(b.height())));
    if (rect.width() == 0 && rect.height() == 0)
        QVERIFY(item.shape().isEmpty());
}

void TestEllipseItem::selectedEllipseTakesItsBox()
{
    WorkSpace page;
    auto *item = new CustomEllipseItem(QRectF(0, 0, 100, 100), page.parentItem());
    item->setPen(hardPen(2));
    QVERIFY(item->contains(QPointF(50, 50)));
    // This point is about 66 from the centre, beyond the radius of 50 plus half the pen, but still
    // inside the bounding box.
    QVERIFY(!item->contains(QPointF(3, 3)));
    item->setSelected(true);
    QVERIFY(item->contains(QPointF(3, 3)));
}

void TestEllipseItem::goldenRecord_data()
{
    QTest::addColumn<bool>("effect");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("plain") << false << QStringLiteral("shapes/ellipse.hex");
    QTest::newRow("opacity effect") << true << QStringLiteral("shapes/ellipse_effect.hex");
}

void TestEllipseItem::goldenRecord()
{
    QFETCH(bool, effect);
    QFETCH(QString, fixture);
    WorkSpace page;
    CustomEllipseItem item(QRectF(30, 40, -20, 10), nullptr);
    // Gives the item the id, pen, z value, opacity, position and rotation checked after reading.
    // The fixtures depend on these values.
    ShapeChecks::giveCanonicalLook(&item, effect);
    item.setStartAngle(160);
    item.setSpanAngle(-2880);
    item.setShowPlanedSignal(true);
    item.erase(QRegion(1, 2, 3, 5));
    const QByteArray expected = TestFixtures::hex(TestFixtures::read(fixture).constData());
    // Stops here when the fixture yields no bytes, before the comparison.
    QVERIFY(!expected.isEmpty());
    const QByteArray bytes = RecordBytes::write(&item);
    QCOMPARE(bytes.toHex(), expected.toHex());

    QDataStream::Status status = QDataStream::Ok;
    // Declared after the page, so it is destroyed first and leaves its parent item. In the other
    // order the page would delete the item and the pointer would delete it again.
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, page.parentItem(), &status));
    QVERIFY(read);
    auto *ellipse = static_cast<CustomEllipseItem *>(read.get());
    QCOMPARE(ellipse->id(), fixedId());
    QCOMPARE(ellipse->rect(), QRectF(30, 40, -20, 10));
    QCOMPARE(ellipse->startAngle(), 160);
    QCOMPARE(ellipse->spanAngle(), -2880);
    QCOMPARE(ellipse->pen(), hardPen(2));
    QCOMPARE(ellipse->zValue(), 1.5);
    QCOMPARE(ellipse->opacity(), 0.75);
    QCOMPARE(ellipse->pos(), QPointF(10, 20));
    QCOMPARE(ellipse->transform(), QTransform().rotate(30));
    QCOMPARE(ellipse->eraseRegion(), item.eraseRegion());
    // The labels are not stored.
    QVERIFY(!ellipse->isShowPlanedSignal());
    QCOMPARE(ellipse->graphicsEffect() != nullptr, effect);
    // Writing the item that was read catches a field that is lost or altered without a read error.
    QCOMPARE(RecordBytes::write(ellipse).toHex(), expected.toHex());
}

void TestEllipseItem::corruptRecords()
{
    CustomEllipseItem item(QRectF(0, 0, 10, 10), nullptr);
    item.erase(QRegion(0, 0, 4, 4));
    const QByteArray bytes = RecordBytes::write(&item);
    WorkSpace page;
    // Wherever the record is cut from 4 bytes on, reading must give null and also report it in the
    // status.
    for (int size = 4; size < bytes.size(); ++size) {
        QDataStream::Status status = QDataStream::Ok;
        QVERIFY2(!RecordBytes::read(bytes.left(size), page.parentItem(), &status),
                 QByteArray::number(size).constData());
        QVERIFY(status != QDataStream::Ok);
    }
    // A failed read must not leave a half-built item behind. The source item has no parent, so the
    // page should hold no children at all.
    QVERIFY(page.parentItem()->childItems().isEmpty());
    // A rectangle far beyond any page is refused: it would reach toRect().
    const int rectAt = 4 + 16 + 115 + 84 + 4 + 8 + 8 + 16 + 72;
    QByteArray far = bytes;
    // Adding 16 skips x and y, 8 bytes each, and lands on the width. Eight bytes replace eight, so
    // the record stays complete and has to be refused for its value, not for its length.
    far.replace(rectAt + 16, 8, QByteArray::fromHex("7fefffffffffffff"));
    QDataStream::Status status = QDataStream::Ok;
    QVERIFY(!RecordBytes::read(far, page.parentItem(), &status));
    QCOMPARE(status, QDataStream::ReadCorruptData);
}

void TestEllipseItem::copy()
{
    WorkSpace page;
    CustomEllipseItem item(QRectF(5, 5, 60, -70), page.parentItem());
    item.setStartAngle(100);
    item.setSpanAngle(1000);
    item.setShowPlanedSignal(true);
    item.setPen(QPen(Qt::blue, 3));
    item.setBrush(QBrush(Qt::green));
    item.setBrushFile(QStringLiteral("/nowhere/brush.png"));
    item.setLink(QStringLiteral("https://example.org"));
    item.lock(true);
    item.setOpacity(0.5);
    item.setPos(7, 8);
    item.setZValue(2);
    item.setTransform(QTransform().rotate(45));
    item.erase(QRegion(0, 0, 10, 10));
    std::unique_ptr<CustomAbstractItem> made(copyCustomItem(&item));
    QVERIFY(made);
    auto *copy = static_cast<CustomEllipseItem *>(made.get());
    // The helper describes what differs, so an empty string means that the look was copied.
    const QString missing = ShapeChecks::copiedLookDifferences(*copy, item);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QCOMPARE(copy->rect(), QRectF(5, 5, 60, -70));
    QCOMPARE(copy->startAngle(), 100);
    QCOMPARE(copy->spanAngle(), 1000);
    // A copy keeps the labels switched on, unlike a stored record.
    QVERIFY(copy->isShowPlanedSignal());
    // The brush file set above is not taken over by the copy.
    QVERIFY(copy->brushFile().isEmpty());
}

void TestEllipseItem::creationRecordAndReplay()
{
    CustomEllipseItem item(QRectF(30, 40, -20, 10), nullptr);
    item.setId(fixedId());
    item.setPen(hardPen(2));
    item.setZValue(1.5);
    item.setPos(10, 20);
    item.setStartAngle(160);
    item.setSpanAngle(-2880);
    // The creation record has its own fixture and is replayed with build() instead of read().
    const QByteArray record = RecordBytes::creation(&item);
    const QByteArray expected = TestFixtures::hex(
        TestFixtures::read(QStringLiteral("shapes/ellipse_creation.hex")).constData());
    QVERIFY(!expected.isEmpty());
    QCOMPARE(record.toHex(), expected.toHex());
    WorkSpace player;
    std::unique_ptr<CustomAbstractItem> built(RecordBytes::build(record, player.parentItem()));
    QVERIFY(built);
    auto *ellipse = static_cast<CustomEllipseItem *>(built.get());
    QCOMPARE(ellipse->parentItem(), player.parentItem());
    QCOMPARE(ellipse->id(), fixedId());
    QCOMPARE(ellipse->rect(), QRectF(30, 40, -20, 10));
    QCOMPARE(ellipse->startAngle(), 160);
    QCOMPARE(ellipse->spanAngle(), -2880);
    QCOMPARE(ellipse->pen(), hardPen(2));
    QCOMPARE(ellipse->pos(), QPointF(10, 20));
    QCOMPARE(ellipse->zValue(), 1.5);
    // With five bytes missing, build() must give null and not an item with incomplete values.
    QVERIFY(!RecordBytes::build(record.left(record.size() - 5), player.parentItem()));
}

// The generated main() creates the application object that fonts and scene events need. The moc
// output is included because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestEllipseItem)
#include "tst_ellipseitem.moc"
