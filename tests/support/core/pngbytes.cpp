#include "pngbytes.h"

#include <QtEndian>

quint32 pngCrc(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

int claimPngSize(QByteArray &bytes, quint32 width, quint32 height)
{
    // Chunk layout: length (4), type (4), data, CRC (4); IHDR's data is 13
    // bytes, width and height first.
    int changed = 0;
    for (int at = bytes.indexOf("IHDR"); at >= 0 && at + 4 + 13 + 4 <= bytes.size();
         at = bytes.indexOf("IHDR", at + 4)) {
        qToBigEndian<quint32>(width, bytes.data() + at + 4);
        qToBigEndian<quint32>(height, bytes.data() + at + 8);
        qToBigEndian<quint32>(pngCrc(bytes.mid(at, 4 + 13)), bytes.data() + at + 4 + 13);
        ++changed;
    }
    return changed;
}
