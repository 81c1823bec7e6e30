/*
 * Drives the real board window through its page-level behaviour and compares what comes out, pixel
 * by pixel where looks matter: the empty page, replays of recordings, saving and opening, printing
 * to PDF, and the refusal of damaged or oversized files. The checks share the board's pages and
 * the lesson's index and file kept by m_test, so their order matters: checkSaveAndOpenLesson sets
 * the lesson file that checkFalseLoad later cuts in half. Replays run by turning the event loop
 * until the player finishes or a time limit passes; shownReplay and pageAsShown then supply the
 * two pictures that are compared.
 */
#include "pagechecks.h"

#include "boardselftest.h"
#include "pageprobes.h"
#include "boardwindow.h"
#include "replaydialog.h"
#include "canvas/recording/pageplayer.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "content/formula/custommathformulaitem.h"
#include "content/media/custommediaitem.h"
#include "content/table/customtableitem.h"
#include "content/table/customtablewidgetitem.h"
#include "content/table/spreadsheetitem.h"
#include "items/customabstractitem.h"
#include "items/customitemtype.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUuid>
#include <algorithm>

using namespace PageProbes;

namespace {
// What differs between the content of two items of the same kind that a
// picture does not show; empty when nothing does.
QString sameContent(CustomAbstractItem *saved, CustomAbstractItem *loaded)
{
    // Only the saved item's type picks the case, and both items are cast to it. The caller must
    // therefore pass two items of the same type.
    switch (saved->type()) {
    case CustomItemTypeTable: {
        CustomTableWidgetItem *a = static_cast<CustomTableItem *>(saved)->tableWidget();
        CustomTableWidgetItem *b = static_cast<CustomTableItem *>(loaded)->tableWidget();
        // Compared before the loops, because they take their bounds from the saved table and use
        // them to index the loaded one as well.
        if (a->rowCount() != b->rowCount() || a->columnCount() != b->columnCount())
            return QStringLiteral("%1 x %2 cells").arg(b->rowCount()).arg(b->columnCount());
        for (int r = 0; r < a->rowCount(); ++r) {
            for (int c = 0; c < a->columnCount(); ++c) {
                SpreadSheetItem *x = a->cell(r, c);
                SpreadSheetItem *y = b->cell(r, c);
                // A cell missing on either side counts as a difference. The message names the
                // zero-based row and column and the loaded text, so two cells that differ only in
                // colour are reported with the text they share.
                if (!x || !y || x->text() != y->text() || x->backgroundColor() != y->backgroundColor())
                    return QStringLiteral("cell (%1, %2) reading \"%3\"").arg(r).arg(c).arg(y ? y->text() : QString());
            }
        }
        return QString();
    }
    case CustomItemTypeMathFormula: {
        const QString text = static_cast<CustomMathFormulaItem *>(loaded)->text();
        // The fixed words in front keep the result non-empty even when the loaded formula is
        // empty, so a lost formula is still told apart from an equal one. The media case below
        // works the same way.
        return text == static_cast<CustomMathFormulaItem *>(saved)->text() ? QString()
                                                                           : QStringLiteral("the formula ") + text;
    }
    case CustomItemTypeMedia: {
        const QString file = static_cast<CustomMediaItem *>(loaded)->mediaFile();
        return file == static_cast<CustomMediaItem *>(saved)->mediaFile() ? QString()
                                                                          : QStringLiteral("the file ") + file;
    }
    // Other kinds report no difference here; for them the caller relies on kind, id, position and
    // the rendered picture.
    default:
        return QString();
    }
}
} // namespace

// The window is fetched once and used without a null test, so it must exist before the checks are
// constructed.
PageChecks::PageChecks(BoardSelfTest &test)
    : m_test(test)
    , m_window(test.window())
{
}

