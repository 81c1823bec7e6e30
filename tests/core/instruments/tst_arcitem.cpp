/*
 * Builds arc items, sends them through painting, the record stream, copying and replay, and checks
 * what comes out the other end. Most record and copy tests start from one fixed item made by
 * makeCanonical, so the same values can be compared with fixture bytes, with an item read back, or
 * with a copy. Painting is checked through a recording paint engine whose path operations are
 * pulled out by paths(). Each test row runs on a fresh page made in init() and dropped in
 * cleanup(), and items allocated with a plain new hang from that page's parent item.
 */
#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/playerbuildcontext.h"
#include "records/itemkinds.h"
#include "canvas/page/workspace.h"
#include "instruments/customarcitem.h"
#include "instruments/measuretooltype.h"
#include "items/customitemtype.h"
#include "platform/coreplatform.h"
#include "records/itemrecord.h"

#include "recordbytes.h"
#include "replayrig.h"
#include "shapepainting.h"
#include "testfixtures.h"

#include <QGraphicsOpacityEffect>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using Op = RecordingPaintEngine::Op;

namespace {

// A fixed id, because the id is part of the record: a random one would make the bytes differ from
// the fixtures on each run.
const QUuid CanonicalId(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}"));

// Gives the fields distinct values, so that a field skipped or swapped with another in a record or
// a copy shows up. The width is negative on purpose, to check that the sign survives storage. The
// golden fixtures hold exactly these values, so a change here makes them stale.
void makeCanonical(CustomArcItem &item)
{
    item.setId(CanonicalId);
    item.setArc(QPointF(10, 20), QPointF(-120, 80), 30, 135, ArcTypeSector);
    item.setPen(QPen(QColor(0, 0, 255), 3));
    item.setBrush(QColor(0, 128, 0));
    item.setPos(5, 6);
    item.setZValue(2);
    item.setOpacity(0.75);
    item.setTransform(QTransform::fromScale(2, 1));
    // Two different regions make the order visible: the 10 by 10 one is at index 0, the bottom of
    // the stack, and the 5 by 5 one is its top.
    QStack<QRegion> erased;
    erased.push(QRegion(0, 0, 10, 10));
    erased.push(QRegion(30, 30, 5, 5));
    item.setEraseRegion(erased);
}

// Paints the item into the recorder and keeps only the path operations, in paint order. An empty
// result therefore means that no path was drawn, not that nothing was painted.
QList<QPainterPath> paths(QGraphicsItem *item)
{
    QList<QPainterPath> out;
    for (const Op &op : ShapePainting::record(item)) {
        if (op.kind == Op::Path)
            out << op.path;
    }
    return out;
}

// For points that come out of trigonometry, where the last bits may differ. The tolerance is an
// absolute distance in item units.
bool near(const QPointF &a, const QPointF &b)
{
    return QLineF(a, b).length() < 1e-9;
}

// A curve adds three elements, the last of which is its end point, so the last element is where
// the outline stops. The path must not be empty, or the index would be -1.
QPointF pathEnd(const QPainterPath &path)
{
    return path.elementAt(path.elementCount() - 1);
}

} // namespace

// The arc item a protractor or compasses stroke leaves: outline and bounds,
// the three kinds, the record, the copy, and its creation record on replay.
class TestArcItem : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function, and again for each data row, so rows share no
    // items.
    void init();
    void cleanup();

    void newItemIsEmpty();
    void pathRunsFromTheCentre();
    void boundsGrowByHalfTheIntegerPenWidth_data();
    void boundsGrowByHalfTheIntegerPenWidth();
    void negativeExtentPaintsLikePositive();
    void kindsDrawArcPieOrRays_data();
    void kindsDrawArcPieOrRays();
    void paintClipsTheTopEraseRegion();
    void hugeAnglesPaintSafely();

    void fieldWalker();
    void goldenRecord_data();
    void goldenRecord();
    void brushFileGoesThroughTheGuardedLoader_data();
    void brushFileGoesThroughTheGuardedLoader();
    void badRecordsGiveNoItem_data();
    void badRecordsGiveNoItem();
    void copyHasANewIdAndNoBrushFile();

    void creationRecord();
    void builderRebuildsTheArc();
    void replayThroughThePlayer_data();
    void replayThroughThePlayer();

