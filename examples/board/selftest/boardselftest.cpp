#include "boardselftest.h"

#include "boardwindow.h"
#include "inputchecks.h"
#include "menuchecks.h"
#include "pagechecks.h"
#include "pageprobes.h"
#include "canvas/recording/pagerecorder.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "ink/customwritingitem.h"
#include "ink/inksettle.h"
#include "items/customabstractitem.h"
#include "platform/printservice.h"
#include "state/useraction.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMenu>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <cstdio>

namespace {
QtMessageHandler previousHandler = nullptr;
QStringList warnings;
// Every message that went on to standard error, with its category.
QStringList printed;
// A message the check under way expects: it is counted here and kept off
// standard error instead of failing the test.
QString expectedWarning;
int expectedSeen = 0;
// While set, the library's debug lines are collected here and kept off
// standard error.
QStringList *debugLines = nullptr;
// Where printToPdf prints.
QString pdfFile;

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

void countingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString category = QString::fromLatin1(context.category ? context.category : "default");
    if (!expectedWarning.isEmpty() && message.contains(expectedWarning)) {
        ++expectedSeen;
        return;
    }
    if (debugLines && type == QtDebugMsg && category.startsWith(QLatin1String("core"))) {
        *debugLines << category + QStringLiteral(": ") + message;
        return;
    }
    if (isOffscreenNotice(message))
        return;
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        warnings << message;
    printed << category + QStringLiteral(": ") + message;
    if (previousHandler)
        previousHandler(type, context, message);
}

// Prints to pdfFile instead of asking.
bool printToPdf(QPrinter &printer)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFile);
    return true;
}
} // namespace

void BoardSelfTest::watchMessages()
{
    warnings.clear();
    previousHandler = qInstallMessageHandler(countingHandler);
}

BoardSelfTest::BoardSelfTest(BoardWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
}

BoardSelfTest::~BoardSelfTest()
{
    delete m_window;
}

void BoardSelfTest::setScreenshotFolder(const QString &folder)
{
    m_screenshots = folder;
}

int BoardSelfTest::run()
{
    PageChecks pages(*this);
    InputChecks input(*this);
    MenuChecks menus(*this);
    pages.checkEmptyPage();
    pages.checkReplay();
    pages.checkSaveAndOpen();
    pages.checkBusyWhileOpening();
    input.checkForwardedTouch();
    input.checkToolBar();
    // The lesson: a fresh page the size of the View.
    m_window->addPage();
    m_lesson = m_window->currentIndex();
    input.checkMouseStroke();
    input.checkTouchStrokes();
    input.checkSelectMoveGroup();
    menus.checkEveryItem();
    screenshot(m_window, QStringLiteral("board-lesson.png"));
    screenshot(m_window->view(), QStringLiteral("board-lesson-page.png"));
    pages.checkSaveAndOpenLesson();
    pages.checkReplayLesson();
    pages.checkPrintToPdf();
    menus.checkEditMenu();
    menus.checkInsertMenu();
    menus.checkInsertContent();
    pages.checkFalseLoad();
    pages.checkPageOverBudget();
    input.checkShapeTools();
    input.checkContentTools();
    menus.checkLanguages();
    checkDebugLines();
    menus.checkQuit();
    checkShutdown();
    QCoreApplication::processEvents();
    for (const QString &w : qAsConst(warnings))
        m_failures << QStringLiteral("Qt warned: ") + w;
    // A lesson writes nothing on standard error, unless the logging rules
    // ask for the library's lines.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) {
        for (const QString &line : qAsConst(printed)) {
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

QString BoardSelfTest::lessonFile() const
{
    return m_lessonFile;
}

void BoardSelfTest::setLessonFile(const QString &file)
{
    m_lessonFile = file;
}

QString BoardSelfTest::filesFolder() const
{
    return m_files.path();
}

QString BoardSelfTest::filePath(const QString &name) const
{
    return m_files.filePath(name);
}

void BoardSelfTest::expectWarning(const QString &text)
{
    expectedWarning = text;
    if (!text.isEmpty())
        expectedSeen = 0;
}

int BoardSelfTest::expectedWarningsSeen()
{
    return expectedSeen;
}

void BoardSelfTest::printTo(const QString &pdf)
{
    pdfFile = pdf;
    PrintService::setPrepareFunction(pdf.isEmpty() ? nullptr : printToPdf);
}

bool BoardSelfTest::waitExposed(QWidget *widget, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!(widget->windowHandle() && widget->windowHandle()->isExposed())) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void BoardSelfTest::check(bool ok, const QString &what)
{
    if (!ok)
        m_failures << what;
}

bool BoardSelfTest::fitViewTo(const QSize &size)
{
    View *view = m_window->view();
    QElapsedTimer timer;
    timer.start();
    // A window manager may answer a resize late or in steps.
    while (view->size() != size && timer.elapsed() < 5000) {
        m_window->resize(m_window->size() + size - view->size());
        QElapsedTimer step;
        step.start();
        while (view->size() != size && step.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::processEvents();
    return view->size() == size;
}

QPoint BoardSelfTest::viewportPoint(const QPointF &scenePos) const
{
    return m_window->view()->mapFromScene(scenePos);
}

QPoint BoardSelfTest::windowPoint(const QPointF &scenePos) const
{
    return m_window->view()->viewport()->mapTo(m_window, viewportPoint(scenePos));
}

void BoardSelfTest::drag(const QList<QPointF> &track)
{
    QWindow *window = m_window->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, windowPoint(track.first()));
    for (int i = 1; i < track.size(); ++i)
        QTest::mouseMove(window, windowPoint(track.at(i)));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, windowPoint(track.last()));
    QCoreApplication::processEvents();
}

void BoardSelfTest::choose(int action)
{
    UserAction::setAction(Action(action));
    QCoreApplication::processEvents();
}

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
        const bool wanted = group.isEmpty() ? button->objectName().startsWith(QLatin1String("group."))
                                            : button->objectName() == QStringLiteral("group.") + group;
        if (wanted && button->menu())
            tools << button->menu()->actions();
    }
    return tools;
}

