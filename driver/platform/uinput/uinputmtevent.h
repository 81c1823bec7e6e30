#pragma once

#include <QtGlobal>

// One input event as the uinput touch devices write it, without a time
// stamp (the kernel sets it). The touch translations produce lists of these.
struct UinputMtEvent
{
    quint16 type;
    quint16 code;
    qint32 value;

    bool operator==(const UinputMtEvent &o) const { return type == o.type && code == o.code && value == o.value; }
    bool operator!=(const UinputMtEvent &o) const { return !(*this == o); }
};
Q_DECLARE_TYPEINFO(UinputMtEvent, Q_PRIMITIVE_TYPE);
