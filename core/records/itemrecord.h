#pragma once

#include "core_global.h"

class CustomAbstractItem;
class QBrush;
class QDataStream;
class QGraphicsItem;
class QPen;
class QPointF;
class QRectF;
class QTransform;

// Writes an item record: the item's type as a qint32, then its class's body.
// Types without a body write the 4 bytes of the type only.
CORE_EXPORT QDataStream &writeCustomItem(QDataStream &stream, CustomAbstractItem *item);

// Reads one item record into a new item under parent (owned by the caller
// and by parent). Records of the known body-less types (chart elements,
// 0x10007, the measuring instruments) give null with the stream still Ok.
// An unknown type, a body that fails to read, a non-finite real, groups
// nested deeper than MaxRecordNesting or an allocation failure give null
// with a bad stream status; nothing half-read survives.
CORE_EXPORT CustomAbstractItem *readCustomItem(QDataStream &stream, QGraphicsItem *parent);

// A new item made by the item class's copy constructor, owned by the caller;
// null for the measuring instruments, 0x10007, values outside the page-item
// range and classes that registered no copy.
CORE_EXPORT CustomAbstractItem *copyCustomItem(CustomAbstractItem *item);

// Deepest nesting of records inside records (groups in groups).
constexpr int MaxRecordNesting = 64;

// Helpers for body readers. Each returns whether the stream is still Ok and
// marks it corrupt when the value read is unusable.
CORE_EXPORT bool recordFieldOk(QDataStream &stream, bool valueOk = true);
CORE_EXPORT bool readFiniteReal(QDataStream &stream, double &value);
CORE_EXPORT bool readFinitePoint(QDataStream &stream, QPointF &value);
CORE_EXPORT bool readFiniteTransform(QDataStream &stream, QTransform &value);
// A count of elements that take at least minElementBytes each: negative or
// more than the bytes left can hold is corrupt.
CORE_EXPORT bool readRecordCount(QDataStream &stream, int minElementBytes, qint32 &count);

// QBrush and QPen as Qt writes them, read without trusting the counts of
// gradient stops and dash patterns: Qt's own readers reserve the stored
// count first and crash when that allocation fails.
CORE_EXPORT bool readRecordBrush(QDataStream &stream, QBrush &brush);
CORE_EXPORT bool readRecordPen(QDataStream &stream, QPen &pen);

CORE_EXPORT bool isFinitePoint(const QPointF &p);
CORE_EXPORT bool isFiniteRect(const QRectF &r);
CORE_EXPORT bool isFiniteTransform(const QTransform &t);
