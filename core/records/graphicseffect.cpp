/*
 * Stores, reads back and copies the four Qt graphics effects a record can hold.
 * graphicsEffectKind() maps an effect to its kind number, which chooses the branch for writing and
 * cloning and is the leading byte that chooses it for reading. The field functions put a presence
 * flag in front, so an absent effect takes just that flag. The reader collects all values of an
 * effect before making it, so a failed read leaves no half-filled object behind.
 */
#include "records/graphicseffect.h"

#include "records/itemrecord.h"
#include "records/recordreader.h"

#include <QBrush>
#include <QDataStream>
#include <QGraphicsEffect>
#include <memory>

// qobject_cast passes null through, so no effect and an effect of another class both give 0.
int graphicsEffectKind(const QGraphicsEffect *e)
{
    if (qobject_cast<const QGraphicsOpacityEffect *>(e))
        return GraphicsEffectKindOpacity;
    if (qobject_cast<const QGraphicsBlurEffect *>(e))
        return GraphicsEffectKindBlur;
    if (qobject_cast<const QGraphicsColorizeEffect *>(e))
        return GraphicsEffectKindColorize;
    if (qobject_cast<const QGraphicsDropShadowEffect *>(e))
        return GraphicsEffectKindDropShadow;
    return 0;
}

// An effect without a kind, null included, writes nothing, not even a kind byte;
// writeGraphicsEffectField() adds the flag that tells a reader so.
QDataStream &writeGraphicsEffect(QDataStream &stream, QGraphicsEffect *e)
{
    switch (graphicsEffectKind(e)) {
    case GraphicsEffectKindOpacity: {
        auto *o = static_cast<QGraphicsOpacityEffect *>(e);
        // The cast makes the kind one byte, the size readGraphicsEffect() takes.
        stream << qint8(GraphicsEffectKindOpacity) << double(o->opacity()) << o->opacityMask();
        break;
    }
    case GraphicsEffectKindBlur: {
        auto *b = static_cast<QGraphicsBlurEffect *>(e);
        stream << qint8(GraphicsEffectKindBlur) << qint32(b->blurHints()) << double(b->blurRadius());
        break;
    }
    case GraphicsEffectKindColorize: {
        auto *c = static_cast<QGraphicsColorizeEffect *>(e);
        stream << qint8(GraphicsEffectKindColorize) << c->color() << double(c->strength());
        break;
    }
    case GraphicsEffectKindDropShadow: {
        auto *d = static_cast<QGraphicsDropShadowEffect *>(e);
        // The offset goes twice, as a point and as its two coordinates.
        stream << qint8(GraphicsEffectKindDropShadow) << double(d->blurRadius()) << d->color() << d->offset()
               << double(d->xOffset()) << double(d->yOffset());
        break;
    }
    default:
        break;
    }
    return stream;
}