private:
    // Owned here. A graphics item deletes its children, so tests that parent an item to the page's
    // parent item do not delete it themselves.
    std::unique_ptr<WorkSpace> m_page;
};

void TestArcItem::init()
{
    // Made anew rather than cleared, so nothing a former row added can reach the next one.
    m_page = std::make_unique<WorkSpace>(0, 0, 800, 600);
}

void TestArcItem::cleanup()
{
    // Drops the page at the end of the row instead of leaving it until the next init().
    m_page.reset();
}

// Checks the defaults of an item that never got setArc(), then that single setters do not build an
// outline behind the caller's back.
void TestArcItem::newItemIsEmpty()
{
    CustomArcItem item;
    QCOMPARE(item.type(), int(CustomItemTypeArc));
    QCOMPARE(item.arcType(), 0);
    QCOMPARE(item.rectTopLeft(), QPointF());
    QCOMPARE(item.rectBottomRight(), QPointF());
    QVERIFY(item.path().isEmpty());
    // The flags are movable (0x1), selectable (0x2), sends geometry changes (0x800) and sends
    // scene position changes (0x10000), and no others.
    QCOMPARE(item.flags(), QGraphicsItem::GraphicsItemFlags(0x10803));
    // The plain setters store only: no outline is built.
    item.setRectBottomRight(QPointF(100, 100));
    item.setSweepLength(90);
    QVERIFY(item.path().isEmpty());
    // The value is kept even though there is no outline yet, so setters and path can disagree
    // until setArc() is called.
    QCOMPARE(item.sweepLength(), 90.0);
}

// Checks the stored outline, which begins at the centre even for the plain arc kind. What is
// painted can differ: kindsDrawArcPieOrRays expects a painted arc to begin on the ellipse.
void TestArcItem::pathRunsFromTheCentre()
{
    CustomArcItem item;
    // The second point is a width and a height, not a corner. With the top left at (0, 0) the
    // centre is (100, 50).
    item.setArc(QPointF(0, 0), QPointF(200, 100), 0, 90, ArcTypeArc);
    const QPainterPath path = item.path();
    QCOMPARE(QPointF(path.elementAt(0)), QPointF(100, 50));
    // Then straight to the start of the arc (angle 0: the right end) and
    // along it to the top.
    QCOMPARE(QPointF(path.elementAt(1)), QPointF(200, 50));
    // The end point is computed from an angle, hence near() and not an exact comparison.
    QVERIFY(near(pathEnd(path), QPointF(100, 0)));
    // Only the top right quarter of the 200 by 100 rectangle. The centre at its lower left corner
    // belongs to the box because the outline passes through it.
    QCOMPARE(path.boundingRect(), QRectF(100, 0, 100, 50));
}

// The width is cut to an integer first and then halved as an integer: 2.9 becomes 2 and grows the
// box by 1, not by 1.45, and width 1 gives 0.
void TestArcItem::boundsGrowByHalfTheIntegerPenWidth_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("grow");
    QTest::newRow("cosmetic") << 0.0 << 0;
    QTest::newRow("1") << 1.0 << 0;
    QTest::newRow("2.9") << 2.9 << 1;
    QTest::newRow("3") << 3.0 << 1;
    QTest::newRow("4") << 4.0 << 2;
}

