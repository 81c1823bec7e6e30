#pragma once

#include "core_global.h"

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class CustomTableItem;
class CustomTableWidgetItem;
class WorkSpace;

// A table the application fills from files (WorkSpace::insertTable comes
// here). The content is five parallel lists read at the same index, one
// entry per filled cell: the kind ("str" text, "pic" picture), the text
// colour as a decimal 0x00BBGGRR number, the row and the column (both
// counted from 1) and the file. The file list decides how many entries
// there are; an entry missing from another list, or naming no cell, is
// skipped.
class CORE_EXPORT TableInsertion
{
public:
    // Largest text file a cell takes; a larger one counts as unreadable.
    static constexpr qint64 MaxTextFileBytes = 16LL * 1024 * 1024;

    // A rows x columns table whose grid covers pos to pos + (width, height)
    // (scene), filled from the lists, moved by the background's letterbox
    // margins, with its handles, one AddItemCommand and one creation
    // record. Inserted on a locked page too. Null, with nothing inserted,
    // for a position or size that is not finite.
    static CustomTableItem *insertTable(WorkSpace *page, const QPointF &pos, double width, double height, int rows,
                                        int columns, const QStringList &kinds, const QStringList &colours,
                                        const QStringList &cellRows, const QStringList &cellColumns,
                                        const QStringList &files);

    // A rows x columns table of empty cells, each cell wide and high, its
    // grid centred on the visible page (the scene rect) wherever the
    // background's letterbox lies. Nothing on a locked page, for fewer than
    // one row or column or for a cell that is not a finite, positive size.
    static CustomTableItem *insertEmptyTable(WorkSpace *page, int rows, int columns, const QSizeF &cell);

    // Fills grid's cells from the lists. A "str" entry sets the cell's text
    // from its file (empty when the file cannot be read) and its text colour;
    // a "pic" entry sets the cell's picture from its file (null when it
    // cannot be read); other kinds do nothing. Returns how many entries named
    // a cell.
    static int fillCells(CustomTableWidgetItem *grid, const QStringList &kinds, const QStringList &colours,
                         const QStringList &cellRows, const QStringList &cellColumns, const QStringList &files);

    // A text file's bytes as cell text: every 0x0B byte becomes 0x0D, then
    // the bytes are read as UTF-8 when they are valid UTF-8, else as
    // GB18030.
    static QString cellText(QByteArray bytes);
    // The text of a file as a cell shows it; empty when the file is no
    // regular file, cannot be opened or is larger than MaxTextFileBytes.
    static QString readCellText(const QString &file);
    // A decimal number in the layout 0x00BBGGRR as an opaque colour; text
    // that is no number gives black.
    static QColor textColour(const QString &value);

private:
    // How far a table given in the background document's coordinates moves
    // to show on the document; nothing without a background picture.
    static QPointF documentShift(WorkSpace *page);
};