// Sets e only once an effect is complete, and the caller then owns it. A failed read or an unknown
// kind leaves e as it was, so it should be null beforehand, as readGraphicsEffectField() makes it.
QDataStream &readGraphicsEffect(QDataStream &stream, QGraphicsEffect *&e)
{
    qint8 kind = 0;
    stream >> kind;
    if (stream.status() != QDataStream::Ok)
        return stream;
    switch (kind) {
    case GraphicsEffectKindOpacity: {
        double opacity = 0;
        QBrush mask;
        if (!RecordReader::readReal(stream, opacity) || !RecordReader::readBrush(stream, mask))
            return stream;
        auto *o = new QGraphicsOpacityEffect();
        o->setOpacity(opacity);
        o->setOpacityMask(mask);
        e = o;
        break;
    }
    case GraphicsEffectKindBlur: {
        // The hints are flags: performance (none), quality, animation.
        qint32 hints = 0;
        double radius = 0;
        // The two flags are 1 and 2 in Qt, so the accepted range is 0 to 3 and each value in it is
        // a valid combination.
        constexpr qint32 AllHints = QGraphicsBlurEffect::QualityHint | QGraphicsBlurEffect::AnimationHint;
        if (!RecordReader::readBoundedInt(stream, 0, AllHints, hints) || !RecordReader::readReal(stream, radius))
            return stream;
        auto *b = new QGraphicsBlurEffect();
        b->setBlurHints(QGraphicsBlurEffect::BlurHints(hints));
        b->setBlurRadius(radius);
        e = b;
        break;
    }
    case GraphicsEffectKindColorize: {
        QColor color;
        double strength = 0;
        if (!RecordReader::readColor(stream, color) || !RecordReader::readReal(stream, strength))
            return stream;
        auto *c = new QGraphicsColorizeEffect();
        c->setColor(color);
        c->setStrength(strength);
        e = c;
        break;
    }
    case GraphicsEffectKindDropShadow: {
        double radius = 0;
        QColor color;
        QPointF offset;
        double dx = 0;
        double dy = 0;
        if (!RecordReader::readReal(stream, radius) || !RecordReader::readColor(stream, color)
            || !RecordReader::readPoint(stream, offset) || !RecordReader::readReal(stream, dx)
            || !RecordReader::readReal(stream, dy))
            return stream;
        auto *d = new QGraphicsDropShadowEffect();
        d->setBlurRadius(radius);
        d->setColor(color);
        d->setOffset(offset);
        // The single coordinates are set last and win over the point: an offset of (8, 8) followed
        // by 3 and 4 gives (3, 4).
        d->setXOffset(dx);
        d->setYOffset(dy);
        e = d;
        break;
    }
    default:
        break;
    }
    return stream;
}

// Qt lets an effect serve one item at a time, so a copied item needs its own object, owned by the
// caller. Only values that a record also stores are copied; null or an effect of another class
// gives null.
QGraphicsEffect *cloneGraphicsEffect(QGraphicsEffect *e)
{
    switch (graphicsEffectKind(e)) {
    case GraphicsEffectKindOpacity: {
        auto *from = static_cast<QGraphicsOpacityEffect *>(e);
        auto *to = new QGraphicsOpacityEffect();
        to->setOpacity(from->opacity());
        to->setOpacityMask(from->opacityMask());
        return to;
    }
    case GraphicsEffectKindBlur: {
        auto *from = static_cast<QGraphicsBlurEffect *>(e);
        auto *to = new QGraphicsBlurEffect();
        to->setBlurHints(from->blurHints());
        to->setBlurRadius(from->blurRadius());
        return to;
    }
    case GraphicsEffectKindColorize: {
        auto *from = static_cast<QGraphicsColorizeEffect *>(e);
        auto *to = new QGraphicsColorizeEffect();
        to->setColor(from->color());
        to->setStrength(from->strength());
        return to;
    }
    case GraphicsEffectKindDropShadow: {
        auto *from = static_cast<QGraphicsDropShadowEffect *>(e);
        auto *to = new QGraphicsDropShadowEffect();
        to->setBlurRadius(from->blurRadius());
        to->setColor(from->color());
        to->setOffset(from->offset());
        return to;
    }
    default:
        return nullptr;
    }
}

QDataStream &writeGraphicsEffectField(QDataStream &stream, QGraphicsEffect *e)
{
    // An effect of another class is stored as absent. With a true flag and no body after it, the
    // reader would take the next field's first byte for the kind.
    const bool storable = graphicsEffectKind(e) != 0;
    stream << storable;
    if (storable)
        writeGraphicsEffect(stream, e);
    return stream;
}

QDataStream &readGraphicsEffectField(QDataStream &stream, QGraphicsEffect *&e)
{
    // Cleared first, so that a false flag, a failed read or an unknown kind gives null; an effect
    // e pointed to before is not deleted.
    e = nullptr;
    bool has = false;
    stream >> has;
    if (has && stream.status() == QDataStream::Ok)
        readGraphicsEffect(stream, e);
    return stream;
}

QDataStream &readGraphicsEffectField(QDataStream &stream, std::unique_ptr<QGraphicsEffect> &e)
{
    QGraphicsEffect *read = nullptr;
    readGraphicsEffectField(stream, read);
    // Takes ownership of the new effect and deletes the one held before, also when the record has
    // none.
    e.reset(read);
    return stream;
}