void TestArcItem::boundsGrowByHalfTheIntegerPenWidth()
{
    QFETCH(double, width);
    QFETCH(int, grow);
    CustomArcItem item;
    item.setArc(QPointF(0, 0), QPointF(200, 100), 0, 90, ArcTypeArc);
    item.setPen(QPen(Qt::black, width));
    // For width 4 this is the box from (98, -2) to (202, 52). The base is the outline's box, not
    // the whole ellipse rectangle.
    QCOMPARE(item.boundingRect(), QRectF(100, 0, 100, 50).adjusted(-grow, -grow, grow, grow));
    // The hit shape covers the outline's box, stroked with the pen.
    QVERIFY(item.shape().contains(QPointF(150, 25)));
    // This point is inside the ellipse but left of the centre, where the quarter outline has
    // nothing, so a hit test on the full rectangle would fail here.
    QVERIFY(!item.shape().contains(QPointF(50, 25)));
}

// The sign of the extent is dropped when painting. The rectangle is not flipped to the other side
// of the top left: -100 by -50 at (10, 10) paints in the same place as 100 by 50.
void TestArcItem::negativeExtentPaintsLikePositive()
{
    auto *a = new CustomArcItem(m_page->parentItem());
    a->setArc(QPointF(10, 10), QPointF(-100, -50), 20, 200, ArcTypeSector);
    auto *b = new CustomArcItem(m_page->parentItem());
    b->setArc(QPointF(10, 10), QPointF(100, 50), 20, 200, ArcTypeSector);
    const QList<QPainterPath> pa = paths(a);
    const QList<QPainterPath> pb = paths(b);
    // Two empty lists would also be equal, so one path has to be there before the comparison means
    // anything.
    QCOMPARE(pa.size(), 1);
    QCOMPARE(pa, pb);
    // The bounds must ignore the sign too, otherwise the painted arc would lie outside the area
    // the scene repaints.
    QCOMPARE(a->boundingRect(), b->boundingRect());
}

void TestArcItem::kindsDrawArcPieOrRays_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("sweep");
    QTest::newRow("arc") << int(ArcTypeArc) << 120.0;
    QTest::newRow("sector") << int(ArcTypeSector) << 120.0;
    QTest::newRow("angle") << int(ArcTypeAngle) << 120.0;
    // Both rays fall on the same line here, and the shape must still have its three points.
    QTest::newRow("angle, sweep 0") << int(ArcTypeAngle) << 0.0;
    // In Qt a positive sweep runs counter-clockwise, so a negative one covers the other direction.
    QTest::newRow("clockwise angle") << int(ArcTypeAngle) << -75.0;
    // The known kinds lie in 0 to 2. This row and the next step just outside at either end.
    QTest::newRow("unknown kind") << 3 << 120.0;
    QTest::newRow("negative kind") << -1 << 120.0;
}

// Works out the two arc ends independently of the item and checks the painted path of the given
// kind against them. An unknown kind must paint no path at all.
void TestArcItem::kindsDrawArcPieOrRays()
{
    QFETCH(int, kind);
    QFETCH(double, sweep);
    const QRectF r(20, 30, 300, 200);
    const double start = 37.5;
    auto *item = new CustomArcItem(m_page->parentItem());
    item->setPen(QPen(Qt::black, 2));
    item->setBrush(Qt::yellow);
    // The extent is passed as width and height. Passing the bottom right corner would give a
    // larger rectangle, since r does not start at the origin.
    item->setArc(r.topLeft(), QPointF(r.width(), r.height()), start, sweep, kind);
    const QList<QPainterPath> drawn = paths(item);
    if (kind < 0 || kind > 2) {
        QVERIFY(drawn.isEmpty());
        return;
    }
    QCOMPARE(drawn.size(), 1);
    const QPainterPath p = drawn.first();
    // arcMoveTo() only moves the current position to the point at that angle on the ellipse, which
    // gives the expected ends without drawing an arc.
    QPainterPath ends;
    ends.arcMoveTo(r, start);
    const QPointF a = ends.currentPosition();
    ends.arcMoveTo(r, start + sweep);
    const QPointF b = ends.currentPosition();
    switch (kind) {
    case ArcTypeArc:
        // The painted arc starts on the ellipse, without the line from the centre that path() has.
        QVERIFY(near(p.elementAt(0), a));
        QVERIFY(near(pathEnd(p), b));
        break;
    case ArcTypeSector:
        QVERIFY(near(p.elementAt(0), r.center()));
        // A point that must be inside the pie: the two radius vectors added and divided by 4. For
        // a 120 degree sweep the sum is one radius long, so the point is a quarter of the way out
        // along the bisector.
        QVERIFY(p.contains(r.center() + (a + b - 2 * r.center()) / 4));
        break;
    case ArcTypeAngle:
        // The rays meet the arc's ends exactly: a, the centre, b.
        QCOMPARE(p.elementCount(), 3);
        QCOMPARE(QPointF(p.elementAt(0)), a);
        QCOMPARE(QPointF(p.elementAt(1)), r.center());
        QCOMPARE(QPointF(p.elementAt(2)), b);
        break;
    }
}

