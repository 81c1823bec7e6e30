#pragma once

#include "platform/uinput/uinputmtevent.h"

#include <QString>
#include <QVector>

// Multi-touch events written as short words, so that translation tables stay
// readable: "S<n>" slot, "T<n>" tracking id (T-1 ends a contact), "X<n>" and
// "Y<n>" positions, "K<n>" BTN_TOUCH, "R" SYN_REPORT. Any other event shows
// as "type/code/value".
namespace UinputMtEventText {

QString format(const QVector<UinputMtEvent> &events);

} // namespace UinputMtEventText
