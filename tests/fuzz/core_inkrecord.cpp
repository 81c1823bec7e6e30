// Ink item records (writing, path, brush and calligraphy strokes) read from
// untrusted bytes through the page's record reader (nesting cap, failed
// allocations, placement check): a bad record yields no item and a bad
// stream status, never a crash or a hang. Qt's own readers of pens and brushes reserve
// counts taken from the bytes; the readers turn the failed allocation into a
// corrupt record, so run the fuzzer with ASAN_OPTIONS=allocator_may_return_null=1.
#include "items/customabstractitem.h"
#include "items/customitemtype.h"
#include "platform/coreplatform.h"
#include "records/itemrecord.h"

#include <QBuffer>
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
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    auto stream = makeCoreStream(&buffer);
    std::unique_ptr<CustomAbstractItem> item(readCustomItem(*stream, nullptr));
    if (item) {
        // A read stroke must be usable, and what was read writes again.
        item->boundingRect();
        QByteArray again;
        writeCustomItem(*makeCoreStream(&again, QIODevice::WriteOnly), item.get());
    }
    return 0;
}