// Erasing works by clipping, so the first operation must already carry the clip. The full turn
// makes the arc's box the whole 200 by 100 rectangle.
void TestArcItem::paintClipsTheTopEraseRegion()
{
    auto *item = new CustomArcItem(m_page->parentItem());
    item->setArc(QPointF(0, 0), QPointF(200, 100), 0, 360, ArcTypeSector);
    item->erase(QRegion(0, 0, 50, 50));
    item->erase(QRegion(10, 10, 5, 5));
    const QList<Op> ops = ShapePainting::record(item);
    // Checked before first() is called, which must not be used on an empty list.
    QVERIFY(!ops.isEmpty());
    QVERIFY(ops.first().clipEnabled);
    // The expected clip is taken from the item's own stack top, so the test does not depend on how
    // erase() combines its second region with the first.
    QCOMPARE(ops.first().clip, QRegion(0, 0, 200, 100) - item->eraseRegion().top());
    QVERIFY(ops.first().antialiased);
}

// Angles far outside a turn must still end in one drawn path. Where the arc lies is not checked,
// as such values carry no usable position within a turn.
void TestArcItem::hugeAnglesPaintSafely()
{
    auto *item = new CustomArcItem(m_page->parentItem());
    item->setArc(QPointF(0, 0), QPointF(200, 100), 1e300, -1e300, ArcTypeArc);
    QCOMPARE(paths(item).size(), 1);
    // Changes the kind alone, without a new setArc(), and the next painting has to follow it.
    item->setArcType(ArcTypeSector);
    QCOMPARE(paths(item).size(), 1);
}

