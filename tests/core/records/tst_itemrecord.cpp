/*
 * Checks the binary records of page items: how they are laid out, that they read back whole, and
 * that damaged ones are refused. Items are written to memory and read again, then compared with a
 * fixture, a second write or the stream's status. The type number that leads a record selects a
 * row in the ItemKinds table, which all tests here share, so a test that borrows a type must put
 * the table back. initTestCase() registers the test kind first, as later tests use the row for
 * TestItem::Type without checking that it exists. A refused record has to give null and a failed
 * status, and leave no item under the parent.
 */
#include "platform/coreplatform.h"
#include "items/customgroupitem.h"
#include "records/itemkinds.h"
#include "records/itemrecord.h"
#include "recordtestkind.h"
#include "testfixtures.h"
#include "testitem.h"
#include "records/recordreader.h"

#include <QGraphicsEffect>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QtTest>
#include <memory>

namespace {
// Fixed ids, because groupRecordLayout() compares whole records with stored bytes.
const QUuid Outer("{01020304-0506-0708-090a-0b0c0d0e0f10}");
const QUuid Inner("{a1a2a3a4-b1b2-c1c2-d1d2-d3d4d5d6d7d8}");

// A page item that reports Qt's UserType, as the chart elements do.
class ChartElementItem : public TestItem
{
public:
    int type() const override { return QGraphicsItem::UserType; }
};

QByteArray groupFixture()
{
    return TestFixtures::hex(TestFixtures::read(QStringLiteral("records/group_nested.hex")).constData());
}

QByteArray record(CustomAbstractItem *item)
{
    QByteArray bytes;
    writeCustomItem(*makeCoreStream(&bytes, QIODevice::WriteOnly), item);
    return bytes;
}

// Reads one record; the stream's status comes back through status.
CustomAbstractItem *readOne(QByteArray bytes, QGraphicsItem *parent, QDataStream::Status *status,
                            qint64 *consumed = nullptr)
{
    // The stream needs an array it can point at, and bytes is the function's own copy, so callers
    // may pass temporaries and keep their data unchanged.
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    CustomAbstractItem *item = readCustomItem(*in, parent);
    *status = in->status();
    // The device position is the number of bytes the reader took, which shows whether it stopped
    // at the end of the record.
    if (consumed)
        *consumed = in->device()->pos();
    return item;
}

// Big-endian like the records themselves, so that 0x10000 becomes 00010000.
QByteArray be32(qint32 v)
{
    QByteArray b;
    *makeCoreStream(&b, QIODevice::WriteOnly) << v;
    return b;
}

// A group record nested depth levels deep, the innermost one empty.
QByteArray nestedGroups(int depth)
{
    std::unique_ptr<CustomGroupItem> outer(new CustomGroupItem);
    CustomGroupItem *g = outer.get();
    // Counting starts at 1 because the outer group is already the first level: depth 3 adds two
    // groups, depth 1 none.
    for (int i = 1; i < depth; ++i) {
        auto *inner = new CustomGroupItem;
        g->addToGroup(inner);
        g = inner;
    }
    // The record is complete before outer is destroyed, which takes the nested groups with it.
    return record(outer.get());
}

// Follows the first member downwards until it meets an empty group or an item that is no group.
// Null counts as depth 0, so a failed read shows up as a wrong number and not as a crash.
int depthOf(CustomAbstractItem *item)
{
    int depth = 0;
    while (item && item->type() == CustomItemTypeGroup) {
        ++depth;
        const auto members = static_cast<CustomGroupItem *>(item)->childItems();
        item = members.isEmpty() ? nullptr : members.first();
    }
    return depth;
}
} // namespace

class TestItemRecord : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void bodylessTypesReadAsNull_data();
    void bodylessTypesReadAsNull();
    void chartElementWritesItsTypeOnly();
    void unknownTypesAreCorrupt_data();
    void unknownTypesAreCorrupt();
    void copyFactory_data();
    void copyFactory();
    void groupRecordLayout();
    void groupRecordRoundTrip();
    void everyPrefixGivesWholeItemOrNull();
    void corruptGroupRecords_data();
    void corruptGroupRecords();
    void nestingIsCapped();
    void hugeContainerCountIsAFailedRead();
    void laterClassesRegisterWithoutEditingRecords();
    void penAndBrushRoundTrip_data();
    void penAndBrushRoundTrip();
    void corruptPenCounts();
};

