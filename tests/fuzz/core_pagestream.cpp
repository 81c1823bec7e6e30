// Opens a page from arbitrary bytes the way a host opens a saved page, and
// saves what loaded again.
#include "canvas/page/pagestream.h"
#include "canvas/page/workspace.h"
#include "platform/coreplatform.h"
#include "fuzzapplication.h"

#include <QBuffer>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    prepareCoreFuzzing();

    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    auto stream = makeCoreStream(&buffer);
    WorkSpace page;
    if (page.loadTemp(*stream)) {
        QByteArray again;
        PageStream::savePage(page, *makeCoreStream(&again, QIODevice::WriteOnly));
    }
    return 0;
}
