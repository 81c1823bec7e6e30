#include "pngbytes.h"

#include <QtEndian>
#include <zlib.h>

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

namespace {
// Raw deflate data for count zero bytes, ending on a byte boundary (a sync
// flush). With history, the zeros may copy from the 32 KB of zeros before
// them, so the same bytes can follow any stretch of zeros.
QByteArray deflatedZeros(int count, bool history)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    const QByteArray zeros(qMax(count, 32768), '\0');
    if (history)
        deflateSetDictionary(&z, reinterpret_cast<const Bytef *>(zeros.constData()), 32768);
    QByteArray out(int(deflateBound(&z, uLong(count))) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
    z.avail_in = uInt(count);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_SYNC_FLUSH);
    out.truncate(int(z.total_out));
    deflateEnd(&z);
    return out;
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk += QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    const QByteArray typed = chunk.mid(4);
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))),
                          crc.data());
    return chunk + crc;
}
} // namespace

QByteArray blackPng(quint32 width, quint32 height)
{
    // Every row is its filter byte (0) and three zero bytes a pixel: the
    // image data is nothing but zeros.
    const qint64 total = qint64(height) * (1 + qint64(width) * 3);
    constexpr int Piece = 1 << 20;
    QByteArray zlibData = QByteArray::fromHex("7801");
    const qint64 first = qMin<qint64>(total, Piece);
    zlibData += deflatedZeros(int(first), false);
    const QByteArray piece = deflatedZeros(Piece, true);
    qint64 done = first;
    for (; done + Piece <= total; done += Piece)
        zlibData += piece;
    if (done < total)
        zlibData += deflatedZeros(int(total - done), true);
    // The last block: final, fixed codes, end of block only.
    zlibData += QByteArray::fromHex("0300");
    // Adler-32 of zeros: the sum stays 1, the sum of sums is the count.
    QByteArray adler(4, '\0');
    qToBigEndian<quint32>(quint32((total % 65521) << 16 | 1), adler.data());
    zlibData += adler;

    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8; // bits per sample
    header[9] = 2; // RGB
    return QByteArray::fromHex("89504e470d0a1a0a") + pngChunk("IHDR", header) + pngChunk("IDAT", zlibData)
           + pngChunk("IEND", QByteArray());
}
