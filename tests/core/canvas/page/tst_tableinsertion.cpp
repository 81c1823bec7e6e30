// A table filled from the host's five lists: text decoding (UTF-8, else
// GB18030) and the vertical-tab rule, the 0x00BBGGRR colour, pictures in
// cells, entries that name no cell or miss from a list, unreadable files,
// placement with the letterbox shift, and the one undo step and record;
// the empty table a host asks for, centred on the page whatever the
// letterbox.
#include "canvas/page/tableinsertion.h"
#include "canvas/page/workspace.h"
#include "commands/additemcommand.h"
#include "content/table/customtableitem.h"
#include "content/table/customtablewidgetitem.h"
#include "content/table/spreadsheetitem.h"
#include "items/customitemtype.h"
#include "pagefixture.h"
#include "toolrecorder.h"

#include <QFile>
#include "content/customproxywidget.h"
#include <QGraphicsProxyWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Inserts tables into a page through insertTable() and insertEmptyTable() and checks the cells,
// the place, the undo stack and the recorder's log; the text and colour conversions are also
// called directly. initTestCase() writes the sample files once into a temporary folder that the
// tests share. init() then gives each test row a fresh page, with log and stack emptied after the
// setup, so that counts start from zero. Most table tests go through insert(), which has a fixed
// place; those that vary the place or the background call the page themselves.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // write() returns -1 on failure and may write less than asked, so only the full byte count
    // passes.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A plain white background picture of the size given.
QImage whitePicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    return picture;
}

// Finds tables by their item type, which is also what makes the static_cast valid.
QList<CustomTableItem *> tables(WorkSpace *page)
{
    QList<CustomTableItem *> found;
    for (CustomAbstractItem *item : page->childItems()) {
        if (item->type() == CustomItemTypeTable)
            found << static_cast<CustomTableItem *>(item);
    }
    return found;
}

// The centre of a cell in scene coordinates, from the grid's own layout.
QPointF cellCentre(CustomTableItem *table, int row, int column)
{
    CustomTableWidgetItem *grid = table->tableWidget();
    // visualItemRect() answers in viewport coordinates, which leave out the grid's frame and
    // headers. mapTo() adds that offset before the proxy maps the point to the scene.
    const QPoint inViewport = grid->visualItemRect(grid->item(row, column)).center();
    return table->proxy()->mapToScene(QPointF(grid->viewport()->mapTo(grid, inViewport)));
}

// One cell's content as the test expects it.
struct Cell
{
    // Row and column count from 0 here, while the lists given to insertTable() count from 1. An
    // invalid colour stands for a cell whose colour was never set, and picture means the contents
    // of red.png.
    int row;
    int column;
    QString text;
    QColor colour;
    bool picture;
};
} // namespace
// QTest::addColumn() and QFETCH need the list as a metatype. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace and before the first use.
Q_DECLARE_METATYPE(QList<Cell>)

class TestTableInsertion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls init() and cleanup() around each data row, not just around each test function.
    void init();
    void cleanup();
    void textColour_data();
    void textColour();
    void cellText_data();
    void cellText();
    void fillsCellsFromTheLists_data();
    void fillsCellsFromTheLists();
    void pictureShowsInItsCell();
    void placement_data();
    void placement();
    void oneUndoStepAndOneRecord();
    void lockedPageTakesTheTable();
    void unusablePlaceInsertsNothing_data();
    void unusablePlaceInsertsNothing();
    void oversizedAndSpecialFilesGiveNoText();
    void emptyTableCentred_data();
    void emptyTableCentred();
    void emptyTableRefused_data();
    void emptyTableRefused();

private:
    // Only builds the name. The file need not exist, which the rows for missing files rely on.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    CustomTableItem *insert(int rows, int columns, const QStringList &kinds, const QStringList &colours,
                            const QStringList &cellRows, const QStringList &cellColumns, const QStringList &files);

    QTemporaryDir m_dir;
    std::unique_ptr<PageFixture> m_fixture;
    // Names the recorder made in init(). placement() swaps the fixture without attaching a
    // recorder to the new page, so m_log must not be read after that; emptyTableCentred() makes a
    // new one.
    ToolRecorder *m_log = nullptr;
};

