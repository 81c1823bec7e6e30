#pragma once

#include "core_global.h"

#include <QVariant>

class QDataStream;

// The kinds of shape value a Variant carries.
enum VariantKind { VariantKindReal = 0, VariantKindPoint = 1, VariantKindRect = 2 };

// A shape value of an item that a drag reshapes: a kind and its value. Undo
// commands and the page recorder carry it; each shape class reads the kind
// it uses.
class CORE_EXPORT Variant
{
public:
    // An invalid value of kind -1 until a read or an assignment sets it.
    Variant();
    Variant(int kind, const QVariant &value);

    int kind() const;
    QVariant value() const;

    bool operator==(const Variant &other) const;
    bool operator!=(const Variant &other) const { return !(*this == other); }

private:
    qint32 m_kind = -1;
    QVariant m_value;
};

Q_DECLARE_METATYPE(Variant)

// qint32 kind, then a double (kind 0), a QPointF (1), a QRectF (2) or
// nothing for any other kind.
CORE_EXPORT QDataStream &operator<<(QDataStream &stream, const Variant &variant);
// Another kind reads back with an invalid value. A non-finite number marks
// the stream corrupt and leaves the variant unchanged.
CORE_EXPORT QDataStream &operator>>(QDataStream &stream, Variant &variant);
