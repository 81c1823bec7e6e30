/*
 * Checks a path item along four routes: what it paints, what bounds and flags it reports, what
 * survives its record, and what a copy keeps. Painting is caught by a recording device, so the
 * tests compare exact paths, pens and clips instead of pixels. The reading tests build bytes with
 * Qt's stream operators, spoil some of them at known offsets, and hand them to the record readers.
 * What those readers accept must equal what Qt reads from the same bytes, and what they refuse
 * never reaches Qt's own reader.
 */
#include "canvas/page/workspace.h"
#include "platform/coreplatform.h"
#include "records/itemkinds.h"
#include "items/customitemtype.h"
#include "ink/custompathitem.h"
#include "records/inkrecord.h"
#include "records/itemrecord.h"
#include "recordbytes.h"
#include "recordingpaintengine.h"
#include "records/recordreader.h"

#include <QGraphicsBlurEffect>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtEndian>
#include <QtTest>

namespace {

// One line, one quadratic and one cubic, so comparisons cover curves as well as lines. Qt stores
// the quadratic as a cubic. The path's leftmost and topmost coordinates are both 10, which the
// bounds and erase tests rely on.
QPainterPath curve()
{
    QPainterPath path(QPointF(10, 10));
    path.lineTo(40, 10);
    path.quadTo(QPointF(60, 30), QPointF(40, 50));
    path.cubicTo(QPointF(30, 60), QPointF(20, 60), QPointF(10, 40));
    return path;
}

// Bytes of a path as Qt writes it, built element by element.
QByteArray pathBytes(const QList<QPair<qint32, QPointF>> &elements, qint32 fillRule = 0, qint32 count = -1)
{
    // The layout is a count, then 20 bytes for each element (a 4-byte type and two doubles), then
    // a start index and the fill rule. Types follow QPainterPath: 0 move, 1 line, 2 curve, 3 curve
    // data. A count given by the caller replaces the true one, but a negative count means the true
    // size.
    QByteArray bytes;
    auto out = makeCoreStream(&bytes, QIODevice::WriteOnly);
    *out << qint32(count < 0 ? elements.size() : count);
    for (const auto &e : elements)
        *out << e.first << double(e.second.x()) << double(e.second.y());
    *out << qint32(0) << fillRule;
    return bytes;
}

} // namespace

using Elements = QList<QPair<qint32, QPointF>>;
Q_DECLARE_METATYPE(Elements)

class TestPathItem : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs each slot with the one of the same name ending in _data and runs the test once
    // for each row, so the two must be renamed together.
    void nib_data();
    void nib();
    void clipFollowsErase();
    void setPathAndBounds();
    void record();
    void readPath_data();
    void readPath();
    void penAndBrushCounts_data();
    void penAndBrushCounts();
    void eraseStack_data();
    void eraseStack();
    void copy();
};

void TestPathItem::nib_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("width");
    QTest::addColumn<QList<double>>("offsets");
    // The offsets are listed in painting order: the centre, then pairs stepping out by 0.5 to
    // either side. The brush rows fit as many pairs as half the width rounded down: 7 gives 3
    // pairs and 7 passes, 4 gives 2 pairs and 5 passes, 1.9 gives none and a single pass.
    QTest::newRow("brush 7") << int(CustomPathItem::PathStyleBrush) << 7.0
                             << QList<double>{0, 0.5, -0.5, 1.0, -1.0, 1.5, -1.5};
    QTest::newRow("brush 1.9 draws once") << int(CustomPathItem::PathStyleBrush) << 1.9 << QList<double>{0};
    QTest::newRow("brush 4") << int(CustomPathItem::PathStyleBrush) << 4.0 << QList<double>{0, 0.5, -0.5, 1.0, -1.0};
    QTest::newRow("pen 7 draws once") << int(CustomPathItem::PathStylePen) << 7.0 << QList<double>{0};
}

