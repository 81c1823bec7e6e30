// The table of item kinds: every type a page stream can hold has its one
// row, with the kind facts the page asks of it, and every row carries an
// item through its record, its copy and its creation record and replay.
#include "canvas/recording/playerbuildcontext.h"
#include "items/customabstractitem.h"
#include "items/customitemtype.h"
#include "records/itemkinds.h"
#include "records/itemrecord.h"
#include "pagefixture.h"
#include "recordbytes.h"

#include <QPen>
#include <QSet>
#include <QtTest>
#include <memory>

namespace {
constexpr int Stroke = int(ItemFact::Stroke);
constexpr int Gathered = int(ItemFact::Gathered);
constexpr int Fillable = int(ItemFact::Fillable);
constexpr int FillInCreation = int(ItemFact::FillInCreation);

// The kinds whose finished strokes keep a cache picture the page rebuilds.
bool keepsCachePicture(int type)
{
    return type == CustomItemTypeWriting || type == CustomItemTypeChineseBrushLine || type == CustomItemTypeBrushLine;
}

QByteArray be32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}
} // namespace

class TestItemKinds : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void noOtherRows();
    void roundTrip_data();
    void roundTrip();
};

namespace {
struct PageKind
{
    const char *name;
    int type;
    int facts;
    bool storesZ;
    // Whether its creation is recorded and replayed (a group's is recorded
    // as its members' grouping).
    bool replayed;
};

// Every item type a page stream holds.
const PageKind PageKinds[] = {
    {"writing", CustomItemTypeWriting, Stroke | Gathered | Fillable, true, true},
    {"path", CustomItemTypePath, Stroke | Gathered | Fillable, true, true},
    {"group", CustomItemTypeGroup, 0, true, false},
    {"chinese brush", CustomItemTypeChineseBrushLine, Stroke | Gathered, true, true},
    {"brush line", CustomItemTypeBrushLine, Stroke | Gathered | Fillable, true, true},
    {"polygon", CustomItemTypePolygon, Fillable, true, true},
    {"container", CustomItemTypeChemistryContainer, 0, true, true},
    {"equipment", CustomItemTypeChemistryEquipment, 0, true, true},
    {"ellipse", CustomItemTypeEllipse, Fillable, true, true},
    {"small car", CustomItemTypeSmallCar, 0, true, true},
    {"lever", CustomItemTypeLever, 0, true, true},
    {"incline plane", CustomItemTypeInclinePlane, 0, true, true},
    {"spring", CustomItemTypeSpring, 0, true, true},
    {"pixmap", CustomItemTypePixmap, 0, true, true},
    {"solid figure", CustomItemTypeSolidFigure, Fillable, true, true},
    {"line", CustomItemTypeLine, 0, true, true},
    {"histogram", CustomItemTypeHistogram, 0, false, true},
    {"pie chart", CustomItemTypePieChart, 0, false, true},
    {"table", CustomItemTypeTable, 0, true, true},
    {"text", CustomItemTypeText, 0, true, true},
    {"swf", CustomItemTypeSwf, 0, true, true},
    {"media", CustomItemTypeMedia, 0, true, true},
    {"arc", CustomItemTypeArc, Fillable, true, true},
    {"formula", CustomItemTypeMathFormula, 0, true, true},
    {"function", CustomItemTypeMathFunction, 0, true, true},
    {"mask", CustomItemTypeMask, Fillable | FillInCreation, true, true},
};

void pageKinds()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("facts");
    QTest::addColumn<bool>("storesZ");
    QTest::addColumn<bool>("replayed");
    for (const PageKind &kind : PageKinds)
        QTest::newRow(kind.name) << kind.type << kind.facts << kind.storesZ << kind.replayed;
}
} // namespace

void TestItemKinds::rows_data()
{
    pageKinds();
}

