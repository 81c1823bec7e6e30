/*
 * Drives a live board window through one long scripted lesson with synthetic mouse, touch and key
 * input and collects a sentence for each expectation that fails. run() calls the checks in a fixed
 * order, because later ones use what earlier ones left behind: the lesson page's index, its
 * strokes, its saved file. A message handler installed by watchMessages() gathers Qt's warnings
 * and printed lines in namespace-level lists, which run() turns into further failures at the end.
 * Free helpers render and compare pictures, and answerDialog() handles modal dialogs by polling
 * from a timer. The last check deletes the window.
 */
#include "boardselftest.h"

#include "boardlanguage.h"
#include "boardwindow.h"
#include "insertmenu.h"
#include "lessonpage.h"
#include "replaydialog.h"
#include "canvas/pagerecorder.h"
#include "canvas/pageplayer.h"
#include "canvas/view.h"
#include "canvas/workspace.h"
#include "instruments/custommeasuretoolitem.h"
#include "content/custommathformulaitem.h"
#include "content/custommediaitem.h"
#include "content/customtableitem.h"
#include "content/customtablewidgetitem.h"
#include "content/customtextitem.h"
#include "content/formulatoreditor.h"
#include "content/spreadsheetitem.h"
#include "content/tablelineedit.h"
#include "content/texttool.h"
#include "ink/customwritingitem.h"
#include "items/customabstractitem.h"
#include "items/customitemtype.h"
#include "shapes/customellipseitem.h"
#include "state/globalpen.h"
#include "platform/printservice.h"
#include "state/useraction.h"
#include "touchforwarder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QAbstractTextDocumentLayout>
#include <QDialog>
#include <QMessageBox>
#include <QSpinBox>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMap>
#include <QLoggingCategory>
#include <QUuid>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QLineF>
#include <QtMath>
#include <algorithm>
#include <QCoreApplication>
#include <QStatusBar>
#include <QTouchDevice>
#include <QTouchEvent>
#include <QElapsedTimer>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QImage>
#include <QScrollBar>
#include <QWindow>
#include <QtGlobal>
#include <cstdio>

namespace {
// How long a modal dialog may take to show or a step to finish before the
// check fails: generous, for slow machines and sanitizer builds.
constexpr int DialogPatienceMs = 30000;
// Null until watchMessages() runs. Afterwards countingHandler() passes on to it whatever it does
// not swallow, so messages still reach standard error while the test counts them.
QtMessageHandler previousHandler = nullptr;
// Plain message texts without their category. run() makes a failure of each and also looks here to
// avoid reporting the same message a second time from the printed list.
QStringList warnings;
// Every message that went on to standard error, with its category.
QStringList printed;
// A message the check under way expects: it is counted here and kept off
// standard error instead of failing the test.
QString expectedWarning;
// Counts matches of expectedWarning and is not reset when that text is set or cleared, so a check
// that compares the number sets it to 0 first.
int expectedSeen = 0;
// While set, the library's debug lines are collected here and kept off
// standard error.
QStringList *debugLines = nullptr;

// Platform and complete text must both match. On a real window system the same words still count
// as a warning, and so does a notice with slightly different wording on the offscreen platform.
bool isOffscreenNotice(const QString &message)
{
    // The offscreen platform cannot raise windows, set their opacity or
    // pass size hints on, and says so each time the board asks: the floating
    // tools, the dialogs and the text tool window ask whenever they show.
    return QGuiApplication::platformName() == QLatin1String("offscreen")
        && (message == QLatin1String("This plugin does not support raise()")
            || message == QLatin1String("This plugin does not support setting window opacity")
            || message == QLatin1String("This plugin does not support propagateSizeHints()"));
}

// The tests go from special to general, and the first three return early. A message that is
// expected, collected as a debug line or known from the offscreen platform therefore reaches
// neither of the lists that run() reads, nor the previous handler. What is left is recorded first
// and then handed on.
void countingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A message context can come without a category; "default" is the name Qt gives its own
    // unnamed category, so both read the same in the lists.
    const QString category = QString::fromLatin1(context.category ? context.category : "default");
    if (!expectedWarning.isEmpty() && message.contains(expectedWarning)) {
        ++expectedSeen;
        return;
    }
    // The prefix takes in "core" and its subcategories alike. The type is tested too, so a warning
    // from the library is still counted as a warning while debug lines are being collected.
    if (debugLines && type == QtDebugMsg && category.startsWith(QLatin1String("core"))) {
        *debugLines << category + QStringLiteral(": ") + message;
        return;
    }
    if (isOffscreenNotice(message))
        return;
    // Debug and info messages skip this list and land in printed alone. A fatal message is noted
    // here as well, though Qt ends the program once the handler returns.
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        warnings << message;
    // The category goes in front so that a failure names its source. run() cuts it off again at
    // the first ": " when it compares the line with warnings.
    printed << category + QStringLiteral(": ") + message;
    if (previousHandler)
        previousHandler(type, context, message);
}

// Waits for the window system to show the window, without a test library.
bool waitExposed(QWidget *widget, int timeoutMs)
{
    // The event loop has to turn while waiting, because exposure arrives as an event from the
    // window system. Each round handles events for up to 20 ms and then looks again, so the wait
    // ends soon after the window appears.
    QElapsedTimer timer;
    timer.start();
    // A widget has no window handle until its native window is created, so the null test comes
    // before isExposed().
    while (!(widget->windowHandle() && widget->windowHandle()->isExposed())) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
} // namespace

// To be called once, before run(). A second call would get countingHandler() back as the previous
// handler, and the handler would then call itself without end.
void BoardSelfTest::watchMessages()
{
    warnings.clear();
    previousHandler = qInstallMessageHandler(countingHandler);
}

// Takes over the window: the destructor or checkShutdown() deletes it, so the caller must not
// delete it or keep it on the stack.
BoardSelfTest::BoardSelfTest(BoardWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
}

// After a full run() the pointer is null, since checkShutdown() has already deleted the window,
// and deleting null does nothing. The window is really deleted here if run() was not called.
BoardSelfTest::~BoardSelfTest()
{
    delete m_window;
}

// With an empty folder screenshot() returns at once, so pictures and the checks on them happen
// just when a folder was set.
void BoardSelfTest::setScreenshotFolder(const QString &folder)
{
    m_screenshots = folder;
}

// Notes a failure and goes on, so one run reports as much as it can. Callers must return
// themselves where they cannot continue. The text is built before the call whether or not ok
// holds, so a pointer used in it needs its own null guard, as with the table cell in
// sameContent().
void BoardSelfTest::check(bool ok, const QString &what)
{
    if (!ok)
        m_failures << what;
}

// Runs the checks from first to last even when some fail, then adds what the message handler
// gathered, prints the failures to standard error and returns 0 for a clean run or 1 otherwise.
// The order is part of the test: moving a check can take away the page, file or selection that a
// later one starts from.
int BoardSelfTest::run()
{
    // Has to come first: it shows the window and brings the View to 1920 x 1080, and the fixed
    // coordinates of the later checks rely on that size.
    checkEmptyPage();
    checkReplay();
    checkSaveAndOpen();
    checkBusyWhileOpening();
    checkForwardedTouch();
    checkToolBar();
    // The lesson: a fresh page the size of the View.
    m_window->addPage();
    // The lesson is kept as an index, not as a pointer, and the later checks fetch the page anew
    // from it. Pages added afterwards get higher numbers, so the index stays valid until
    // checkShutdown().
    m_lesson = m_window->currentIndex();
    // The two stroke checks leave three strokes, one from the mouse and two from fingers, and
    // checkSelectMoveGroup() does nothing unless it finds exactly three. checkEveryItem() then
    // adds the other kinds of item beside the resulting group.
    checkMouseStroke();
    checkTouchStrokes();
    checkSelectMoveGroup();
    checkEveryItem();
    screenshot(m_window, QStringLiteral("board-lesson.png"));
    screenshot(m_window->view(), QStringLiteral("board-lesson-page.png"));
    // Sets m_lessonFile, which checkFalseLoad() cuts in half and checkQuit() saves to again, so it
    // has to run before both of them.
    checkSaveAndOpenLesson();
    checkReplayLesson();
    checkPrintToPdf();
    checkEditMenu();
    checkInsertMenu();
    checkInsertContent();
    checkFalseLoad();
    checkPageOverBudget();
    checkShapeTools();
    checkContentTools();
    checkLanguages();
    checkDebugLines();
    checkQuit();
    // Deletes the window, so no check that uses m_window can follow it.
    checkShutdown();
    // Events still queued after the window has gone may bring late warnings. They are let through
    // before the lists are read, or they would be missed.
    QCoreApplication::processEvents();
    for (const QString &w : qAsConst(warnings))
        m_failures << QStringLiteral("Qt warned: ") + w;
    // A lesson writes nothing on standard error, unless the logging rules
    // ask for the library's lines.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) {
        // Skipped when QT_LOGGING_RULES is set, because the person who set it has asked for extra
        // lines.
        for (const QString &line : qAsConst(printed)) {
            // section() from field 1 on drops the category but keeps later colons: "default: a: b"
            // becomes "a: b". If that text is in warnings it was reported above and is not
            // repeated here.
            if (!warnings.contains(line.section(QStringLiteral(": "), 1)))
                m_failures << QStringLiteral("printed on standard error: ") + line;
        }
    }
    for (const QString &f : qAsConst(m_failures))
        std::fprintf(stderr, "selftest: %s\n", qPrintable(f));
    if (m_failures.isEmpty())
        std::printf("selftest: passed\n");
    return m_failures.isEmpty() ? 0 : 1;
}

