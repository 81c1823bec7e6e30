/*
 * Builds tables on a page and fills their cells from text and picture files. insertEmptyTable
 * works out a centred place and goes through insertTable with empty lists, so both kinds of table
 * are made by the same steps. insertTable sets the corners, lets fillCells read the files, moves
 * the table by the letterbox shift and then hands it to the page's actions. Nothing is kept
 * between calls; what changes is the page and the grid passed in.
 */
#include "canvas/page/tableinsertion.h"

#include "canvas/page/pageactions.h"
#include "canvas/page/backgroundimageitem.h"
#include "canvas/page/iteminserter.h"
#include "canvas/page/workspace.h"
#include "content/table/customtableitem.h"
#include "content/table/customtablewidgetitem.h"
#include "content/table/spreadsheetitem.h"
#include "records/recordreader.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTextCodec>

namespace {
Q_LOGGING_CATEGORY(lcCanvasTable, "core.canvas.table", QtInfoMsg)

const QString TextKind = QStringLiteral("str");
const QString PictureKind = QStringLiteral("pic");
} // namespace

// bytes is taken by value, so the replacement below works on the function's own copy. It can run
// before decoding because neither 0x0B nor 0x0D occurs inside a multi-byte character of UTF-8 or
// GB18030.
QString TableInsertion::cellText(QByteArray bytes)
{
    // Cell files mark line ends with the vertical tab; the grid breaks
    // lines at carriage returns.
    bytes.replace('\x0b', '\x0d');
    // Text files come from tools that write UTF-8 or the GB encodings;
    // bytes that are not valid UTF-8 are read as GB18030, which holds GB2312.
    if (QTextCodec *utf8 = QTextCodec::codecForName("UTF-8")) {
        // The state counts bytes that are wrong and bytes of a character cut off at the end;
        // either one sends the text to GB18030. The bytes C4 E3, for example, are no valid UTF-8
        // and come out as one Chinese character there.
        QTextCodec::ConverterState state;
        const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
        if (state.invalidChars == 0 && state.remainingChars == 0)
            return text;
    }
    if (QTextCodec *gb = QTextCodec::codecForName("GB18030"))
        return gb->toUnicode(bytes);
    // Reached only when Qt has no GB18030 codec; invalid bytes then show as replacement
    // characters.
    return QString::fromUtf8(bytes);
}

QString TableInsertion::readCellText(const QString &file)
{
    // Only a regular file: a pipe or a device would block or never end.
    const QFileInfo info(file);
    if (!info.isFile()) {
        qCWarning(lcCanvasTable) << "Cell text not read, not a regular file:" << file;
        return QString();
    }
    // A file of exactly MaxTextFileBytes still passes.
    if (info.size() > MaxTextFileBytes) {
        qCWarning(lcCanvasTable) << "Cell text not read, the file is too large:" << file << info.size();
        return QString();
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        qCWarning(lcCanvasTable) << "Cell text not read, cannot open:" << file;
        return QString();
    }
    // The read is capped as well, since the file may have grown after its size was checked.
    return cellText(in.read(MaxTextFileBytes));
}

QColor TableInsertion::textColour(const QString &value)
{
    // Red is the lowest byte: "255" gives pure red and "16711680" (0xFF0000) pure blue. Text that
    // does not fit an int also reads as 0, so it gives black.
    const int v = value.toInt();
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, 255);
}

