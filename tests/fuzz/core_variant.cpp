// Shape values read from untrusted bytes, one after another as an undo
// record or a recording carries them: a value read is finite and of its
// kind, writes back to the bytes it came from, and a failed read leaves the
// variant as it was.
#include "platform/coreplatform.h"
#include "records/variant.h"

#include <QBuffer>
#include <QPointF>
#include <QRectF>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool finite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    auto stream = makeCoreStream(&buffer);
    const Variant sentinel(VariantKindPoint, QPointF(-7, 7));
    while (!stream->atEnd() && stream->status() == QDataStream::Ok) {
        const qint64 start = buffer.pos();
        Variant v = sentinel;
        *stream >> v;
        if (stream->status() != QDataStream::Ok) {
            check(v == sentinel);
            break;
        }
        const QVariant value = v.value();
        switch (v.kind()) {
        case VariantKindReal:
            check(value.type() == QVariant::Double && std::isfinite(value.toDouble()));
            break;
        case VariantKindPoint:
            check(value.type() == QVariant::PointF && std::isfinite(value.toPointF().x())
                  && std::isfinite(value.toPointF().y()));
            break;
        case VariantKindRect:
            check(value.type() == QVariant::RectF && finite(value.toRectF()));
            break;
        default:
            check(!value.isValid());
            break;
        }
        // The same bytes come out again: every stored form is exact.
        QByteArray again;
        *makeCoreStream(&again, QIODevice::WriteOnly) << v;
        check(again == bytes.mid(int(start), int(buffer.pos() - start)));
    }
    return 0;
}
