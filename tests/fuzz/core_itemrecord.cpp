// Reads item records from arbitrary bytes until the stream fails or ends,
// the way a page load does.
#include "platform/coreplatform.h"
#include "records/itemrecord.h"
#include "fuzzapplication.h"

#include <QBuffer>
#include <QGraphicsRectItem>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    prepareCoreFuzzing();

    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    auto stream = makeCoreStream(&buffer);
    // A plain root stands for the page's: a scene would need QApplication.
    QGraphicsRectItem root;
    while (!stream->atEnd() && stream->status() == QDataStream::Ok) {
        CustomAbstractItem *item = readCustomItem(*stream, &root);
        if (item) {
            // What was read writes again without trouble.
            QByteArray again;
            writeCustomItem(*makeCoreStream(&again, QIODevice::WriteOnly), item);
        }
    }
    return 0;
}