int TableInsertion::fillCells(CustomTableWidgetItem *grid, const QStringList &kinds, const QStringList &colours,
                              const QStringList &cellRows, const QStringList &cellColumns, const QStringList &files)
{
    if (!grid)
        return 0;
    int named = 0;
    for (int i = 0; i < files.size(); ++i) {
        // The lists are not required to have equal lengths. Once one of them has run out, each
        // later entry is logged and skipped too.
        if (i >= kinds.size() || i >= colours.size() || i >= cellRows.size() || i >= cellColumns.size()) {
            qCWarning(lcCanvasTable) << "Table entry" << i << "skipped, missing from a list";
            continue;
        }
        // Counted from 1; 0, text that is no number, or a place past the
        // grid names no cell.
        SpreadSheetItem *cell = grid->cell(cellRows.at(i).toInt() - 1, cellColumns.at(i).toInt() - 1);
        if (!cell) {
            qCWarning(lcCanvasTable) << "Table entry" << i << "skipped, no cell at" << cellRows.at(i)
                                     << cellColumns.at(i);
            continue;
        }
        // Counted before the kind is looked at, so an entry with an unknown kind or an unreadable
        // file still counts. Two entries for one cell count twice and are applied in list order.
        ++named;
        const QString &kind = kinds.at(i);
        if (kind == TextKind) {
            cell->setText(readCellText(files.at(i)));
            cell->setForeground(textColour(colours.at(i)));
        } else if (kind == PictureKind) {
            // Null for a missing, undecodable or oversized picture.
            cell->setImage(RecordReader::loadImageFile(files.at(i)));
        }
    }
    grid->viewport()->update();
    return named;
}

QPointF TableInsertion::documentShift(WorkSpace *page)
{
    if (!page->backgroundImageItem())
        return QPointF();
    return ItemInserter::letterboxShift(page->sceneRect(), page->backgroundImage().size());
}

CustomTableItem *TableInsertion::insertEmptyTable(WorkSpace *page, int rows, int columns, const QSizeF &cell)
{
    // The finite tests are needed beside the sign tests, because a NaN compares false with <= 0
    // and would pass them.
    if (!page || page->locked() || rows < 1 || columns < 1 || !qIsFinite(cell.width()) || !qIsFinite(cell.height())
        || cell.width() <= 0 || cell.height() <= 0)
        return nullptr;
    // For 3 rows and 4 columns of 100 x 40 cells the grid is 400 x 120; on a 1920 x 1080 page its
    // top left is (760, 480) before the shift is taken off.
    const QSizeF size(columns * cell.width(), rows * cell.height());
    // insertTable takes the place in the document's coordinates.
    const QPointF topLeft = page->sceneRect().center() - QPointF(size.width() / 2, size.height() / 2)
                            - documentShift(page);
    // insertTable adds the same shift back, so the two cancel: with a shift of (0, 90) it is given
    // (760, 390) and the grid ends at (760, 480).
    return insertTable(page, topLeft, size.width(), size.height(), rows, columns, {}, {}, {}, {}, {});
}

CustomTableItem *TableInsertion::insertTable(WorkSpace *page, const QPointF &pos, double width, double height, int rows,
                                             int columns, const QStringList &kinds, const QStringList &colours,
                                             const QStringList &cellRows, const QStringList &cellColumns,
                                             const QStringList &files)
{
    const QPointF end = pos + QPointF(width, height);
    // Tested before the item is created, so a refusal leaves nothing to delete. Testing end also
    // catches a width or height that is not finite.
    if (!RecordReader::isFinite(pos) || !RecordReader::isFinite(end)) {
        qCWarning(lcCanvasTable) << "Table not inserted, its place is not finite";
        return nullptr;
    }
    // The item stays at the root's origin; its corners carry the place.
    auto *table = new CustomTableItem(qMax(rows, 0), qMax(columns, 0), page->parentItem());
    table->setZValue(0);
    table->setBeginPos(table->mapFromScene(pos));
    table->setEndPos(table->mapFromScene(end));
    table->setRectAndDefaultCellSize();
    table->drawEnd(true);
    table->installToolItem();
    // Filling and moving both come before addNew, so the page's actions receive the finished
    // table.
    fillCells(table->tableWidget(), kinds, colours, cellRows, cellColumns, files);
    const QPointF shift = documentShift(page);
    table->moveBy(shift.x(), shift.y());
    page->actions().addNew({table}, PageActions::Report::Creation, PageActions::Order::PushThenRecord);
    return table;
}
