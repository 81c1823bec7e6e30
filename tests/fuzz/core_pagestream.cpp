// Opens a page from arbitrary bytes the way a host opens a saved page, and
// saves what loaded again.
#include "canvas/pagestream.h"
#include "canvas/workspace.h"
#include "platform/coreplatform.h"
#include "recordtestkind.h"

#include <QApplication>
#include <QBuffer>
#include <QLoggingCategory>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        // Built as a libFuzzer program there is no application yet; a page
        // is a scene and needs the widgets one.
        if (!QCoreApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "fuzz";
            static char *argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
        registerRecordTestKind();
        return true;
    }();
    Q_UNUSED(ready);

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