void TestTableInsertion::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // This file and gb.txt hold the same two characters, three bytes each in UTF-8 and two bytes
    // each in GB18030, so both must give the same cell text.
    QVERIFY(writeFile(path(QStringLiteral("utf8.txt")), QByteArray("\xe4\xb8\xad\xe6\x96\x87")));
    QVERIFY(writeFile(path(QStringLiteral("gb.txt")), QByteArray("\xd6\xd0\xce\xc4")));
    // The escape ends by itself before "t", which is no hexadecimal digit. In cellText_data() the
    // literal is split before "b", which would otherwise be read as part of the escape.
    QVERIFY(writeFile(path(QStringLiteral("lines.txt")), QByteArray("one\x0btwo")));
    QVERIFY(writeFile(path(QStringLiteral("plain.txt")), QByteArray("plain")));
    QImage red(24, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(path(QStringLiteral("red.png"))));
    // Begins like a PNG but holds no image, so here the decoding fails, whereas for none.png there
    // is no file to open.
    QVERIFY(writeFile(path(QStringLiteral("broken.png")), QByteArray("\x89PNG not really")));
}

void TestTableInsertion::init()
{
    m_fixture = std::make_unique<PageFixture>();
    m_log = new ToolRecorder(m_fixture->page->id());
    m_fixture->page->setRecorder(m_log);
    // A picture of the page's own shape leaves no letterbox margins.
    const QImage background = whitePicture(800, 600);
    m_fixture->page->setBackgroundImage(background, 0);
    // Emptied last, so that nothing the setup recorded or pushed is counted by the tests.
    m_log->log.clear();
    m_fixture->stack.clear();
}

void TestTableInsertion::cleanup()
{
    m_fixture.reset();
}

// Inserts at (100, 80) with a size of 300 x 150 and returns the new table, or null if the page
// does not hold exactly one table afterwards. Callers check for null first.
CustomTableItem *TestTableInsertion::insert(int rows, int columns, const QStringList &kinds, const QStringList &colours,
                                            const QStringList &cellRows, const QStringList &cellColumns,
                                            const QStringList &files)
{
    m_fixture->page->insertTable(QPointF(100, 80), 300, 150, rows, columns, kinds, colours, cellRows, cellColumns,
                                 files);
    const QList<CustomTableItem *> made = tables(m_fixture->page);
    return made.size() == 1 ? made.first() : nullptr;
}

// Red sits in the lowest byte, the reverse of QRgb, so a swap of red and blue fails the first and
// third rows.
void TestTableInsertion::textColour_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("255 is red") << QStringLiteral("255") << QColor(255, 0, 0);
    QTest::newRow("65280 is green") << QStringLiteral("65280") << QColor(0, 255, 0);
    QTest::newRow("16711680 is blue") << QStringLiteral("16711680") << QColor(0, 0, 255);
    // 1193046 is 0x123456: red is the low byte 0x56, green 0x34 and blue 0x12.
    QTest::newRow("mixed") << QStringLiteral("1193046") << QColor(0x56, 0x34, 0x12);
    // The 0x7F on top must not turn into transparency; the expected colour is opaque.
    QTest::newRow("top byte ignored") << QString::number(0x7F000080) << QColor(0x80, 0, 0);
    QTest::newRow("not a number") << QStringLiteral("red") << QColor(0, 0, 0);
    QTest::newRow("empty") << QString() << QColor(0, 0, 0);
    // Only decimal digits count. A parser that guessed the base would read 255 here and give red.
    QTest::newRow("hexadecimal is no number") << QStringLiteral("0xFF") << QColor(0, 0, 0);
}

