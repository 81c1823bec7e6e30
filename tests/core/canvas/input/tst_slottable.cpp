// The tools' per-pointer tables: one value per touch slot, slots outside
// 0..254 neither stored nor read, clearing back to the default.
#include "canvas/input/slottable.h"
#include "canvas/input/touchslotmap.h"
#include "canvas/page/workspace.h"

#include <QPainterPath>
#include <QtTest>

// Checks the slot table through its static range test and its set, value and clear calls. Every
// test fills its own local table, so no state passes between them and they can run in any order;
// the out-of-range test runs once per row of its data function.
class TestSlotTable : public QObject
{
    Q_OBJECT
private slots:
    void sizedByTheSlotMap();
    void outOfRangeSlots_data();
    void outOfRangeSlots();
    void slotsAreIndependent();
    void clearGivesDefaults();
};

void TestSlotTable::sizedByTheSlotMap()
{
    QCOMPARE(SlotTable<int>::Slots, TouchSlotMap::Slots);
    QCOMPARE(WorkSpace::PointerSlots, TouchSlotMap::Slots);
    QVERIFY(SlotTable<int>::contains(0));
    QVERIFY(SlotTable<int>::contains(TouchSlotMap::Slots - 1));
}

void TestSlotTable::outOfRangeSlots_data()
{
    QTest::addColumn<int>("slot");
    QTest::newRow("no slot") << -1;
    QTest::newRow("one past the last") << 255;
    QTest::newRow("far past") << 300;
    QTest::newRow("a raw touch id") << 33554433;
}

void TestSlotTable::outOfRangeSlots()
{
    QFETCH(int, slot);
    SlotTable<int> table;
    // Both end slots hold distinct non-default values, so a bad slot clamped into range would
    // show: -1 landing on 0 would turn the 5 into 9.
    table.set(0, 5);
    table.set(254, 7);
    table.set(slot, 9);
    QVERIFY(!SlotTable<int>::contains(slot));
    QCOMPARE(table.value(slot), 0);
    // Nothing the dropped write could have reached changed.
    QCOMPARE(table.value(0), 5);
    QCOMPARE(table.value(254), 7);
    // Slots 1 and 253 were never set, so they catch a write landing just inside either end.
    QCOMPARE(table.value(1), 0);
    QCOMPARE(table.value(253), 0);
}

void TestSlotTable::slotsAreIndependent()
{
    SlotTable<QPainterPath> paths;
    QPainterPath a(QPointF(1, 2));
    // A path holding only its start point counts as empty, so without this line the final isEmpty
    // check would pass even if the overwrite were lost.
    a.lineTo(3, 4);
    paths.set(3, a);
    QCOMPARE(paths.value(3), a);
    QVERIFY(paths.value(2).isEmpty());
    QVERIFY(paths.value(4).isEmpty());
    QVERIFY(paths.value(-1).isEmpty());
    paths.set(3, QPainterPath());
    QVERIFY(paths.value(3).isEmpty());
}

void TestSlotTable::clearGivesDefaults()
{
    SlotTable<bool> flags;
    for (int slot = 0; slot < SlotTable<bool>::Slots; ++slot)
        flags.set(slot, true);
    QVERIFY(flags.value(0) && flags.value(128) && flags.value(254));
    flags.clear();
    for (int slot = 0; slot < SlotTable<bool>::Slots; ++slot)
        QVERIFY(!flags.value(slot));
}

QTEST_MAIN(TestSlotTable)
#include "tst_slottable.moc"