void TestPathItem::nib()
{
    QFETCH(int, style);
    QFETCH(double, width);
    QFETCH(QList<double>, offsets);
    WorkSpace page;
    auto *item = new CustomPathItem(curve(), CustomPathItem::PathStyle(style), page.parentItem());
    item->setPen(QPen(Qt::darkGreen, width));
    item->setBrush(QBrush(Qt::yellow));
    RecordingPaintDevice device;
    QPainter painter(&device);
    QStyleOptionGraphicsItem option;
    item->paint(&painter, &option);
    painter.end();
    const auto paths = device.engine()->paths();
    QCOMPARE(paths.size(), offsets.size());
    for (int i = 0; i < offsets.size(); ++i) {
        // The same offset goes to x and y, so the passes lie along a diagonal.
        QCOMPARE(paths[i].path, curve().translated(offsets[i], offsets[i]));
        // In brush style each pass is drawn 1 wide and the breadth comes from the offsets; in pen
        // style the single pass carries the full width.
        QCOMPARE(paths[i].pen.widthF(), style == CustomPathItem::PathStyleBrush ? 1.0 : width);
        QCOMPARE(paths[i].pen.color(), QColor(Qt::darkGreen));
        QCOMPARE(paths[i].brush, QBrush(Qt::yellow));
        QVERIFY(paths[i].antialiased);
    }
}

void TestPathItem::clipFollowsErase()
{
    WorkSpace page;
    auto *item = new CustomPathItem(curve(), CustomPathItem::PathStylePen, page.parentItem());
    item->setPen(QPen(Qt::black, 2));
    item->erase(QRegion(0, 0, 30, 30));
    RecordingPaintDevice device;
    QPainter painter(&device);
    QStyleOptionGraphicsItem option;
    item->paint(&painter, &option);
    painter.end();
    const auto paths = device.engine()->paths();
    QCOMPARE(paths.size(), 1);
    QVERIFY(paths[0].clipEnabled);
    // The painter has no transform, so item and device coordinates agree and the erased square can
    // be subtracted directly. The bounds are made whole numbers first, because a QRegion holds
    // only integer rectangles.
    QCOMPARE(paths[0].clip, QRegion(qt4ToRect(item->boundingRect())) - QRegion(0, 0, 30, 30));

    // Off a page nothing paints.
    CustomPathItem loose(curve(), CustomPathItem::PathStylePen);
    RecordingPaintDevice other;
    QPainter p2(&other);
    loose.paint(&p2, &option);
    p2.end();
    QVERIFY(other.engine()->ops.isEmpty());
}

void TestPathItem::setPathAndBounds()
{
    CustomPathItem item;
    QVERIFY(item.boundingRect().isNull());
    item.setPath(curve());
    QCOMPARE(item.boundingRect(), curve().controlPointRect()); // default pen of width 0
    item.setPen(QPen(Qt::black, 4));
    QVERIFY(item.boundingRect().contains(curve().controlPointRect()));
    // The path starts at x = 10 and half of the pen's 4 reaches 2 further, so the left edge must
    // be at 8 or beyond.
    QVERIFY(item.boundingRect().left() <= 8.0);
    // No notices of its scene position: a page roams every path it holds.
    QCOMPARE(item.flags(),
             QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges);
    QCOMPARE(item.type(), int(CustomItemTypePath));
}