void TestTableInsertion::textColour()
{
    QFETCH(QString, value);
    QFETCH(QColor, colour);
    const QColor got = TableInsertion::textColour(value);
    QCOMPARE(got, colour);
    QCOMPARE(got.alpha(), 255);
}

void TestTableInsertion::cellText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QByteArray("abc") << QStringLiteral("abc");
    // QCOMPARE takes a null and an empty QString as equal, so this row does not tell which of them
    // comes back.
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("utf-8") << QByteArray("\xe4\xb8\xad\xe6\x96\x87") << QStringLiteral(u"\u4e2d\u6587");
    QTest::newRow("gb18030") << QByteArray("\xd6\xd0\xce\xc4") << QStringLiteral(u"\u4e2d\u6587");
    // clang-format off
    QTest::newRow("vertical tab to carriage return") << QByteArray("a\x0b" "b\x0b") << QStringLiteral("a\rb\r");
    // The vertical-tab rule holds for the fallback encoding too. 0x0B is no valid trailing byte in
    // GB18030, so it stands as a character of its own between the two others.
    QTest::newRow("gb18030 with vertical tab") << QByteArray("\xd6\xd0\x0b\xce\xc4")
                                               << QStringLiteral(u"\u4e2d\r\u6587");
    // clang-format on
    // A cut-off UTF-8 sequence is no valid UTF-8: the GB reading of its bytes.
    QTest::newRow("truncated utf-8") << QByteArray("\xe4\xb8") << QStringLiteral(u"\u6d93");
}

void TestTableInsertion::cellText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TableInsertion::cellText(bytes), text);
}