// Expects the board to start with an unscrolled, untouched white page of 1920 x 1080, so it has to
// run before anything is drawn on that page.
void PageChecks::checkEmptyPage()
{
    View *view = m_window->view();
    m_window->show();
    m_test.check(BoardSelfTest::waitExposed(m_window, 5000), QStringLiteral("the window was never shown"));
    m_test.check(
        m_test.fitViewTo(QSize(1920, 1080)),
        QStringLiteral("the View could not be made 1920 x 1080 but is %1 x %2").arg(view->width()).arg(view->height()));

    WorkSpace *page = m_window->currentPage();
    m_test.check(page && view->workspace() == page, QStringLiteral("no page is shown"));
    if (!page)
        return;
    m_test.check(page->sceneRect() == QRectF(0, 0, 1920, 1080),
                 QStringLiteral("the page is not 1920 x 1080 but %1 x %2")
                     .arg(page->sceneRect().width())
                     .arg(page->sceneRect().height()));

    // A fixed format of 32 bits per pixel lets the loop below read each row as an array of QRgb.
    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    m_test.check(image.size() == QSize(1920, 1080), QStringLiteral("the View's picture has the wrong size"));
    // Everything but the two floating scroll bars is the white page.
    const int right = view->width() - view->pVScrollBar()->width();
    // With bars 18 pixels thick, the scan covers x below 1920 - 18 = 1902 and y below 1080 - 18 =
    // 1062. Both strips are left out over their whole length, the corner between the bars
    // included.
    const int bottom = view->height() - view->pHScrollBar()->height();
    int wrong = 0;
    // The smaller of the two bounds is used because a picture of the wrong size has only been
    // reported above, not returned on; reading past its rows would be out of range.
    for (int y = 0; y < qMin(bottom, image.height()); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < qMin(right, image.width()); ++x)
            wrong += line[x] != qRgb(255, 255, 255);
    }
    m_test.check(wrong == 0, QStringLiteral("%1 pixels of the empty page are not white").arg(wrong));
    // The bars float over the page at its bottom and right edges.
    m_test.check(view->pHScrollBar()->geometry() == QRect(0, 1062, 1902, 18),
                 QStringLiteral("the horizontal bar is not at the bottom edge"));
    // Each bar stops short of the corner: 1902 + 18 = 1920 across and 1062 + 18 = 1080 down, so
    // the two meet there without overlapping.
    m_test.check(view->pVScrollBar()->geometry() == QRect(1902, 0, 18, 1062),
                 QStringLiteral("the vertical bar is not at the right edge"));
}

