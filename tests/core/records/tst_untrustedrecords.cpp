// Record bodies from untrusted page bytes: every body that holds a pen or a
// brush refuses a texture whose header claims a huge picture, stroke points
// and path coordinates beyond the page extent are refused, and no body
// takes a non-finite pen or brush transform.
#include "ink/custombrushlineitem.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/custompathitem.h"
#include "ink/customwritingitem.h"
#include "items/customgroupitem.h"
#include "items/customitemtype.h"
#include "platform/coreplatform.h"
#include "records/recordreader.h"
#include "pngbytes.h"
#include "recordbytes.h"

#include <QGraphicsOpacityEffect>
#include <QtEndian>
#include <QtTest>
#include <memory>

namespace {

// The values travel through the test tables as int and index the names array in
// strokeCoordinatesBounded_data, so the order here and there must stay in step.
enum Kind { Writing, Path, BrushLine, Calligraphy, Group };
// These values index the where array in hugeTextureRefused_data, so both lists must keep the same
// order.
enum Place { PenTexture, BrushTexture, EffectMaskTexture };

QImage texture()
{
    QImage image(16, 8, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    return image;
}

// The value 80.25 occurs at one point only, because strokeCoordinatesBounded searches for its
// exact bytes. It is a sum of powers of two, so a double holds it without rounding.
const QList<QPointF> Points = {{10.25, 20.5}, {40.25, 20.5}, {80.25, 30.5}, {120.25, 20.5}};

// One item of the kind with the given pen and brush and, when set, an
// opacity effect with that mask.
std::unique_ptr<CustomAbstractItem> makeItem(int kind, const QPen &pen, const QBrush &brush,
                                             const QBrush &mask = QBrush())
{
    std::unique_ptr<CustomAbstractItem> item;
    switch (kind) {
    case Writing: {
        auto *w = new CustomWritingItem;
        for (const QPointF &p : Points)
            w->addItemPoint(p);
        item.reset(w);
        break;
    }
    case Path: {
        QPainterPath path(Points.first());
        for (const QPointF &p : Points)
            path.lineTo(p);
        item.reset(new CustomPathItem(path, CustomPathItem::PathStylePen));
        break;
    }
    case BrushLine: {
        auto *b = new CustomBrushLineItem;
        for (const QPointF &p : Points)
            b->addItemPoint(p);
        item.reset(b);
        break;
    }
    case Calligraphy: {
        auto *c = new CustomChineseBrushLineItem;
        // The brush takes a time with each point; the four calls pass 1020, 1040, 1060 and 1080.
        qint64 t = 1000;
        for (const QPointF &p : Points)
            c->addItemPoint(p, t += 20);
        item.reset(c);
        break;
    }
    case Group: {
        // The pen and brush go to the member instead of the group, so a refusal has to come up
        // from the nested item's data.
        auto *g = new CustomGroupItem;
        auto *member = new CustomWritingItem(g);
        for (const QPointF &p : Points)
            member->addItemPoint(p);
        member->setPen(pen);
        member->setBrush(brush);
        g->addToGroup(member);
        item.reset(g);
        break;
    }
    }
    if (kind != Group) {
        item->setPen(pen);
        item->setBrush(brush);
    }
    // The default mask has the NoBrush style and adds no effect. For a group the effect sits on
    // the group itself, not on the member. The item takes ownership of the effect.
    if (mask.style() != Qt::NoBrush) {
        auto *effect = new QGraphicsOpacityEffect;
        effect->setOpacity(0.75);
        effect->setOpacityMask(mask);
        item->setGraphicsEffect(effect);
    }
    return item;
}

// Encodes the value through the core stream, so the search pattern has the layout that this stream
// gives a double. The temporary stream is gone before the bytes are returned.
QByteArray doubleBytes(double d)
{
    QByteArray bytes;
    *makeCoreStream(&bytes, QIODevice::WriteOnly) << d;
    return bytes;
}

// Replaces every stored copy of one double; returns how many.
int replaceDouble(QByteArray &bytes, double from, double to)
{
    const QByteArray a = doubleBytes(from);
    const QByteArray b = doubleBytes(to);
    int n = 0;
    // The search matches at any byte offset and resumes behind the replaced bytes, so a new value
    // is not examined again. Both patterns are eight bytes long, so the record keeps its length
    // and layout.
    for (int at = bytes.indexOf(a); at >= 0; at = bytes.indexOf(a, at + 8)) {
        bytes.replace(at, 8, b);
        ++n;
    }
    return n;
}

} // namespace

class TestUntrustedRecords : public QObject
{
    Q_OBJECT
private slots:
    void hugeTextureRefused_data();
    void hugeTextureRefused();
    void strokeCoordinatesBounded_data();
    void strokeCoordinatesBounded();
    void nonFiniteTransformsRefused_data();
    void nonFiniteTransformsRefused();
};

void TestUntrustedRecords::hugeTextureRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("place");
    for (int place : {PenTexture, BrushTexture, EffectMaskTexture}) {
        // clang-format off
        const QList<QPair<const char *, int>> kinds{{"writing", Writing},         {"path", Path},
                                                    {"brush line", BrushLine},    {"calligraphy", Calligraphy},
                                                    {"group member", Group}};
        // clang-format on
        const char *where[] = {"pen texture", "brush texture", "effect mask texture"};
        for (const auto &k : kinds)
            QTest::newRow(qPrintable(QString::fromLatin1(where[place]) + QLatin1String(", ") + QLatin1String(k.first)))
                << k.second << place;
    }
}