// Entry i of the lists belongs together: kind, colour, row, column and file. The rows lead from
// plain entries to ones out of range, lists of unequal length and files that cannot be read. Cells
// not named in the last column are expected to be untouched.
void TestTableInsertion::fillsCellsFromTheLists_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QStringList>("colours");
    QTest::addColumn<QStringList>("cellRows");
    QTest::addColumn<QStringList>("cellColumns");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<Cell>>("cells");

    // Data functions run after initTestCase() but before init(), so they may use the folder but
    // not m_fixture.
    const QString utf8 = path(QStringLiteral("utf8.txt"));
    const QString gb = path(QStringLiteral("gb.txt"));
    const QString lines = path(QStringLiteral("lines.txt"));
    const QString plain = path(QStringLiteral("plain.txt"));
    const QString red = path(QStringLiteral("red.png"));
    const QString chinese = QStringLiteral(u"\u4e2d\u6587");

    QTest::newRow("red text") << QStringList{"str"} << QStringList{"255"} << QStringList{"1"} << QStringList{"1"}
                              << QStringList{plain}
                              << QList<Cell>{{0, 0, QStringLiteral("plain"), QColor(255, 0, 0), false}};
    // Row "3" and column "4" are the last ones of the 3 x 4 table and become cell (2, 3): the
    // upper bounds are inclusive.
    QTest::newRow("blue text, last cell")
        << QStringList{"str"} << QStringList{"16711680"} << QStringList{"3"} << QStringList{"4"} << QStringList{plain}
        << QList<Cell>{{2, 3, QStringLiteral("plain"), QColor(0, 0, 255), false}};
    QTest::newRow("utf-8 and gb18030 files")
        << QStringList{"str", "str"} << QStringList{"0", "65280"} << QStringList{"1", "2"} << QStringList{"2", "3"}
        << QStringList{utf8, gb}
        << QList<Cell>{{0, 1, chinese, QColor(0, 0, 0), false}, {1, 2, chinese, QColor(0, 255, 0), false}};
    QTest::newRow("vertical tabs") << QStringList{"str"} << QStringList{"0"} << QStringList{"2"} << QStringList{"1"}
                                   << QStringList{lines}
                                   << QList<Cell>{{1, 0, QStringLiteral("one\rtwo"), QColor(0, 0, 0), false}};
    // The colour is not used for a picture.
    QTest::newRow("picture top left") << QStringList{"pic"} << QStringList{"255"} << QStringList{"1"}
                                      << QStringList{"1"} << QStringList{red}
                                      << QList<Cell>{{0, 0, QString(), QColor(), true}};
    // A skipped entry does not end the filling: the second one still reaches cell (0, 0).
    QTest::newRow("row 0 names no cell") << QStringList{"str", "str"} << QStringList{"255", "255"}
                                         << QStringList{"0", "1"} << QStringList{"1", "1"} << QStringList{plain, utf8}
                                         << QList<Cell>{{0, 0, chinese, QColor(255, 0, 0), false}};
    QTest::newRow("column 0 names no cell") << QStringList{"pic"} << QStringList{"0"} << QStringList{"1"}
                                            << QStringList{"0"} << QStringList{red} << QList<Cell>{};
    QTest::newRow("past the last row") << QStringList{"str"} << QStringList{"0"} << QStringList{"4"} << QStringList{"1"}
                                       << QStringList{plain} << QList<Cell>{};
    QTest::newRow("past the last column") << QStringList{"str"} << QStringList{"0"} << QStringList{"1"}
                                          << QStringList{"5"} << QStringList{plain} << QList<Cell>{};
    QTest::newRow("negative row") << QStringList{"str"} << QStringList{"0"} << QStringList{"-1"} << QStringList{"1"}
                                  << QStringList{plain} << QList<Cell>{};
    QTest::newRow("row not a number") << QStringList{"str"} << QStringList{"0"} << QStringList{"one"}
                                      << QStringList{"1"} << QStringList{plain} << QList<Cell>{};
    // An unknown kind leaves the cell wholly alone; not even the colour is set.
    QTest::newRow("other kind") << QStringList{"txt"} << QStringList{"255"} << QStringList{"1"} << QStringList{"1"}
                                << QStringList{plain} << QList<Cell>{};
    // The file list decides the count; what the others lack is skipped.
    QTest::newRow("short kinds") << QStringList{"str"} << QStringList{"0", "0"} << QStringList{"1", "2"}
                                 << QStringList{"1", "2"} << QStringList{plain, plain}
                                 << QList<Cell>{{0, 0, QStringLiteral("plain"), QColor(0, 0, 0), false}};
    // Without a colour the entry is dropped as a whole, not written in black.
    QTest::newRow("short colours") << QStringList{"str", "str"} << QStringList{} << QStringList{"1", "2"}
                                   << QStringList{"1", "2"} << QStringList{plain, plain} << QList<Cell>{};
    QTest::newRow("short rows") << QStringList{"str", "str"} << QStringList{"0", "255"} << QStringList{"1"}
                                << QStringList{"1", "2"} << QStringList{plain, plain}
                                << QList<Cell>{{0, 0, QStringLiteral("plain"), QColor(0, 0, 0), false}};
    // The first entry has all it needs and is filled; the second has no column and is skipped,
    // whatever their kinds.
    QTest::newRow("short columns") << QStringList{"pic", "str"} << QStringList{"0", "255"} << QStringList{"1", "2"}
                                   << QStringList{"1"} << QStringList{red, plain}
                                   << QList<Cell>{{0, 0, QString(), QColor(), true}};
    // The second entry has no file, so cell (1, 1) stays untouched although the other four lists
    // name it.
    QTest::newRow("longer lists than files")
        << QStringList{"str", "str"} << QStringList{"255", "255"} << QStringList{"1", "2"} << QStringList{"1", "2"}
        << QStringList{plain} << QList<Cell>{{0, 0, QStringLiteral("plain"), QColor(255, 0, 0), false}};
    QTest::newRow("no files") << QStringList{"str"} << QStringList{"255"} << QStringList{"1"} << QStringList{"1"}
                              << QStringList{} << QList<Cell>{};
    // A text that cannot be read leaves the cell empty but coloured; a
    // picture that cannot be read leaves it without a picture.
    QTest::newRow("missing text file") << QStringList{"str"} << QStringList{"16711680"} << QStringList{"2"}
                                       << QStringList{"2"} << QStringList{path(QStringLiteral("none.txt"))}
                                       << QList<Cell>{{1, 1, QString(), QColor(0, 0, 255), false}};
    // The path exists but gives no text, and the cell ends up as it does for a missing file:
    // empty, with its colour set.
    QTest::newRow("folder as text file") << QStringList{"str"} << QStringList{"255"} << QStringList{"1"}
                                         << QStringList{"1"} << QStringList{m_dir.path()}
                                         << QList<Cell>{{0, 0, QString(), QColor(255, 0, 0), false}};
    // No cell is listed, so the colour must stay unset as well: a picture entry never applies it,
    // even when the picture fails.
    QTest::newRow("missing picture") << QStringList{"pic"} << QStringList{"0"} << QStringList{"1"} << QStringList{"1"}
                                     << QStringList{path(QStringLiteral("none.png"))} << QList<Cell>{};
    QTest::newRow("broken picture") << QStringList{"pic"} << QStringList{"0"} << QStringList{"1"} << QStringList{"1"}
                                    << QStringList{path(QStringLiteral("broken.png"))} << QList<Cell>{};
    // A later entry for the same cell wins.
    QTest::newRow("same cell twice") << QStringList{"str", "str"} << QStringList{"255", "65280"}
                                     << QStringList{"1", "1"} << QStringList{"1", "1"} << QStringList{plain, gb}
                                     << QList<Cell>{{0, 0, chinese, QColor(0, 255, 0), false}};
}