void TestPathItem::record()
{
    WorkSpace page;
    CustomPathItem item(curve(), CustomPathItem::PathStyleBrush);
    // From here each property gets a value of its own, so that one dropped or swapped in the
    // record shows up in the comparisons below.
    item.setPen(QPen(Qt::blue, 3));
    item.setBrush(QBrush(Qt::cyan));
    item.setPos(7, 8);
    item.setZValue(2);
    item.setTransform(QTransform().scale(2, 1));
    item.erase(QRegion(1, 1, 5, 5));
    auto *blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(3.5);
    blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item.setGraphicsEffect(blur);

    QByteArray bytes = RecordBytes::write(&item);
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    // The type number leads the record and picks the kind that can read the rest. It has to be
    // taken off the stream first, since readBody starts right behind it.
    qint32 type = 0;
    *in >> type;
    QCOMPARE(type, qint32(CustomItemTypePath));
    const ItemKind *kind = ItemKinds::find(type);
    QVERIFY(kind);
    // Declared after the page, so the item is deleted first and leaves its parent before the page
    // goes.
    std::unique_ptr<CustomAbstractItem> read(kind->create(page.parentItem()));
    kind->readBody(*in, read.get());
    QCOMPARE(in->status(), QDataStream::Ok);
    // The body must use up exactly its own bytes; a reader that stopped early or late would
    // misplace whatever follows in a longer stream.
    QVERIFY(in->atEnd());
    auto *p = qobject_cast<CustomPathItem *>(read.get());
    // A record restores the same id, whereas a copy gets a new one.
    QCOMPARE(p->id(), item.id());
    QCOMPARE(p->style(), CustomPathItem::PathStyleBrush);
    QCOMPARE(p->path(), item.path());
    QCOMPARE(p->pen(), item.pen());
    QCOMPARE(p->brush(), item.brush());
    QCOMPARE(p->pos(), QPointF(7, 8));
    QCOMPARE(p->zValue(), 2.0);
    QCOMPARE(p->transform(), item.transform());
    QCOMPARE(p->eraseRegion(), item.eraseRegion());
    auto *readBlur = qobject_cast<QGraphicsBlurEffect *>(p->graphicsEffect());
    QVERIFY(readBlur);
    QCOMPARE(readBlur->blurRadius(), 3.5);
    QCOMPARE(readBlur->blurHints(), QGraphicsBlurEffect::QualityHint);
}

void TestPathItem::readPath_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("good");
    const QPointF a(1, 2);
    const QPointF b(3, 4);
    // An empty path is the zero count alone, with no start index or fill rule after it.
    QTest::newRow("empty") << QByteArray::fromHex("00000000") << true;
    QTest::newRow("line") << pathBytes({{0, a}, {1, b}}) << true;
    QTest::newRow("curve") << pathBytes({{0, a}, {2, b}, {3, a}, {3, b}}, 1) << true;
    QTest::newRow("starts without a move") << pathBytes({{1, a}, {1, b}}) << false;
    QTest::newRow("unknown element type") << pathBytes({{0, a}, {4, b}}) << false;
    QTest::newRow("curve data alone") << pathBytes({{0, a}, {3, b}}) << false;
    QTest::newRow("curve missing its end") << pathBytes({{0, a}, {2, b}, {3, a}}) << false;
    QTest::newRow("curve interrupted") << pathBytes({{0, a}, {2, b}, {1, a}, {3, b}}) << false;
    QTest::newRow("not finite") << pathBytes({{0, a}, {1, QPointF(qInf(), 0)}}) << false;
    QTest::newRow("fill rule 2") << pathBytes({{0, a}, {1, b}}, 2) << false;
    // A million elements would need 20 million bytes, but only 52 are there.
    QTest::newRow("count beyond the bytes") << pathBytes({{0, a}, {1, b}}, 0, 1000000) << false;
    // Patched in afterwards, because pathBytes turns a negative count into the true size; these
    // bytes read as -2.
    QTest::newRow("negative count") << pathBytes({{0, a}}).replace(0, 4, QByteArray::fromHex("fffffffe")) << false;
    // The count and first element take 24 bytes, so 30 ends inside the second element's x.
    QTest::newRow("cut short") << pathBytes({{0, a}, {1, b}}).left(30) << false;
}

