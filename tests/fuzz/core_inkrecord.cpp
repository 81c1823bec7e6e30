// Ink item records (writing, path, brush and calligraphy strokes) read from
// untrusted bytes: a bad record yields no item and a bad stream status,
// never a crash or a hang. Qt's own readers of pens and brushes reserve
// counts taken from the bytes; the readers turn the failed allocation into a
// corrupt record, so run the fuzzer with ASAN_OPTIONS=allocator_may_return_null=1.
#include "canvas/workspace.h"
#include "items/customabstractitem.h"
#include "items/customitemtype.h"
#include "recordbytes.h"

#include <QGuiApplication>
#include <QtEndian>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
        new QGuiApplication(argc, argv);
    }
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    if (bytes.size() < 4)
        return 0;
    // Only the ink kinds: other readers have their own targets.
    const qint32 type = qFromBigEndian<qint32>(bytes.constData());
    if (type != CustomItemTypeWriting && type != CustomItemTypePath && type != CustomItemTypeBrushLine
        && type != CustomItemTypeChineseBrushLine)
        return 0;
    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> item(RecordBytes::read(bytes, nullptr, &status));
    if (item) {
        // A read stroke must be usable.
        item->boundingRect();
        RecordBytes::write(item.get());
    }
    return 0;
}