// Reads the record back with a bare stream, one field after the other, so that it pins the order
// and the types on its own, without the item's reader.
void TestArcItem::fieldWalker()
{
    CustomArcItem item;
    makeCanonical(item);
    // The item takes ownership of the effect, so it is not deleted here.
    auto *effect = new QGraphicsOpacityEffect;
    effect->setOpacity(0.5);
    item.setGraphicsEffect(effect);
    QByteArray bytes;
    {
        // The inner block ends the writing stream before the bytes are read.
        auto out = makeCoreStream(&bytes, QIODevice::WriteOnly);
        writeArcItem(*out, &item);
    }
    QDataStream in(bytes);
    // The version decides how pens, brushes and other Qt types are laid out, so a different one
    // here could read the fields wrongly.
    in.setVersion(QDataStream::Qt_4_8);
    QUuid id;
    // The variable types are part of the format: the stream takes as many bytes as the type needs,
    // here four for each.
    qint32 kind = 0, regions = 0;
    QPointF topLeft, extent, pos;
    double start = 0, sweep = 0, z = 0, opacity = 0;
    QPen pen;
    QBrush brush;
    QString brushFile;
    QTransform transform;
    in >> id >> kind >> topLeft >> extent >> start >> sweep >> pos >> z >> pen >> brush >> brushFile >> opacity
        >> transform >> regions;
    QCOMPARE(id, CanonicalId);
    QCOMPARE(kind, qint32(ArcTypeSector));
    QCOMPARE(topLeft, QPointF(10, 20));
    // The negative width is stored as given. Dropping the sign is left to painting.
    QCOMPARE(extent, QPointF(-120, 80));
    QCOMPARE(start, 30.0);
    QCOMPARE(sweep, 135.0);
    QCOMPARE(pos, QPointF(5, 6));
    QCOMPARE(z, 2.0);
    QCOMPARE(pen, item.pen());
    QCOMPARE(brush, QBrush(QColor(0, 128, 0)));
    QCOMPARE(brushFile, QString());
    QCOMPARE(opacity, 0.75);
    QCOMPARE(transform, QTransform::fromScale(2, 1));
    // Bottom of the erase stack first.
    QCOMPARE(regions, 2);
    QRegion bottom, top;
    in >> bottom >> top;
    // The stream order matches the index order of the stack, so a reader can push the regions as
    // they come and get the same top.
    QCOMPARE(bottom, item.eraseRegion().at(0));
    QCOMPARE(top, item.eraseRegion().at(1));
    bool hasEffect = false;
    qint8 effectKind = 0;
    in >> hasEffect >> effectKind;
    QVERIFY(hasEffect);
    // Only the range of the kind is checked, not which number the opacity effect has.
    QVERIFY(effectKind >= 1 && effectKind <= 4);
    // Says only that none of these reads ran past the end. What follows the effect kind is not
    // looked at.
    QCOMPARE(in.status(), QDataStream::Ok);
}

void TestArcItem::goldenRecord_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("sector") << QStringLiteral("instruments/arc.hex");
}

// Compares the written bytes with the fixture, reads them back, and writes the result again. The
// second write also covers fields that are not compared one by one, such as the brush and the
// transform.
void TestArcItem::goldenRecord()
{
    QFETCH(QString, fixture);
    CustomArcItem item;
    makeCanonical(item);
    const QByteArray expected = TestFixtures::hex(TestFixtures::read(fixture).constData());
    // An empty fixture is reported as such here, before any comparison of bytes.
    QVERIFY(!expected.isEmpty());
    const QByteArray bytes = RecordBytes::write(&item);
    // Compared as hex text so that a failure prints readable bytes.
    QCOMPARE(bytes.toHex(), expected.toHex());

    QDataStream::Status status = QDataStream::Ok;
    // The item has a parent and an owner here. It is deleted at the end of the test, before the
    // page, and its destructor takes it out of its parent, so it is not deleted twice.
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, m_page->parentItem(), &status));
    QCOMPARE(status, QDataStream::Ok);
    QVERIFY(read);
    // A static cast checks nothing at run time and relies on the record having produced an arc.
    auto *arc = static_cast<CustomArcItem *>(read.get());
    QCOMPARE(arc->id(), CanonicalId);
    QCOMPARE(arc->arcType(), int(ArcTypeSector));
    QCOMPARE(arc->rectTopLeft(), QPointF(10, 20));
    QCOMPARE(arc->rectBottomRight(), QPointF(-120, 80));
    QCOMPARE(arc->path(), item.path());
    QCOMPARE(arc->pos(), QPointF(5, 6));
    QCOMPARE(arc->zValue(), 2.0);
    QCOMPARE(arc->opacity(), 0.75);
    QCOMPARE(arc->eraseRegion(), item.eraseRegion());
    QCOMPARE(RecordBytes::write(arc).toHex(), expected.toHex());
}

// Only a readable picture turns the brush into a texture. A missing file and a folder leave the
// stored colour brush in place.
void TestArcItem::brushFileGoesThroughTheGuardedLoader_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("texture");
    QTest::newRow("none") << QString() << false;
    QTest::newRow("picture") << QStringLiteral("fill.png") << true;
    QTest::newRow("missing") << QStringLiteral("missing.png") << false;
    // Joined to the temporary directory, this names a path that exists but is not a file.
    QTest::newRow("folder") << QStringLiteral(".") << false;
}