void TestPathItem::readPath()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, good);
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    QPainterPath path;
    QCOMPARE(RecordReader::readPath(*in, path), good);
    // A refusal must also show in the stream's status, so that a caller checking only the stream
    // still notices it.
    QCOMPARE(in->status() == QDataStream::Ok, good);
    if (!good)
        return;
    // What Qt itself reads from the same bytes.
    auto again = makeCoreStream(&bytes, QIODevice::ReadOnly);
    QPainterPath qtPath;
    *again >> qtPath;
    QCOMPARE(path, qtPath);
}

void TestPathItem::penAndBrushCounts_data()
{
    QTest::addColumn<int>("kind"); // 0 brush, 1 pen
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("good");
    QTest::addColumn<int>("countAt"); // where the stored count sits, -1 for none

    auto bytesOf = [](auto value) {
        QByteArray bytes;
        auto out = makeCoreStream(&bytes, QIODevice::WriteOnly);
        *out << value;
        return bytes;
    };
    QLinearGradient linear(0, 0, 10, 10);
    linear.setColorAt(0, Qt::red);
    linear.setColorAt(0.5, Qt::white);
    linear.setColorAt(1, Qt::blue);
    QRadialGradient radial(5, 5, 4);
    radial.setColorAt(1, Qt::green);
    QPen dashed(Qt::red, 2);
    dashed.setDashPattern({3, 1, 2, 1});
    QPen gradientPen(QBrush(linear), 3);
    QImage texture(2, 2, QImage::Format_ARGB32);
    texture.fill(Qt::cyan);

    QTest::newRow("solid brush") << 0 << bytesOf(QBrush(Qt::red)) << true << -1;
    // The stop count sits at 28: 1 byte of style, 11 of colour, then four 4-byte gradient
    // settings.
    QTest::newRow("linear gradient") << 0 << bytesOf(QBrush(linear)) << true << 28;
    QTest::newRow("radial gradient") << 0 << bytesOf(QBrush(radial)) << true << 28;
    QTest::newRow("texture brush") << 0 << bytesOf(QBrush(QPixmap::fromImage(texture))) << true << -1;
    // Style 2, cosmetic flag 1, width 8, then the brush (style 1, colour 11, transform 72) and
    // miter limit 8, which puts the dash count at 103.
    QTest::newRow("dashed pen") << 1 << bytesOf(dashed) << true << 2 + 1 + 8 + 1 + 11 + 72 + 8;
    QTest::newRow("gradient pen") << 1 << bytesOf(gradientPen) << true << -1;
}

void TestPathItem::penAndBrushCounts()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, good);
    QFETCH(int, countAt);
    // Reads the data with the record reader and, only if that accepts it, with Qt for comparison.
    // Bytes left over count as failure. On refusal equalToQt stays untouched, which is why the
    // caller starts it as false.
    auto readOne = [kind](QByteArray data, bool *equalToQt) {
        auto in = makeCoreStream(&data, QIODevice::ReadOnly);
        auto again = makeCoreStream(&data, QIODevice::ReadOnly);
        bool result;
        if (kind == 0) {
            QBrush mine, qt;
            result = RecordReader::readBrush(*in, mine);
            if (result) {
                *again >> qt;
                // Texture pictures are decoded anew on each read.
                *equalToQt = qt.style() == Qt::TexturePattern
                                 ? mine.textureImage() == qt.textureImage() && mine.transform() == qt.transform()
                                 : mine == qt;
            }
        } else {
            QPen mine, qt;
            result = RecordReader::readPen(*in, mine);
            if (result) {
                *again >> qt;
                *equalToQt = mine == qt;
            }
        }
        return result && in->atEnd();
    };
    bool same = false;
    QCOMPARE(readOne(bytes, &same), good);
    QVERIFY(same);
    if (countAt < 0)
        return;
    // The count Qt would reserve up front, made huge: refused, no crash.
    QCOMPARE(qFromBigEndian<quint32>(bytes.constData() + countAt) > 0, true);
    QByteArray crafted = bytes;
    qToBigEndian<quint32>(0x7ffffff0u, crafted.data() + countAt);
    QVERIFY(!readOne(crafted, &same));
    // As a signed number this is -1, so a check for large values alone would let it through.
    qToBigEndian<quint32>(0xffffffffu, crafted.data() + countAt);
    QVERIFY(!readOne(crafted, &same));
}

