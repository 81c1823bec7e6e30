/*
 * Checks the index arithmetic for blocks of table cells without a table or a window. The tests
 * build plain lists of blocks with inclusive row and column bounds, hand them to the TableSpans
 * functions and compare the result. The insert and remove calls change the list in place, so those
 * tests work on a copy of the input. Shifted lists are compared as text, which shows a readable
 * difference on failure and also pins the order of the blocks.
 */
#include "content/table/tablespans.h"

#include <QtTest>

// QTest keeps its data columns as QVariants, so Span must be a known metatype; Qt then accepts
// QList<Span> without a declaration of its own.
Q_DECLARE_METATYPE(Span)

class TestTableSpans : public QObject
{
    Q_OBJECT
private slots:
    void shifts_data();
    void shifts();
    void insertThenRemoveGivesTheBlocksBack();
    void lookups();
    void overlaps_data();
    void overlaps();
};

namespace {

// The data rows store these as int, which needs no metatype declaration, and shifts() casts them
// back.
enum Change { RemoveColumn, RemoveRow, InsertColumn, InsertRow };

Span block(int top, int left, int bottom, int right)
{
    return TableSpans::block(top, left, bottom, right);
}

// Writes each block as "top,left-bottom,right" with a space between blocks. An empty list gives an
// empty string, as the "no blocks" row expects.
QString text(const QList<Span> &spans)
{
    QStringList parts;
    for (const Span &s : spans)
        parts << QStringLiteral("%1,%2-%3,%4").arg(s.top).arg(s.left).arg(s.bottom).arg(s.right);
    return parts.join(QLatin1Char(' '));
}

} // namespace

void TestTableSpans::shifts_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<Span>>("before");
    QTest::addColumn<QString>("after");

    // Rows 0-1 throughout for column changes, columns 0-1 for row changes.
    QTest::newRow("remove a column inside a block")
        << int(RemoveColumn) << 1 << QList<Span>{block(0, 0, 1, 2)} << "0,0-1,1";
    // The start 2 lies beyond the removed column 1, so both ends drop by one, from 2-3 to 1-2, and
    // the width is kept.
    QTest::newRow("remove the column right of a block's start")
        << int(RemoveColumn) << 1 << QList<Span>{block(0, 2, 1, 3)} << "0,1-1,2";
    QTest::newRow("remove a column right of a block")
        << int(RemoveColumn) << 3 << QList<Span>{block(0, 0, 1, 2)} << "0,0-1,2";
    // Only the right end moves, from 1 to 0. Moving both ends would give a left column of -1.
    QTest::newRow("remove a block's left column")
        << int(RemoveColumn) << 0 << QList<Span>{block(0, 0, 1, 1)} << "0,0-1,0";
    // The entry stays in the list with its right end (1) below its left end (2), so the number of
    // blocks does not change.
    QTest::newRow("remove a one-column block's column keeps it")
        << int(RemoveColumn) << 2 << QList<Span>{block(0, 2, 1, 2)} << "0,2-1,1";
    // One removal meets three cases: columns 0-2 shrink to 0-1, columns 2-3 move to 1-2, and the
    // block in column 0 stays.
    QTest::newRow("several blocks") << int(RemoveColumn) << 1
                                    << QList<Span>{block(0, 0, 1, 2), block(2, 2, 3, 3), block(4, 0, 4, 0)}
                                    << "0,0-1,1 2,1-3,2 4,0-4,0";

    QTest::newRow("remove a row inside a block") << int(RemoveRow) << 1 << QList<Span>{block(0, 0, 2, 1)} << "0,0-1,1";
    QTest::newRow("remove a row above a block") << int(RemoveRow) << 0 << QList<Span>{block(2, 0, 3, 1)} << "1,0-2,1";
    QTest::newRow("remove a row below a block") << int(RemoveRow) << 4 << QList<Span>{block(2, 0, 3, 1)} << "2,0-3,1";

    QTest::newRow("insert a column inside a block")
        << int(InsertColumn) << 1 << QList<Span>{block(0, 0, 1, 2)} << "0,0-1,3";
    // The new column goes in front of the block that starts at its index, so both ends rise by
    // one, from 1-2 to 2-3.
    QTest::newRow("insert at a block's left column moves it")
        << int(InsertColumn) << 1 << QList<Span>{block(0, 1, 1, 2)} << "0,2-1,3";
    QTest::newRow("insert after a block's right column")
        << int(InsertColumn) << 3 << QList<Span>{block(0, 0, 1, 2)} << "0,0-1,2";
    // The right end still counts as inside: index 2 pushes it to 3, while index 3 in the row above
    // changes nothing.
    QTest::newRow("insert at a block's right column grows it")
        << int(InsertColumn) << 2 << QList<Span>{block(0, 0, 1, 2)} << "0,0-1,3";
    QTest::newRow("insert at column 0") << int(InsertColumn) << 0 << QList<Span>{block(0, 0, 1, 1), block(3, 2, 3, 4)}
                                        << "0,1-1,2 3,3-3,5";

    QTest::newRow("insert a row inside a block") << int(InsertRow) << 2 << QList<Span>{block(1, 0, 3, 1)} << "1,0-4,1";
    QTest::newRow("insert at a block's top row moves it")
        << int(InsertRow) << 1 << QList<Span>{block(1, 0, 3, 1)} << "2,0-4,1";
    QTest::newRow("insert below a block") << int(InsertRow) << 4 << QList<Span>{block(1, 0, 3, 1)} << "1,0-3,1";
    QTest::newRow("no blocks") << int(InsertRow) << 0 << QList<Span>{} << "";
}

