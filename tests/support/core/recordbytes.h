#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QString>

class CustomAbstractItem;
class QGraphicsItem;
class QGraphicsScene;

// Item records as bytes for tests, through the table of item kinds.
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
// gets the recorded id, position and z value and the effect. sourcePage is
// the recorded page, for the kinds copied from the live item. Null when the
// record has no builder or a field is unusable.
CustomAbstractItem *build(const QByteArray &creationRecord, QGraphicsItem *parent,
                          QGraphicsScene *sourcePage = nullptr);

// Gives the item the frame most records carry, with values a round trip
// must keep: z -4, opacity 0.5, position (30, 40), a 30 degree turn and a
// blur of radius 3.
void setSampleFrame(CustomAbstractItem *item);

// The first frame field (id, z, opacity, position, transform, blur) in which
// read differs from original; empty when they agree.
QString frameMismatch(const CustomAbstractItem *read, const CustomAbstractItem *original);

} // namespace RecordBytes