void TestItemKinds::rows()
{
    QFETCH(int, type);
    QFETCH(int, facts);
    QFETCH(bool, storesZ);
    QFETCH(bool, replayed);
    const ItemKind *row = ItemKinds::find(type);
    QVERIFY(row);
    QCOMPARE(row->type, type);
    QVERIFY(row->create && row->readBody && row->writeBody && row->copy);
    QCOMPARE(bool(row->writeCreation), replayed);
    QCOMPARE(bool(row->buildReplay), replayed);
    QCOMPARE(row->storesZ, storesZ);
    QCOMPARE(int(row->facts), facts);
    QCOMPARE(bool(row->updateCache), keepsCachePicture(type));
    for (ItemFact fact : {ItemFact::Stroke, ItemFact::Gathered, ItemFact::Fillable, ItemFact::FillInCreation})
        QCOMPARE(ItemKinds::is(type, fact), bool(facts & int(fact)));
}

void TestItemKinds::noOtherRows()
{
    // Background pictures, the measuring tool and the unused number are no
    // stored items; nothing outside the item range has a row either.
    QSet<int> page;
    for (const PageKind &kind : PageKinds)
        page.insert(kind.type);
    for (int type = QGraphicsItem::UserType - 1; type <= CustomItemTypeMask + 2; ++type)
        QCOMPARE(bool(ItemKinds::find(type)), page.contains(type));
    QVERIFY(!ItemKinds::is(CustomItemTypeUnknown, ItemFact::Fillable));
}

void TestItemKinds::roundTrip_data()
{
    pageKinds();
}

void TestItemKinds::roundTrip()
{
    QFETCH(int, type);
    QFETCH(bool, storesZ);
    QFETCH(bool, replayed);
    const ItemKind *row = ItemKinds::find(type);
    QVERIFY(row && row->create);

    // The item lives on a page, which is the recorded page for the kinds
    // whose replay copies the live item.
    PageFixture recorded;
    CustomAbstractItem *item = row->create(recorded.page->parentItem());
    QVERIFY(item);
    QCOMPARE(item->type(), type);
    item->setPos(12, -34);
    item->setZValue(5);
    // Round ends, as the calligraphy stroke always reads its pen back.
    item->setPen(QPen(QColor(200, 30, 60), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    // Record: read back as the same kind, written again to the same bytes.
    const QByteArray record = RecordBytes::write(item);
    QVERIFY(record.startsWith(be32(type)));
    QDataStream::Status status = QDataStream::Ok;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(record, nullptr, &status));
    QCOMPARE(status, QDataStream::Ok);
    QVERIFY(read);
    QCOMPARE(read->type(), type);
    QCOMPARE(read->id(), item->id());
    QCOMPARE(RecordBytes::write(read.get()).toHex(), record.toHex());

    // Copy: the same kind with a new id.
    std::unique_ptr<CustomAbstractItem> copy(copyCustomItem(item));
    QVERIFY(copy);
    QCOMPARE(copy->type(), type);
    QVERIFY(copy->id() != item->id());

    // Creation record and its replay.
    const QByteArray creation = RecordBytes::creation(item);
    if (!replayed) {
        QCOMPARE(creation.toHex(), QByteArray(be32(8) + be32(CustomItemTypeUnknown)).toHex());
        return;
    }
    QVERIFY(creation.startsWith(QByteArray(be32(8) + be32(type))));
    PageFixture player;
    std::unique_ptr<CustomAbstractItem> built(RecordBytes::build(creation, player.page->parentItem(), recorded.page));
    QVERIFY(built);
    QCOMPARE(built->type(), type);
    QCOMPARE(built->id(), item->id());
    QCOMPARE(built->pos(), QPointF(12, -34));
    QCOMPARE(built->zValue(), storesZ ? 5.0 : 0.0);
    // What the replay made records the same creation again.
    QCOMPARE(RecordBytes::creation(built.get()).toHex(), creation.toHex());
}

QTEST_MAIN(TestItemKinds)
#include "tst_itemkinds.moc"
