/*
 * Copies, writes and reads table cells, whose text and colours live in the standard item roles and
 * whose picture is kept beside them. An invalid colour means that the role is unset, and both
 * copying and the record rely on this to keep unset roles unset. The reader must take the fields
 * in exactly the writer's order, since nothing in the record names them.
 */
#include "content/table/spreadsheetitem.h"

#include "items/customabstractitem.h"
#include "platform/corelog.h"
#include "records/itemrecord.h"
#include "records/recordreader.h"

#include <QBrush>
#include <QDataStream>
#include <QDebug>

using namespace RecordReader;

namespace {
QColor roleColor(const QTableWidgetItem *cell, int role)
{
    const QVariant value = cell->data(role);
    if (!value.isValid())
        return QColor();
    // The role may hold a brush, which setBackground and setForeground store, or a plain colour. A
    // gradient or texture comes back as the brush's colour alone.
    if (value.canConvert<QBrush>())
        return value.value<QBrush>().color();
    return value.value<QColor>();
}
} // namespace

SpreadSheetItem::SpreadSheetItem()
    : QTableWidgetItem(QTableWidgetItem::Type)
{
}

SpreadSheetItem::SpreadSheetItem(const SpreadSheetItem &other)
    : QTableWidgetItem(QTableWidgetItem::Type)
{
    setText(other.text());
    const QColor foreground = other.textColor();
    if (foreground.isValid())
        setForeground(foreground);
    m_image = other.m_image;
    if (other.m_droppedItem) {
        // The two cells never share a dropped item. When no copy can be made, the new cell keeps
        // the picture and has no dropped item.
        if (CustomAbstractItem *copy = copyCustomItem(other.m_droppedItem)) {
            copy->installToolItem();
            setDroppedItem(copy);
        }
    }
    const QColor background = other.backgroundColor();
    if (background.isValid())
        setBackground(background);
}

SpreadSheetItem::~SpreadSheetItem()
{
    qCDebug(lcCore) << "Destroy SpreadSheetItem";
}

void SpreadSheetItem::setImage(const QImage &image)
{
    m_image = image;
}

void SpreadSheetItem::setDroppedItem(CustomAbstractItem *item)
{
    m_droppedItem = item;
    // The id is read once, here, so droppedItemId() never has to touch the item.
    m_droppedItemId = item ? item->id().toString() : QString();
}

QColor SpreadSheetItem::backgroundColor() const
{
    return roleColor(this, Qt::BackgroundRole);
}

QColor SpreadSheetItem::textColor() const
{
    return roleColor(this, Qt::ForegroundRole);
}

QDataStream &writeSpreadSheetItem(QDataStream &stream, SpreadSheetItem *cell)
{
    stream << cell->text() << cell->image();
    const QColor background = cell->backgroundColor();
    // The flag is written even without a colour: a cell with only a text colour ends in false,
    // true, colour.
    stream << background.isValid();
    if (background.isValid())
        stream << background;
    const QColor foreground = cell->textColor();
    stream << foreground.isValid();
    if (foreground.isValid())
        stream << foreground;
    return stream;
}

bool readSpreadSheetItem(QDataStream &stream, SpreadSheetItem *cell)
{
    QString text;
    QImage image;
    bool hasBackground = false;
    bool hasForeground = false;
    QColor background;
    QColor foreground;
    if (!readQtValue(stream, text) || !readImage(stream, image) || !readQtValue(stream, hasBackground))
        return false;
    if (hasBackground && !readColor(stream, background))
        return false;
    if (!readQtValue(stream, hasForeground))
        return false;
    if (hasForeground && !readColor(stream, foreground))
        return false;
    // Nothing is set until every field has been read, so a late failure cannot leave a half-filled
    // cell. A colour whose flag is false leaves that role as it was.
    cell->setText(text);
    cell->setImage(image);
    if (hasBackground)
        cell->setBackground(background);
    if (hasForeground)
        cell->setForeground(foreground);
    return true;
}
