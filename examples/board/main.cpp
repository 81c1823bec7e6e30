// The example whiteboard host: shows how an application drives core, in the
// order the library expects. With --selftest it checks itself headless and
// exits with a non-zero code on failure; --screenshots FOLDER then also
// keeps pictures of the board there.
#include "boardlanguage.h"
#include "boardwindow.h"
#include "selftest/boardselftest.h"
#include "canvas/page/workspace.h"
#include "state/globalpen.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

int main(int argc, char **argv)
{
    // Touch the board does not handle comes back as mouse input, and ink is
    // drawn in logical pixels: both are Qt's defaults, kept on purpose.
    QApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, true);
    bool selfTest = false;
    for (int i = 1; i < argc; ++i)
        selfTest = selfTest || qstrcmp(argv[i], "--selftest") == 0;
    if (selfTest)
        BoardSelfTest::watchMessages();
    // Qt keeps per-user runtime files in XDG_RUNTIME_DIR and warns at every
    // start without one (a root shell, ssh, a container), then falls back to
    // a folder of a predictable name in /tmp. The board uses a private
    // folder of its own instead, for as long as it runs.
    std::unique_ptr<QTemporaryDir> runtimeFolder;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeFolder = std::make_unique<QTemporaryDir>();
        if (runtimeFolder->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder->path()));
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("board"));
    QString screenshots;
    const QStringList arguments = QApplication::arguments();
    const int shots = arguments.indexOf(QStringLiteral("--screenshots"));
    if (shots > 0 && shots + 1 < arguments.size())
        screenshots = arguments.at(shots + 1);

    // Every page item caches its picture in the shared pixmap cache. Qt's
    // 10 MB default holds about one full-screen picture, so a page of long
    // strokes would repaint them from scratch at every point.
    QPixmapCache::setCacheLimit(256 * 1024);

    WorkSpace::initializeStaticTool();
    GlobalPen::init(Qt::black, QImage(), QString(), 3, Qt::SolidLine, -1);
    GlobalPen::setEraserWidth(30);
    GlobalPen::setBrush(QBrush(Qt::yellow));

    auto *window = new BoardWindow;
    if (!selfTest) {
        // The window goes before the application: pages first, as its
        // destructor orders them.
        std::unique_ptr<BoardWindow> owner(window);
        // The user's language where the board has it; the self-test reads
        // the English texts.
        window->language()->setLanguage(BoardLanguage::forLocale(QLocale::system().name()));
        window->resize(1280, 800);
        window->show();
        return app.exec();
    }
    // The test deletes the window itself, as the last of its checks; it
    // also closes it on the way, which must not end the run.
    QApplication::setQuitOnLastWindowClosed(false);
    BoardSelfTest test(window);
    test.setScreenshotFolder(screenshots);
    QTimer::singleShot(0, &app, [&] { app.exit(test.run()); });
    return app.exec();
}