void BoardSelfTest::screenshot(QWidget *widget, const QString &name)
{
    if (m_screenshots.isEmpty() || !widget)
        return;
    QCoreApplication::processEvents();
    // A paint leaves the stroke pictures it has no time for to the event
    // loop: the sheet shows the page once they have all come.
    QImage picture = widget->grab().toImage();
    for (int round = 0; round < 8 && !InkSettle::isSettled(); ++round) {
        if (!QTest::qWaitFor([] { return InkSettle::isSettled(); }))
            break;
        QCoreApplication::processEvents();
        picture = widget->grab().toImage();
    }
    const QString file = QDir(m_screenshots).filePath(name);
    check(QDir().mkpath(m_screenshots) && picture.save(file, "PNG"), QStringLiteral("%1 was not written").arg(file));
    const QImage back(file);
    check(back.size() == picture.size() && PageProbes::inkPixels(back) > back.width() * back.height() / 100,
          QStringLiteral("the screenshot %1 is blank").arg(name));
}

void BoardSelfTest::checkDebugLines()
{
    // The library's debug lines are off; turned on, they come in its own
    // category. They are collected here, not written out.
    QStringList lines;
    debugLines = &lines;
    QLoggingCategory::setFilterRules(QStringLiteral("core.debug=true"));
    {
        WorkSpace page(0, 0, 400, 300);
        delete new CustomWritingItem(page.parentItem());
    }
    QLoggingCategory::setFilterRules(QString());
    debugLines = nullptr;
    check(lines.contains(QStringLiteral("core: Destroy CustomWritingItem"))
              && lines.contains(QStringLiteral("core: Destroy WorkSpace")),
          QStringLiteral("turned on, the library said [%1]").arg(lines.join(QStringLiteral("; "))));
}

void BoardSelfTest::checkShutdown()
{
    QStringList files;
    for (int i = 0; i < m_window->pageCount(); ++i) {
        if (PageRecorder *recorder = m_window->page(i)->recorder())
            files << recorder->recorderFilePath();
    }
    check(files.size() == m_window->pageCount(), QStringLiteral("not every page recorded"));
    delete m_window;
    m_window = nullptr;
    QCoreApplication::processEvents();
    for (const QString &file : qAsConst(files))
        check(!QFile::exists(file), QStringLiteral("the record file %1 outlived its page").arg(file));
}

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
            answered = true;
            answer(dialog);
        } else if (dialog && timer.elapsed() > DialogPatienceMs) {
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
    check(answered && !stuck,
          QStringLiteral("the dialog of %1 %2")
              .arg(what, answered ? QStringLiteral("did not close") : QStringLiteral("never showed")));
}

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
