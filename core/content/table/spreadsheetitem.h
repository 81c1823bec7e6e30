#pragma once

#include "core_global.h"

#include <QImage>
#include <QTableWidgetItem>

class CustomAbstractItem;
class QDataStream;

// One table cell: text, colours and font in the standard roles, plus the
// cell picture and the board item the picture came from. The cell never
// owns the dropped item: it lies hidden on the page (or in a command) while
// the cell shows its picture. Cells read from a record have a picture but
// no dropped item.
class CORE_EXPORT SpreadSheetItem : public QTableWidgetItem
{
public:
    SpreadSheetItem();
    // A new cell (not a full QTableWidgetItem copy) with the other cell's
    // text, valid text and background colours, picture, and a copy of its
    // dropped item (handles installed) when it has one. Font, alignment and
    // flags are not copied.
    explicit SpreadSheetItem(const SpreadSheetItem &other);
    ~SpreadSheetItem() override;

    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    // Also keeps the item's id as text; null clears both.
    void setDroppedItem(CustomAbstractItem *item);
    CustomAbstractItem *droppedItem() const { return m_droppedItem; }
    QString droppedItemId() const { return m_droppedItemId; }

    // Colours of the standard roles; invalid when the role holds none.
    QColor backgroundColor() const;
    QColor textColor() const;

private:
    SpreadSheetItem &operator=(const SpreadSheetItem &) = delete;

    QString m_droppedItemId;
    QImage m_image;
    CustomAbstractItem *m_droppedItem = nullptr;
};

// The cell record: text, picture, then each colour behind a presence flag
// (background first).
CORE_EXPORT QDataStream &writeSpreadSheetItem(QDataStream &stream, SpreadSheetItem *cell);
// Fills cell from a cell record through the checked readers; returns false
// (stream marked bad) when a field cannot be used, leaving cell untouched.
CORE_EXPORT bool readSpreadSheetItem(QDataStream &stream, SpreadSheetItem *cell);