// Replays the current page at normal speed and checks the clock, the progress and the picture at
// the end. The expected time holds only while the recording consists of the page's creation, its
// white and the one change added here, so nothing else may be recorded on the page before this
// runs.
void PageChecks::checkReplay()
{
    WorkSpace *page = m_window->currentPage();
    m_test.check(page && page->recorder(), QStringLiteral("the page does not record"));
    if (!page || !page->recorder())
        return;
    // One more recorded change; the page stays white.
    page->setBackgroundColor(Qt::white);
    ReplayDialog dialog(m_window);
    // As the board opens it: the size of its window.
    dialog.resize(m_window->size());
    bool finished = false;
    bool rebuilt = false;
    // The page was white before its recording started: the replay is white
    // from its first step after the page creation.
    bool whiteFromStart = false;
    // Both connections are made before play, so that no step goes by unobserved.
    QObject::connect(dialog.player(), &PagePlayer::finished, &dialog, [&finished] { finished = true; });
    QObject::connect(dialog.player(), &PagePlayer::currentTime, &dialog, [&] {
        WorkSpace *replayed = dialog.player()->playerPage();
        // Stays true once the player has had a page, whatever happens to that page later.
        rebuilt = rebuilt || replayed;
        // Looked at in step 2 alone. The change recorded above also paints the page white, in step
        // 3, so a later look would pass even if the replay had started from another colour.
        if (replayed && dialog.player()->currentStep() == 2)
            whiteFromStart = replayed->backgroundBrush().style() == Qt::SolidPattern
                             && replayed->backgroundBrush().color() == QColor(Qt::white);
    });
    dialog.show();
    dialog.play(page);
    QElapsedTimer timer;
    timer.start();
    // The player advances only while events are handled, so the check turns the loop itself, in
    // slices of at most 20 ms. The time limit turns a stuck replay into a failed check instead of
    // a test that hangs.
    while (!finished && timer.elapsed() < BoardSelfTest::DialogPatienceMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    m_test.check(finished, QStringLiteral("the replay of the page never finished"));
    m_test.check(rebuilt, QStringLiteral("the replay never rebuilt the page"));
    m_test.check(whiteFromStart, QStringLiteral("the replay did not start from the page's white"));
    // The page made, its white and the change: three steps of 32 ms.
    m_test.check(dialog.totalText() == QStringLiteral("00:00:00.096") && dialog.currentText() == dialog.totalText(),
                 QStringLiteral("the replay ran %1 of %2 instead of 00:00:00.096")
                     .arg(dialog.currentText(), dialog.totalText()));
    m_test.check(dialog.progress() == 100,
                 QStringLiteral("the Replay window shows %1 % at the end").arg(dialog.progress()));
    // After the end the window still shows the white page, not an empty
    // grey area.
    QCoreApplication::processEvents();
    const QImage shown = shownReplay(dialog.player());
    int white = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            white += shown.pixel(x, y) == qRgb(255, 255, 255);
    }
    // A null picture has 0 white pixels out of 0, which would count as all white; that is why it
    // is ruled out separately.
    m_test.check(dialog.player()->playerPage() && !shown.isNull() && white == shown.width() * shown.height(),
                 QStringLiteral("after the replay ended %1 of %2 pixels of the Replay window are white")
                     .arg(white)
                     .arg(shown.width() * shown.height()));
    dialog.close();
    // Closed, the board shows the teacher's page again.
    m_test.check(m_window->view()->workspace() == page && page->views().contains(m_window->view()),
                 QStringLiteral("after the replay the board does not show its page"));
}

// Gives the current page a background colour and picture, saves it, opens the file as a further
// page and wants both to render identically, to the last pixel. The opened copy stays on the board
// as its current page.
void PageChecks::checkSaveAndOpen()
{
    WorkSpace *page = m_window->currentPage();
    if (!page)
        return;
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(QColor(30, 140, 60));
    page->setBackgroundColor(QColor(250, 240, 200));
    page->setBackgroundImage(picture, 0);
    // Renders the page itself and not a View, so window size, scroll position and floating bars
    // have no influence. Pixels the page leaves unpainted stay transparent and are compared too.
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
    m_test.check(m_window->save(m_window->currentIndex(), file, &error),
                 QStringLiteral("the page was not saved: ") + error);
    const int pages = m_window->pageCount();
    m_test.check(m_window->openPage(file, &error), QStringLiteral("the saved page did not open: ") + error);
    m_test.check(m_window->pageCount() == pages + 1, QStringLiteral("opening a page added no page"));
    WorkSpace *opened = m_window->currentPage();
    // The copy carries the saved id but must be another object; the id shows that the right page
    // was read, the pointer that it really was read anew.
    m_test.check(opened && opened != page && opened->id() == page->id(),
                 QStringLiteral("the opened page is not the saved one"));
    // Without a second page the comparison would set the page against itself and prove nothing.
    if (opened && opened != page)
        m_test.check(render(opened) == before, QStringLiteral("the opened page looks different"));
}

