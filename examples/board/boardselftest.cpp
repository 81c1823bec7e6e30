#include "boardselftest.h"

#include "boardwindow.h"
#include "replaydialog.h"
#include "canvas/pageplayer.h"
#include "canvas/view.h"
#include "canvas/workspace.h"
#include "items/customitemtype.h"
#include "state/useraction.h"
#include "touchforwarder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStatusBar>
#include <QTouchDevice>
#include <QTouchEvent>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QImage>
#include <QScrollBar>
#include <QWindow>
#include <QtGlobal>
#include <cstdio>

namespace {
QtMessageHandler previousHandler = nullptr;
QStringList warnings;

void countingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        warnings << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

// Waits for the window system to show the window, without a test library.
bool waitExposed(QWidget *widget, int timeoutMs)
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

void BoardSelfTest::check(bool ok, const QString &what)
{
    if (!ok)
        m_failures << what;
}

int BoardSelfTest::run()
{
    checkEmptyPage();
    checkReplay();
    checkSaveAndOpen();
    checkBusyWhileOpening();
    checkForwardedTouch();
    QCoreApplication::processEvents();
    for (const QString &w : qAsConst(warnings))
        m_failures << QStringLiteral("Qt warned: ") + w;
    for (const QString &f : qAsConst(m_failures))
        std::fprintf(stderr, "selftest: %s\n", qPrintable(f));
    if (m_failures.isEmpty())
        std::fprintf(stderr, "selftest: passed\n");
    return m_failures.isEmpty() ? 0 : 1;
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

void BoardSelfTest::checkEmptyPage()
{
    View *view = m_window->view();
    m_window->show();
    check(waitExposed(m_window, 5000), QStringLiteral("the window was never shown"));
    check(fitViewTo(QSize(1920, 1080)),
          QStringLiteral("the View could not be made 1920 x 1080 but is %1 x %2")
              .arg(view->width())
              .arg(view->height()));

    WorkSpace *page = m_window->currentPage();
    check(page && view->workspace() == page, QStringLiteral("no page is shown"));
    if (!page)
        return;
    check(page->sceneRect() == QRectF(0, 0, 1920, 1080),
          QStringLiteral("the page is not 1920 x 1080 but %1 x %2")
              .arg(page->sceneRect().width())
              .arg(page->sceneRect().height()));

    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    check(image.size() == QSize(1920, 1080), QStringLiteral("the View's picture has the wrong size"));
    // Everything but the two floating scroll bars is the white page.
    const int right = view->width() - view->pVScrollBar()->width();
    const int bottom = view->height() - view->pHScrollBar()->height();
    int wrong = 0;
    for (int y = 0; y < qMin(bottom, image.height()); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < qMin(right, image.width()); ++x)
            wrong += line[x] != qRgb(255, 255, 255);
    }
    check(wrong == 0, QStringLiteral("%1 pixels of the empty page are not white").arg(wrong));
    // The bars float over the page at its bottom and right edges.
    check(view->pHScrollBar()->geometry() == QRect(0, 1062, 1902, 18),
          QStringLiteral("the horizontal bar is not at the bottom edge"));
    check(view->pVScrollBar()->geometry() == QRect(1902, 0, 18, 1062),
          QStringLiteral("the vertical bar is not at the right edge"));
}

void BoardSelfTest::checkReplay()
{
    WorkSpace *page = m_window->currentPage();
    check(page && page->recorder(), QStringLiteral("the page does not record"));
    if (!page || !page->recorder())
        return;
    // One more recorded change; the page stays white.
    page->setBackgroundColor(Qt::white);
    ReplayDialog dialog(m_window);
    bool finished = false;
    bool rebuilt = false;
    QObject::connect(dialog.player(), &PagePlayer::finished, &dialog, [&finished] { finished = true; });
    QObject::connect(dialog.player(), &PagePlayer::currentTime, &dialog,
                     [&] { rebuilt = rebuilt || dialog.player()->playerPage(); });
    dialog.show();
    dialog.play(page);
    QElapsedTimer timer;
    timer.start();
    while (!finished && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    check(finished, QStringLiteral("the replay of the page never finished"));
    check(rebuilt, QStringLiteral("the replay never rebuilt the page"));
    check(dialog.totalText() == QStringLiteral("00:00:00.064") && dialog.currentText() == dialog.totalText(),
          QStringLiteral("the replay ran %1 of %2 instead of 00:00:00.064").arg(dialog.currentText(), dialog.totalText()));
    check(dialog.progress() == 100, QStringLiteral("the Replay window shows %1 % at the end").arg(dialog.progress()));
    dialog.close();
}

void BoardSelfTest::checkSaveAndOpen()
{
    WorkSpace *page = m_window->currentPage();
    if (!page)
        return;
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(QColor(30, 140, 60));
    page->setBackgroundColor(QColor(250, 240, 200));
    page->setBackgroundImage(picture, 0);
    const auto render = [](WorkSpace *p) {
        QImage image(p->sceneRect().size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        p->render(&painter, QRectF(QPointF(), image.size()), p->sceneRect());
        return image;
    };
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
    check(opened && opened != page && opened->id() == page->id(),
          QStringLiteral("the opened page is not the saved one"));
    if (opened && opened != page)
        check(render(opened) == before, QStringLiteral("the opened page looks different"));
}

void BoardSelfTest::checkBusyWhileOpening()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("busy.page"));
    QString error;
    check(m_window->savePage(m_window->currentIndex(), file, &error),
          QStringLiteral("the page was not saved: ") + error);
    QStringList seen;
    const QMetaObject::Connection watch = QObject::connect(
        m_window, &BoardWindow::busyChanged, m_window, [&](bool busy, const QString &message) {
            const QCursor *cursor = QApplication::overrideCursor();
            const bool waiting = cursor && cursor->shape() == Qt::WaitCursor;
            seen << QStringLiteral("%1 %2 \"%3\" \"%4\"")
                        .arg(busy ? QStringLiteral("busy") : QStringLiteral("idle"))
                        .arg(waiting ? QStringLiteral("wait") : QStringLiteral("arrow"))
                        .arg(message, m_window->statusBar()->currentMessage());
        });
    check(m_window->openPage(file, &error), QStringLiteral("the saved page did not open: ") + error);
    QObject::disconnect(watch);
    const QStringList expected = {QStringLiteral("busy wait \"Opening busy.page...\" \"Opening busy.page...\""),
                                  QStringLiteral("idle arrow \"\" \"\"")};
    check(seen == expected, QStringLiteral("opening a page showed [%1]").arg(seen.join(QStringLiteral("; "))));
    check(!m_window->isBusy() && !QApplication::overrideCursor(), QStringLiteral("the board stayed busy"));
}

void BoardSelfTest::checkForwardedTouch()
{
    WorkSpace *page = m_window->currentPage();
    View *view = m_window->view();
    TouchForwarder *forwarder = m_window->touchForwarder();
    if (!page || !forwarder)
        return;
    const auto strokes = [page] {
        int count = 0;
        for (QGraphicsItem *item : page->parentItem()->childItems())
            count += item->isVisible() && item->type() == CustomItemTypeWriting;
        return count;
    };
    const int before = strokes();
    const Action tool = UserAction::currentAction();
    UserAction::setAction(ActionMultiWrite);
    forwarder->setEnabled(true);

    QTouchDevice device;
    device.setType(QTouchDevice::TouchScreen);
    const QList<QPointF> track = {QPointF(300, 300), QPointF(340, 320), QPointF(380, 340), QPointF(420, 330)};
    for (int i = 0; i < track.size(); ++i) {
        const bool first = i == 0;
        const bool last = i == track.size() - 1;
        QTouchEvent::TouchPoint point(1);
        point.setState(first ? Qt::TouchPointPressed : last ? Qt::TouchPointReleased : Qt::TouchPointMoved);
        point.setPos(track.at(i));
        point.setLastPos(track.at(first ? i : i - 1));
        point.setStartPos(track.first());
        point.setScreenPos(view->viewport()->mapToGlobal(track.at(i).toPoint()));
        point.setPressure(1);
        const QEvent::Type type = first ? QEvent::TouchBegin : last ? QEvent::TouchEnd : QEvent::TouchUpdate;
        QTouchEvent event(type, &device, Qt::NoModifier, point.state(), {point});
        QCoreApplication::sendEvent(view->viewport(), &event);
    }
    QCoreApplication::processEvents();
    check(forwarder->forwarded() == track.size(),
          QStringLiteral("%1 of %2 touch events were forwarded").arg(forwarder->forwarded()).arg(track.size()));
    check(strokes() == before + 1,
          QStringLiteral("forwarded touch wrote %1 strokes instead of one").arg(strokes() - before));

    forwarder->setEnabled(false);
    UserAction::setAction(tool);
}
