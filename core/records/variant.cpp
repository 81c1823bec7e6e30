/*
 * Streams a tagged shape value in which the kind alone decides what bytes follow. Both operators
 * switch on the same kinds, so a payload added to one must be added to the other, or every later
 * field in the stream shifts. Reading reports failure only through the stream's status, which the
 * caller has to check.
 */
#include "records/variant.h"

#include "records/itemrecord.h"
#include "records/recordreader.h"

#include <QDataStream>
#include <QPointF>
#include <QRectF>

Variant::Variant() = default;

Variant::Variant(int kind, const QVariant &value)
    : m_kind(kind)
    , m_value(value)
{
}

int Variant::kind() const
{
    return m_kind;
}

QVariant Variant::value() const
{
    return m_value;
}

bool Variant::operator==(const Variant &other) const
{
    return m_kind == other.m_kind && m_value == other.m_value;
}

QDataStream &operator<<(QDataStream &stream, const Variant &variant)
{
    stream << qint32(variant.kind());
    switch (variant.kind()) {
    case VariantKindReal:
        // A value that does not convert to a number is written as 0, so the payload keeps its
        // size.
        stream << double(variant.value().toReal());
        break;
    case VariantKindPoint:
        stream << variant.value().toPointF();
        break;
    case VariantKindRect:
        stream << variant.value().toRectF();
        break;
    // A default Variant writes just its kind, -1, and reads back equal; a value held under an
    // unknown kind is lost.
    default:
        break;
    }
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Variant &variant)
{
    qint32 kind = 0;
    stream >> kind;
    // A failed read leaves kind at 0, which would otherwise pass for VariantKindReal.
    if (stream.status() != QDataStream::Ok)
        return stream;
    QVariant value;
    switch (kind) {
    case VariantKindReal: {
        double d = 0;
        if (!RecordReader::readReal(stream, d))
            return stream;
        value = d;
        break;
    }
    case VariantKindPoint: {
        QPointF p;
        if (!RecordReader::readPoint(stream, p))
            return stream;
        value = p;
        break;
    }
    case VariantKindRect: {
        QRectF r;
        if (!RecordReader::readRect(stream, r))
            return stream;
        value = r;
        break;
    }
    default:
        break;
    }
    // Assigned only once kind and payload have both been read.
    variant = Variant(kind, value);
    return stream;
}