void TestItemRecord::initTestCase()
{
    // Many tests provoke failed reads on purpose, so the default category's messages are turned
    // off for the whole run.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.warning=false"));
    registerRecordTestKind();
}

// Types that are known but carry nothing after the type number. Reading one gives null without
// failing the stream, unlike the types in unknownTypesAreCorrupt().
void TestItemRecord::bodylessTypesReadAsNull_data()
{
    QTest::addColumn<qint32>("type");
    QTest::newRow("chart element") << qint32(QGraphicsItem::UserType);
    QTest::newRow("0x10007") << qint32(0x10007);
    QTest::newRow("measuring instrument") << qint32(CustomItemTypeMeasureTool);
}

void TestItemRecord::bodylessTypesReadAsNull()
{
    QFETCH(qint32, type);
    QDataStream::Status status;
    qint64 consumed = 0;
    // What follows the record is the next record, not part of this one.
    QVERIFY(!readOne(be32(type) + be32(1234), nullptr, &status, &consumed));
    QCOMPARE(status, QDataStream::Ok);
    // Eight bytes are offered and four taken, so the 1234 is left for the next read.
    QCOMPARE(consumed, 4);
}

void TestItemRecord::chartElementWritesItsTypeOnly()
{
    ChartElementItem chart;
    // UserType is 65536, or 0x00010000: four bytes, with no id or position behind them.
    QCOMPARE(record(&chart).toHex(), QByteArray("00010000"));
}

void TestItemRecord::unknownTypesAreCorrupt_data()
{
    QTest::addColumn<qint32>("type");
    QTest::newRow("zero") << qint32(0);
    QTest::newRow("negative") << qint32(-1);
    QTest::newRow("0x10001") << qint32(0x10001);
    QTest::newRow("0x10002") << qint32(0x10002);
    QTest::newRow("0x10003") << qint32(0x10003);
    QTest::newRow("past the range") << qint32(0x10020);
    QTest::newRow("large") << qint32(0x7fffffff);
}

void TestItemRecord::unknownTypesAreCorrupt()
{
    QFETCH(qint32, type);
    QDataStream::Status status;
    // The 64 zero bytes keep the stream from running dry, so the failure must come from the type
    // itself and the status is ReadCorruptData, not ReadPastEnd.
    QVERIFY(!readOne(be32(type) + QByteArray(64, '\0'), nullptr, &status));
    QCOMPARE(status, QDataStream::ReadCorruptData);
}

void TestItemRecord::copyFactory_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("copied");
    QTest::newRow("registered class") << int(TestItem::Type) << true;
    QTest::newRow("measuring instrument") << int(CustomItemTypeMeasureTool) << false;
    QTest::newRow("0x10007") << 0x10007 << false;
    QTest::newRow("chart element") << int(QGraphicsItem::UserType) << false;
    QTest::newRow("below the range") << int(CustomItemTypeBackgroundTexture) << false;
    QTest::newRow("past the range") << 0x10020 << false;
}

void TestItemRecord::copyFactory()
{
    QFETCH(int, type);
    QFETCH(bool, copied);
    // Whatever is registered for the types, the excluded ones never copy.
    ItemKind kind = *ItemKinds::find(TestItem::Type);
    kind.type = type;
    const bool borrowed = type != TestItem::Type;
    const ItemKind *real = ItemKinds::find(type);
    // Held as a copy and not through the pointer, since add() below puts the borrowed row in under
    // the same type.
    const ItemKind realRow = real ? *real : ItemKind();
    if (borrowed)
        ItemKinds::add(kind);

    // Behaves as a TestItem but reports whatever type the row asks for.
    class TypedItem : public TestItem
    {
    public:
        explicit TypedItem(int t)
            : m_type(t)
        {
        }
        int type() const override { return m_type; }
        int m_type;
    };
    QGraphicsScene scene;
    auto *parent = new QGraphicsRectItem;
    scene.addItem(parent);
    auto *item = new TypedItem(type);
    item->setParentItem(parent);
    std::unique_ptr<CustomAbstractItem> copy(copyCustomItem(item));
    // The table is put back before the first check, because a failing check returns and would
    // leave the borrowed row to the tests that follow. A type that had a row gets it again; one
    // that had none loses the borrowed one.
    if (borrowed && realRow.type)
        ItemKinds::add(realRow);
    else if (borrowed)
        ItemKinds::remove(type);
    QCOMPARE(bool(copy), copied);
    if (copy) {
        QVERIFY(copy->id() != item->id());
        // The source has both a parent and a scene, so this shows that the copy takes over neither
        // and belongs to the caller alone.
        QVERIFY(!copy->parentItem());
        QVERIFY(!copy->scene());
    }
}