void TestTableInsertion::fillsCellsFromTheLists()
{
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, colours);
    QFETCH(QStringList, cellRows);
    QFETCH(QStringList, cellColumns);
    QFETCH(QStringList, files);
    QFETCH(QList<Cell>, cells);

    CustomTableItem *table = insert(3, 4, kinds, colours, cellRows, cellColumns, files);
    QVERIFY(table);
    CustomTableWidgetItem *grid = table->tableWidget();
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->columnCount(), 4);
    // Read back from disk, as the page has to read it, to serve as the reference for picture
    // cells.
    const QImage red(path(QStringLiteral("red.png")));
    // Walks the whole grid rather than the listed cells, so that content landing in a wrong cell
    // fails too.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            SpreadSheetItem *cell = grid->cell(r, c);
            QVERIFY(cell);
            Cell expected{r, c, QString(), QColor(), false};
            for (const Cell &e : cells) {
                if (e.row == r && e.column == c)
                    expected = e;
            }
            QCOMPARE(cell->text(), expected.text);
            // An invalid QColor is not equal to black, which tells a skipped entry from one with
            // colour 0.
            QCOMPARE(cell->textColor(), expected.colour);
            if (expected.colour.isValid())
                QCOMPARE(cell->textColor().alpha(), 255);
            QCOMPARE(cell->image().isNull(), !expected.picture);
            // QImage equality also compares formats, hence the conversion. Width and height must
            // match as well, so the cell keeps the picture at its 24 x 16 size and stretches it
            // only when painting.
            if (expected.picture)
                QCOMPARE(cell->image().convertToFormat(QImage::Format_ARGB32), red);
        }
    }
}

void TestTableInsertion::pictureShowsInItsCell()
{
    CustomTableItem *table = insert(2, 2, {"pic"}, {"0"}, {"1"}, {"1"}, {path(QStringLiteral("red.png"))});
    QVERIFY(table);
    // The scene points from cellCentre() are used below as pixel positions in this image.
    const QImage page = renderPage(*m_fixture->page);
    const QPointF topLeft = cellCentre(table, 0, 0);
    const QPointF other = cellCentre(table, 1, 1);
    // The picture is stretched over the whole top-left cell.
    QCOMPARE(page.pixelColor(topLeft.toPoint()), QColor(Qt::red));
    // Unstretched and centred, a picture 24 wide would reach only 12 to each side, so red at 20
    // from the centre proves the stretching.
    QCOMPARE(page.pixelColor((topLeft + QPointF(20, 0)).toPoint()), QColor(Qt::red));
    QVERIFY(page.pixelColor(other.toPoint()) != QColor(Qt::red));
    QVERIFY(page.pixelColor(cellCentre(table, 0, 1).toPoint()) != QColor(Qt::red));
}

