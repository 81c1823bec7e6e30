/*
 * Walks the descriptor's items once in the constructor and adds up the bits of its input and
 * output fields per report id. The length queries then turn those totals into bytes, so they need
 * no descriptor any more.
 */
#include "platform/hidraw/hidrawdescriptor.h"

namespace {

// Keeps sizes and counts from a hostile descriptor far from overflow.
constexpr quint32 FieldLimit = 1u << 16;

struct GlobalState
{
    quint32 reportSize = 0;
    quint32 reportCount = 0;
    int reportId = 0;
};

} // namespace

HidrawDescriptor::HidrawDescriptor(const QByteArray &descriptor)
{
    const auto *d = reinterpret_cast<const quint8 *>(descriptor.constData());
    const int n = descriptor.size();
    GlobalState state;
    GlobalState stack[16];
    int depth = 0;
    int i = 0;
    while (i < n) {
        const quint8 prefix = d[i];
        if (prefix == 0xFE) { // long item: size, tag, data
            if (i + 1 >= n)
                break;
            // Three header bytes plus the data; a length past the end just ends the loop.
            i += 3 + d[i + 1];
            continue;
        }
        // The size codes 0, 1, 2 and 3 stand for 0, 1, 2 and 4 data bytes.
        const int size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        // A truncated item ends the walk; fields counted before it stay counted.
        if (i + 1 + size > n)
            break;
        quint32 value = 0;
        for (int k = 0; k < size; ++k)
            value |= quint32(d[i + 1 + k]) << (8 * k);
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        i += 1 + size;

        if (type == 1) { // global
            switch (tag) {
            case 0x0:
                // Keeps the first nonzero page, as later collections may switch to others.
                if (m_usagePage == 0)
                    m_usagePage = quint16(value);
                break;
            case 0x7:
                state.reportSize = qMin(value, FieldLimit);
                break;
            case 0x8:
                state.reportId = int(value & 0xFF);
                m_usesIds = true;
                break;
            case 0x9:
                state.reportCount = qMin(value, FieldLimit);
                break;
            case 0xA:
                if (depth < 16)
                    stack[depth++] = state;
                break;
            case 0xB:
                if (depth > 0)
                    state = stack[--depth];
                break;
            default:
                break;
            }
        } else if (type == 0) { // main
            // Both factors can reach 65536, and their product of 2^32 needs more than 32 bits.
            const qint64 bits = qint64(state.reportSize) * state.reportCount;
            if (tag == 0x8)
                m_bits[Input][state.reportId] += bits;
            else if (tag == 0x9)
                m_bits[Output][state.reportId] += bits;
        }
    }
}

int HidrawDescriptor::length(Kind kind, int reportId) const
{
    if (reportId < 0 || reportId > 255)
        return 0;
    const qint64 bits = m_bits[kind][reportId];
    if (bits <= 0)
        return 0;
    // Rounds up to whole bytes: 12 bits give 2, or 3 with the id byte.
    const qint64 bytes = (bits + 7) / 8 + (m_usesIds ? 1 : 0);
    // The cap keeps the summed total within int.
    return int(qMin<qint64>(bytes, 1 << 24));
}

int HidrawDescriptor::inputReportLength(int reportId) const
{
    return length(Input, reportId);
}

int HidrawDescriptor::outputReportLength(int reportId) const
{
    return length(Output, reportId);
}