// Pins the writer to the fixture byte for byte; groupRecordRoundTrip() holds the reader to the
// same bytes.
void TestItemRecord::groupRecordLayout()
{
    CustomGroupItem outer;
    outer.setId(Outer);
    auto *inner = new CustomGroupItem;
    inner->setId(Inner);
    inner->setPos(5, 6);
    // The inner group joins while the outer one is still at the origin, so 5,6 is its place both
    // in the scene and within the group. Moving the outer group afterwards leaves that inner
    // position as it is.
    outer.addToGroup(inner);
    outer.setZValue(1);
    outer.setOpacity(0.5);
    outer.setPos(10, 20);
    QCOMPARE(record(&outer).toHex(), groupFixture().toHex());
}

void TestItemRecord::groupRecordRoundTrip()
{
    QGraphicsScene scene;
    auto *root = new QGraphicsRectItem;
    scene.addItem(root);
    // An offset parent brings out any mix-up of scene and parent coordinates, which would go
    // unseen with the root at 0,0.
    root->setPos(-30, 40); // a roamed page root

    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> item(readOne(groupFixture(), root, &status));
    QCOMPARE(status, QDataStream::Ok);
    QVERIFY(item);
    QCOMPARE(item->type(), int(CustomItemTypeGroup));
    auto *outer = static_cast<CustomGroupItem *>(item.get());
    QCOMPARE(outer->parentItem(), root);
    QCOMPARE(outer->id(), Outer);
    QCOMPARE(outer->zValue(), 1.0);
    QCOMPARE(outer->opacity(), 0.5);
    // The stored position counts from the parent, so the root's -30,40 must not be worked into it.
    QCOMPARE(outer->pos(), QPointF(10, 20));
    QCOMPARE(outer->childItems().size(), 1);
    CustomAbstractItem *inner = outer->childItems().first();
    QCOMPARE(inner->id(), Inner);
    QCOMPARE(inner->parentItem(), outer);
    QCOMPARE(inner->pos(), QPointF(5, 6));
    // The place must come from the position alone, with nothing made up for in the transform. In
    // the scene the inner group then stands at -15,66.
    QVERIFY(inner->transform().isIdentity());
    QCOMPARE(inner->scenePos(), QPointF(-30 + 10 + 5, 40 + 20 + 6));
    // Written again it gives the same bytes.
    QCOMPARE(record(outer), groupFixture());
}

void TestItemRecord::everyPrefixGivesWholeItemOrNull()
{
    // A group with a leaf member, a nested group and an effect: every cut
    // gives null, a failed status and no item left behind.
    CustomGroupItem outer;
    auto *leaf = new TestItem;
    leaf->setPos(3, 4);
    leaf->setRotation(30);
    auto *inner = new CustomGroupItem;
    inner->addToGroup(new TestItem);
    outer.addToGroup(leaf);
    outer.addToGroup(inner);
    // The item takes ownership of the effect. It also makes the record longer, so some of the cuts
    // fall inside the effect's own fields.
    outer.setGraphicsEffect(new QGraphicsBlurEffect);
    const QByteArray whole = record(&outer);

    QGraphicsScene scene;
    auto *root = new QGraphicsRectItem;
    scene.addItem(root);
    // The loop stops one short of the full length, which is read on its own below and has to
    // succeed.
    for (int cut = 0; cut < whole.size(); ++cut) {
        QDataStream::Status status;
        std::unique_ptr<CustomAbstractItem> item(readOne(whole.left(cut), root, &status));
        QVERIFY2(!item, qPrintable(QString::number(cut)));
        QVERIFY(status != QDataStream::Ok);
        // Members read before the cut must be gone too, not just the group that was asked for.
        QVERIFY2(root->childItems().isEmpty(), qPrintable(QString::number(cut)));
    }
    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> item(readOne(whole, root, &status));
    QCOMPARE(status, QDataStream::Ok);
    QVERIFY(item);
    // Only the sizes are compared here; groupRecordRoundTrip() compares the bytes.
    QCOMPARE(record(item.get()).size(), whole.size());
}