void TestTableInsertion::placement_data()
{
    QTest::addColumn<QImage>("background");
    // The shift is half of what the fitted picture leaves free. The wide one leaves 600 - 300 =
    // 300 of the height, hence 150; no picture counts as 0 x 0, which leaves 800 / 2 = 400 and 600
    // / 2 = 300.
    QTest::addColumn<QPointF>("shift");

    const QImage same = whitePicture(800, 600);
    const QImage wide = whitePicture(1600, 600);
    // No picture: the shift is half the page.
    QTest::newRow("no picture") << QImage() << QPointF(400, 300);
    QTest::newRow("page-shaped picture") << same << QPointF(0, 0);
    // 1600 x 600 fits 800 x 300: margins of 150 above and below.
    QTest::newRow("wide picture") << wide << QPointF(0, 150);
}

void TestTableInsertion::placement()
{
    QFETCH(QImage, background);
    QFETCH(QPointF, shift);

    // init() has already set a background, and the row without a picture needs a page that never
    // had one.
    m_fixture = std::make_unique<PageFixture>();
    if (!background.isNull())
        m_fixture->page->setBackgroundImage(background, 0);
    // Five empty lists still make a table; they only leave its cells empty.
    m_fixture->page->insertTable(QPointF(100, 80), 300, 150, 2, 3, {}, {}, {}, {}, {});
    const QList<CustomTableItem *> made = tables(m_fixture->page);
    QCOMPARE(made.size(), 1);
    CustomTableItem *table = made.first();
    QCOMPARE(table->parentItem(), m_fixture->page->parentItem());
    // The item sits at the root's origin (moved only by the shift); its
    // corners carry the place.
    QCOMPARE(table->pos(), shift);
    QCOMPARE(table->beginPos(), QPointF(100, 80));
    // 100 + 300 and 80 + 150, still without the shift, which is held by pos() alone. With the wide
    // picture the grid's corner in the scene is therefore (100, 80 + 150) = (100, 230).
    QCOMPARE(table->endPos(), QPointF(400, 230));
    QCOMPARE(table->mapRectToScene(table->cellRect()), QRectF(QPointF(100, 80) + shift, QSizeF(300, 150)));
    QCOMPARE(table->zValue(), 0.0);
    // The table has to arrive finished, with its tool item in place.
    QVERIFY(table->isDrawEnd());
    QVERIFY(table->toolItemInstalled());
    QVERIFY(table->isVisible());
    // Laid out, the grid shows.
    QVERIFY(!table->tableWidget()->isHidden());
}

void TestTableInsertion::oneUndoStepAndOneRecord()
{
    CustomTableItem *table = insert(2, 2, {"str"}, {"255"}, {"1"}, {"1"}, {path(QStringLiteral("plain.txt"))});
    QVERIFY(table);
    // The whole log is compared, so a separate record for the filled cell would fail. The item
    // type is recorded as its distance from UserType.
    QCOMPARE(m_log->log, QStringList{QStringLiteral("createItem %1 %2")
                                         .arg(CustomItemTypeTable - QGraphicsItem::UserType)
                                         .arg(ToolRecorder::name(table->id()))});
    QCOMPARE(m_fixture->stack.count(), 1);
    QVERIFY(dynamic_cast<const AddItemCommand *>(m_fixture->stack.command(0)));
    // Undo hides the table and keeps the item alive, which is why the pointer can still be used;
    // redo shows the same item, its text included.
    m_fixture->stack.undo();
    QVERIFY(!table->isVisible());
    m_fixture->stack.redo();
    QVERIFY(table->isVisible());
    QCOMPARE(table->tableWidget()->cell(0, 0)->text(), QStringLiteral("plain"));
}

