/*
 * Turns a list of input events into one space-separated line in emission order, so a whole
 * sequence can be compared as a single string; an empty list gives an empty string.
 */
#include "uinputmteventtext.h"

#include <QStringList>

#include <linux/input-event-codes.h>

namespace UinputMtEventText {

QString format(const QVector<UinputMtEvent> &events)
{
    QStringList words;
    for (const UinputMtEvent &e : events) {
        // Type and code are tested together because code numbers repeat between event types. A
        // SYN_REPORT with a nonzero value misses the "R" case and falls through to numbers, such
        // as "0/0/1".
        QString w;
        if (e.type == EV_ABS && e.code == ABS_MT_SLOT)
            w = QStringLiteral("S%1").arg(e.value);
        else if (e.type == EV_ABS && e.code == ABS_MT_TRACKING_ID)
            w = QStringLiteral("T%1").arg(e.value);
        else if (e.type == EV_ABS && e.code == ABS_MT_POSITION_X)
            w = QStringLiteral("X%1").arg(e.value);
        else if (e.type == EV_ABS && e.code == ABS_MT_POSITION_Y)
            w = QStringLiteral("Y%1").arg(e.value);
        else if (e.type == EV_KEY && e.code == BTN_TOUCH)
            w = QStringLiteral("K%1").arg(e.value);
        else if (e.type == EV_SYN && e.code == SYN_REPORT && e.value == 0)
            w = QStringLiteral("R");
        else
            w = QStringLiteral("%1/%2/%3").arg(e.type).arg(e.code).arg(e.value);
        words << w;
    }
    return words.join(QLatin1Char(' '));
}

} // namespace UinputMtEventText