void TestPathItem::eraseStack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("good");
    auto stackOf = [](const QList<QRegion> &regions) {
        QByteArray bytes;
        auto out = makeCoreStream(&bytes, QIODevice::WriteOnly);
        *out << qint32(regions.size());
        for (const QRegion &r : regions)
            *out << r;
        return bytes;
    };
    const QByteArray ellipse = stackOf({QRegion(0, 0, 30, 20, QRegion::Ellipse)});
    QTest::newRow("none") << stackOf({}) << true;
    QTest::newRow("empty and rect") << stackOf({QRegion(), QRegion(1, 2, 3, 4)}) << true;
    QTest::newRow("ellipse") << ellipse << true;
    QByteArray count = ellipse;
    // Skips the stack's count (4), then the region's byte size and form (4 each). The ellipse is
    // stored as many rectangles, so this count is a real one to spoil.
    qToBigEndian<quint32>(0x7fffffffu, count.data() + 4 + 8); // the rectangle count
    QTest::newRow("rectangle count beyond its bytes") << count << false;
    QByteArray form = ellipse;
    qToBigEndian<qint32>(3, form.data() + 4 + 4); // a polygon form
    QTest::newRow("other stored form") << form << false;
    QTest::newRow("cut short") << ellipse.left(ellipse.size() - 3) << false;
}

void TestPathItem::eraseStack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, good);
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    QStack<QRegion> stack;
    QCOMPARE(InkRecord::readEraseStack(*in, stack), good);
    if (!good)
        return;
    QVERIFY(in->atEnd());
    auto again = makeCoreStream(&bytes, QIODevice::ReadOnly);
    qint32 n = 0;
    *again >> n;
    QCOMPARE(stack.size(), n);
    // The regions must come back in stored order, the first one at the bottom of the stack.
    for (const QRegion &region : stack) {
        QRegion qt;
        *again >> qt;
        QCOMPARE(region, qt);
    }
}

void TestPathItem::copy()
{
    CustomPathItem item(curve(), CustomPathItem::PathStyleBrush);
    item.setPen(QPen(Qt::blue, 3));
    item.setLink("page", LinkTypePage);
    // Replaces the movable and selectable flags a new path item starts with, so the copy has to
    // carry the flags over and not keep its own defaults.
    item.setFlags(QGraphicsItem::ItemStacksBehindParent);
    item.setCacheMode(QGraphicsItem::NoCache);
    item.setOpacity(0.5);
    item.setGraphicsEffect(new QGraphicsBlurEffect);
    std::unique_ptr<CustomAbstractItem> c(copyCustomItem(&item));
    auto *p = qobject_cast<CustomPathItem *>(c.get());
    QVERIFY(p);
    QVERIFY(p->id() != item.id());
    QCOMPARE(p->path(), item.path());
    QCOMPARE(p->style(), item.style());
    QCOMPARE(p->pen(), item.pen());
    QCOMPARE(p->link(), QString("page"));
    // The link's target is kept, but the copy's type is external even though the source was linked
    // as a page.
    QCOMPARE(p->linkType(), LinkTypeExternal);
    // 0x100 is ItemStacksBehindParent alone.
    QCOMPARE(int(p->flags()), 0x100);
    QCOMPARE(p->cacheMode(), QGraphicsItem::NoCache);
    QCOMPARE(p->opacity(), 0.5);
    QVERIFY(qobject_cast<QGraphicsBlurEffect *>(p->graphicsEffect()));
    // A graphics effect can belong to only one item, so the copy needs its own; installing the
    // source's effect would take it off the source.
    QVERIFY(p->graphicsEffect() != item.graphicsEffect());
}

QTEST_MAIN(TestPathItem)
#include "tst_pathitem.moc"