// Changes the window by the difference between the wanted and the present View size, so it needs
// no knowledge of how high the menu, tool and status bars are. With a View of 1000 x 700 in a
// window of 1000 x 800, asking for 1920 x 1080 resizes the window to 1920 x 1180. Returns false if
// the size is not reached in about five seconds.
bool BoardSelfTest::fitViewTo(const QSize &size)
{
    View *view = m_window->view();
    QElapsedTimer timer;
    timer.start();
    // A window manager may answer a resize late or in steps.
    while (view->size() != size && timer.elapsed() < 5000) {
        // Worked out afresh in each attempt. A window manager may have granted part of the last
        // request, and the bars may have changed height with the new width.
        m_window->resize(m_window->size() + size - view->size());
        QElapsedTimer step;
        step.start();
        while (view->size() != size && step.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The page and the floating scroll bars may follow the resize through queued events, so these
    // are handled before the caller measures anything.
    QCoreApplication::processEvents();
    return view->size() == size;
}

// Shows the window for the first time and looks at the untouched page: its size, its white surface
// and the place of the two scroll bars. Nothing may have been drawn before it.
void BoardSelfTest::checkEmptyPage()
{
    View *view = m_window->view();
    m_window->show();
    check(waitExposed(m_window, 5000), QStringLiteral("the window was never shown"));
    check(fitViewTo(QSize(1920, 1080)),
          QStringLiteral("the View could not be made 1920 x 1080 but is %1 x %2")
              .arg(view->width())
              .arg(view->height()));

    // A missing page is recorded as a failure and then ends the check, since the lines below would
    // use a null pointer.
    WorkSpace *page = m_window->currentPage();
    check(page && view->workspace() == page, QStringLiteral("no page is shown"));
    if (!page)
        return;
    check(page->sceneRect() == QRectF(0, 0, 1920, 1080),
          QStringLiteral("the page is not 1920 x 1080 but %1 x %2")
              .arg(page->sceneRect().width())
              .arg(page->sceneRect().height()));

    // Converted to 32 bits per pixel because the loop below reads the scan lines as QRgb values,
    // which would be wrong for another format.
    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    check(image.size() == QSize(1920, 1080), QStringLiteral("the View's picture has the wrong size"));
    // Everything but the two floating scroll bars is the white page.
    const int right = view->width() - view->pVScrollBar()->width();
    // With bars 18 pixels thick, right is 1902 and bottom is 1062. The strips below and beside
    // that area belong to the bars and are not tested for white.
    const int bottom = view->height() - view->pHScrollBar()->height();
    int wrong = 0;
    // The limits are also held to the picture's own size, so a picture that came out too small,
    // which the check above reports, does not lead to reads past its end.
    for (int y = 0; y < qMin(bottom, image.height()); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < qMin(right, image.width()); ++x)
            wrong += line[x] != qRgb(255, 255, 255);
    }
    // The bars end short of the shared corner: the horizontal one is 1920 - 18 = 1902 wide and
    // starts at y = 1080 - 18 = 1062, and the vertical one is 1062 high and starts at x = 1902.
    check(wrong == 0, QStringLiteral("%1 pixels of the empty page are not white").arg(wrong));
    // The bars float over the page at its bottom and right edges.
    check(view->pHScrollBar()->geometry() == QRect(0, 1062, 1902, 18),
          QStringLiteral("the horizontal bar is not at the bottom edge"));
    check(view->pVScrollBar()->geometry() == QRect(1902, 0, 18, 1062),
          QStringLiteral("the vertical bar is not at the right edge"));
}

// Replays a page with a very short record and checks the timing, the first and the last picture,
// and that the board has its page back afterwards. The expected total depends on the number of
// recorded changes, so a change recorded earlier on this page would alter the 96 ms.
void BoardSelfTest::checkReplay()
{
    WorkSpace *page = m_window->currentPage();
    check(page && page->recorder(), QStringLiteral("the page does not record"));
    if (!page || !page->recorder())
        return;
    // One more recorded change; the page stays white.
    page->setBackgroundColor(Qt::white);
    ReplayDialog dialog(m_window);
    // As the board opens it: the size of its window.
    dialog.resize(m_window->size());
    // These flags are set from the player's signals while the loop below waits. They live in this
    // function, as does the dialog that is the context of both connections, so no call can reach
    // them after they are gone.
    bool finished = false;
    bool rebuilt = false;
    // The page was white before its recording started: the replay is white
    // from its first step after the page creation.
    bool whiteFromStart = false;
    // Both connections are made before play(), so no tick of a replay this short can slip by
    // unseen.
    QObject::connect(dialog.player(), &PagePlayer::finished, &dialog, [&finished] { finished = true; });
    QObject::connect(dialog.player(), &PagePlayer::currentTime, &dialog, [&] {
        WorkSpace *replayed = dialog.player()->playerPage();
        rebuilt = rebuilt || replayed;
        // Looked at on the tick where currentStep() reads 2. If no tick reads 2, the flag stays
        // false and the check fails, so a skipped step is noticed too.
        if (replayed && dialog.player()->currentStep() == 2)
            whiteFromStart = replayed->backgroundBrush().style() == Qt::SolidPattern
                && replayed->backgroundBrush().color() == QColor(Qt::white);
    });
    dialog.show();
    dialog.play(page);
    QElapsedTimer timer;
    timer.start();
    // The player runs on the event loop, so waiting means processing events. The time limit keeps
    // a replay that hangs from stopping the whole test.
    while (!finished && timer.elapsed() < DialogPatienceMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    check(finished, QStringLiteral("the replay of the page never finished"));
    check(rebuilt, QStringLiteral("the replay never rebuilt the page"));
    check(whiteFromStart, QStringLiteral("the replay did not start from the page's white"));
    // The page made, its white and the change: three steps of 32 ms.
    check(dialog.totalText() == QStringLiteral("00:00:00.096") && dialog.currentText() == dialog.totalText(),
          QStringLiteral("the replay ran %1 of %2 instead of 00:00:00.096").arg(dialog.currentText(), dialog.totalText()));
    check(dialog.progress() == 100, QStringLiteral("the Replay window shows %1 % at the end").arg(dialog.progress()));
    // After the end the window still shows the white page, not an empty
    // grey area.
    QCoreApplication::processEvents();
    // Counts white pixels and compares with the full area, so a single grey or transparent pixel
    // fails. The null test matters as well: an empty picture has 0 white pixels of 0 and would
    // otherwise pass.
    const QImage shown = shownReplay(dialog.player());
    int white = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            white += shown.pixel(x, y) == qRgb(255, 255, 255);
    }
    check(dialog.player()->playerPage() && !shown.isNull() && white == shown.width() * shown.height(),
          QStringLiteral("after the replay ended %1 of %2 pixels of the Replay window are white")
              .arg(white)
              .arg(shown.width() * shown.height()));
    // The dialog object still exists for the check after this line, so it is closing the window,
    // not destroying it, that must give the board its page back.
    dialog.close();
    // Closed, the board shows the teacher's page again.
    check(m_window->view()->workspace() == page && page->views().contains(m_window->view()),
          QStringLiteral("after the replay the board does not show its page"));
}

// Saves a page with a coloured ground and a background picture, opens the file and compares the
// two pages by id and by their rendered pictures. The opened page stays in the board, so the page
// count grows by one for the checks that follow.
void BoardSelfTest::checkSaveAndOpen()
{
    WorkSpace *page = m_window->currentPage();
    if (!page)
        return;
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(QColor(30, 140, 60));
    page->setBackgroundColor(QColor(250, 240, 200));
    page->setBackgroundImage(picture, 0);
    // Draws the page at one pixel per scene unit. The image is filled first because a new QImage
    // holds undefined memory, which would make the exact comparison below fail at random.
    const auto render = [](WorkSpace *p) {
        QImage image(p->sceneRect().size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        p->render(&painter, QRectF(QPointF(), image.size()), p->sceneRect());
        return image;
    };
    // Taken before saving, so a save that altered the page itself would show up as a difference
    // too.
    const QImage before = render(page);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("board.page"));
    QString error;
    check(m_window->savePage(m_window->currentIndex(), file, &error),
          QStringLiteral("the page was not saved: ") + error);
    const int pages = m_window->pageCount();
    check(m_window->openPage(file, &error), QStringLiteral("the saved page did not open: ") + error);
    check(m_window->pageCount() == pages + 1, QStringLiteral("opening a page added no page"));
    WorkSpace *opened = m_window->currentPage();
    // Equal ids with different pointers are wanted: the file keeps the page's identity, while
    // opening makes a new object beside the one already there.
    check(opened && opened != page && opened->id() == page->id(),
          QStringLiteral("the opened page is not the saved one"));
    // QImage equality compares pixel by pixel without tolerance. That works because both pictures
    // come from the same painting code at the same size.
    if (opened && opened != page)
        check(render(opened) == before, QStringLiteral("the opened page looks different"));
}

// Records what the user would see at the moment of each busyChanged signal: the cursor, the
// message sent along and the status bar. Comparing the complete list also catches a signal too
// many or one in the wrong order.
void BoardSelfTest::checkBusyWhileOpening()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("busy.page"));
    QString error;
    check(m_window->savePage(m_window->currentIndex(), file, &error),
          QStringLiteral("the page was not saved: ") + error);
    QStringList seen;
    // The connection is kept so that it can be cut below. The lambda refers to local variables,
    // while the window lives on and sends the same signal whenever a later check opens a page.
    const QMetaObject::Connection watch = QObject::connect(
        m_window, &BoardWindow::busyChanged, m_window, [&](bool busy, const QString &message) {
            // overrideCursor() returns null while no override is set, which is what the idle state
            // looks like; that case is written down as "arrow".
            const QCursor *cursor = QApplication::overrideCursor();
            const bool waiting = cursor && cursor->shape() == Qt::WaitCursor;
            seen << QStringLiteral("%1 %2 \"%3\" \"%4\"")
                        .arg(busy ? QStringLiteral("busy") : QStringLiteral("idle"))
                        .arg(waiting ? QStringLiteral("wait") : QStringLiteral("arrow"))
                        .arg(message, m_window->statusBar()->currentMessage());
        });
    check(m_window->openPage(file, &error), QStringLiteral("the saved page did not open: ") + error);
    QObject::disconnect(watch);
    // Cursor and status bar are read inside the signal, so the board has to set both before it
    // announces being busy and clear both before it announces being idle.
    const QStringList expected = {QStringLiteral("busy wait \"Opening busy.page...\" \"Opening busy.page...\""),
                                  QStringLiteral("idle arrow \"\" \"\"")};
    check(seen == expected, QStringLiteral("opening a page showed [%1]").arg(seen.join(QStringLiteral("; "))));
    check(!m_window->isBusy() && !QApplication::overrideCursor(), QStringLiteral("the board stayed busy"));
}

// Sends touch events straight to the View's viewport, past the window system, and expects the
// forwarder to pass them on as one stroke. checkTouchStrokes() goes the other way and sends its
// touch through the window.
void BoardSelfTest::checkForwardedTouch()
{
    WorkSpace *page = m_window->currentPage();
    View *view = m_window->view();
    TouchForwarder *forwarder = m_window->touchForwarder();
    if (!page || !forwarder)
        return;
    const auto strokes = [page] {
        int count = 0;
        for (QGraphicsItem *item : page->pageItems())
            count += item->isVisible() && item->type() == CustomItemTypeWriting;
        return count;
    };
    // Counted as a difference, because the page may already hold strokes. The tool in use is kept
    // as well and put back at the end.
    const int before = strokes();
    const Action tool = UserAction::currentAction();
    UserAction::setAction(ActionMultiWrite);
    forwarder->setEnabled(true);

    // sendEvent() delivers at once and returns when the event has been handled, so the device and
    // the events can live on the stack.
    QTouchDevice device;
    device.setType(QTouchDevice::TouchScreen);
    const QList<QPointF> track = {QPointF(300, 300), QPointF(340, 320), QPointF(380, 340), QPointF(420, 330)};
    for (int i = 0; i < track.size(); ++i) {
        // Four points make four events: a press and TouchBegin for index 0, moves and TouchUpdate
        // for 1 and 2, a release and TouchEnd for 3. The end state is needed, as it tells the
        // receiver that the finger has gone.
        const bool first = i == 0;
        const bool last = i == track.size() - 1;
        QTouchEvent::TouchPoint point(1);
        point.setState(first ? Qt::TouchPointPressed : last ? Qt::TouchPointReleased : Qt::TouchPointMoved);
        point.setPos(track.at(i));
        // The first point has no predecessor and names itself as its last position, which means no
        // movement yet and avoids reading at index -1.
        point.setLastPos(track.at(first ? i : i - 1));
        point.setStartPos(track.first());
        point.setScreenPos(view->viewport()->mapToGlobal(track.at(i).toPoint()));
        point.setPressure(1);
        const QEvent::Type type = first ? QEvent::TouchBegin : last ? QEvent::TouchEnd : QEvent::TouchUpdate;
        QTouchEvent event(type, &device, Qt::NoModifier, point.state(), {point});
        QCoreApplication::sendEvent(view->viewport(), &event);
    }
    QCoreApplication::processEvents();
    // The begin and end events are counted along with the moves, so four events in must be four
    // forwarded.
    check(forwarder->forwarded() == track.size(),
          QStringLiteral("%1 of %2 touch events were forwarded").arg(forwarder->forwarded()).arg(track.size()));
    check(strokes() == before + 1,
          QStringLiteral("forwarded touch wrote %1 strokes instead of one").arg(strokes() - before));

    // Forwarding is switched off and the tool put back, so that the checks after this one start
    // without either of them.
    forwarder->setEnabled(false);
    UserAction::setAction(tool);
}

// The lesson page.

namespace {
// printToPdf() receives nothing but the printer, so the path reaches it through this variable. It
// has to be set before the print is started.
QString pdfFile;

// Prints to pdfFile instead of asking.
bool printToPdf(QPrinter &printer)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFile);
    return true;
}

// Pixels that are neither white nor transparent.
int inkPixels(const QImage &picture)
{
    // Counts a pixel when it is not fully transparent and its colour, taken without the alpha
    // byte, is not white. Opaque white 0xffffffff and clear 0x00000000 are left out, while opaque
    // black 0xff000000 counts. An almost white pixel counts as well, so smooth edges add to the
    // number.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(line[x]) > 0 && (line[x] & 0xffffff) != 0xffffff;
    }
    return count;
}

// Pixels dark enough to be lines, text or filled shapes.
int darkPixels(const QImage &picture)
{
    // Grey is Qt's weighted mean, so pure red gives 87 and counts, while pure yellow gives 215 and
    // does not. Alpha is ignored: a clear 0x00000000 pixel has grey 0 and would count as dark.
    // This suits grabs of opaque windows rather than pictures from renderItem().
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += qGray(line[x]) < 128;
    }
    return count;
}

// One pixel stands for one scene unit, so on a page whose rect starts at (0, 0) a scene position
// can be used directly as a pixel position. checkMouseStroke() and checkTouchStrokes() look for
// ink that way.
QImage renderPage(WorkSpace *page)
{
    // The visible page on white.
    QImage image(page->sceneRect().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    page->render(&painter, QRectF(QPointF(), image.size()), page->sceneRect());
    return image;
}

// The item alone, its scene bounding rect filling the picture.
QImage renderItem(WorkSpace *page, QGraphicsItem *item)
{
    // An item with an empty rect would ask for an image of size 0, which is a null image that
    // QPainter cannot paint on. At least 1 x 1 avoids the warning that Qt would print, which would
    // itself fail the test.
    QImage picture(item->sceneBoundingRect().size().toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    page->renderItem(&painter, item);
    // Painting ends before the picture is handed back, so the painter no longer holds the image
    // when the caller gets it.
    painter.end();
    return picture;
}

// Counts pixels in which red, green or blue differs by more than tolerance. With 24, a channel
// going from 100 to 124 is still equal and one going to 125 counts. A pixel counts once however
// many channels differ, and alpha is not compared. Both images must have 32 bits per pixel, since
// their lines are read as QRgb.
int differingPixels(const QImage &a, const QImage &b, int tolerance)
{
    // Different sizes give the whole area of the first image, which exceeds the small share that
    // callers allow. Two null images have equal sizes and give 0, so callers test for null
    // themselves.
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            count += qAbs(qRed(p[x]) - qRed(q[x])) > tolerance || qAbs(qGreen(p[x]) - qGreen(q[x])) > tolerance
                     || qAbs(qBlue(p[x]) - qBlue(q[x])) > tolerance;
        }
    }
    return count;
}

// Keeps the order of the items, so comparing two results also compares the stacking of the list.
// Callers for whom the order does not matter sort both lists first.
QList<int> kindsOf(const QList<CustomAbstractItem *> &items)
{
    QList<int> kinds;
    for (CustomAbstractItem *item : items)
        kinds << item->type();
    return kinds;
}

// Takes away QGraphicsItem::UserType, which is 65536, to make failure texts readable: a kind of
// 65539 is printed as 3.
QString kindNames(QList<int> kinds)
{
    QStringList names;
    for (int kind : kinds)
        names << QString::number(kind - QGraphicsItem::UserType);
    return names.join(QLatin1Char(' '));
}

// What differs between the content of two items of the same kind that a
// picture does not show; empty when nothing does.
QString sameContent(CustomAbstractItem *saved, CustomAbstractItem *loaded)
{
    // The casts trust the type of the saved item for both arguments, so the caller must have made
    // sure that both are of the same kind, as checkSaveAndOpenLesson() does.
    switch (saved->type()) {
    case CustomItemTypeTable: {
        CustomTableWidgetItem *a = static_cast<CustomTableItem *>(saved)->tableWidget();
        CustomTableWidgetItem *b = static_cast<CustomTableItem *>(loaded)->tableWidget();
        // The sizes are compared before the cells, so that the loops below ask both tables for the
        // same range of rows and columns.
        if (a->rowCount() != b->rowCount() || a->columnCount() != b->columnCount())
            return QStringLiteral("%1 x %2 cells").arg(b->rowCount()).arg(b->columnCount());
        for (int r = 0; r < a->rowCount(); ++r) {
            for (int c = 0; c < a->columnCount(); ++c) {
                SpreadSheetItem *x = a->cell(r, c);
                SpreadSheetItem *y = b->cell(r, c);
                // A missing cell on either side counts as a difference, and the text then shows an
                // empty reading instead of using a null pointer.
                if (!x || !y || x->text() != y->text() || x->backgroundColor() != y->backgroundColor())
                    return QStringLiteral("cell (%1, %2) reading \"%3\"").arg(r).arg(c).arg(y ? y->text() : QString());
            }
        }
        return QString();
    }
    case CustomItemTypeMathFormula: {
        const QString text = static_cast<CustomMathFormulaItem *>(loaded)->text();
        return text == static_cast<CustomMathFormulaItem *>(saved)->text() ? QString()
                                                                            : QStringLiteral("the formula ") + text;
    }
    case CustomItemTypeMedia: {
        const QString file = static_cast<CustomMediaItem *>(loaded)->mediaFile();
        return file == static_cast<CustomMediaItem *>(saved)->mediaFile() ? QString()
                                                                           : QStringLiteral("the file ") + file;
    }
    // Other kinds are left to the comparison of pictures; an empty text means that there is
    // nothing more to report.
    default:
        return QString();
    }
}