void TestUntrustedRecords::hugeTextureRefused()
{
    QFETCH(int, kind);
    QFETCH(int, place);
    const QBrush textured{texture()};
    // Exactly one of pen, brush and mask carries the texture, so a refusal can be traced to the
    // place named in the row.
    const QPen pen = place == PenTexture ? QPen(textured, 4) : QPen(Qt::black, 4);
    const QBrush brush = place == BrushTexture ? textured : QBrush(Qt::NoBrush);
    const QBrush mask = place == EffectMaskTexture ? textured : QBrush();
    auto item = makeItem(kind, pen, brush, mask);
    const QByteArray bytes = RecordBytes::write(item.get());

    // As written, the record reads back.
    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> back(RecordBytes::read(bytes, nullptr, &status));
    QCOMPARE(status, QDataStream::Ok);
    QVERIFY(back);

    // The 12000 x 12000 claim is refused from its header, before decoding.
    for (const QSize &claim : {QSize(12000, 12000), QSize(4097, 4096), QSize(0x7fffffff, 1)}) {
        // Every claim starts from the intact bytes. The second one, 4097 x 4096, is 16781312
        // pixels, just 4096 more than a 4096 x 4096 picture; the third has an extreme width but a
        // single row.
        QByteArray huge = bytes;
        QVERIFY(claimPngSize(huge, quint32(claim.width()), quint32(claim.height())) >= 1);
        back.reset(RecordBytes::read(huge, nullptr, &status));
        QVERIFY(!back);
        QCOMPARE(status, QDataStream::ReadCorruptData);
    }
}

void TestUntrustedRecords::strokeCoordinatesBounded_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("coordinate");
    QTest::addColumn<bool>("accepted");
    for (int kind : {Writing, Path, BrushLine, Calligraphy, Group}) {
        const char *names[] = {"writing", "path", "brush line", "calligraphy", "group member"};
        auto row = [&](const char *what, double c, bool ok) {
            QTest::newRow(qPrintable(QLatin1String(names[kind]) + QLatin1String(", ") + QLatin1String(what)))
                << kind << c << ok;
        };
        // This row and the next bracket the limit: 9500000 must load and 10000001 must not.
        row("on the page", 9.5e6, true);
        row("just beyond", 1.0000001e7, false);
        row("1e15", 1e15, false);
        row("1e20", 1e20, false);
        row("-1e22", -1e22, false);
        // This value is finite, so a check for infinity and NaN alone would let it through; a
        // range check has to catch it.
        row("largest double", std::numeric_limits<double>::max(), false);
    }
}

void TestUntrustedRecords::strokeCoordinatesBounded()
{
    QFETCH(int, kind);
    QFETCH(double, coordinate);
    QFETCH(bool, accepted);
    auto item = makeItem(kind, QPen(Qt::black, 3), QBrush(Qt::NoBrush));
    QByteArray bytes = RecordBytes::write(item.get());
    // One stored point moves far out.
    QVERIFY(replaceDouble(bytes, 80.25, coordinate) >= 1);
    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> back(RecordBytes::read(bytes, nullptr, &status));
    QCOMPARE(status == QDataStream::Ok, accepted);
    QCOMPARE(bool(back), accepted);
    // Halfway from the neighbour at 40.25 to the moved point at 9500000 is 4750020.125, so 4e6 is
    // passed even if the curve never reaches the point itself.
    if (accepted)
        QVERIFY(back->boundingRect().right() > 4e6); // smoothing passes halfway to it
}

void TestUntrustedRecords::nonFiniteTransformsRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("inPen");
    const QList<QPair<const char *, int>> kinds{{"writing", Writing},
                                                {"path", Path},
                                                {"brush line", BrushLine},
                                                {"calligraphy", Calligraphy},
                                                {"group member", Group}};
    for (bool inPen : {true, false}) {
        for (const auto &k : kinds)
            QTest::newRow(qPrintable(QLatin1String(inPen ? "pen, " : "brush, ") + QLatin1String(k.first)))
                << k.second << inPen;
    }
}

void TestUntrustedRecords::nonFiniteTransformsRefused()
{
    QFETCH(int, kind);
    QFETCH(bool, inPen);
    // A scale of 2.75 marks the transform's bytes.
    QBrush marked(Qt::red);
    // Only the horizontal scale is 2.75, the vertical one stays 1, so the marker belongs to a
    // single matrix element.
    marked.setTransform(QTransform::fromScale(2.75, 1));
    const QPen pen = inPen ? QPen(marked, 3) : QPen(Qt::black, 3);
    const QBrush brush = inPen ? QBrush(Qt::NoBrush) : marked;
    auto item = makeItem(kind, pen, brush);
    const QByteArray bytes = RecordBytes::write(item.get());
    for (double bad : {qQNaN(), qInf(), -qInf()}) {
        QByteArray poisoned = bytes;
        // Exactly one copy has to be found; a second one would mean that the marker also occurs
        // elsewhere and the poisoning no longer aims at the transform alone.
        QCOMPARE(replaceDouble(poisoned, 2.75, bad), 1);
        QDataStream::Status status;
        std::unique_ptr<CustomAbstractItem> back(RecordBytes::read(poisoned, nullptr, &status));
        QVERIFY(!back);
        QCOMPARE(status, QDataStream::ReadCorruptData);
    }
    // The unpatched record must still load, which ties the refusals above to the poisoned element
    // and not to the marked brush.
    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> back(RecordBytes::read(bytes, nullptr, &status));
    QVERIFY(back);
}

// The graphics items and the opacity effect need a GUI application, so the guiless main would not
// do. The moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestUntrustedRecords)
#include "tst_untrustedrecords.moc"