void TestTableInsertion::lockedPageTakesTheTable()
{
    // The lock does not stop a filled table. insertEmptyTable() differs: emptyTableRefused()
    // expects it to refuse on a locked page.
    m_fixture->page->lock(true);
    QVERIFY(m_fixture->page->locked());
    CustomTableItem *table = insert(1, 1, {"str"}, {"0"}, {"1"}, {"1"}, {path(QStringLiteral("plain.txt"))});
    QVERIFY(table);
    QCOMPARE(table->tableWidget()->cell(0, 0)->text(), QStringLiteral("plain"));
    QCOMPARE(m_fixture->stack.count(), 1);
}

void TestTableInsertion::unusablePlaceInsertsNothing_data()
{
    // Only position and width vary. The height, the counts and the lists are usable in each row,
    // so the place alone can be the reason for the refusal.
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<double>("width");

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("nan position") << QPointF(nan, 10) << 100.0;
    QTest::newRow("infinite position") << QPointF(10, inf) << 100.0;
    QTest::newRow("infinite width") << QPointF(10, 10) << inf;
    QTest::newRow("nan width") << QPointF(10, 10) << nan;
}

void TestTableInsertion::unusablePlaceInsertsNothing()
{
    QFETCH(QPointF, pos);
    QFETCH(double, width);
    m_fixture->page->insertTable(pos, width, 100, 2, 2, {"str"}, {"0"}, {"1"}, {"1"},
                                 {path(QStringLiteral("plain.txt"))});
    // The refusal must leave no trace: no table, no undo step and no record.
    QVERIFY(tables(m_fixture->page).isEmpty());
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_log->log.isEmpty());
}

void TestTableInsertion::oversizedAndSpecialFilesGiveNoText()
{
    // One byte past the cap: not read at all.
    const QString big = path(QStringLiteral("big.txt"));
    {
        // The inner scope closes the file before it is read. resize() sets the length without the
        // test having to build the content in memory.
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(TableInsertion::MaxTextFileBytes + 1));
    }
    // Past the cap the result is empty, not the first part of the text.
    QCOMPARE(TableInsertion::readCellText(big), QString());
    // A device never ends; it is no regular file and is not opened.
    QCOMPARE(TableInsertion::readCellText(QStringLiteral("/dev/zero")), QString());
    // Shows that ordinary files are read, so the empty results above come from the two checks and
    // not from a reader that always fails.
    QCOMPARE(TableInsertion::readCellText(path(QStringLiteral("plain.txt"))), QStringLiteral("plain"));
    // Removed at once rather than left until the temporary folder goes.
    QFile::remove(big);
}

void TestTableInsertion::emptyTableCentred_data()
{
    QTest::addColumn<QImage>("background");
    QTest::addColumn<QPointF>("roam");

    const QImage same = whitePicture(800, 600);
    const QImage wide = whitePicture(1600, 600);
    // 400 x 600 already fits the page's height, which leaves margins of 200 to the left and right.
    const QImage tall = whitePicture(400, 600);
    // Each letterbox puts the document elsewhere on the page; the table
    // comes to the page's middle all the same.
    QTest::newRow("no picture") << QImage() << QPointF();
    QTest::newRow("page-shaped picture") << same << QPointF();
    QTest::newRow("wide picture") << wide << QPointF();
    QTest::newRow("tall picture") << tall << QPointF();
    QTest::newRow("roamed page") << wide << QPointF(-70, 40);
}