// The page items of page that are not in before.
QList<CustomAbstractItem *> newItems(WorkSpace *page, const QList<CustomAbstractItem *> &before)
{
    // Compares by pointer. With A and B before and A, B and C now, the result is C alone, in the
    // page's order. An item that has vanished meanwhile is not reported, so the callers that care
    // count the items as well.
    QList<CustomAbstractItem *> now = page->childItems();
    for (CustomAbstractItem *item : before)
        now.removeOne(item);
    return now;
}

// The single touch device the QTest touch input names.
QTouchDevice *testTouchDevice()
{
    // Made on first use and then shared. Each call of createTouchDevice() would register another
    // device with Qt.
    static QTouchDevice *device = QTest::createTouchDevice();
    return device;
}
} // namespace

// Uses the View's scroll position and zoom as they are at the time of the call. The result is out
// of date once the page has been scrolled or zoomed.
QPoint BoardSelfTest::viewportPoint(const QPointF &scenePos) const
{
    return m_window->view()->mapFromScene(scenePos);
}

// The QTest calls here address the top-level window, so positions are counted from its corner, not
// from the viewport's. Qt then finds the widget under the point itself, as it does for real input.
QPoint BoardSelfTest::windowPoint(const QPointF &scenePos) const
{
    return m_window->view()->viewport()->mapTo(m_window, viewportPoint(scenePos));
}

// Presses at the first point, moves through the others and releases at the last. Three points give
// a press, two moves and a release. The track needs at least one point; with exactly one it is a
// plain click.
void BoardSelfTest::drag(const QList<QPointF> &track)
{
    QWindow *window = m_window->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, windowPoint(track.first()));
    for (int i = 1; i < track.size(); ++i)
        QTest::mouseMove(window, windowPoint(track.at(i)));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, windowPoint(track.last()));
    // Items, commands and tool changes may follow through queued events, so these are handled
    // before the caller counts anything.
    QCoreApplication::processEvents();
}

// Sets the tool directly, whatever the tool bar offers. chooseOnBar() takes the way of a user
// instead and tells whether it worked.
void BoardSelfTest::choose(int action)
{
    UserAction::setAction(Action(action));
    QCoreApplication::processEvents();
}

// Type 0 counts the page's items of whatever kind. These are the page's own items: strokes inside
// a group are not counted, so a page with three grouped strokes has a count of 1. Without a lesson
// page the answer is -1, which equals no real count and so fails the comparison in the caller.
int BoardSelfTest::countItems(int type) const
{
    WorkSpace *page = m_window->page(m_lesson);
    if (!page)
        return -1;
    int count = 0;
    for (CustomAbstractItem *item : page->childItems())
        count += type == 0 || item->type() == type;
    return count;
}

// Collects the tools of one group button, or with an empty name those on the bar and behind its
// group buttons together. A tool on the bar is told from other entries by its data, which holds
// the tool's number. Without a bar the list is empty.
QList<QAction *> BoardSelfTest::toolActions(const QString &group) const
{
    QList<QAction *> tools;
    auto *bar = m_window->findChild<QToolBar *>(QStringLiteral("toolbar"));
    if (!bar)
        return tools;
    // The tools on the bar itself, then those behind its group buttons.
    if (group.isEmpty()) {
        for (QAction *a : bar->actions()) {
            if (a->data().isValid())
                tools << a;
        }
    }
    for (QToolButton *button : bar->findChildren<QToolButton *>()) {
        // Group buttons are named "group." and the group's name, so asking for "pens" matches
        // "group.pens" exactly, while an empty name takes whatever starts with "group.".
        const bool wanted = group.isEmpty() ? button->objectName().startsWith(QLatin1String("group."))
                                            : button->objectName() == QStringLiteral("group.") + group;
        if (wanted && button->menu())
            tools << button->menu()->actions();
    }
    return tools;
}

// Chooses the tools one after another through their own actions, and looks at both the current
// tool and the mark on the button, since the two could drift apart.
void BoardSelfTest::checkToolBar()
{
    // Every tool on the bar or behind one of its four group buttons.
    const QList<QAction *> tools = toolActions();
    check(tools.size() >= 20 + 25, QStringLiteral("the tool bar lacks tools: it has %1").arg(tools.size()));
    for (const QString &group : {QStringLiteral("pens"), QStringLiteral("erasers"), QStringLiteral("shapes"),
                                 QStringLiteral("content")})
        check(!toolActions(group).isEmpty(), QStringLiteral("the tool bar has no group of %1").arg(group));
    for (QAction *a : tools) {
        // Separators and entries without a number do not choose a tool and have nothing to
        // compare.
        if (a->isSeparator() || !a->data().isValid())
            continue;
        a->trigger();
        QCoreApplication::processEvents();
        check(int(UserAction::currentAction()) == a->data().toInt() && a->isChecked(),
              QStringLiteral("the tool \"%1\" did not become the current tool").arg(a->text()));
    }
    // The last tool tried would otherwise stay in force for the checks after this one.
    choose(ActionSelect);
}

// Works through the entries of the Shapes group, draws each with the same short drag in a cell of
// its own, and compares the kind of the new item with the table below.
void BoardSelfTest::checkShapeTools()
{
    // Every shape of the tool bar's Shapes button drawn by mouse, on a page
    // of its own.
    m_window->addPage();
    WorkSpace *page = m_window->currentPage();
    const QList<QAction *> shapes = toolActions(QStringLiteral("shapes"));
    if (!page)
        return;
    // Maps a tool's number to the kind of item it makes. Ellipse and circle share one kind, and a
    // tool that is missing here is passed over in the loop.
    const QMap<int, int> kindOf = {{ActionPolygon, CustomItemTypePolygon},
                                   {ActionSolidFigure, CustomItemTypeSolidFigure},
                                   {ActionLine, CustomItemTypeLine},
                                   {ActionEllipse, CustomItemTypeEllipse},
                                   {ActionCircle, CustomItemTypeEllipse},
                                   {ActionTable, CustomItemTypeTable}};
    int drawn = 0;
    for (QAction *a : qAsConst(shapes)) {
        // The free polygon is recognised by its place: of the entries numbered ActionPolygon, just
        // the one at the head of the list is left out.
        const int action = a->data().toInt();
        // The free polygon is clicked vertex by vertex, not dragged.
        if (!kindOf.contains(action) || (action == ActionPolygon && a == shapes.first()))
            continue;
        a->trigger();
        QCoreApplication::processEvents();
        // A grid of cells of 200 x 160 over the page.
        const QPointF from(40 + (drawn % 9) * 200, 40 + (drawn / 9) * 200);
        // For the eleventh shape drawn is 10, and it starts at (240, 240): 10 % 9 gives column 1
        // and 10 / 9 gives row 1. The drag ends 150 to the right and 120 down, short of the next
        // start 200 away, so the shapes stay apart.
        const QList<CustomAbstractItem *> before = page->childItems();
        drag({from, from + QPointF(60, 50), from + QPointF(150, 120)});
        const QList<CustomAbstractItem *> added = newItems(page, before);
        check(added.size() == 1 && added.first()->type() == kindOf.value(action),
              QStringLiteral("drawing \"%1\" made %2 items").arg(a->text()).arg(added.size()));
        // Counts the attempts, whether or not an item appeared. The check after the loop thus
        // guards against a list that has become too short, while failed drawings are reported
        // above.
        ++drawn;
    }
    check(drawn >= 25, QStringLiteral("only %1 shapes could be drawn").arg(drawn));
    choose(ActionSelect);
    screenshot(m_window, QStringLiteral("board-shapes.png"));
}

// Writes one wavy line with the hard pen and checks the number of strokes, the undo step and the
// ink. Selecting and moving in checkSelectMoveGroup() repeats the formula of this wave to find a
// point on it, so the two must be changed together.
void BoardSelfTest::checkMouseStroke()
{
    WorkSpace *page = m_window->page(m_lesson);
    check(page && m_window->view()->workspace() == page && page->sceneRect().size() == QSizeF(1920, 1080),
          QStringLiteral("the lesson page is not shown whole"));
    if (!page)
        return;
    choose(ActionHardPen);
    QList<QPointF> wave;
    // From 1560 to 1880 in steps of 10 gives 33 points, about one and a half waves between y = 560
    // and y = 640. At x = 1610 the sine of 1.5 is close to 1, so y is almost 640.
    for (int x = 1560; x <= 1880; x += 10)
        wave << QPointF(x, 600 + 40 * qSin((x - 1560) * 0.03));
    const int commands = page->undoStack()->index();
    drag(wave);
    check(countItems(CustomItemTypeWriting) == 1,
          QStringLiteral("the mouse wrote %1 strokes instead of one").arg(countItems(CustomItemTypeWriting)));
    // One step on the undo stack for the entire stroke, not one for each mouse move, so that a
    // single undo takes it away.
    check(page->undoStack()->index() == commands + 1, QStringLiteral("the mouse stroke pushed no command"));
    const QImage picture = renderPage(page);
    int inked = 0;
    for (const QPointF &p : qAsConst(wave))
        inked += qGray(picture.pixel(p.toPoint())) < 128;
    // Looks at the exact position of each point and allows two of the 33 to miss, so at least 31
    // must show dark ink.
    check(inked >= wave.size() - 2,
          QStringLiteral("only %1 of %2 points of the mouse stroke show ink").arg(inked).arg(wave.size()));
}

// Draws with two fingers at the same time and expects two separate strokes. Ids 0 and 1 keep the
// fingers apart from press to release.
void BoardSelfTest::checkTouchStrokes()
{
    WorkSpace *page = m_window->page(m_lesson);
    if (!page)
        return;
    choose(ActionHardPen);
    QTouchDevice *device = testTouchDevice();
    const int before = countItems(CustomItemTypeWriting);
    // Two fingers at once, each its own stroke.
    QWindow *window = m_window->windowHandle();
    // The touch sequence is sent when the temporary object is destroyed at the end of the
    // statement. Both presses therefore travel in one event, as from a real screen; two statements
    // would send two events.
    QTest::touchEvent(window, device)
        .press(0, windowPoint(QPointF(1560, 800)), window)
        .press(1, windowPoint(QPointF(1560, 900)), window);
    // x % 40 switches between 20 and 0, so the upper finger goes 820, 800, 820 and so on, and the
    // lower one 880, 900, 880. Both make zigzags that do not touch each other.
    for (int x = 1580; x <= 1860; x += 20) {
        QTest::touchEvent(window, device)
            .move(0, windowPoint(QPointF(x, 800 + (x % 40))), window)
            .move(1, windowPoint(QPointF(x, 900 - (x % 40))), window);
    }
    QTest::touchEvent(window, device)
        .release(0, windowPoint(QPointF(1860, 800)), window)
        .release(1, windowPoint(QPointF(1860, 900)), window);
    QCoreApplication::processEvents();
    check(countItems(CustomItemTypeWriting) == before + 2,
          QStringLiteral("two fingers wrote %1 strokes instead of two").arg(countItems(CustomItemTypeWriting) - before));
    // Ink along both tracks; the pen rounds the corners of a zigzag.
    const QImage picture = renderPage(page);
    int inked = 0;
    int points = 0;
    // The places lie halfway between two touch positions, at 1590, 1610 and so on up to 1850. That
    // makes 14 for each finger and 28 in total.
    for (int x = 1590; x <= 1850; x += 20) {
        for (int finger = 0; finger < 2; ++finger) {
            // Halfway between 800 and 820 a straight line passes through 810, and on the lower
            // track through 890. The search goes 12 pixels up and down from there to allow for
            // rounded corners.
            const int y = finger == 0 ? 800 + 10 : 900 - 10;
            bool ink = false;
            for (int dy = -12; dy <= 12 && !ink; ++dy)
                ink = qGray(picture.pixel(x, y + dy)) < 128;
            inked += ink;
            ++points;
        }
    }
    check(inked == points, QStringLiteral("the finger strokes show ink at %1 of %2 places").arg(inked).arg(points));
}

// Selects the mouse stroke by an outline, moves it, and then groups the three strokes. It leaves
// the group on the page, so the lesson that is saved and replayed later contains one. Without
// exactly three strokes it returns silently, as the stroke checks have reported the cause.
void BoardSelfTest::checkSelectMoveGroup()
{
    WorkSpace *page = m_window->page(m_lesson);
    if (!page || countItems(CustomItemTypeWriting) != 3)
        return;
    // The mouse stroke was written first and so comes first in the page's list.
    CustomAbstractItem *wave = page->childItems().first();
    choose(ActionSelect);
    // An outline around the mouse stroke selects it and nothing else.
    drag({QPointF(1540, 530), QPointF(1900, 530), QPointF(1900, 670), QPointF(1540, 670), QPointF(1540, 535)});
    // The outline spans x from 1540 to 1900 and y from 530 to 670. That holds the wave, which lies
    // between y = 560 and 640, and leaves out the finger strokes, which begin at 800.
    check(page->selectedItems() == QList<CustomAbstractItem *>{wave},
          QStringLiteral("the outline selected %1 items, not the mouse stroke").arg(page->selectedItems().size()));

    // Dragged by a point of its line, it moves by the drag.
    const QPointF before = wave->pos();
    const int commands = page->undoStack()->index();
    // A point on the line itself, since the middle of the bounding rect could be empty paper: x is
    // 1660, and with the sine of 3 near 0.14 y is about 605.6.
    const QPointF grip(1560 + 100, 600 + 40 * qSin(100 * 0.03));
    drag({grip, grip + QPointF(0, -40), grip + QPointF(0, -100), grip + QPointF(0, -150)});
    // Compared exactly. The intermediate moves must add up to the way from first to last point,
    // with nothing lost to rounding or to a starting threshold.
    check(wave->pos() == before + QPointF(0, -150),
          QStringLiteral("the stroke moved by (%1, %2) instead of (0, -150)")
              .arg(wave->pos().x() - before.x())
              .arg(wave->pos().y() - before.y()));
    check(page->undoStack()->index() == commands + 1, QStringLiteral("the move pushed no command"));

    // All three strokes become one group, undone and done again.
    page->selectAllItems();
    // Grouping replaces the three page items by one that holds them as children, which is why the
    // page's list must then have the size 1.
    page->addSelectedItemToGroup();
    const QList<CustomAbstractItem *> grouped = page->childItems();
    check(grouped.size() == 1 && grouped.first()->type() == CustomItemTypeGroup
              && grouped.first()->childItems().size() >= 3,
          QStringLiteral("grouping left %1 page items").arg(grouped.size()));
    // Undo and redo are both tried, because redoing has to take the strokes out of the page's own
    // list again and not merely bring back the group.
    page->undoStack()->undo();
    check(countItems(CustomItemTypeWriting) == 3 && countItems(CustomItemTypeGroup) == 0,
          QStringLiteral("undoing the group did not give back the strokes"));
    page->undoStack()->redo();
    check(countItems(0) == 1 && countItems(CustomItemTypeGroup) == 1, QStringLiteral("redoing the group failed"));
    // Selection frames would otherwise be seen in the screenshots and in the pictures compared
    // later.
    page->clearSelection();
}

