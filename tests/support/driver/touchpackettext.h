#pragma once

#include "device/touchpacket.h"

#include <QString>
#include <QVector>

// Packets written as text, one slot per word "state:x,y" (state decimal, or
// "ff" for 0xFF; x and y may be "nan"), so that transition tables stay
// readable. The count is the number of words; other fields are zero.
namespace TouchPacketText {

TouchPacket parse(const QString &text);

// Several packets separated by '|'.
QVector<TouchPacket> parseList(const QString &text);

// The slots below the count in the same form.
QString format(const TouchPacket &packet);

// Several packets joined by " | ".
QString formatList(const QVector<TouchPacket> &packets);

} // namespace TouchPacketText