void TestArcItem::brushFileGoesThroughTheGuardedLoader()
{
    QFETCH(QString, file);
    QFETCH(bool, texture);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage fill(8, 8, QImage::Format_ARGB32);
    fill.fill(Qt::magenta);
    QVERIFY(fill.save(dir.filePath(QStringLiteral("fill.png"))));
    // The empty name is kept empty, since joining it to the directory would turn it into a path to
    // the folder.
    const QString path = file.isEmpty() ? QString() : dir.filePath(file);

    CustomArcItem item;
    makeCanonical(item);
    item.setBrushFile(path);
    QDataStream::Status status = QDataStream::Ok;
    // Read without a parent, so the pointer is the only owner.
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(RecordBytes::write(&item), nullptr, &status));
    // A picture that cannot be loaded does not fail the record.
    QCOMPARE(status, QDataStream::Ok);
    QVERIFY(read);
    // The name is kept even when the file gave no texture, so writing the item again does not lose
    // it.
    QCOMPARE(read->brushFile(), path);
    if (texture) {
        QCOMPARE(read->brush().style(), Qt::TexturePattern);
        QCOMPARE(read->brush().textureImage().pixelColor(0, 0), QColor(Qt::magenta));
    } else {
        QCOMPARE(read->brush(), QBrush(QColor(0, 128, 0)));
    }
}

// Each bad row spoils a single value, so a rejection can be traced to it. The limits apply to
// magnitude as well as to finiteness: -1e9 is an ordinary double and is still refused.
void TestArcItem::badRecordsGiveNoItem_data()
{
    QTest::addColumn<QPointF>("topLeft");
    QTest::addColumn<QPointF>("extent");
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("good");
    QTest::newRow("plain") << QPointF(1, 2) << QPointF(30, 40) << 10.0 << true;
    QTest::newRow("huge corner") << QPointF(1e300, 2) << QPointF(30, 40) << 10.0 << false;
    QTest::newRow("huge extent") << QPointF(1, 2) << QPointF(30, -1e9) << 10.0 << false;
    QTest::newRow("nan extent") << QPointF(1, 2) << QPointF(qQNaN(), 40) << 10.0 << false;
    QTest::newRow("infinite start") << QPointF(1, 2) << QPointF(30, 40) << qInf() << false;
}

void TestArcItem::badRecordsGiveNoItem()
{
    QFETCH(QPointF, topLeft);
    QFETCH(QPointF, extent);
    QFETCH(double, start);
    QFETCH(bool, good);
    CustomArcItem item;
    makeCanonical(item);
    // setArc() and the writer take the bad values as they are. The refusal has to come from the
    // reader.
    item.setArc(topLeft, extent, start, 90, ArcTypeArc);
    const QByteArray bytes = RecordBytes::write(&item);
    QDataStream::Status status = QDataStream::Ok;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, nullptr, &status));
    QCOMPARE(bool(read), good);
    // The null item and the error status must go together, so a caller may test either of them.
    QCOMPARE(status == QDataStream::Ok, good);
    if (!good)
        return;
    // Every cut of a good record fails cleanly.
    for (int cut = 4; cut < bytes.size(); ++cut) {
        // Prefixes shorter than four bytes are not tried. The status still holds Ok from the full
        // read when the first cut is read, so the reader has to set it itself.
        std::unique_ptr<CustomAbstractItem> partial(RecordBytes::read(bytes.left(cut), nullptr, &status));
        // The message is the length of the cut, which shows the field where a short read slipped
        // through.
        QVERIFY2(!partial, qPrintable(QString::number(cut)));
        QVERIFY(status != QDataStream::Ok);
    }
}