// Lets LessonPage put its items on the page and checks that each can be seen, is in the right
// order of kinds and has its own undo step. The items join what the earlier checks left, so the
// counts are taken as differences.
void BoardSelfTest::checkEveryItem()
{
    WorkSpace *page = m_window->page(m_lesson);
    if (!page)
        return;
    const int before = countItems(0);
    const int commands = page->undoStack()->index();
    const QList<CustomAbstractItem *> items = LessonPage::build(page, m_files.path());
    QCoreApplication::processEvents();
    // Compares the sequence, not just the set, so a missing item and two exchanged ones both fail.
    check(kindsOf(items) == LessonPage::kinds(),
          QStringLiteral("the lesson has items of kinds %1").arg(kindNames(kindsOf(items))));
    check(countItems(0) == before + items.size(), QStringLiteral("not every lesson item is on the page"));
    check(page->undoStack()->index() == commands + items.size(),
          QStringLiteral("the lesson items pushed %1 commands").arg(page->undoStack()->index() - commands));
    // Whole in the View: inside the page shown and clear of the two scroll
    // bars that float over its right and bottom edges.
    const View *view = m_window->view();
    // At 1920 x 1080 with bars of 18 pixels this is the area 1902 x 1062. An item can lie fully on
    // the page and still be partly under a bar.
    const QRectF uncovered(0, 0, view->width() - view->pVScrollBar()->width(),
                           view->height() - view->pHScrollBar()->height());
    for (CustomAbstractItem *item : items) {
        const bool inView = page->sceneRect().contains(item->sceneBoundingRect())
            && uncovered.contains(view->mapFromScene(item->sceneBoundingRect()).boundingRect());
        // Being inside the page is not enough, as an item that paints nothing would pass that
        // test. Drawn alone, it must leave more than 20 pixels of ink.
        check(inView && item->isVisible() && inkPixels(renderItem(page, item)) > 20,
              QStringLiteral("the item of kind %1 does not show on the page").arg(item->type() - QGraphicsItem::UserType));
    }
    // Undo takes the last item away, redo brings it back.
    CustomAbstractItem *last = items.isEmpty() ? nullptr : items.last();
    // The list may be empty when building failed, so last can be null and is tested before use in
    // both checks.
    page->undoStack()->undo();
    check(last && !last->isVisible(), QStringLiteral("undo left the last item shown"));
    page->undoStack()->redo();
    check(last && last->isVisible(), QStringLiteral("redo did not show the last item again"));
}

// Saves a picture of the widget when a folder was set, then reads the file back and checks it. A
// check that calls it may thus gain failures from a folder that cannot be written or from a blank
// widget.
void BoardSelfTest::screenshot(QWidget *widget, const QString &name)
{
    if (m_screenshots.isEmpty() || !widget)
        return;
    // Queued layout and show events are handled first, so the picture shows the finished state.
    // This also lets timers fire, so callers inside a slot must expect to be entered again.
    QCoreApplication::processEvents();
    const QImage picture = widget->grab().toImage();
    const QString file = QDir(m_screenshots).filePath(name);
    check(QDir().mkpath(m_screenshots) && picture.save(file, "PNG"), QStringLiteral("%1 was not written").arg(file));
    // Judged from the file, not from memory. More than one pixel in a hundred has to be coloured:
    // for 1920 x 1080 that is more than 20736 pixels.
    const QImage back(file);
    check(back.size() == picture.size() && inkPixels(back) > back.width() * back.height() / 100,
          QStringLiteral("the screenshot %1 is blank").arg(name));
}

// Saves the lesson the way the menu does, opens it as a second page and compares both item by
// item: kind, position, id, content and picture. The opened page is also replayed while it is
// current, and then the lesson is shown again.
void BoardSelfTest::checkSaveAndOpenLesson()
{
    WorkSpace *page = m_window->page(m_lesson);
    if (!page)
        return;
    // Static, so that the folder lasts until the program ends. A local one would delete the lesson
    // file on return, and checkFalseLoad() and checkQuit() still need it.
    static QTemporaryDir dir;
    m_lessonFile = dir.filePath(QStringLiteral("lesson.page"));
    QString error;
    check(m_window->currentIndex() == m_lesson && m_window->saveAndReport(m_lessonFile)
              && m_window->statusBar()->currentMessage() == QStringLiteral("Saved lesson.page"),
          QStringLiteral("the lesson was not saved: ") + m_window->statusBar()->currentMessage());
    check(m_window->pageFile(m_lesson) == m_lessonFile, QStringLiteral("the board forgot where the lesson went"));
    const int pages = m_window->pageCount();
    check(m_window->openPage(m_lessonFile, &error), QStringLiteral("the lesson did not open: ") + error);
    WorkSpace *opened = m_window->currentPage();
    check(m_window->pageCount() == pages + 1 && opened != page, QStringLiteral("opening the lesson added no page"));
    if (!opened || opened == page)
        return;
    // Both lists are in page order, so equal indexes are taken to mean the same item. The loops
    // stop at the shorter list, and a difference in length shows in the comparison of kinds.
    const QList<CustomAbstractItem *> saved = page->childItems();
    const QList<CustomAbstractItem *> loaded = opened->childItems();
    check(kindsOf(loaded) == kindsOf(saved),
          QStringLiteral("the lesson opened with kinds %1 instead of %2")
              .arg(kindNames(kindsOf(loaded)), kindNames(kindsOf(saved))));
    for (int i = 0; i < qMin(saved.size(), loaded.size()); ++i) {
        // A text item opens as a fresh copy of the one read, with an id of
        // its own.
        const bool sameId = loaded.at(i)->id() == saved.at(i)->id() || saved.at(i)->type() == CustomItemTypeText;
        check(sameId && loaded.at(i)->pos() == saved.at(i)->pos(),
              QStringLiteral("item %1 of the lesson opened at (%2, %3) instead of (%4, %5), or as another")
                  .arg(i)
                  .arg(loaded.at(i)->pos().x())
                  .arg(loaded.at(i)->pos().y())
                  .arg(saved.at(i)->pos().x())
                  .arg(saved.at(i)->pos().y()));
    }
    // What the pictures do not show: the table's cells, the formula's
    // MathML and the sound's file.
    for (int i = 0; i < qMin(saved.size(), loaded.size()); ++i) {
        // A wrong kind was reported above, and sameContent() casts both items by the type of the
        // saved one, so unequal pairs must not reach it.
        if (saved.at(i)->type() != loaded.at(i)->type())
            continue;
        const QString same = sameContent(saved.at(i), loaded.at(i));
        check(same.isEmpty(), QStringLiteral("item %1 of the lesson opened with %2").arg(i).arg(same));
    }
    screenshot(m_window->view(), QStringLiteral("board-lesson-opened.png"));
    // Done before the pictures are compared and while the opened page is the one on the board. The
    // dialog takes a page for its replay and gives it back when closed.
    checkReplayOpened(opened);
    // Item by item, each painted alone: selection frames are no content.
    for (int i = 0; i < qMin(saved.size(), loaded.size()); ++i) {
        // Each item is painted by itself in a picture of its own size. A difference is thus
        // charged to the right item and not to a neighbour lying over it.
        const QImage before = renderItem(page, saved.at(i));
        const QImage after = renderItem(opened, loaded.at(i));
        // A spring read back reserves a few pixels more below its hook
        // than a new one; what shows must be the same.
        const QSize common = before.size().boundedTo(after.size());
        // For 100 x 200 saved and 100 x 206 loaded the common part is 100 x 200 and the growth 0 x
        // 6, which is within the 8 allowed. Up to one pixel in a hundred of the common part may
        // differ, here 200.
        const QSize grown = after.size() - before.size();
        const int differing = differingPixels(before.copy(QRect(QPoint(), common)), after.copy(QRect(QPoint(), common)), 24);
        check(qAbs(grown.width()) <= 8 && qAbs(grown.height()) <= 8
                  && differing <= common.width() * common.height() / 100,
              QStringLiteral("item %1 (kind %2) of the lesson opened as %3 x %4 instead of %5 x %6, %7 pixels differ")
                  .arg(i)
                  .arg(saved.at(i)->type() - QGraphicsItem::UserType)
                  .arg(after.width())
                  .arg(after.height())
                  .arg(before.width())
                  .arg(before.height())
                  .arg(differing));
    }
    // The following checks expect the lesson to be shown; checkInsertContent(), for one, does
    // nothing when another page is current.
    m_window->showPage(m_lesson);
}

// Replays the recorded lesson at top speed and compares the outcome with the page itself in kinds
// of items, visible extent, progress shown and final picture. Part of this is gathered inside the
// signal, at the moment the player reaches its end.
void BoardSelfTest::checkReplayLesson()
{
    WorkSpace *page = m_window->page(m_lesson);
    if (!page || !page->recorder())
        return;
    ReplayDialog dialog(m_window);
    PagePlayer *player = dialog.player();
    bool finished = false;
    QList<int> replayed;
    QList<int> cutItems;
    QList<int> progress;
    int replayInk = 0;
    QObject::connect(player, &PagePlayer::finished, &dialog, [&finished] { finished = true; });
    QObject::connect(player, &PagePlayer::currentTime, &dialog, [&] {
        // Keeps a value when it differs from the last one, so the list holds the changes alone. A
        // percentage that jumps back would then break the rising order tested below.
        if (progress.isEmpty() || progress.last() != dialog.progress())
            progress << dialog.progress();
        if (player->atEnd() && player->playerPage() && replayed.isEmpty()) {
            // Filled before anything else here. screenshot() processes events and may let another
            // tick through, and the list being no longer empty keeps that tick from entering this
            // block again.
            replayed = kindsOf(player->playerPage()->childItems());
            // The Replay window shows each rebuilt item whole.
            const View *rebuilt = player->view();
            const QRectF uncovered(0, 0, rebuilt->width() - rebuilt->pVScrollBar()->width(),
                                   rebuilt->height() - rebuilt->pHScrollBar()->height());
            for (CustomAbstractItem *item : player->playerPage()->childItems()) {
                const QRectF at = rebuilt->mapFromScene(item->sceneBoundingRect()).boundingRect();
                // Hidden items are left out, because the user cannot see them cut off. The kinds
                // are collected so that the failure can name them.
                if (item->isVisible() && !uncovered.contains(at))
                    cutItems << item->type();
            }
            screenshot(&dialog, QStringLiteral("board-replay.png"));
            // What the window shows of the rebuilt page, at its end.
            const QImage shown = dialog.grab(QRect(player->mapTo(&dialog, QPoint()), player->size())).toImage();
            // Taken while the end has just been reached. Afterwards it must exceed a thousandth of
            // the window's area: a window of 2000 x 1200 needs more than 2400 dark pixels.
            replayInk = darkPixels(shown);
        }
    });
    dialog.resize(m_window->size());
    dialog.show();
    dialog.play(page);
    // As fast as the player goes.
    for (int i = 0; i < 5; ++i)
        player->speedUp();
    // Five calls are made after play() to bring the interval to its minimum. Reading the value
    // back shows that the limit was reached and not passed.
    check(player->interval() == PagePlayer::MinInterval,
          QStringLiteral("the replay runs at %1 ms per tick").arg(player->interval()));
    QElapsedTimer timer;
    timer.start();
    while (!finished && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    check(finished, QStringLiteral("the replay of the lesson never finished"));
    QList<int> expected = kindsOf(page->childItems());
    // Both lists are sorted because the replay may rebuild the items in another order than the
    // page lists them. What counts is that each kind appears equally often.
    std::sort(expected.begin(), expected.end());
    std::sort(replayed.begin(), replayed.end());
    check(replayed == expected,
          QStringLiteral("the replay rebuilt kinds %1 instead of %2").arg(kindNames(replayed), kindNames(expected)));
    check(cutItems.isEmpty(), QStringLiteral("the Replay window cuts items of kinds %1")
                                  .arg(kindNames(cutItems)));
    // The window showed the replay getting on, up to its end.
    check(progress.size() >= 3 && progress.last() == 100 && std::is_sorted(progress.begin(), progress.end()),
          QStringLiteral("the Replay window showed progress %1").arg([&progress] {
              QStringList values;
              for (int value : progress)
                  values << QString::number(value);
              return values.join(QLatin1Char(' '));
          }()));
    // The lesson has strokes, outlines, pictures and charts: far more than
    // a tenth of a per cent of the window.
    check(replayInk > dialog.width() * dialog.height() / 1000,
          QStringLiteral("the Replay window showed %1 dark pixels of the rebuilt page").arg(replayInk));
    check(dialog.currentText() == dialog.totalText(), QStringLiteral("the replay stopped at %1 of %2")
                                                          .arg(dialog.currentText(), dialog.totalText()));
    // The last picture, as the window goes on showing it after the end, is
    // the recorded page's.
    QCoreApplication::processEvents();
    // Fetched again after the events following the end, since the player might clear or repaint
    // its view then. The picture taken in the signal would not show that.
    const QImage last = shownReplay(player);
    // Within a few strokes' ends: the replay draws finger strokes from
    // their first move, not from where the finger came down.
    const int differing = differingPixels(last, pageAsShown(page, last.size()), 24);
    // One pixel in five hundred may differ. For a shown area of 1900 x 1000 that is 3800 pixels,
    // enough for short stroke ends but not for a missing item.
    check(!last.isNull() && differing <= last.width() * last.height() / 500,
          QStringLiteral("the last picture of the replay differs from the lesson in %1 of %2 pixels")
              .arg(differing)
              .arg(last.width() * last.height()));
    screenshot(&dialog, QStringLiteral("board-replay-ended.png"));
    dialog.close();
}

// Paints the page as a View without scrolling or zoom would show it, so that it can be laid over a
// grab of the replay. The size comes from the grabbed picture and may be smaller than the page.
QImage BoardSelfTest::pageAsShown(WorkSpace *page, const QSize &size) const
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // Drawn as a View draws it.
    painter.setRenderHints(m_window->view()->renderHints());
    // The same rect serves as source and target, so the scale is exactly 1. Passing the full page
    // with a smaller target would shrink the picture and make each edge differ.
    const QRectF part(QPointF(0, 0), QSizeF(size));
    page->render(&painter, part, part);
    return picture;
}