// Writes down each busyChanged signal during one opening as a line of text, with the cursor and
// status bar as they are at that moment, and compares the whole list.
void PageChecks::checkBusyWhileOpening()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("busy.page"));
    QString error;
    m_test.check(m_window->save(m_window->currentIndex(), file, &error),
                 QStringLiteral("the page was not saved: ") + error);
    QStringList seen;
    // The slot runs inside the emit, as sender and receiver are the same object. The board
    // therefore has to set the cursor and the status message before it emits, both on becoming
    // busy and on becoming idle.
    const QMetaObject::Connection watch = QObject::connect(
        m_window, &BoardWindow::busyChanged, m_window, [&](bool busy, const QString &message) {
            const QCursor *cursor = QApplication::overrideCursor();
            // overrideCursor() returns null when no override is set, which is the normal state
            // once the board is idle.
            const bool waiting = cursor && cursor->shape() == Qt::WaitCursor;
            seen << QStringLiteral("%1 %2 \"%3\" \"%4\"")
                        .arg(busy ? QStringLiteral("busy") : QStringLiteral("idle"))
                        .arg(waiting ? QStringLiteral("wait") : QStringLiteral("arrow"))
                        .arg(message, m_window->statusBar()->currentMessage());
        });
    m_test.check(m_window->openPage(file, &error), QStringLiteral("the saved page did not open: ") + error);
    // The slot refers to the local list, which ends with this method, while the window lives on
    // and may emit again.
    QObject::disconnect(watch);
    // Exactly one busy and one idle signal, in this order; a repeated signal or one out of turn
    // makes the lists differ.
    const QStringList expected = {QStringLiteral("busy wait \"Opening busy.page...\" \"Opening busy.page...\""),
                                  QStringLiteral("idle arrow \"\" \"\"")};
    m_test.check(seen == expected, QStringLiteral("opening a page showed [%1]").arg(seen.join(QStringLiteral("; "))));
    m_test.check(!m_window->isBusy() && !QApplication::overrideCursor(), QStringLiteral("the board stayed busy"));
}

