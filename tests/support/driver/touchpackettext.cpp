/*
 * Converts touch packets to and from one line of text. Both list functions delegate each packet to
 * the single-packet ones, and spaces around the bar vanish in parsing, so formatList output can be
 * fed back to parseList.
 */
#include "touchpackettext.h"

#include <QStringList>

namespace TouchPacketText {

TouchPacket parse(const QString &text)
{
    TouchPacket p {};
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        // Words after the tenth are dropped, matching the limit of ten that format applies.
        if (p.count >= 10)
            break;
        const QStringList stateAndPos = word.split(QLatin1Char(':'));
        const QStringList xy = stateAndPos.value(1).split(QLatin1Char(','));
        TouchPoint &pt = p.points[p.count++];
        // Only lowercase "ff" is read as hex; "FF" fails the decimal conversion and gives 0.
        // Missing parts also become 0, so "1:5" yields state 1, x 5, y 0.
        pt.state = uint8_t(stateAndPos.value(0).toUInt(nullptr, stateAndPos.value(0) == QLatin1String("ff") ? 16 : 10));
        pt.x = xy.value(0).toDouble();
        pt.y = xy.value(1).toDouble();
        if (xy.value(0) == QLatin1String("nan"))
            pt.x = qQNaN();
        if (xy.value(1) == QLatin1String("nan"))
            pt.y = qQNaN();
    }
    return p;
}

QVector<TouchPacket> parseList(const QString &text)
{
    QVector<TouchPacket> out;
    // Empty parts are kept, so "1:5,6||1:7,8" gives three packets, the middle one with count 0.
    const QStringList parts = text.split(QLatin1Char('|'));
    for (const QString &part : parts)
        out.append(parse(part));
    return out;
}

QString format(const TouchPacket &packet)
{
    QStringList words;
    // The clamp keeps an out-of-range count from indexing outside the ten slots.
    for (int i = 0; i < qBound(0, int(packet.count), 10); ++i) {
        const TouchPoint &pt = packet.points[i];
        const QString state = pt.state == 0xFF ? QStringLiteral("ff") : QString::number(pt.state);
        words << QStringLiteral("%1:%2,%3").arg(state, QString::number(pt.x), QString::number(pt.y));
    }
    return words.join(QLatin1Char(' '));
}

QString formatList(const QVector<TouchPacket> &packets)
{
    QStringList parts;
    for (const TouchPacket &p : packets)
        parts << format(p);
    return parts.join(QStringLiteral(" | "));
}

} // namespace TouchPacketText