// Opened pages have no lesson recorded step by step in this run, so this replay tests what the
// player makes of loaded items. It ends with the same comparison as checkReplayLesson(), in one
// check.
void BoardSelfTest::checkReplayOpened(WorkSpace *opened)
{
    // A page opened from a file replays from its loaded items, and the
    // window goes on showing them after the end.
    ReplayDialog dialog(m_window);
    PagePlayer *player = dialog.player();
    bool finished = false;
    QObject::connect(player, &PagePlayer::finished, &dialog, [&finished] { finished = true; });
    dialog.resize(m_window->size());
    dialog.show();
    dialog.play(opened);
    for (int i = 0; i < 5; ++i)
        player->speedUp();
    QElapsedTimer timer;
    timer.start();
    while (!finished && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    check(finished, QStringLiteral("the replay of the opened lesson never finished"));
    QList<int> expected = kindsOf(opened->childItems());
    // Without a page in the player the list is empty and the check fails with a text, where using
    // the null pointer would end the test.
    QList<int> replayed = player->playerPage() ? kindsOf(player->playerPage()->childItems()) : QList<int>();
    std::sort(expected.begin(), expected.end());
    std::sort(replayed.begin(), replayed.end());
    const QImage last = shownReplay(player);
    const int differing = differingPixels(last, pageAsShown(opened, last.size()), 24);
    // The null test cannot be left out: a null picture compared with a page rendered at size 0 has
    // no differing pixels and would pass as equal.
    check(replayed == expected && !last.isNull() && differing <= last.width() * last.height() / 500,
          QStringLiteral("the opened lesson replayed to kinds %1 and %2 differing pixels")
              .arg(kindNames(replayed))
              .arg(differing));
    dialog.close();
}

// Gives the picture a user sees in the player, less the strips under the scroll bars. A null image
// means that there is no player or no view. The format is fixed to 32 bits because
// differingPixels() reads it so.
QImage BoardSelfTest::shownReplay(PagePlayer *player) const
{
    if (!player || !player->view())
        return QImage();
    // What the window shows of the player, without the View's two floating
    // scroll bars.
    const View *view = player->view();
    const QRect area(0, 0, view->width() - view->pVScrollBar()->width(), view->height() - view->pHScrollBar()->height());
    return player->grab(area).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Prints the page on show through the File menu into a file, with printToPdf() taking the place of
// the question to the user.
void BoardSelfTest::checkPrintToPdf()
{
    QTemporaryDir dir;
    pdfFile = dir.filePath(QStringLiteral("lesson.pdf"));
    PrintService::setPrepareFunction(printToPdf);
    auto *print = m_window->findChild<QAction *>(QStringLiteral("file.print"));
    check(print, QStringLiteral("the File menu has no Print entry"));
    // The print runs inside trigger(), so the prepare function can be taken back directly
    // afterwards and no later print will write to this path.
    if (print)
        print->trigger();
    PrintService::setPrepareFunction(nullptr);
    QFile pdf(pdfFile);
    // The parts are tested from left to right, so the file is not read unless it opened. "%PDF-"
    // is how a PDF file begins, and the size limit keeps out a document that has hardly more than
    // a frame.
    check(pdf.open(QIODevice::ReadOnly) && pdf.size() > 1000 && pdf.read(5) == "%PDF-",
          QStringLiteral("printing the lesson wrote no PDF"));
    // The message counts pages from one, whereas m_lesson counts from zero.
    check(m_window->statusBar()->currentMessage() == QStringLiteral("Page %1 printed.").arg(m_lesson + 1),
          QStringLiteral("after printing the status bar says \"%1\"").arg(m_window->statusBar()->currentMessage()));
}

// Takes the lesson's picture through copy, paste, undo, redo and cut by way of the menu entries.
// With n items at the start the count goes n + 1, n, n + 1, n and back to n + 1, so the pasted
// picture stays on the page.
void BoardSelfTest::checkEditMenu()
{
    WorkSpace *page = m_window->page(m_lesson);
    if (!page)
        return;
    // Looks the entry up by name each time and demands that it is enabled. Copy needs a selection
    // and undo needs a command, so the state of the entries is tested along with their effect.
    const auto run = [this](const char *name) {
        auto *a = m_window->findChild<QAction *>(QString::fromLatin1(name));
        check(a && a->isEnabled(), QStringLiteral("the Edit entry %1 is missing or off").arg(QLatin1String(name)));
        if (a && a->isEnabled())
            a->trigger();
        QCoreApplication::processEvents();
    };
    CustomAbstractItem *picture = nullptr;
    // No break, so the last picture on the page is taken. The check after pasting expects two,
    // which means that the lesson brought exactly one.
    for (CustomAbstractItem *item : page->childItems())
        picture = item->type() == CustomItemTypePixmap ? item : picture;
    if (!picture)
        return;
    const int items = countItems(0);
    page->clearSelection();
    picture->setSelected(true);
    run("edit.copy");
    run("edit.paste");
    check(countItems(CustomItemTypePixmap) == 2 && countItems(0) == items + 1,
          QStringLiteral("copy and paste gave %1 pictures").arg(countItems(CustomItemTypePixmap)));
    run("edit.undo");
    check(countItems(0) == items, QStringLiteral("undo left the pasted picture"));
    run("edit.redo");
    check(countItems(0) == items + 1, QStringLiteral("redo did not paste again"));
    page->clearSelection();
    // Pasting may have moved the selection to the copy. It is set again so that cut acts on the
    // first picture, whose visibility is tested next.
    picture->setSelected(true);
    run("edit.cut");
    // The cut item is still used after it has left the page, because the undo stack keeps it for
    // bringing it back.
    check(countItems(0) == items && !picture->isVisible(), QStringLiteral("cut left the picture"));
    run("edit.undo");
    check(picture->isVisible(), QStringLiteral("undoing the cut did not bring the picture back"));
    run("edit.selectall");
    check(page->selectedItems().size() == countItems(0), QStringLiteral("select all left items out"));
    page->clearSelection();
}

// Triggers the Insert entries that need no answer, brings the instruments to the page and inserts
// two files. What it inserts is undone again, so the lesson keeps its content; the instruments
// stay.
void BoardSelfTest::checkInsertMenu()
{
    WorkSpace *page = m_window->page(m_lesson);
    auto *menu = m_window->findChild<InsertMenu *>();
    check(page && menu, QStringLiteral("the board has no Insert menu"));
    if (!page || !menu)
        return;
    const int commands = page->undoStack()->index();
    int inserted = 0;
    // Lies outside the page, so the first item cannot be taken for one placed over its
    // predecessor.
    QPointF lastMiddle(-1, -1);
    // Every entry but those that ask for a file or more: one item near the
    // middle of the page, one undo step.
    const QStringList asking = {QStringLiteral("insert.picture"), QStringLiteral("insert.file"),
                                QStringLiteral("insert.media"),   QStringLiteral("insert.html"),
                                QStringLiteral("insert.formula"), QStringLiteral("insert.tablesize")};
    for (QAction *a : menu->findChildren<QAction *>()) {
        // Entries are known by the start of their object name. Those in the asking list would open
        // a dialog and block here; checkInsertContent() deals with several of them.
        if (!a->objectName().startsWith(QLatin1String("insert.")) || asking.contains(a->objectName()))
            continue;
        const QList<CustomAbstractItem *> before = page->childItems();
        a->trigger();
        QCoreApplication::processEvents();
        ++inserted;
        const QList<CustomAbstractItem *> added = newItems(page, before);
        check(added.size() == 1, QStringLiteral("Insert > %1 put %2 items on the page").arg(a->text()).arg(added.size()));
        if (added.size() == 1) {
            // Centred in the visible page, a step further on than the item
            // before, so that one does not hide the other.
            const QPointF middle = added.first()->sceneBoundingRect().center();
            // Distance from the page's centre in a straight line. A shift by the full range along
            // both axes is 1.41 times as long as along one, so the factor 1.5 leaves a little
            // room: with 10 steps of 20 that is 283 against a limit of 300.
            const double off = QLineF(middle, page->sceneRect().center()).length();
            check(off <= InsertMenu::InsertStep * InsertMenu::InsertSteps * 1.5,
                  QStringLiteral("Insert > %1 put its item at (%2, %3), far from the middle")
                      .arg(a->text())
                      .arg(middle.x())
                      .arg(middle.y()));
            check(QLineF(middle, lastMiddle).length() > 1,
                  QStringLiteral("Insert > %1 put its item exactly over the one before").arg(a->text()));
            lastMiddle = middle;
        }
    }
    check(inserted >= 20, QStringLiteral("the Insert menu has only %1 items").arg(inserted));
    // Checked over the whole round: one command for each insertion and none besides, or the undo
    // loop that follows would not match the number of items.
    check(page->undoStack()->index() == commands + inserted,
          QStringLiteral("%1 insertions pushed %2 commands").arg(inserted).arg(page->undoStack()->index() - commands));
    // Goes back to the remembered index rather than counting undo steps, so the page is restored
    // even if an insertion pushed more or fewer commands than expected.
    while (page->undoStack()->index() > commands)
        page->undoStack()->undo();

    // The instruments: one of each for the board, brought to the page shown.
    int instruments = 0;
    // Until the page has the slots the instruments draw through, it says so.
    expectedWarning = QStringLiteral("Instrument cannot draw on this page");
    for (QAction *a : menu->findChildren<QAction *>()) {
        if (!a->objectName().startsWith(QLatin1String("instrument.")))
            continue;
        a->trigger();
        QCoreApplication::processEvents();
        ++instruments;
    }
    // Has to be cleared as soon as the instruments are there. While the text is set, the handler
    // swallows each message that contains it, also in later checks.
    expectedWarning.clear();
    int onPage = 0;
    // The tools belong to the board as a whole and are asked from WorkSpace itself, so each is
    // tested for being in this page's scene as well as visible.
    for (CustomMeasureToolItem *tool : WorkSpace::measureTools())
        onPage += tool->scene() == page && tool->isVisible();
    check(instruments == 6 && onPage == 6,
          QStringLiteral("%1 of %2 instruments came to the page").arg(onPage).arg(instruments));

    // Files go in by their kind: a picture becomes a picture item, a file
    // of no known kind is only reported.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("sun.png"));
    QImage sun(120, 90, QImage::Format_ARGB32);
    sun.fill(QColor(250, 210, 60));
    check(sun.save(png), QStringLiteral("the picture file was not written"));
    const int pictures = countItems(CustomItemTypePixmap);
    // Called directly, because the menu entry would first ask for a file. What follows the choice
    // is the same.
    menu->insertFile(png);
    check(countItems(CustomItemTypePixmap) == pictures + 1, QStringLiteral("Insert > File did not insert a picture"));
    const QString notes = dir.filePath(QStringLiteral("notes.xyz"));
    QFile other(notes);
    check(other.open(QIODevice::WriteOnly) && other.write("notes") == 5, QStringLiteral("the notes file was not written"));
    // Closed before the menu looks at it, so that the bytes are on disk and the file is not held
    // open twice.
    other.close();
    const int items = countItems(0);
    menu->insertFile(notes);
    check(countItems(0) == items && m_window->statusBar()->currentMessage() == QStringLiteral("Dropped: ") + notes,
          QStringLiteral("a file of no known kind gave \"%1\"").arg(m_window->statusBar()->currentMessage()));
    // One step is enough: the picture pushed one command and the unknown file added no item.
    page->undoStack()->undo();
    page->clearSelection();
    screenshot(m_window, QStringLiteral("board-instruments.png"));
}

// Offers a page file that ends halfway and a name that does not exist. Both must be refused
// without leaving a page behind. If the lesson was not written there is nothing to cut, and the
// check ends silently because saving has already reported it.
void BoardSelfTest::checkFalseLoad()
{
    QFile whole(m_lessonFile);
    if (!whole.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = whole.readAll();
    // About half the file. A cut through a picture would have the PNG
    // library write its own complaint on standard error; the cut then goes
    // before that picture's record field instead.
    int length = bytes.size() / 2;
    // Finds the last PNG signature at or before the cut and the end chunk after it. The chunk's
    // name and its checksum take 4 bytes each, hence the 8. With a cut at 5000, a signature at
    // 4200 and "IEND" at 6000 the cut falls inside, since 5000 is below 6008, and moves to 4196.
    const int picture = bytes.lastIndexOf("\x89PNG\r\n\x1a\n", length);
    const int pictureEnd = picture < 0 ? -1 : bytes.indexOf("IEND", picture);
    if (picture >= 4 && (pictureEnd < 0 || length < pictureEnd + 8))
        length = picture - 4;
    QTemporaryDir dir;
    const QString cut = dir.filePath(QStringLiteral("cut.page"));
    QFile half(cut);
    // Moving the cut forward could leave almost nothing. More than a quarter of the file must
    // remain, so that the loader gets well into the page before the data ends.
    check(length > bytes.size() / 4 && half.open(QIODevice::WriteOnly) && half.write(bytes.left(length)) == length,
          QStringLiteral("the cut page file was not written"));
    half.close();
    const int pages = m_window->pageCount();
    const int shown = m_window->currentIndex();
    // The page says once why it did not load.
    expectedWarning = QStringLiteral("loadTemp: ");
    expectedSeen = 0;
    // The handler is told to expect the message first. Otherwise this deliberate failure would
    // count as a Qt warning and fail the run at the end.
    check(!m_window->openAndReport(cut), QStringLiteral("half a page file opened"));
    expectedWarning.clear();
    check(expectedSeen == 1, QStringLiteral("the false load was logged %1 times").arg(expectedSeen));
    check(m_window->pageCount() == pages && m_window->currentIndex() == shown,
          QStringLiteral("a file that is no page left a page behind"));
    check(m_window->statusBar()->currentMessage().startsWith(QStringLiteral("The page was not opened:")),
          QStringLiteral("the false load was reported as \"%1\"").arg(m_window->statusBar()->currentMessage()));
    // By now no warning is expected any more, so a missing file may be reported in the status bar
    // but not logged as a warning.
    check(!m_window->openAndReport(dir.filePath(QStringLiteral("missing.page"))) && m_window->pageCount() == pages,
          QStringLiteral("a missing file opened"));
}

// Writes a tiny file that would need a huge picture in memory: 16384 x 16384 is about 268 million
// pixels, well above the 96 megapixels named in the message. The refusal must come from the sizes,
// before so much memory is taken.
void BoardSelfTest::checkPageOverBudget()
{
    // A page of the largest size whose background is a small picture: kept
    // fitted to the page, the picture would take 16384 x 16384 pixels.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("huge.page"));
    QFile out(file);
    check(out.open(QIODevice::WriteOnly), QStringLiteral("the huge page file was not written"));
    QDataStream stream(&out);
    // Fixes the form in which the stream writes pens, images and the like. Without it the running
    // Qt would use its newest form, and the page could be refused for a reason other than its
    // size.
    stream.setVersion(QDataStream::Qt_4_8);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // Order and integer width are the page format's own, so each value must stay in its place. The
    // second image is the small blue picture, while the first is left empty.
    stream << QUuid::createUuid() << qint32(0) << QRectF(0, 0, 16384, 16384) << QBrush(Qt::white) << QImage()
           << picture;
    out.close();
    const int pages = m_window->pageCount();
    const int shown = m_window->currentIndex();
    // The budget's own refusal is a detail of the one the page gives.
    QLoggingCategory::setFilterRules(QStringLiteral("core.records.pictures.warning=false"));
    expectedWarning = QStringLiteral("loadTemp: ");
    expectedSeen = 0;
    check(!m_window->openAndReport(file), QStringLiteral("a page beyond the picture budget opened"));
    expectedWarning.clear();
    // Lifted right after the one refusal that it was meant for, so that warnings of this category
    // count again in the later checks.
    QLoggingCategory::setFilterRules(QString());
    check(expectedSeen == 1, QStringLiteral("the refused page was logged %1 times").arg(expectedSeen));
    check(m_window->pageCount() == pages && m_window->currentIndex() == shown,
          QStringLiteral("a page beyond the picture budget left a page behind"));
    const QString said = m_window->statusBar()->currentMessage();
    check(said == QStringLiteral("The page was not opened: Its pictures are larger together than a page may hold "
                                 "(96 megapixels)"),
          QStringLiteral("the page beyond the picture budget was reported as \"%1\"").arg(said));
}

// Switches through the languages and reads one menu, one tool and one Insert entry in each, then
// tests the tool bar at a small window size. Different texts can need different widths, which is
// why that test is repeated per language.
void BoardSelfTest::checkLanguages()
{
    BoardLanguage *language = m_window->language();
    // The lesson shows in each language.
    m_window->showPage(m_lesson);
    // Asks the menu bar afresh each time. The menus are rebuilt on a change of language, so a
    // pointer kept from before could be dangling.
    const auto fileMenu = [this] {
        const QList<QAction *> menus = m_window->menuBar()->actions();
        return menus.isEmpty() ? QString() : menus.first()->text();
    };
    const int tools = m_window->findChild<QToolBar *>(QStringLiteral("toolbar"))->actions().size();
    // English stands last, so the board is left with the texts that the other checks were written
    // for.
    const QList<QPair<QString, QString>> expected = {{QStringLiteral("de"), QStringLiteral("&Datei")},
                                                     {QStringLiteral("zh_CN"), QStringLiteral("\u6587\u4ef6(&F)")},
                                                     {QStringLiteral("en"), QStringLiteral("&File")}};
    // A content tool and an Insert entry in each language.
    const QMap<QString, QPair<QString, QString>> content = {
        {QStringLiteral("de"), {QStringLiteral("Textfeld"), QStringLiteral("&Formel...")}},
        {QStringLiteral("zh_CN"), {QStringLiteral("\u6587\u672c\u6846"), QStringLiteral("\u516c\u5f0f(&O)...")}},
        {QStringLiteral("en"), {QStringLiteral("Text box"), QStringLiteral("F&ormula...")}}};
    for (const auto &row : expected) {
        check(language->setLanguage(row.first), QStringLiteral("the language %1 did not load").arg(row.first));
        // The board rebuilds its menus once the change has reached it.
        QElapsedTimer timer;
        timer.start();
        // The rebuild arrives through the event loop, so the texts are not there when
        // setLanguage() returns. The loop ends as soon as the menu reads as expected and gives up
        // after two seconds.
        while (fileMenu() != row.second && timer.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        check(fileMenu() == row.second,
              QStringLiteral("in %1 the File menu reads \"%2\"").arg(row.first, fileMenu()));
        // Bar and actions are looked up again for the same reason as the menus. A rebuild that
        // added to the old bar instead of replacing its content would show as a larger count.
        auto *bar = m_window->findChild<QToolBar *>(QStringLiteral("toolbar"));
        check(bar && bar->actions().size() == tools, QStringLiteral("in %1 the tool bar changed").arg(row.first));
        auto *textBox = m_window->findChild<QAction *>(QStringLiteral("tool.%1").arg(int(ActionText)));
        auto *formula = m_window->findChild<QAction *>(QStringLiteral("insert.formula"));
        check(textBox && formula && textBox->text() == content.value(row.first).first
                  && formula->text() == content.value(row.first).second,
              QStringLiteral("in %1 the text box tool and Insert > Formula read \"%2\" and \"%3\"")
                  .arg(row.first, textBox ? textBox->text() : QString(), formula ? formula->text() : QString()));
        if (row.first == QLatin1String("de"))
            screenshot(m_window, QStringLiteral("board-lesson-de.png"));
        // Leaves the window at 1280 x 800. The next language starts from there, and the full size
        // is restored once after the loop.
        checkToolBarFits(row.first);
    }
    check(fitViewTo(QSize(1920, 1080)), QStringLiteral("the board did not grow back to its full size"));
}

// Shrinks the window and checks that each button on the bars is entirely inside it. The overflow
// button is tested separately, because Qt moves what does not fit behind it without a warning.
void BoardSelfTest::checkToolBarFits(const QString &language)
{
    // The board on a screen of 1280 x 800, as most classroom boards are.
    QElapsedTimer timer;
    timer.start();
    m_window->resize(1280, 800);
    while (m_window->size() != QSize(1280, 800) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    check(m_window->size() == QSize(1280, 800),
          QStringLiteral("the board could not be made 1280 x 800 in %1").arg(language));
    int shown = 0;
    // Direct children are the window's own bars. Tool bars inside floating tools or dialogs have
    // other widths and are left out.
    for (QToolBar *bar : m_window->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Qt's » button shows when a bar has more than it can hold.
        auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        check(!more || !more->isVisible(),
              QStringLiteral("at 1280 x 800 in %1 the bar \"%2\" hides buttons behind its overflow button")
                  .arg(language, bar->windowTitle()));
        for (QAction *a : bar->actions()) {
            if (a->isSeparator())
                continue;
            // An action without a widget on the bar gives null. It then counts as not shown, and
            // the failure falls back to the action's text for a name.
            QWidget *button = bar->widgetForAction(a);
            const QRect inWindow = button ? QRect(button->mapTo(m_window, QPoint()), button->size()) : QRect();
            const bool whole = button && button->isVisible() && m_window->rect().contains(inWindow);
            check(whole, QStringLiteral("at 1280 x 800 in %1 the button \"%2\" is not shown whole")
                             .arg(language, a->text().isEmpty() && button ? button->objectName() : a->text()));
            // Adds 1 for each button shown whole, over the bars together. The minimum below is 3
            // single tools, 4 groups and 5 page buttons, which makes 12; it fails if buttons are
            // missing altogether, which the loop alone would not notice.
            shown += whole;
        }
    }
    // Select, roam, zoom out, the four groups, and the page bar's five.
    check(shown >= 12, QStringLiteral("at 1280 x 800 in %1 the bars show %2 buttons").arg(language).arg(shown));
    screenshot(m_window, QStringLiteral("board-1280x800-%1.png").arg(language));
}

// Turns the library's debug lines on for a moment and destroys one stroke and one page, whose
// destructors are known to write a line each. The handler sends those lines to a local list.
void BoardSelfTest::checkDebugLines()
{
    // The library's debug lines are off; turned on, they come in its own
    // category. They are collected here, not written out.
    QStringList lines;
    debugLines = &lines;
    QLoggingCategory::setFilterRules(QStringLiteral("core.debug=true"));
    {
        // The block ends the page's life while the rule and the list are still in force. Declared
        // outside it, the page would write its line too late.
        WorkSpace page(0, 0, 400, 300);
        delete new CustomWritingItem(page.parentItem());
    }
    QLoggingCategory::setFilterRules(QString());
    // The list is a local variable, so the handler must let go of it before this function returns.
    debugLines = nullptr;
    check(lines.contains(QStringLiteral("core: Destroy CustomWritingItem"))
              && lines.contains(QStringLiteral("core: Destroy WorkSpace")),
          QStringLiteral("turned on, the library said [%1]").arg(lines.join(QStringLiteral("; "))));
}

// Tests when a page counts as modified and what Quit does about it: first cancelled, then answered
// page by page. Afterwards the board is closed but still exists, and checkShutdown() deletes it.
void BoardSelfTest::checkQuit()
{
    auto *quit = m_window->findChild<QAction *>(QStringLiteral("file.quit"));
    auto *text = m_window->findChild<QAction *>(QStringLiteral("insert.text"));
    check(quit && text, QStringLiteral("the board has no Quit or no Insert > Text"));
    if (!quit || !text)
        return;
    // A new page shown in a window of another size has nothing to save.
    m_window->addPage();
    const int fresh = m_window->currentIndex();
    // Evaluated in order: smaller, unmodified, back to full size, still unmodified. The size is
    // therefore restored just when the first two parts hold.
    check(fitViewTo(QSize(1000, 700)) && !m_window->isModified(fresh) && fitViewTo(QSize(1920, 1080))
              && !m_window->isModified(fresh),
          QStringLiteral("a new page counts as modified once the window changed its size"));
    // One more caption on the lesson after it was saved.
    m_window->showPage(m_lesson);
    text->trigger();
    QCoreApplication::processEvents();
    check(m_window->isModified(m_lesson), QStringLiteral("the lesson with a new caption does not count as modified"));
    // The list is made before Quit, because earlier checks have left modified pages too. Its
    // length is the number of questions to expect.
    QList<int> modified;
    for (int i = 0; i < m_window->pageCount(); ++i) {
        if (m_window->isModified(i))
            modified << i;
    }
    // A save that cannot happen says why and changes nothing.
    QTemporaryDir dir;
    QString error;
    // The folder "missing" does not exist in the new temporary folder, so the file cannot be
    // created. The page must keep its old file name and its modified mark, or the change would be
    // lost at Quit.
    check(!m_window->savePage(m_lesson, dir.filePath(QStringLiteral("missing/lesson.page")), &error) && !error.isEmpty()
              && m_window->pageFile(m_lesson) == m_lessonFile && m_window->isModified(m_lesson),
          QStringLiteral("a save into a missing folder was taken: \"%1\"").arg(error));

    // Cancel keeps the board open with its changes.
    answerDialog([quit] { quit->trigger(); },
                 [](QWidget *dialog) {
                     // If the dialog is of another kind nothing is clicked. answerDialog() then
                     // closes it after its time limit and reports it.
                     if (auto *box = qobject_cast<QMessageBox *>(dialog))
                         box->button(QMessageBox::Cancel)->click();
                 },
                 QStringLiteral("Quit, cancelled"));
    check(m_window->isVisible() && m_window->isModified(m_lesson),
          QStringLiteral("Quit, cancelled at the save question, closed the board or saved"));

    // Then each modified page is asked for: the lesson saved to its file,
    // the others discarded, and the board closes.
    QStringList questions;
    // Quit puts one question after another inside a single trigger(), while answerDialog() answers
    // one dialog. This timer therefore goes on and answers each box as it comes up.
    QTimer poll;
    poll.setInterval(20);
    QElapsedTimer timer;
    timer.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        // Past the limit the box is cancelled rather than answered. That ends the quitting, so the
        // test goes on and fails at the checks below instead of hanging.
        if (timer.elapsed() > DialogPatienceMs) {
            box->button(QMessageBox::Cancel)->click();
            return;
        }
        questions << box->text();
        // The page shown while the question is open tells which page it is about, so the board has
        // to bring that page forward before it asks.
        const bool lesson = m_window->currentIndex() == m_lesson;
        box->button(lesson ? QMessageBox::Save : QMessageBox::Discard)->click();
    });
    poll.start();
    quit->trigger();
    poll.stop();
    QCoreApplication::processEvents();
    check(!m_window->isVisible(), QStringLiteral("after the save questions the board stayed open"));
    // Fewer questions would mean changes dropped without asking, and more would mean asking for
    // pages that have none.
    check(questions.size() == modified.size(),
          QStringLiteral("Quit asked %1 times for %2 modified pages").arg(questions.size()).arg(modified.size()));
    check(!m_window->isModified(m_lesson) && m_window->pageFile(m_lesson) == m_lessonFile,
          QStringLiteral("the lesson was not saved to its file on Quit"));
    // The file holds the lesson with its new caption, not the one saved
    // before it.
    const int pages = m_window->pageCount();
    QString openError;
    const bool reopened = m_window->openPage(m_lessonFile, &openError) && m_window->pageCount() == pages + 1;
    const QList<int> kept = reopened ? kindsOf(m_window->page(pages)->childItems()) : QList<int>();
    const QList<int> lesson = kindsOf(m_window->page(m_lesson)->childItems());
    // The caption added above makes the difference: the file saved earlier in the run has one item
    // fewer, so an old file would fail here.
    check(reopened && kept == lesson,
          QStringLiteral("the lesson saved on Quit opens with kinds %1 instead of %2 %3")
              .arg(kindNames(kept), kindNames(lesson), openError));
}

// Checks that each page has a record file while it lives and that the file is gone once the window
// and its pages are deleted.
void BoardSelfTest::checkShutdown()
{
    QStringList files;
    // The paths are collected first, since the recorders no longer exist after the deletion.
    for (int i = 0; i < m_window->pageCount(); ++i) {
        if (PageRecorder *recorder = m_window->page(i)->recorder())
            files << recorder->recorderFilePath();
    }
    check(files.size() == m_window->pageCount(), QStringLiteral("not every page recorded"));
    delete m_window;
    // Set to null because the destructor of this class deletes the pointer as well.
    m_window = nullptr;
    QCoreApplication::processEvents();
    for (const QString &file : qAsConst(files))
        check(!QFile::exists(file), QStringLiteral("the record file %1 outlived its page").arg(file));
}

// Runs trigger, which is expected to open a modal dialog and to return after it has closed, and
// meanwhile calls answer once with that dialog. A dialog that does not appear, or that answer does
// not close, becomes a failure naming what. The callbacks run inside the dialog's own event loop.
void BoardSelfTest::answerDialog(const std::function<void()> &trigger, const std::function<void(QWidget *)> &answer,
                                 const QString &what)
{
    bool answered = false;
    bool stuck = false;
    // Polls until the dialog is up: a modal dialog runs its own loop, in
    // which the timer goes on firing.
    QTimer poll;
    poll.setInterval(20);
    QElapsedTimer timer;
    timer.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        // Answered only once the window system shows it: a window closed
        // before it is mapped can still be asked to take the focus.
        if (!answered && dialog && dialog->isVisible() && dialog->windowHandle()
            && dialog->windowHandle()->isExposed()) {
            // Set before the call, because answer may itself process events. The timer could then
            // fire again and answer the same dialog twice.
            answered = true;
            answer(dialog);
        } else if (dialog && timer.elapsed() > DialogPatienceMs) {
            // Reached when the dialog is still open after 30 seconds, answered or not. It is
            // closed by force, for otherwise trigger would not return and the test would hang
            // here.
            stuck = true;
            if (auto *d = qobject_cast<QDialog *>(dialog))
                d->reject();
            else
                dialog->close();
        }
    });
    poll.start();
    trigger();
    poll.stop();
    // Two failures are told apart: "never showed" when answer was not called, and "did not close"
    // when it was called but the dialog had to be shut.
    check(answered && !stuck, QStringLiteral("the dialog of %1 %2").arg(what, answered ? QStringLiteral("did not close")
                                                                                         : QStringLiteral("never showed")));
}

// Triggers the first entry with this number, on the bar or in a group, and returns whether it
// became the current tool. False also covers a tool that the bar does not offer, so callers need
// one check for both.
bool BoardSelfTest::chooseOnBar(int action)
{
    for (QAction *a : toolActions()) {
        if (a->data().isValid() && a->data().toInt() == action) {
            a->trigger();
            QCoreApplication::processEvents();
            return UserAction::currentAction() == Action(action);
        }
    }
    return false;
}

// Takes the Insert entries that ask for something: the formula editor, the table size, an HTML
// page and a sound. It counts the commands over the whole check and undoes them at the end, so the
// lesson keeps its content.
void BoardSelfTest::checkInsertContent()
{
    WorkSpace *page = m_window->page(m_lesson);
    auto *menu = m_window->findChild<InsertMenu *>();
    if (!page || !menu || m_window->currentIndex() != m_lesson)
        return;
    const int commands = page->undoStack()->index();

    // The formula editor, answered with x squared plus one.
    FormulatorEditor *editor = WorkSpace::formulatorEditor();
    auto *formulaEntry = m_window->findChild<QAction *>(QStringLiteral("insert.formula"));
    check(editor && formulaEntry, QStringLiteral("the board has no formula entry or editor"));
    if (editor && formulaEntry) {
        const QList<CustomAbstractItem *> before = page->childItems();
        answerDialog([formulaEntry] { formulaEntry->trigger(); },
                     [editor](QWidget *dialog) {
                         if (dialog != editor)
                             return;
                         // completeEdit is called by name through the meta-object, which also
                         // reaches a slot that is not public. Sender and receiver share a thread,
                         // so the call has finished when the next line runs.
                         editor->setText(LessonPage::FormulaMathML);
                         // OK: the editor hands on its formula and closes.
                         QMetaObject::invokeMethod(editor, "completeEdit");
                     },
                     QStringLiteral("Insert > Formula"));
        const QList<CustomAbstractItem *> made = newItems(page, before);
        const bool one = made.size() == 1 && made.first()->type() == CustomItemTypeMathFormula;
        // The cast is made only after one holds, since && stops at the first false part.
        check(one && static_cast<CustomMathFormulaItem *>(made.first())->text() == LessonPage::FormulaMathML
                  && !static_cast<CustomMathFormulaItem *>(made.first())->image().isNull(),
              QStringLiteral("Insert > Formula put %1 items on the page, not the formula").arg(made.size()));
        // The item's rect is widened by 300 on each side and must then contain the page's centre.
        // This allows for the stepwise shift of inserted items without fixing an exact place.
        if (one)
            check(made.first()->sceneBoundingRect().adjusted(-300, -300, 300, 300).contains(page->sceneRect().center()),
                  QStringLiteral("Insert > Formula put the formula far from the middle"));
        // Cancelled, the editor leaves the page as it was.
        const int items = countItems(0);
        // The second run answers with reject() and compares the number of items. A cancelled entry
        // must push no command either, which the count of four further down covers.
        answerDialog([formulaEntry] { formulaEntry->trigger(); },
                     [](QWidget *dialog) {
                         if (auto *d = qobject_cast<QDialog *>(dialog))
                             d->reject();
                     },
                     QStringLiteral("Insert > Formula, cancelled"));
        check(countItems(0) == items, QStringLiteral("a cancelled formula still put an item on the page"));
    }

    // A table of the size asked for.
    auto *sizeEntry = m_window->findChild<QAction *>(QStringLiteral("insert.tablesize"));
    check(sizeEntry, QStringLiteral("the board has no entry for a table of any size"));
    if (sizeEntry) {
        const QList<CustomAbstractItem *> before = page->childItems();
        answerDialog([sizeEntry] { sizeEntry->trigger(); },
                     [](QWidget *dialog) {
                         auto *rows = dialog->findChild<QSpinBox *>(QStringLiteral("rows"));
                         auto *columns = dialog->findChild<QSpinBox *>(QStringLiteral("columns"));
                         // The dialog is accepted even if the boxes are not found. The table then
                         // has the preset size and the check below fails, where waiting would cost
                         // the full time limit.
                         if (rows && columns) {
                             rows->setValue(2);
                             columns->setValue(6);
                         }
                         if (auto *d = qobject_cast<QDialog *>(dialog))
                             d->accept();
                     },
                     QStringLiteral("Insert > Table > Other size"));
        const QList<CustomAbstractItem *> made = newItems(page, before);
        const bool one = made.size() == 1 && made.first()->type() == CustomItemTypeTable;
        // Unequal numbers are used on purpose, since a table with rows and columns exchanged would
        // pass with two equal ones.
        check(one && static_cast<CustomTableItem *>(made.first())->row() == 2
                  && static_cast<CustomTableItem *>(made.first())->column() == 6,
              QStringLiteral("Insert > Table > Other size did not make a table of 2 rows and 6 columns"));
    }

    // An HTML page with a heading, and a file that cannot be read.
    const QString html = m_files.filePath(QStringLiteral("lesson.html"));
    QFile htmlFile(html);
    check(htmlFile.open(QIODevice::WriteOnly)
              && htmlFile.write("<html><body><h1>Newton</h1><p>F = m a</p></body></html>") > 0,
          QStringLiteral("the HTML file was not written"));
    // Flushes and closes the file, so that the menu reads the complete text.
    htmlFile.close();
    {
        const QList<CustomAbstractItem *> before = page->childItems();
        check(menu->insertHtml(html), QStringLiteral("Insert > HTML page refused a readable page"));
        const QList<CustomAbstractItem *> made = newItems(page, before);
        check(made.size() == 1 && made.first()->type() == CustomItemTypeText
                  && static_cast<CustomTextItem *>(made.first())->toPlainText().contains(QLatin1String("Newton")),
              QStringLiteral("Insert > HTML page put %1 items on the page, not the page's text").arg(made.size()));
        const int items = countItems(0);
        // Three things are wanted of a missing file: a false result, no new item and a message
        // that names the file.
        check(!menu->insertHtml(m_files.filePath(QStringLiteral("missing.html"))) && countItems(0) == items
                  && m_window->statusBar()->currentMessage().contains(QLatin1String("missing.html")),
              QStringLiteral("a missing HTML page gave \"%1\"").arg(m_window->statusBar()->currentMessage()));
    }

    // A sound through the Insert menu's file path, as Media... hands it on.
    {
        // A subfolder of its own, so the sound written here has another path than a sound in the
        // main folder. The comparison of paths below can then tell them apart.
        QDir().mkpath(m_files.filePath(QStringLiteral("insert")));
        const QString file = LessonPage::writeMediaFile(m_files.filePath(QStringLiteral("insert")));
        check(!file.isEmpty(), QStringLiteral("the sound file was not written"));
        const QList<CustomAbstractItem *> before = page->childItems();
        menu->insertFile(file);
        const QList<CustomAbstractItem *> made = newItems(page, before);
        check(made.size() == 1 && made.first()->type() == CustomItemTypeMedia
                  && static_cast<CustomMediaItem *>(made.first())->mediaFile() == file,
              QStringLiteral("Insert > Media put %1 items on the page, not the sound").arg(made.size()));
    }
    const int pushed = page->undoStack()->index() - commands;
    // Formula, table, HTML page and sound make 4. The cancelled formula and the missing file must
    // not have added to that.
    check(pushed == 4, QStringLiteral("the formula, table, HTML page and sound pushed %1 commands").arg(pushed));
    while (page->undoStack()->index() > commands)
        page->undoStack()->undo();
    page->clearSelection();
}

// Types into a table through real key events and follows the editor from cell to cell. The table
// must have three columns and at least two rows, as the expected positions are worked out with 3.
// It switches to the select tool and does not put the former one back.
void BoardSelfTest::fillTableByKeys(CustomTableItem *table)
{
    // As a teacher fills a table: a click selects a cell, a second one opens
    // its editor; then text, Tab, text, Tab, on to the next row.
    QWindow *window = m_window->windowHandle();
    // The board has the keyboard, as it has once the teacher clicks on it
    // (headless platforms activate no window after a dialog closed).
    QApplication::setActiveWindow(m_window);
    // Keys sent to a window reach a widget by way of the focus, which needs an active window.
    check(QTest::qWaitForWindowActive(m_window), QStringLiteral("the board's window could not be activated"));
    check(chooseOnBar(ActionSelect), QStringLiteral("the tool bar has no select tool"));
    CustomTableWidgetItem *grid = table->tableWidget();
    // The cell's rect counts from the grid's viewport, so its centre is mapped to the grid,
    // shifted by where the grid begins inside the item and then mapped to the scene. Leaving out a
    // step would hit the wrong cell once headers or a frame take up space.
    const auto cellCentre = [table, grid](int row, int column) {
        const QRect cell = grid->visualItemRect(grid->cell(row, column));
        return table->mapToScene(table->beginPos() + QPointF(grid->viewport()->mapTo(grid, cell.center())));
    };
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, windowPoint(cellCentre(0, 0)));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, windowPoint(cellCentre(0, 0)));
    // The editor opens once a double click can no longer come.
    QElapsedTimer timer;
    timer.start();
    // Looked up again for each use. The editor comes and goes with the cell being edited, so a
    // stored pointer might outlive it.
    const auto editor = [grid] { return grid->findChild<TableLineEdit *>(QStringLiteral("editor")); };
    while (!editor() && timer.elapsed() < DialogPatienceMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    check(editor(), QStringLiteral("a second click on a table cell opened no editor"));
    if (!editor())
        return;
    const QStringList typed = {QStringLiteral("Force"), QStringLiteral("Mass"), QStringLiteral("a"),
                               QStringLiteral("10 N")};
    for (const QString &text : typed) {
        // Characters are sent as Latin-1, so the texts typed here must stay within that set.
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
        QTest::keyClick(window, Qt::Key_Tab);
    }
    QCoreApplication::processEvents();
    QStringList cells;
    // The index runs along the rows: 0, 1 and 2 are the first row, and 3 gives 3 / 3 = 1 and 3 % 3
    // = 0, the first cell of the second row. That Tab goes on to the next row is thereby tested
    // too.
    for (int i = 0; i < typed.size(); ++i)
        cells << grid->cell(i / 3, i % 3)->text();
    check(cells == typed, QStringLiteral("typing and Tab filled the cells with \"%1\"").arg(cells.join(QStringLiteral("\", \""))));
    // After four texts and four Tabs the next index is 4, which is row 1 and column 1. The editor
    // must be open there, ready for more keys.
    check(grid->currentRow() == 1 && grid->currentColumn() == 1 && editor(),
          QStringLiteral("after the last Tab the editor is not at the next cell"));
    // The editor shows the whole line being typed.
    if (TableLineEdit *open = editor()) {
        for (const QChar c : QStringLiteral("kg"))
            QTest::keyClick(window, c.toLatin1());
        const qreal needed = open->document()->documentLayout()->documentSize().height();
        // The height needed is taken from the laid-out text, so the check holds for whatever font
        // the system uses.
        check(open->viewport()->height() >= needed,
              QStringLiteral("the cell editor is %1 pixels high for a text of %2").arg(open->viewport()->height()).arg(needed));
        // Leaves the editor, so that the screenshot shows the table without it.
        QTest::keyClick(window, Qt::Key_Escape);
    }
    screenshot(m_window, QStringLiteral("board-table-filled.png"));
}