void TestItemRecord::corruptGroupRecords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = groupFixture();
    // Offsets in the fixture: type 0, id 4, z 20, opacity 28, pos 36,
    // transform 52, effect flag 124, count 125, member 129.
    auto patched = [&good](int offset, const char *hex) {
        QByteArray b = good;
        const QByteArray with = QByteArray::fromHex(hex);
        b.replace(offset, with.size(), with);
        return b;
    };
    QTest::newRow("nan z") << patched(20, "7ff8000000000000");
    QTest::newRow("infinite opacity") << patched(28, "7ff0000000000000");
    // The position takes two doubles from 36, so 44 is its y; the transform takes nine from 52, so
    // 60 is its second. Rows aimed at later numbers catch a reader that checks only the first of a
    // set.
    QTest::newRow("nan position") << patched(44, "fff8000000000000");
    QTest::newRow("infinite transform") << patched(60, "7ff0000000000000");
    QTest::newRow("negative count") << patched(125, "ffffffff");
    // This claims 256 members with 129 bytes left: the empty inner group is itself a record of 129
    // bytes.
    QTest::newRow("count past the bytes") << patched(125, "00000100");
    QTest::newRow("huge count") << patched(125, "7fffffff");
    QTest::newRow("unknown member type") << patched(129, "00010002");
    // The cut falls inside the inner group's own member count, so the failure has to travel from
    // the member up to the outer group.
    QTest::newRow("member cut short") << good.left(good.size() - 2);
    // With the flag set, the first byte of the count, 00, stands where the effect kind is read,
    // and what follows would start one byte late.
    QTest::newRow("effect kind without fields") << patched(124, "01");
}

void TestItemRecord::corruptGroupRecords()
{
    QFETCH(QByteArray, bytes);
    QGraphicsScene scene;
    auto *root = new QGraphicsRectItem;
    scene.addItem(root);
    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> item(readOne(bytes, root, &status));
    QVERIFY(!item);
    // Only "not Ok" is asked for, since some rows hold bad values and others run out of bytes.
    QVERIFY(status != QDataStream::Ok);
    QVERIFY(root->childItems().isEmpty());
}

// Tries both sides of the limit: MaxRecordNesting levels come back in full, and one more is
// refused outright instead of being cut down to the allowed depth.
void TestItemRecord::nestingIsCapped()
{
    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> deepest(readOne(nestedGroups(MaxRecordNesting), nullptr, &status));
    QCOMPARE(status, QDataStream::Ok);
    QCOMPARE(depthOf(deepest.get()), MaxRecordNesting);

    std::unique_ptr<CustomAbstractItem> tooDeep(readOne(nestedGroups(MaxRecordNesting + 1), nullptr, &status));
    QVERIFY(!tooDeep);
    QCOMPARE(status, QDataStream::ReadCorruptData);
}

void TestItemRecord::hugeContainerCountIsAFailedRead()
{
    // A leaf whose opacity-effect mask is a gradient claiming 2^31 - 1
    // stops: Qt reserves the count before reading, which must not escape.
    TestItem leaf;
    QByteArray bytes = record(&leaf);
    // A leaf without an effect ends in a false flag. Taking it off lets the tail supply a true one
    // with an effect behind it.
    bytes.chop(1); // the effect flag
    QByteArray tail;
    // The tail follows Qt's stream format for a brush: style, colour, gradient type, three more
    // gradient settings and the number of stops. It ends there, with no stop behind the number.
    auto out = makeCoreStream(&tail, QIODevice::WriteOnly);
    *out << true << qint8(1) << 0.5 << quint8(Qt::LinearGradientPattern) << QColor(Qt::black)
         << qint32(QGradient::LinearGradient) << qint32(0) << qint32(0) << qint32(0) << quint32(0x7fffffff);
    bytes += tail;
    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> item(readOne(bytes, nullptr, &status));
    QVERIFY(!item);
    QVERIFY(status != QDataStream::Ok);
}