void TestTableSpans::shifts()
{
    QFETCH(int, change);
    QFETCH(int, index);
    QFETCH(QList<Span>, before);
    QFETCH(QString, after);
    QList<Span> spans = before;
    switch (Change(change)) {
    // clang-format off
    case RemoveColumn: TableSpans::removeColumn(spans, index); break;
    case RemoveRow: TableSpans::removeRow(spans, index); break;
    case InsertColumn: TableSpans::insertColumn(spans, index); break;
    case InsertRow: TableSpans::insertRow(spans, index); break;
        // clang-format on
    }
    QCOMPARE(text(spans), after);
}

// Insertion has to come first, because the opposite order loses information: removing column 0
// from columns 0-1 leaves 0-0, and inserting at 0 then moves that to 1-1. The indexes cover
// positions before, at the start of, inside and after the blocks.
void TestTableSpans::insertThenRemoveGivesTheBlocksBack()
{
    const QList<Span> original{block(0, 0, 1, 2), block(2, 1, 3, 3), block(5, 4, 6, 4)};
    for (int i = 0; i <= 5; ++i) {
        QList<Span> spans = original;
        TableSpans::insertColumn(spans, i);
        TableSpans::removeColumn(spans, i);
        QCOMPARE(text(spans), text(original));
        TableSpans::insertRow(spans, i);
        TableSpans::removeRow(spans, i);
        QCOMPARE(text(spans), text(original));
    }
}

void TestTableSpans::lookups()
{
    // The first and last entries are equal on purpose: both lookups must return the last match, 2,
    // and not 0.
    const QList<Span> spans{block(0, 0, 1, 1), block(2, 2, 3, 3), block(0, 0, 1, 1)};
    QCOMPARE(TableSpans::indexOf(spans, block(0, 0, 1, 1)), 2);
    QCOMPARE(TableSpans::indexOf(spans, block(2, 2, 3, 3)), 1);
    QCOMPARE(TableSpans::indexOf(spans, block(2, 2, 3, 4)), -1);
    QCOMPARE(TableSpans::indexAt(spans, 2, 2), 1);
    QCOMPARE(TableSpans::indexAt(spans, 0, 0), 2);
    // Only the top-left cell of a block finds it.
    QCOMPARE(TableSpans::indexAt(spans, 3, 3), -1);
    QCOMPARE(TableSpans::indexAt(spans, 0, 1), -1);
}

void TestTableSpans::overlaps_data()
{
    QTest::addColumn<Span>("candidate");
    QTest::addColumn<bool>("overlapping");
    // Against blocks over rows 1-2 / columns 1-2 and row 5 / columns 0-3.
    QTest::newRow("same block") << block(1, 1, 2, 2) << true;
    QTest::newRow("shares one corner cell") << block(2, 2, 3, 3) << true;
    QTest::newRow("top-left inside another") << block(2, 2, 4, 4) << true;
    QTest::newRow("covers another") << block(0, 0, 3, 3) << true;
    // The candidate's own top-left cell is free; the clash is at cell 1,1, so testing that one
    // cell would not be enough.
    QTest::newRow("top-left outside, rest overlapping") << block(0, 0, 1, 1) << true;
    // Bounds are inclusive, so a block starting in row 3 is clear of one ending in row 2.
    QTest::newRow("touches the edge only") << block(3, 1, 4, 2) << false;
    QTest::newRow("beside") << block(1, 3, 2, 4) << false;
    QTest::newRow("between") << block(3, 0, 4, 3) << false;
    // Only cell 5,3 is shared, the last column of the second block.
    QTest::newRow("reaches the lower block") << block(4, 3, 5, 4) << true;
}

void TestTableSpans::overlaps()
{
    QFETCH(Span, candidate);
    QFETCH(bool, overlapping);
    const QList<Span> spans{block(1, 1, 2, 2), block(5, 0, 5, 3)};
    QCOMPARE(TableSpans::overlaps(spans, candidate), overlapping);
    QVERIFY(!TableSpans::overlaps({}, candidate));
}

QTEST_GUILESS_MAIN(TestTableSpans)
#include "tst_tablespans.moc"