// Goes through the content tools on one page, each in an area of its own so that a click does not
// hit the result of an earlier tool. It also tests what each tool does afterwards: fill and zoom
// stay, while mask and formula give way to selecting.
void BoardSelfTest::checkContentTools()
{
    // Each content tool of the tool bar once by mouse, on a page of its own.
    m_window->addPage();
    WorkSpace *page = m_window->currentPage();
    if (!page)
        return;
    QWindow *window = m_window->windowHandle();
    // The one item of kind type that a drag along track adds; null when it
    // adds another number of items (said in count) or another kind.
    const auto dragOne = [&](const QList<QPointF> &track, int type, int *count) -> CustomAbstractItem * {
        // The items before and after are compared within the call, so earlier ones on the page do
        // not matter. The number goes out through count, because a null result alone does not say
        // whether nothing, too much or the wrong kind was made.
        const QList<CustomAbstractItem *> before = page->childItems();
        drag(track);
        const QList<CustomAbstractItem *> made = newItems(page, before);
        *count = made.size();
        return made.size() == 1 && made.first()->type() == type ? made.first() : nullptr;
    };

    // Text box: a click makes a box there that takes the keys typed.
    check(chooseOnBar(ActionText), QStringLiteral("the tool bar has no text box tool"));
    {
        const QList<CustomAbstractItem *> before = page->childItems();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, windowPoint(QPointF(200, 150)));
        QCoreApplication::processEvents();
        const QList<CustomAbstractItem *> made = newItems(page, before);
        // Stays null if the number or the kind is wrong. The steps inside the following condition
        // are then skipped, as they all need the box.
        auto *text = made.size() == 1 && made.first()->type() == CustomItemTypeText
            ? static_cast<CustomTextItem *>(made.first())
            : nullptr;
        check(text && UserAction::currentAction() == ActionText,
              QStringLiteral("a click of the text box tool made %1 items").arg(made.size()));
        if (text) {
            // Sent to the viewport, where the scene passes keys on to its focus item. The text
            // thus arrives only if the click gave the new box the focus.
            QTest::keyClicks(m_window->view()->viewport(), QStringLiteral("Gravity"));
            QCoreApplication::processEvents();
            check(text->toPlainText() == QStringLiteral("Gravity"),
                  QStringLiteral("the new text box reads \"%1\" after typing").arg(text->toPlainText()));
            TextTool *bar = WorkSpace::textTool();
            check(bar && bar->isVisible() && bar->textItem() == text,
                  QStringLiteral("the text box being typed into shows no format bar"));
            // Done with it: the select tool and a click beside it.
            check(chooseOnBar(ActionSelect), QStringLiteral("the tool bar has no select tool"));
            // Far from the box at (200, 150) and on empty paper, so the click takes the focus away
            // without selecting something else.
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, windowPoint(QPointF(900, 600)));
            QCoreApplication::processEvents();
            check(bar && !bar->isVisible(), QStringLiteral("the format bar stayed after the text box was left"));
            // Keys, also once the window has been away for a dialog, go
            // nowhere near the text.
            QTest::keyClick(window, Qt::Key_X);
            QTest::keyClick(window, Qt::Key_Return);
            // Closing a dialog gives the focus back to the window, and with it possibly to the
            // item that had it last. The keys are therefore tried before and after such a dialog.
            answerDialog([this] { QMessageBox::information(m_window, QStringLiteral("Board"), QStringLiteral("A dialog")); },
                         [](QWidget *dialog) {
                             if (auto *box = qobject_cast<QMessageBox *>(dialog))
                                 box->accept();
                         },
                         QStringLiteral("a message"));
            QTest::keyClick(window, Qt::Key_Return);
            QTest::keyClicks(m_window->view()->viewport(), QStringLiteral("yz"));
            QCoreApplication::processEvents();
            // The text must read as it did before the stray keys, which were X, Return twice, y
            // and z. Both the content and the focus are tested, since a box could hold the focus
            // and ignore keys.
            check(text->toPlainText() == QStringLiteral("Gravity") && !text->hasFocus(),
                  QStringLiteral("keys went into a text box that was left: it reads \"%1\"").arg(text->toPlainText()));
            check(bar && !bar->isVisible(), QStringLiteral("the format bar came back after a dialog"));
        }
    }

    // Print part: a drag prints the part under it, then the tool before
    // comes back.
    {
        QTemporaryDir dir;
        pdfFile = dir.filePath(QStringLiteral("part.pdf"));
        PrintService::setPrepareFunction(printToPdf);
        // The fill tool is chosen first to give the print tool a known predecessor, which must be
        // current again after the drag.
        check(chooseOnBar(ActionFillColor) && chooseOnBar(ActionGrabPartAndPrint),
              QStringLiteral("the tool bar has no print part tool"));
        drag({QPointF(380, 80), QPointF(500, 200), QPointF(640, 260)});
        PrintService::setPrepareFunction(nullptr);
        QFile pdf(pdfFile);
        // The limit is half of that for the full lesson, because a part of the page has less in
        // it.
        check(pdf.open(QIODevice::ReadOnly) && pdf.size() > 500 && pdf.read(5) == "%PDF-",
              QStringLiteral("printing a part of the page wrote no PDF"));
        check(UserAction::currentAction() == ActionFillColor,
              QStringLiteral("after printing the tool is %1, not the one before").arg(int(UserAction::currentAction())));
    }

    // Fill: a shape takes the fill brush, and a table cell its colour, one
    // undo step each; the tool stays.
    const QColor fill(40, 160, 90);
    // The global brush is shared by the whole board, so it is kept here and put back after the
    // fill checks.
    const QBrush oldBrush = GlobalPen::brush();
    GlobalPen::setBrush(QBrush(fill));
    auto *ellipse = new CustomEllipseItem(QRectF(400, 100, 200, 120), nullptr);
    ellipse->setPen(GlobalPen::hardPen(0));
    LessonPage::place(page, ellipse, false);
    check(chooseOnBar(ActionFillColor), QStringLiteral("the tool bar has no fill tool"));
    {
        const int commands = page->undoStack()->index();
        // The ellipse lies in a rect from (400, 100) of size 200 x 120, so (500, 160) is its exact
        // centre.
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, windowPoint(QPointF(500, 160)));
        QCoreApplication::processEvents();
        check(ellipse->brush().color() == fill && page->undoStack()->index() == commands + 1,
              QStringLiteral("the fill tool left the ellipse %1").arg(ellipse->brush().color().name()));
        // The middle cell of a table from the Insert menu.
        const QList<CustomAbstractItem *> before = page->childItems();
        InsertMenu::insertTable(page, 3, 3);
        const QList<CustomAbstractItem *> made = newItems(page, before);
        auto *table = made.size() == 1 && made.first()->type() == CustomItemTypeTable
            ? static_cast<CustomTableItem *>(made.first())
            : nullptr;
        check(table, QStringLiteral("the table to fill was not inserted"));
        if (table) {
            // Asked from the table instead of computed, since the menu decides where it goes. In a
            // grid of 3 x 3 the centre falls in cell (1, 1), which the check below confirms.
            const QPointF middle = table->mapRectToScene(table->cellRect()).center();
            SpreadSheetItem *cell = table->cellAt(middle);
            const int commands = page->undoStack()->index();
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, windowPoint(middle));
            QCoreApplication::processEvents();
            // Colour and opacity are compared separately: rgb() leaves the alpha out, and a filled
            // cell has the fixed alpha of CustomTableItem, not that of the brush.
            check(cell && cell == table->tableWidget()->cell(1, 1) && cell->backgroundColor().rgb() == fill.rgb()
                      && cell->backgroundColor().alpha() == CustomTableItem::CellColorAlpha
                      && page->undoStack()->index() == commands + 1,
                  QStringLiteral("the fill tool left the middle cell %1")
                      .arg(cell ? cell->backgroundColor().name(QColor::HexArgb) : QStringLiteral("missing")));
        }
        // Tested before the table is filled by keys, because that step chooses the select tool.
        check(UserAction::currentAction() == ActionFillColor, QStringLiteral("the fill tool did not stay"));
        if (table)
            fillTableByKeys(table);
    }
    GlobalPen::setBrush(oldBrush);

    // Mask: a drag spans it, then the page selects again.
    check(chooseOnBar(ActionMask), QStringLiteral("the tool bar has no mask tool"));
    {
        int count = 0;
        CustomAbstractItem *mask =
            dragOne({QPointF(700, 100), QPointF(800, 150), QPointF(950, 220)}, CustomItemTypeMask, &count);
        // The drag spans 250 x 120 from (700, 100). The mask must cover that box within 4 pixels,
        // and a width below 270 keeps it from passing by being far too large.
        check(mask && mask->sceneBoundingRect().adjusted(-4, -4, 4, 4).contains(QRectF(700, 100, 250, 120))
                  && mask->sceneBoundingRect().width() < 270,
              QStringLiteral("the mask drag made %1 items").arg(count));
        check(UserAction::currentAction() == ActionSelect, QStringLiteral("the mask tool did not give way to selecting"));
        // The tool changed by itself here and not through a button, so the mark on the bar is
        // checked apart from the current tool.
        auto *select = m_window->findChild<QAction *>(QStringLiteral("tool.%1").arg(int(ActionSelect)));
        check(select && select->isChecked(), QStringLiteral("the tool bar does not show that the page selects again"));
    }

    // Clipboard picture: a drag stretches the clipboard's picture over the box.
    QPixmap picture(60, 40);
    picture.fill(QColor(200, 40, 40));
    // Filled before the tool is chosen, so the picture is there whether the tool reads the
    // clipboard at once or at the drag.
    QApplication::clipboard()->setPixmap(picture);
    QCoreApplication::processEvents();
    check(chooseOnBar(ActionDrawPixmap), QStringLiteral("the tool bar has no clipboard picture tool"));
    {
        int count = 0;
        CustomAbstractItem *pixmap =
            dragOne({QPointF(1000, 100), QPointF(1100, 150), QPointF(1240, 280)}, CustomItemTypePixmap, &count);
        const QRectF box = pixmap ? pixmap->sceneBoundingRect() : QRectF();
        // From (1000, 100) to (1240, 280) is 240 x 180, while the picture is 60 x 40. Meeting both
        // sizes within 2 pixels shows that it was stretched freely, 4 times in width and 4.5 times
        // in height.
        check(pixmap && qAbs(box.width() - 240) <= 2 && qAbs(box.height() - 180) <= 2,
              QStringLiteral("the clipboard picture drag made %1 items, %2 x %3")
                  .arg(count)
                  .arg(box.width())
                  .arg(box.height()));
        if (pixmap) {
            const QImage shown = renderPage(page);
            // (1120, 190) is the middle of the box, far from edges that might be smoothed, so the
            // colour can be compared exactly.
            check(shown.pixelColor(1120, 190).rgb() == QColor(200, 40, 40).rgb(),
                  QStringLiteral("the placed picture does not show the clipboard's"));
        }
    }
    QApplication::clipboard()->clear();

    // Formula: a click opens the editor; its formula goes where the click
    // was, and a click on it edits it there. Then the page selects again.
    FormulatorEditor *editor = WorkSpace::formulatorEditor();
    // Makes an answer for answerDialog(). The formula is captured by value, because the returned
    // function is called after this one's argument has gone.
    const auto answerWith = [editor](const QString &mathML) {
        return [editor, mathML](QWidget *dialog) {
            if (dialog != editor)
                return;
            editor->setText(mathML);
            QMetaObject::invokeMethod(editor, "completeEdit");
        };
    };
    const QPointF at(300, 700);
    check(chooseOnBar(ActionMathFormula) && editor, QStringLiteral("the tool bar has no formula tool"));
    if (editor) {
        const QList<CustomAbstractItem *> before = page->childItems();
        // The click opens the editor and does not return until it is closed, so it is handed over
        // as the trigger.
        answerDialog([&] { QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, windowPoint(at)); },
                     answerWith(LessonPage::FormulaMathML), QStringLiteral("the formula tool"));
        const QList<CustomAbstractItem *> made = newItems(page, before);
        auto *formula = made.size() == 1 && made.first()->type() == CustomItemTypeMathFormula
            ? static_cast<CustomMathFormulaItem *>(made.first())
            : nullptr;
        // The item's position must be within 2 pixels of the click, which allows for rounding to
        // whole window pixels.
        check(formula && formula->text() == LessonPage::FormulaMathML
                  && QLineF(formula->scenePos(), at).length() < 2,
              QStringLiteral("the formula tool made %1 items").arg(made.size()));
        check(UserAction::currentAction() == ActionSelect,
              QStringLiteral("the formula tool did not give way to selecting"));
        if (formula) {
            const QString edited = QStringLiteral("<math><mrow><mi>y</mi><mo>=</mo><mn>2</mn></mrow></math>");
            check(chooseOnBar(ActionMathFormula), QStringLiteral("the formula tool could not be chosen again"));
            answerDialog([&] {
                QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                                  windowPoint(formula->sceneBoundingRect().center()));
            },
                         answerWith(edited), QStringLiteral("the formula tool on a formula"));
            // The list from before the first click is used again. One new item in total means that
            // the second click changed the formula in place and did not put another over it.
            check(formula->text() == edited && newItems(page, before).size() == 1,
                  QStringLiteral("a click on the formula did not edit it but left \"%1\"").arg(formula->text()));
        }
    }

    // Zoom in: a drag zooms the box to the page's width; undo zooms back.
    check(chooseOnBar(ActionPartZoomIn), QStringLiteral("the tool bar has no zoom in tool"));
    {
        // The box is 480 wide, a quarter of a page width of 1920, so the zoom should come near 4.
        // The check asks for more than 1.5 times, enough to prove the direction without fixing the
        // exact factor.
        const double before = page->scaleRatio();
        const int commands = page->undoStack()->index();
        drag({QPointF(300, 300), QPointF(500, 400), QPointF(780, 570)});
        check(page->scaleRatio() > before * 1.5 && page->undoStack()->index() == commands + 1,
              QStringLiteral("the zoom in drag zoomed from %1 to %2").arg(before).arg(page->scaleRatio()));
        check(UserAction::currentAction() == ActionPartZoomIn, QStringLiteral("the zoom in tool did not stay"));
        screenshot(m_window, QStringLiteral("board-content-tools-zoomed.png"));
        page->undoStack()->undo();
        // Zooming in and back multiplies floating-point numbers, so the ratio is compared with a
        // small relative tolerance.
        check(qFuzzyCompare(page->scaleRatio(), before), QStringLiteral("undo did not zoom back"));
    }
    // Leaves the select tool and no selection, for the last screenshot and for the checks that
    // follow.
    choose(ActionSelect);
    page->clearSelection();
    screenshot(m_window, QStringLiteral("board-content-tools.png"));
}
