#pragma once

#include <QByteArray>
#include <QDataStream>

class CustomAbstractItem;
class QGraphicsItem;

// Item records as bytes for tests, through the registry of item kinds.
namespace RecordBytes {

// The item's record (type and body) in a version 12 stream.
QByteArray write(CustomAbstractItem *item);

// A new item made under parent from a record, or null (the half-read item
// deleted) when the stream ends bad; status gets the stream's status.
CustomAbstractItem *read(const QByteArray &bytes, QGraphicsItem *parent, QDataStream::Status *status);

// What the page recorder writes for the item's creation (opcode and
// payload), through a recorder of its own.
QByteArray creation(CustomAbstractItem *item);

// Rebuilds an item from what creation() gave, through the player's builder
// for its type, the way the player does: the builder's item under parent
// gets the recorded id, position and z value and the effect. Null when the
// record has no builder or a field is unusable.
CustomAbstractItem *build(const QByteArray &creationRecord, QGraphicsItem *parent);

} // namespace RecordBytes