// Checks the state a copy takes over and the four things it must not share: the id, the brush file
// name, the effect object and the parent.
void TestArcItem::copyHasANewIdAndNoBrushFile()
{
    CustomArcItem item;
    makeCanonical(item);
    item.setBrushFile(QStringLiteral("/somewhere/fill.png"));
    item.lock(true);
    item.setLink(QStringLiteral("page:2"));
    auto *effect = new QGraphicsOpacityEffect;
    effect->setOpacity(0.4);
    item.setGraphicsEffect(effect);
    std::unique_ptr<CustomAbstractItem> copied(copyCustomItem(&item));
    QVERIFY(copied);
    auto *copy = static_cast<CustomArcItem *>(copied.get());
    QVERIFY(copy->id() != item.id());
    QVERIFY(copy->brushFile().isEmpty());
    // Copied as the whole stack, so both regions must be there in the same order.
    QCOMPARE(copy->eraseRegion(), item.eraseRegion());
    QCOMPARE(copy->arcType(), item.arcType());
    QCOMPARE(copy->rectTopLeft(), item.rectTopLeft());
    QCOMPARE(copy->rectBottomRight(), item.rectBottomRight());
    QCOMPARE(copy->startAngle(), item.startAngle());
    QCOMPARE(copy->sweepLength(), item.sweepLength());
    QCOMPARE(copy->path(), item.path());
    QCOMPARE(copy->pen(), item.pen());
    QCOMPARE(copy->brush(), item.brush());
    QCOMPARE(copy->pos(), item.pos());
    QCOMPARE(copy->zValue(), item.zValue());
    QCOMPARE(copy->opacity(), item.opacity());
    QCOMPARE(copy->transform(), item.transform());
    QVERIFY(copy->locked());
    QCOMPARE(copy->link(), item.link());
    // An effect can be installed on one item only, so the copy needs its own. Handing over the
    // same object would take it away from the source.
    QVERIFY(copy->graphicsEffect() && copy->graphicsEffect() != effect);
    // Without a parent the copy belongs to the caller, here the unique pointer.
    QVERIFY(!copy->parentItem());
}

// The fixture holds the creation record alone. The fill record is put together in the test and
// appended, so the order of the two is checked as well.
void TestArcItem::creationRecord()
{
    CustomArcItem item;
    makeCanonical(item);
    const QByteArray expected = TestFixtures::hex(
        TestFixtures::read(QStringLiteral("instruments/arc_creation.hex")).constData());
    QVERIFY(!expected.isEmpty());
    // The canonical arc is filled, so its fill record follows the creation
    // record: opcode 41, the id and the solid green brush with an identity
    // transform.
    // clang-format off
    const QByteArray fill = QByteArray("00000029") + item.id().toRfc4122().toHex()
        + "01" "01" "ffff" "0000" "8080" "0000" "0000"
        "3ff0000000000000" "0000000000000000" "0000000000000000"
        "0000000000000000" "3ff0000000000000" "0000000000000000"
        "0000000000000000" "0000000000000000" "3ff0000000000000";
    // clang-format on
    QCOMPARE(RecordBytes::creation(&item).toHex(), expected.toHex() + fill);
}