void TestTableInsertion::emptyTableCentred()
{
    QFETCH(QImage, background);
    QFETCH(QPointF, roam);
    // Starts again without the picture from init(), so that each row's background is the only one
    // the page has had.
    m_fixture = std::make_unique<PageFixture>();
    m_log = new ToolRecorder(m_fixture->page->id());
    WorkSpace *page = m_fixture->page;
    if (!background.isNull())
        page->setBackgroundImage(background, 0);
    // A null point marks the rows that do not roam.
    if (!roam.isNull())
        page->roam(roam);
    page->setRecorder(m_log);
    // Attached after the background and the roaming and then emptied, the log holds only what the
    // insertion records.
    m_log->log.clear();
    m_fixture->stack.clear();

    CustomTableItem *table = page->insertEmptyTable(3, 4, QSizeF(60, 25));
    QVERIFY(table);
    // The pointer returned must be the page's one and only table.
    QCOMPARE(tables(page), QList<CustomTableItem *>{table});
    QCOMPARE(table->row(), 3);
    QCOMPARE(table->column(), 4);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            QVERIFY(table->tableWidget()->cell(r, c)->text().isEmpty());
    const QRectF grid = table->mapRectToScene(table->cellRect());
    // Four columns of 60 and three rows of 25. Centred on a page of 800 x 600, the grid's corner
    // lies at (400 - 120, 300 - 37.5) = (280, 262.5).
    QCOMPARE(grid.size(), QSizeF(240, 75));
    QCOMPARE(grid.center(), page->sceneRect().center());
    QCOMPARE(m_log->log, QStringList{QStringLiteral("createItem %1 %2")
                                         .arg(CustomItemTypeTable - QGraphicsItem::UserType)
                                         .arg(ToolRecorder::name(table->id()))});
    QCOMPARE(m_fixture->stack.count(), 1);
    QVERIFY(dynamic_cast<const AddItemCommand *>(m_fixture->stack.command(0)));
}

void TestTableInsertion::emptyTableRefused_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QSizeF>("cell");
    // A pattern for the warning the row must cause. It is empty where no particular message is
    // awaited.
    QTest::addColumn<QString>("warning");

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Rows, columns and cell size are usable here, so only the lock can cause the refusal.
    QTest::newRow("locked page") << true << 2 << 2 << QSizeF(60, 25) << QString();
    QTest::newRow("no rows") << false << 0 << 2 << QSizeF(60, 25) << QString();
    QTest::newRow("negative columns") << false << 2 << -3 << QSizeF(60, 25) << QString();
    QTest::newRow("cell of no width") << false << 2 << 2 << QSizeF(0, 25) << QString();
    QTest::newRow("cell of negative height") << false << 2 << 2 << QSizeF(60, -25) << QString();
    // Comparisons with NaN are false, so a bare test for sizes of zero or less would let this cell
    // through.
    QTest::newRow("nan cell") << false << 2 << 2 << QSizeF(nan, 25) << QString();
    QTest::newRow("infinite cell") << false << 2 << 2 << QSizeF(60, inf) << QString();
    // Finite cells whose grid is not: the table's place is refused.
    QTest::newRow("grid beyond any number")
        << false << 2 << 2 << QSizeF(std::numeric_limits<double>::max(), 25) << QStringLiteral("not finite");
}

void TestTableInsertion::emptyTableRefused()
{
    QFETCH(bool, locked);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QSizeF, cell);
    QFETCH(QString, warning);
    WorkSpace *page = m_fixture->page;
    page->lock(locked);
    // Emptied after lock(), so that the log shows only what the refused call leaves.
    m_log->log.clear();
    // Has to be announced before the call. Qt Test then also fails the row if the warning never
    // comes, so this checks the message as well as silencing it.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    QVERIFY(!page->insertEmptyTable(rows, columns, cell));
    QVERIFY(tables(page).isEmpty());
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_log->log.isEmpty());
}

// The class with Q_OBJECT is defined in this .cpp, so its moc file is included below; without it
// the slots could not be found and run.
QTEST_MAIN(TestTableInsertion)
#include "tst_tableinsertion.moc"