void TestItemRecord::laterClassesRegisterWithoutEditingRecords()
{
    // A type nothing registered is corrupt; once a class registers, the
    // same record reads.
    // Background pictures are no page items and have no record body.
    constexpr int type = CustomItemTypeBackgroundImage;
    QVERIFY(!ItemKinds::find(type));
    TestItem source;
    QByteArray bytes = record(&source);
    // Only the type is replaced, so the rest is still a valid TestItem body that the borrowed row
    // can read later.
    bytes.replace(0, 4, be32(type));
    QDataStream::Status status;
    QVERIFY(!readOne(bytes, nullptr, &status));
    QCOMPARE(status, QDataStream::ReadCorruptData);

    ItemKind borrowed = *ItemKinds::find(TestItem::Type);
    borrowed.type = type;
    ItemKinds::add(borrowed);
    std::unique_ptr<CustomAbstractItem> item(readOne(bytes, nullptr, &status));
    // Taken out before the checks, so that a failing one cannot leave the type registered. The
    // item already read does not need the row any more.
    ItemKinds::remove(type);
    QCOMPARE(status, QDataStream::Ok);
    QVERIFY(item);
    QCOMPARE(item->id(), source.id());
}

// The rows vary the parts of a pen that are stored separately: width 0, caps and joins, own dashes
// with an offset, the cosmetic flag and a gradient brush.
void TestItemRecord::penAndBrushRoundTrip_data()
{
    QTest::addColumn<QPen>("pen");
    QLinearGradient g(0, 0, 10, 10);
    g.setColorAt(0, Qt::red);
    g.setColorAt(1, Qt::blue);
    QPen custom(Qt::green, 2.5, Qt::CustomDashLine, Qt::FlatCap, Qt::BevelJoin);
    custom.setDashPattern({1, 3, 2, 4});
    custom.setDashOffset(1.5);
    QPen cosmetic(QBrush(g), 0);
    cosmetic.setCosmetic(true);
    QTest::newRow("default") << QPen(Qt::black, 0);
    QTest::newRow("dashed round") << QPen(Qt::red, 7, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin);
    QTest::newRow("custom dashes") << custom;
    QTest::newRow("gradient brush") << cosmetic;
    QTest::newRow("miter") << QPen(QBrush(Qt::cyan), 3, Qt::DotLine, Qt::SquareCap, Qt::MiterJoin);
}

void TestItemRecord::penAndBrushRoundTrip()
{
    QFETCH(QPen, pen);
    // The inner block ends the writing stream before the same array is opened for reading.
    QByteArray bytes;
    {
        auto out = makeCoreStream(&bytes, QIODevice::WriteOnly);
        *out << pen << pen.brush() << qint32(99);
    }
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    QPen readPen;
    QBrush readBrush;
    qint32 next = 0;
    QVERIFY(RecordReader::readPen(*in, readPen));
    QVERIFY(RecordReader::readBrush(*in, readBrush));
    *in >> next;
    // The pen carries a brush of its own and a second brush follows it, so the 99 behind them
    // comes out right only if both readers took exactly their own bytes.
    QCOMPARE(readPen, pen);
    QCOMPARE(readBrush, pen.brush());
    QCOMPARE(next, 99);
}

void TestItemRecord::corruptPenCounts()
{
    QByteArray bytes;
    {
        QPen custom(Qt::green, 2, Qt::CustomDashLine);
        custom.setDashPattern({1, 3});
        *makeCoreStream(&bytes, QIODevice::WriteOnly) << custom;
    }
    // The dash count sits after style, cosmetic, width, the brush (1 + 11 +
    // 72 bytes) and the miter limit.
    const int countAt = 2 + 1 + 8 + 84 + 8;
    // Proves the offset on the good bytes first. If the layout differed, the test would stop here
    // and not go on to overwrite some other field.
    QCOMPARE(bytes.mid(countAt, 4).toHex(), QByteArray("00000002"));
    // The first count is far too large and the second is -1 as a signed number. The third is one
    // more than the two dashes written, so the values after them are drawn into the list and the
    // bytes run short at the end.
    for (const char *count : {"7fffffff", "ffffffff", "00000003"}) {
        QByteArray bad = bytes;
        bad.replace(countAt, 4, QByteArray::fromHex(count));
        auto in = makeCoreStream(&bad, QIODevice::ReadOnly);
        // Starting from a recognisable red pen shows that a failed read leaves the caller's pen
        // untouched, not half filled.
        QPen pen(Qt::red);
        QVERIFY(!RecordReader::readPen(*in, pen));
        QVERIFY(in->status() != QDataStream::Ok);
        QCOMPARE(pen, QPen(Qt::red));
    }
}

QTEST_MAIN(TestItemRecord)
#include "tst_itemrecord.moc"