// Plays the part of the player: it reads the record header itself, looks up the kind and lets the
// builder read the rest from the same stream. The position after each step shows who reads which
// bytes.
void TestArcItem::builderRebuildsTheArc()
{
    CustomArcItem item;
    makeCanonical(item);
    QByteArray bytes = RecordBytes::creation(&item);
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    qint32 op = 0, type = 0;
    QUuid id;
    QPointF pos;
    double z = 0;
    *in >> op >> type >> id >> pos >> z;
    QCOMPARE(op, qint32(RecordOpCreateItem));
    QCOMPARE(type, qint32(CustomItemTypeArc));
    const ItemKind *row = ItemKinds::find(type);
    QVERIFY(row && row->buildReplay);
    // The header read above took a z value, which is right only for a kind whose row says it
    // stores one.
    QVERIFY(row->storesZ);
    // The context holds a pointer to this map, so the map has to outlive its use in the builder.
    QMap<QUuid, CustomAbstractItem *> items;
    PlayerBuildContext context;
    context.parent = m_page->parentItem();
    context.type = type;
    context.id = id;
    context.items = &items;
    // The position and z from the header are not handed over in the context, so they are not
    // compared on the built arc.
    CustomAbstractItem *built = row->buildReplay(*in, context);
    QVERIFY(built);
    QCOMPARE(built->parentItem(), m_page->parentItem());
    auto *arc = static_cast<CustomArcItem *>(built);
    QCOMPARE(arc->arcType(), item.arcType());
    QCOMPARE(arc->path(), item.path());
    QCOMPARE(arc->pen(), item.pen());
    // The builder stops in front of the effect flag, which is left for its caller to read.
    bool hasEffect = true;
    *in >> hasEffect;
    QVERIFY(!hasEffect);
    // The end of the creation record, needed below to place the cut before the fill record.
    const qint64 creationEnd = in->device()->pos();
    // Then the fill record of the filled arc.
    QBrush fill;
    *in >> op >> id >> fill;
    QCOMPARE(op, qint32(RecordOpFillColor));
    QCOMPARE(id, item.id());
    QCOMPARE(fill, item.brush());
    // Nothing may follow the fill record.
    QVERIFY(in->atEnd());

    // A creation record cut inside the fields builds nothing.
    QByteArray cut = RecordBytes::creation(&item);
    // Twelve bytes back from the end of the creation record: the one byte effect flag and the last
    // eleven bytes the builder read. The fill record is gone too.
    cut.truncate(int(creationEnd) - 12);
    auto short_ = makeCoreStream(&cut, QIODevice::ReadOnly);
    *short_ >> op >> type >> id >> pos >> z;
    QVERIFY(!row->buildReplay(*short_, context));
}

void TestArcItem::replayThroughThePlayer_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("arc") << int(ArcTypeArc);
    QTest::newRow("sector") << int(ArcTypeSector);
    QTest::newRow("angle") << int(ArcTypeAngle);
}

// Takes an arc from the recorder to the player and compares it twice, by its fields and by
// rendering both pages.
void TestArcItem::replayThroughThePlayer()
{
    QFETCH(int, kind);
    ReplayRig rig;
    auto *arc = new CustomArcItem(rig.page->parentItem());
    arc->setPos(150, 120);
    arc->setZValue(1);
    // The rectangle is centred on the item's origin, so the arc's centre is at (150, 120) on the
    // page and the ellipse spans 50 to 250 across and 40 to 200 down.
    arc->setArc(QPointF(-100, -80), QPointF(200, 160), 20, 250, kind);
    arc->setPen(QPen(QColor(200, 30, 30), 4));
    // The arc is complete before this call and is not changed later, so replay is compared with
    // exactly what the recorder was given.
    rig.recorder()->createItem(arc);
    QVERIFY(rig.replay());
    // Found by id, so the id has to survive the replay. The cast gives null for an item of another
    // type.
    auto *replayed = qobject_cast<CustomArcItem *>(rig.replayed(arc->id()));
    QVERIFY(replayed);
    QCOMPARE(replayed->arcType(), kind);
    QCOMPARE(replayed->path(), arc->path());
    QCOMPARE(replayed->pen(), arc->pen());
    QCOMPARE(replayed->pos(), arc->pos());
    QCOMPARE(replayed->zValue(), 1.0);
    const QImage original = ReplayRig::render(rig.page);
    // Two blank pages would be equal as well, so the original must show some ink first.
    QVERIFY(ReplayRig::inkPixels(original) > 100);
    QCOMPARE(ReplayRig::differingPixels(original, ReplayRig::render(rig.player.playerPage()), 8), 0);
}

// The test class is declared in this source file, so the generated moc code has to be included
// after it.
QTEST_MAIN(TestArcItem)
#include "tst_arcitem.moc"