// Saves the lesson, opens it as a further page and compares the two item by item: kinds, ids and
// positions, then content that no picture shows, then each item's own picture. The lesson must be
// the current page on entry, and it is made current again at the end.
void PageChecks::checkSaveAndOpenLesson()
{
    WorkSpace *page = m_window->page(m_test.lesson());
    if (!page)
        return;
    // Static, so that the directory and the saved lesson outlast this call; a local one would
    // delete the file on return, and checkFalseLoad reads it later.
    static QTemporaryDir dir;
    m_test.setLessonFile(dir.filePath(QStringLiteral("lesson.page")));
    QString error;
    m_test.check(m_window->currentIndex() == m_test.lesson() && m_window->saveAndReport(m_test.lessonFile())
                     && m_window->statusBar()->currentMessage() == QStringLiteral("Saved lesson.page"),
                 QStringLiteral("the lesson was not saved: ") + m_window->statusBar()->currentMessage());
    m_test.check(m_window->pageFile(m_test.lesson()) == m_test.lessonFile(),
                 QStringLiteral("the board forgot where the lesson went"));
    const int pages = m_window->pageCount();
    m_test.check(m_window->openPage(m_test.lessonFile(), &error), QStringLiteral("the lesson did not open: ") + error);
    WorkSpace *opened = m_window->currentPage();
    m_test.check(m_window->pageCount() == pages + 1 && opened != page,
                 QStringLiteral("opening the lesson added no page"));
    if (!opened || opened == page)
        return;
    // The two lists are matched by index from here on, so saving and opening must also keep the
    // order of the items.
    const QList<CustomAbstractItem *> saved = page->childItems();
    const QList<CustomAbstractItem *> loaded = opened->childItems();
    m_test.check(kindsOf(loaded) == kindsOf(saved), QStringLiteral("the lesson opened with kinds %1 instead of %2")
                                                        .arg(kindNames(kindsOf(loaded)), kindNames(kindsOf(saved))));
    // Differing kinds or counts have been reported but not returned on, so the loops stop at the
    // shorter list.
    for (int i = 0; i < qMin(saved.size(), loaded.size()); ++i) {
        // A text item opens as a fresh copy of the one read, with an id of
        // its own.
        const bool sameId = loaded.at(i)->id() == saved.at(i)->id() || saved.at(i)->type() == CustomItemTypeText;
        m_test.check(sameId && loaded.at(i)->pos() == saved.at(i)->pos(),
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
        // sameContent casts both items to the saved one's type, so a pair of different types must
        // not reach it.
        if (saved.at(i)->type() != loaded.at(i)->type())
            continue;
        const QString same = sameContent(saved.at(i), loaded.at(i));
        m_test.check(same.isEmpty(), QStringLiteral("item %1 of the lesson opened with %2").arg(i).arg(same));
    }
    m_test.screenshot(m_window->view(), QStringLiteral("board-lesson-opened.png"));
    checkReplayOpened(opened);
    // Item by item, each painted alone: selection frames are no content.
    for (int i = 0; i < qMin(saved.size(), loaded.size()); ++i) {
        const QImage before = renderItem(page, saved.at(i));
        const QImage after = renderItem(opened, loaded.at(i));
        // A spring read back reserves a few pixels more below its hook
        // than a new one; what shows must be the same.
        const QSize common = before.size().boundedTo(after.size());
        // Can be negative when the loaded item is smaller, hence the absolute values in the check
        // below.
        const QSize grown = after.size() - before.size();
        const int differing = differingPixels(before.copy(QRect(QPoint(), common)), after.copy(QRect(QPoint(), common)),
                                              24);
        // Up to 8 pixels of difference in size pass in either direction, and one per cent of the
        // common area may differ: for 200 x 100 pixels that is 200. The division is whole, so
        // below 100 common pixels not one may differ.
        m_test.check(
            qAbs(grown.width()) <= 8 && qAbs(grown.height()) <= 8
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
    // Opening made the copy the current page; the checks of printing and replay work on the lesson
    // itself.
    m_window->showPage(m_test.lesson());
}

// Uses the fastest replay and compares the rebuilt kinds and the last picture with the opened
// page, which must not be null.
void PageChecks::checkReplayOpened(WorkSpace *opened)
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
    // Five steps reach the player's shortest interval, which checkReplayLesson verifies.
    for (int i = 0; i < 5; ++i)
        player->speedUp();
    QElapsedTimer timer;
    timer.start();
    while (!finished && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    m_test.check(finished, QStringLiteral("the replay of the opened lesson never finished"));
    QList<int> expected = kindsOf(opened->childItems());
    // A player left without a page gives an empty list, which fails against a page that has items.
    // Both lists are sorted below, as only the kinds and their numbers matter here, not the order.
    QList<int> replayed = player->playerPage() ? kindsOf(player->playerPage()->childItems()) : QList<int>();
    std::sort(expected.begin(), expected.end());
    std::sort(replayed.begin(), replayed.end());
    const QImage last = shownReplay(player);
    const int differing = differingPixels(last, pageAsShown(opened, last.size()), 24);
    // One pixel in 500 may differ, so 1000 of them in an area of 1000 x 500. A null picture is
    // refused on its own, having no pixels that could differ.
    m_test.check(replayed == expected && !last.isNull() && differing <= last.width() * last.height() / 500,
                 QStringLiteral("the opened lesson replayed to kinds %1 and %2 differing pixels")
                     .arg(kindNames(replayed))
                     .arg(differing));
    dialog.close();
}

// Replays the whole recorded lesson at top speed. Whatever exists only during the replay is
// gathered in the currentTime slot and judged after the loop; the final picture is taken once the
// player has finished.
void PageChecks::checkReplayLesson()
{
    WorkSpace *page = m_window->page(m_test.lesson());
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
        // Keeps a value only when it changes: ticks showing 0, 0, 1, 1, 2 leave 0, 1, 2. The check
        // after the loop wants at least three values, never falling and ending at 100.
        if (progress.isEmpty() || progress.last() != dialog.progress())
            progress << dialog.progress();
        // The end may be signalled more than once; the list filled here makes this block run a
        // single time for a page with items.
        if (player->atEnd() && player->playerPage() && replayed.isEmpty()) {
            replayed = kindsOf(player->playerPage()->childItems());
            // The Replay window shows each rebuilt item whole.
            const View *rebuilt = player->view();
            const QRectF uncovered(0, 0, rebuilt->width() - rebuilt->pVScrollBar()->width(),
                                   rebuilt->height() - rebuilt->pHScrollBar()->height());
            for (CustomAbstractItem *item : player->playerPage()->childItems()) {
                const QRectF at = rebuilt->mapFromScene(item->sceneBoundingRect()).boundingRect();
                // An item that reaches beyond the visible area, or under one of the floating bars,
                // counts as cut. Hidden items cannot look cut and are passed over.
                if (item->isVisible() && !uncovered.contains(at))
                    cutItems << item->type();
            }
            m_test.screenshot(&dialog, QStringLiteral("board-replay.png"));
            // What the window shows of the rebuilt page, at its end.
            const QImage shown = dialog.grab(QRect(player->mapTo(&dialog, QPoint()), player->size())).toImage();
            // The later check compares this with a thousandth of the window's area: a window of
            // 1280 x 800 has to show more than 1024 dark pixels.
            replayInk = darkPixels(shown);
        }
    });
    dialog.resize(m_window->size());
    dialog.show();
    dialog.play(page);
    // As fast as the player goes.
    for (int i = 0; i < 5; ++i)
        player->speedUp();
    m_test.check(player->interval() == PagePlayer::MinInterval,
                 QStringLiteral("the replay runs at %1 ms per tick").arg(player->interval()));
    QElapsedTimer timer;
    timer.start();
    while (!finished && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    m_test.check(finished, QStringLiteral("the replay of the lesson never finished"));
    QList<int> expected = kindsOf(page->childItems());
    std::sort(expected.begin(), expected.end());
    std::sort(replayed.begin(), replayed.end());
    m_test.check(
        replayed == expected,
        QStringLiteral("the replay rebuilt kinds %1 instead of %2").arg(kindNames(replayed), kindNames(expected)));
    m_test.check(cutItems.isEmpty(),
                 QStringLiteral("the Replay window cuts items of kinds %1").arg(kindNames(cutItems)));
    // The window showed the replay getting on, up to its end.
    m_test.check(progress.size() >= 3 && progress.last() == 100 && std::is_sorted(progress.begin(), progress.end()),
                 QStringLiteral("the Replay window showed progress %1").arg([&progress] {
                     QStringList values;
                     for (int value : progress)
                         values << QString::number(value);
                     return values.join(QLatin1Char(' '));
                 }()));
    // The lesson has strokes, outlines, pictures and charts: far more than
    // a tenth of a per cent of the window.
    m_test.check(replayInk > dialog.width() * dialog.height() / 1000,
                 QStringLiteral("the Replay window showed %1 dark pixels of the rebuilt page").arg(replayInk));
    m_test.check(dialog.currentText() == dialog.totalText(),
                 QStringLiteral("the replay stopped at %1 of %2").arg(dialog.currentText(), dialog.totalText()));
    // The last picture, as the window goes on showing it after the end, is
    // the recorded page's.
    QCoreApplication::processEvents();
    const QImage last = shownReplay(player);
    // Within a few strokes' ends: the replay draws finger strokes from
    // their first move, not from where the finger came down.
    const int differing = differingPixels(last, pageAsShown(page, last.size()), 24);
    m_test.check(!last.isNull() && differing <= last.width() * last.height() / 500,
                 QStringLiteral("the last picture of the replay differs from the lesson in %1 of %2 pixels")
                     .arg(differing)
                     .arg(last.width() * last.height()));
    m_test.screenshot(&dialog, QStringLiteral("board-replay-ended.png"));
    dialog.close();
}

// Paints the page's top left part of the given size as the reference for shownReplay. The board's
// own render hints are used because other smoothing would change the edge pixels of strokes and
// text.
QImage PageChecks::pageAsShown(WorkSpace *page, const QSize &size) const
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // Drawn as a View draws it.
    painter.setRenderHints(m_window->view()->renderHints());
    // Serves as both source and target, so one page unit becomes one pixel. This matches the
    // replay only while its View is neither scrolled nor zoomed.
    const QRectF part(QPointF(0, 0), QSizeF(size));
    page->render(&painter, part, part);
    return picture;
}

// Returns a null picture when there is no player or no View; the callers test for that before they
// trust a pixel count.
QImage PageChecks::shownReplay(PagePlayer *player) const
{
    if (!player || !player->view())
        return QImage();
    // What the window shows of the player, without the View's two floating
    // scroll bars.
    const View *view = player->view();
    const QRect area(0, 0, view->width() - view->pVScrollBar()->width(),
                     view->height() - view->pHScrollBar()->height());
    // The area is measured on the View but cut out of the player, which fits as long as the View
    // sits in the player's top left corner.
    return player->grab(area).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Triggers the real Print action with its output directed into a temporary file. The lesson has to
// be the current page, since the message expected at the end carries its number.
void PageChecks::checkPrintToPdf()
{
    QTemporaryDir dir;
    const QString pdfFile = dir.filePath(QStringLiteral("lesson.pdf"));
    BoardSelfTest::printTo(pdfFile);
    // Found by object name, so renaming the action breaks this check.
    auto *print = m_window->findChild<QAction *>(QStringLiteral("file.print"));
    m_test.check(print, QStringLiteral("the File menu has no Print entry"));
    if (print)
        print->trigger();
    BoardSelfTest::printTo(QString());
    QFile pdf(pdfFile);
    // The order counts: the file must be open before its first five bytes are read, and those are
    // the signature a PDF starts with. The minimum size rules out a file with hardly more than a
    // header.
    m_test.check(pdf.open(QIODevice::ReadOnly) && pdf.size() > 1000 && pdf.read(5) == "%PDF-",
                 QStringLiteral("printing the lesson wrote no PDF"));
    // Pages are counted from 0 inside and from 1 in messages: a lesson at index 3 gives "Page 4
    // printed."
    m_test.check(
        m_window->statusBar()->currentMessage() == QStringLiteral("Page %1 printed.").arg(m_test.lesson() + 1),
        QStringLiteral("after printing the status bar says \"%1\"").arg(m_window->statusBar()->currentMessage()));
}

// Opens a lesson file cut short and then a file that does not exist; neither may add a page or
// change the current one. It needs the file left by checkSaveAndOpenLesson and returns without a
// check when that cannot be read.
void PageChecks::checkFalseLoad()
{
    QFile whole(m_test.lessonFile());
    if (!whole.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = whole.readAll();
    // About half the file. A cut through a picture would have the PNG
    // library write its own complaint on standard error; the cut then goes
    // before that picture's record field instead.
    int length = bytes.size() / 2;
    // Searches backwards from the middle for the nearest PNG signature that starts at or before
    // it.
    const int picture = bytes.lastIndexOf("\x89PNG\r\n\x1a\n", length);
    const int pictureEnd = picture < 0 ? -1 : bytes.indexOf("IEND", picture);
    // IEND and the checksum after it take 4 bytes each, so the picture ends at pictureEnd + 8.
    // With 1000 bytes, a signature at 300 and IEND at 700, the middle at 500 lies before 708 and
    // the cut moves to 296; with IEND at 400 the picture is complete by 408 and the cut stays at
    // 500.
    if (picture >= 4 && (pictureEnd < 0 || length < pictureEnd + 8))
        length = picture - 4;
    QTemporaryDir dir;
    const QString cut = dir.filePath(QStringLiteral("cut.page"));
    QFile half(cut);
    // Moving the cut forward must still leave more than a quarter of the file, so that the load
    // fails inside the page's data and not on a mere stub.
    m_test.check(length > bytes.size() / 4 && half.open(QIODevice::WriteOnly)
                     && half.write(bytes.left(length)) == length,
                 QStringLiteral("the cut page file was not written"));
    // Writes out what QFile still buffers before the board reads the file.
    half.close();
    const int pages = m_window->pageCount();
    const int shown = m_window->currentIndex();
    // The page says once why it did not load.
    m_test.expectWarning(QStringLiteral("loadTemp: "));
    m_test.check(!m_window->openAndReport(cut), QStringLiteral("half a page file opened"));
    // Withdrawn as soon as the load is over, so that it covers this one attempt. The number seen
    // is read afterwards, so withdrawing must not reset it.
    m_test.expectWarning(QString());
    m_test.check(m_test.expectedWarningsSeen() == 1,
                 QStringLiteral("the false load was logged %1 times").arg(m_test.expectedWarningsSeen()));
    m_test.check(m_window->pageCount() == pages && m_window->currentIndex() == shown,
                 QStringLiteral("a file that is no page left a page behind"));
    m_test.check(m_window->statusBar()->currentMessage().startsWith(QStringLiteral("The page was not opened:")),
                 QStringLiteral("the false load was reported as \"%1\"").arg(m_window->statusBar()->currentMessage()));
    m_test.check(!m_window->openAndReport(dir.filePath(QStringLiteral("missing.page")))
                     && m_window->pageCount() == pages,
                 QStringLiteral("a missing file opened"));
}

// Writes a small page file by hand whose pictures would grow too large once loaded, and expects
// the board to refuse it with the reason and to keep its pages as they were.
void PageChecks::checkPageOverBudget()
{
    // A page of the largest size whose background is a small picture: kept
    // fitted to the page, the picture would take 16384 x 16384 pixels.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("huge.page"));
    QFile out(file);
    m_test.check(out.open(QIODevice::WriteOnly), QStringLiteral("the huge page file was not written"));
    QDataStream stream(&out);
    // The version fixes how the brush and the pictures are encoded, so it has to agree with the
    // one the page is read with.
    stream.setVersion(QDataStream::Qt_4_8);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The fields must stand in the order the page reads them; otherwise the load would fail for
    // another reason and the message check at the end would not hold. The 16384 x 16384 page makes
    // about 268 million pixels, well over the 96 megapixels allowed.
    stream << QUuid::createUuid() << qint32(0) << QRectF(0, 0, 16384, 16384) << QBrush(Qt::white) << QImage()
           << picture;
    out.close();
    const int pages = m_window->pageCount();
    const int shown = m_window->currentIndex();
    // The budget's own refusal is a detail of the one the page gives.
    QLoggingCategory::setFilterRules(QStringLiteral("core.records.pictures.warning=false"));
    m_test.expectWarning(QStringLiteral("loadTemp: "));
    m_test.check(!m_window->openAndReport(file), QStringLiteral("a page beyond the picture budget opened"));
    m_test.expectWarning(QString());
    // Lifts the rule again, so that later checks see this category's warnings.
    QLoggingCategory::setFilterRules(QString());
    m_test.check(m_test.expectedWarningsSeen() == 1,
                 QStringLiteral("the refused page was logged %1 times").arg(m_test.expectedWarningsSeen()));
    m_test.check(m_window->pageCount() == pages && m_window->currentIndex() == shown,
                 QStringLiteral("a page beyond the picture budget left a page behind"));
    const QString said = m_window->statusBar()->currentMessage();
    // The full text is compared because a file refused for any other reason, such as a wrong
    // layout, would also leave the board unchanged and pass the checks above.
    m_test.check(said
                     == QStringLiteral("The page was not opened: Its pictures are larger together than a page may hold "
                                       "(96 megapixels)"),
                 QStringLiteral("the page beyond the picture budget was reported as \"%1\"").arg(said));
}
