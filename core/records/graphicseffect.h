#pragma once

#include "core_global.h"

#include <memory>

class QDataStream;
class QGraphicsEffect;

// Kinds of the effect record; only these four effect classes can be stored.
enum GraphicsEffectKind {
    GraphicsEffectKindOpacity = 1,
    GraphicsEffectKindBlur = 2,
    GraphicsEffectKindColorize = 3,
    GraphicsEffectKindDropShadow = 4
};

// The kind of the first of the four storable classes e belongs to, tested
// in the order opacity, blur, colorize, drop shadow; 0 for null or another
// class.
CORE_EXPORT int graphicsEffectKind(const QGraphicsEffect *e);

// One effect record: qint8 kind and the class's fields. Writes nothing for
// an effect of another class.
CORE_EXPORT QDataStream &writeGraphicsEffect(QDataStream &stream, QGraphicsEffect *e);
// Reads one effect record into a new effect without a parent, stored in e
// for the caller to hand to setGraphicsEffect. A record of another kind
// reads only its kind byte and leaves e untouched; so does a record whose
// fields cannot be read (the stream then says why).
CORE_EXPORT QDataStream &readGraphicsEffect(QDataStream &stream, QGraphicsEffect *&e);
// A new effect without a parent with the parameters of e; null for null or
// another class.
CORE_EXPORT QGraphicsEffect *cloneGraphicsEffect(QGraphicsEffect *e);

// The effect field of the item bodies: a bool, then the record when true.
// The flag is true only for an effect that can be stored, so a reader never
// loses its step.
CORE_EXPORT QDataStream &writeGraphicsEffectField(QDataStream &stream, QGraphicsEffect *e);
// e is the effect read, or null when the field holds none.
CORE_EXPORT QDataStream &readGraphicsEffectField(QDataStream &stream, QGraphicsEffect *&e);
// The same, owned until the reader hands it to its item.
CORE_EXPORT QDataStream &readGraphicsEffectField(QDataStream &stream, std::unique_ptr<QGraphicsEffect> &e);
