/*
 * Drives the board's menus on a live window as a teacher would and reports each result to the self
 * test through its check call. The methods share the window, the lesson page and that page's undo
 * stack, so what one leaves on the page is what the next one finds. First the lesson's items are
 * built, then the Edit entries work on the picture among them; the two Insert checks undo their
 * insertions back to the stack index they started from. The language check resizes the window and
 * restores it afterwards. The Quit check has to come last, because it closes the board, and it
 * needs a lesson that was already saved to its file.
 */
#include "menuchecks.h"

#include "boardselftest.h"
#include "pageprobes.h"
#include "boardlanguage.h"
#include "boardwindow.h"
#include "insertmenu.h"
#include "lessonpage.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "instruments/custommeasuretoolitem.h"
#include "content/formula/custommathformulaitem.h"
#include "content/media/custommediaitem.h"
#include "content/table/customtableitem.h"
#include "content/text/customtextitem.h"
#include "content/formula/formulatoreditor.h"
#include "items/customabstractitem.h"
#include "items/customitemtype.h"
#include "state/useraction.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineF>
#include <QMap>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QWindow>

using namespace PageProbes;

MenuChecks::MenuChecks(BoardSelfTest &test)
    : m_test(test)
    , m_window(test.window())
{
}

// Builds the lesson's items on its page and compares the page before and after: kinds, number of
// items and undo commands, then how each item shows. One undo and one redo at the end leave all
// the items in place for the checks that follow.
void MenuChecks::checkEveryItem()
{
    WorkSpace *page = m_window->page(m_test.lesson());
    if (!page)
        return;
    // Both counts are taken before the build, so the checks below measure only what the build adds
    // and hold on a page that is not empty. Kind 0 stands for items of every kind.
    const int before = m_test.countItems(0);
    const int commands = page->undoStack()->index();
    const QList<CustomAbstractItem *> items = LessonPage::build(page, m_test.filesFolder());
    QCoreApplication::processEvents();
    m_test.check(kindsOf(items) == LessonPage::kinds(),
                 QStringLiteral("the lesson has items of kinds %1").arg(kindNames(kindsOf(items))));
    m_test.check(m_test.countItems(0) == before + items.size(), QStringLiteral("not every lesson item is on the page"));
    // One command per item, so that each can be undone alone: starting at index 3, twelve items
    // must leave the index at 15.
    m_test.check(page->undoStack()->index() == commands + items.size(),
                 QStringLiteral("the lesson items pushed %1 commands").arg(page->undoStack()->index() - commands));
    // Whole in the View: inside the page shown and clear of the two scroll
    // bars that float over its right and bottom edges.
    const View *view = m_window->view();
    // The scroll bars lie inside the view's own width and height, so their thickness is taken off.
    // A view of 1000 x 700 with bars 16 thick leaves 984 x 684.
    const QRectF uncovered(0, 0, view->width() - view->pVScrollBar()->width(),
                           view->height() - view->pHScrollBar()->height());
    for (CustomAbstractItem *item : items) {
        // Two tests in two coordinate systems: the item must lie inside the page in scene units,
        // and inside the uncovered part of the view in pixels. mapFromScene returns a polygon,
        // hence its bounding rectangle.
        const bool inView = page->sceneRect().contains(item->sceneBoundingRect())
                            && uncovered.contains(view->mapFromScene(item->sceneBoundingRect()).boundingRect());
        // Being visible is not enough, since an item can be shown and paint nothing; more than 20
        // ink pixels prove that it draws. The message gives the type less QGraphicsItem::UserType,
        // so UserType + 7 reads as kind 7.
        m_test.check(inView && item->isVisible() && inkPixels(renderItem(page, item)) > 20,
                     QStringLiteral("the item of kind %1 does not show on the page")
                         .arg(item->type() - QGraphicsItem::UserType));
    }
    // Undo takes the last item away, redo brings it back.
    CustomAbstractItem *last = items.isEmpty() ? nullptr : items.last();
    page->undoStack()->undo();
    // With an empty list last is null, and this check fails instead of reading through it.
    m_test.check(last && !last->isVisible(), QStringLiteral("undo left the last item shown"));
    page->undoStack()->redo();
    m_test.check(last && last->isVisible(), QStringLiteral("redo did not show the last item again"));
}

// Runs the Edit entries one after another on the lesson's picture. The page must hold exactly one
// picture at the start, as the check after the paste expects two. From n items the count goes to n
// + 1 by the paste, n by undo, n + 1 by redo, n by the cut and n + 1 by undoing it, so the pasted
// copy stays on the page.
void MenuChecks::checkEditMenu()
{
    WorkSpace *page = m_window->page(m_test.lesson());
    if (!page)
        return;
    // Finds the entry by its object name, which does not depend on the language, and triggers it
    // only if it is enabled. Events are processed before returning, so that the checks after a
    // call see its finished result.
    const auto run = [this](const char *name) {
        auto *a = m_window->findChild<QAction *>(QString::fromLatin1(name));
        m_test.check(a && a->isEnabled(),
                     QStringLiteral("the Edit entry %1 is missing or off").arg(QLatin1String(name)));
        if (a && a->isEnabled())
            a->trigger();
        QCoreApplication::processEvents();
    };
    CustomAbstractItem *picture = nullptr;
    // Keeps the last picture found among the page's items, or null if there is none.
    for (CustomAbstractItem *item : page->childItems())
        picture = item->type() == CustomItemTypePixmap ? item : picture;
    if (!picture)
        return;
    const int items = m_test.countItems(0);
    page->clearSelection();
    picture->setSelected(true);
    run("edit.copy");
    run("edit.paste");
    m_test.check(m_test.countItems(CustomItemTypePixmap) == 2 && m_test.countItems(0) == items + 1,
                 QStringLiteral("copy and paste gave %1 pictures").arg(m_test.countItems(CustomItemTypePixmap)));
    run("edit.undo");
    m_test.check(m_test.countItems(0) == items, QStringLiteral("undo left the pasted picture"));
    run("edit.redo");
    m_test.check(m_test.countItems(0) == items + 1, QStringLiteral("redo did not paste again"));
    // The cut must take the original alone. If the pasted copy were still selected as well, two
    // items would go and the count would end one below items.
    page->clearSelection();
    picture->setSelected(true);
    run("edit.cut");
    // The picture is still read after the cut, so cutting has to hide the item and not delete it;
    // the undo below shows the same object again.
    m_test.check(m_test.countItems(0) == items && !picture->isVisible(), QStringLiteral("cut left the picture"));
    run("edit.undo");
    m_test.check(picture->isVisible(), QStringLiteral("undoing the cut did not bring the picture back"));
    run("edit.selectall");
    m_test.check(page->selectedItems().size() == m_test.countItems(0), QStringLiteral("select all left items out"));
    page->clearSelection();
}

// Triggers every Insert entry that needs no answer, then the instruments, then inserts two files
// by path. Insertions are measured against the undo index at the start and taken back, while the
// instruments stay on the page for the screenshot.
void MenuChecks::checkInsertMenu()
{
    WorkSpace *page = m_window->page(m_test.lesson());
    auto *menu = m_window->findChild<InsertMenu *>();
    m_test.check(page && menu, QStringLiteral("the board has no Insert menu"));
    if (!page || !menu)
        return;
    const int commands = page->undoStack()->index();
    int inserted = 0;
    // Stands for no item before the first one, which lands near the middle of the page and so is
    // well away from this point.
    QPointF lastMiddle(-1, -1);
    // Every entry but those that ask for a file or more: one item near the
    // middle of the page, one undo step.
    const QStringList asking = {QStringLiteral("insert.picture"), QStringLiteral("insert.file"),
                                QStringLiteral("insert.media"),   QStringLiteral("insert.html"),
                                QStringLiteral("insert.formula"), QStringLiteral("insert.tablesize")};
    // The menu's actions include its submenus' entries and the instruments, so the name prefix
    // picks out the insertions. Entries in the asking list are skipped because nothing here would
    // answer their dialogs; checkInsertContent covers formula and table size through their
    // dialogs, and HTML and media by file path.
    for (QAction *a : menu->findChildren<QAction *>()) {
        if (!a->objectName().startsWith(QLatin1String("insert.")) || asking.contains(a->objectName()))
            continue;
        // Taken anew for each entry, so that newItems finds the item of this entry alone.
        const QList<CustomAbstractItem *> before = page->childItems();
        a->trigger();
        QCoreApplication::processEvents();
        ++inserted;
        const QList<CustomAbstractItem *> added = newItems(page, before);
        m_test.check(added.size() == 1,
                     QStringLiteral("Insert > %1 put %2 items on the page").arg(a->text()).arg(added.size()));
        if (added.size() == 1) {
            // Centred in the visible page, a step further on than the item
            // before, so that one does not hide the other.
            const QPointF middle = added.first()->sceneBoundingRect().center();
            const double off = QLineF(middle, page->sceneRect().center()).length();
            // The factor 1.5 lies just above the square root of two, so an item moved by all steps
            // both across and down still passes. With a step of 20 and 8 steps that is about 226
            // from the middle, against a limit of 240.
            m_test.check(off <= InsertMenu::InsertStep * InsertMenu::InsertSteps * 1.5,
                         QStringLiteral("Insert > %1 put its item at (%2, %3), far from the middle")
                             .arg(a->text())
                             .arg(middle.x())
                             .arg(middle.y()));
            // Only the item directly before is compared, so positions may come round again later
            // in the menu.
            m_test.check(QLineF(middle, lastMiddle).length() > 1,
                         QStringLiteral("Insert > %1 put its item exactly over the one before").arg(a->text()));
            lastMiddle = middle;
        }
    }
    // Without this lower bound the loop would pass unnoticed if the name prefix matched few
    // entries or none.
    m_test.check(inserted >= 20, QStringLiteral("the Insert menu has only %1 items").arg(inserted));
    m_test.check(
        page->undoStack()->index() == commands + inserted,
        QStringLiteral("%1 insertions pushed %2 commands").arg(inserted).arg(page->undoStack()->index() - commands));
    // Goes by the stack's index and not by the number of insertions, so the page returns to its
    // earlier state even if an entry pushed more than one command.
    while (page->undoStack()->index() > commands)
        page->undoStack()->undo();

    // The instruments: one of each for the board, brought to the page shown.
    int instruments = 0;
    // Until the page has the slots the instruments draw through, it says so.
    m_test.expectWarning(QStringLiteral("Instrument cannot draw on this page"));
    for (QAction *a : menu->findChildren<QAction *>()) {
        if (!a->objectName().startsWith(QLatin1String("instrument.")))
            continue;
        a->trigger();
        QCoreApplication::processEvents();
        ++instruments;
    }
    // Ends the expectation right after the loop, so that it covers the instruments and nothing
    // later.
    m_test.expectWarning(QString());
    int onPage = 0;
    // The instruments are shared by all pages, so the scene is compared too: one that is visible
    // on another page adds nothing. Each match adds one.
    for (CustomMeasureToolItem *tool : WorkSpace::measureTools())
        onPage += tool->scene() == page && tool->isVisible();
    m_test.check(instruments == 6 && onPage == 6,
                 QStringLiteral("%1 of %2 instruments came to the page").arg(onPage).arg(instruments));

    // Files go in by their kind: a picture becomes a picture item, a file
    // of no known kind is only reported.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("sun.png"));
    QImage sun(120, 90, QImage::Format_ARGB32);
    sun.fill(QColor(250, 210, 60));
    m_test.check(sun.save(png), QStringLiteral("the picture file was not written"));
    // Compared as a difference, since the lesson has pictures of its own.
    const int pictures = m_test.countItems(CustomItemTypePixmap);
    menu->insertFile(png);
    m_test.check(m_test.countItems(CustomItemTypePixmap) == pictures + 1,
                 QStringLiteral("Insert > File did not insert a picture"));
    const QString notes = dir.filePath(QStringLiteral("notes.xyz"));
    QFile other(notes);
    m_test.check(other.open(QIODevice::WriteOnly) && other.write("notes") == 5,
                 QStringLiteral("the notes file was not written"));
    // Closed before the menu gets the path, so that the written text is in the file and not in a
    // buffer.
    other.close();
    const int items = m_test.countItems(0);
    menu->insertFile(notes);
    // The unknown file must leave the number of items as it was, and the status bar must name it
    // by its full path.
    m_test.check(m_test.countItems(0) == items
                     && m_window->statusBar()->currentMessage() == QStringLiteral("Dropped: ") + notes,
                 QStringLiteral("a file of no known kind gave \"%1\"").arg(m_window->statusBar()->currentMessage()));
    // Takes back the picture from sun.png, the last item inserted.
    page->undoStack()->undo();
    page->clearSelection();
    m_test.screenshot(m_window, QStringLiteral("board-instruments.png"));
}

// Covers the insertions that need an answer or a file: formula, table size, HTML page and sound.
// The lesson must be the page shown, as the menu's entries take no page and insert into the
// current one. A refused or cancelled insertion is tried beside the good ones, and at the end all
// of them are undone.
void MenuChecks::checkInsertContent()
{
    WorkSpace *page = m_window->page(m_test.lesson());
    auto *menu = m_window->findChild<InsertMenu *>();
    if (!page || !menu || m_window->currentIndex() != m_test.lesson())
        return;
    const int commands = page->undoStack()->index();

    // The formula editor, answered with x squared plus one.
    FormulatorEditor *editor = WorkSpace::formulatorEditor();
    auto *formulaEntry = m_window->findChild<QAction *>(QStringLiteral("insert.formula"));
    m_test.check(editor && formulaEntry, QStringLiteral("the board has no formula entry or editor"));
    if (editor && formulaEntry) {
        const QList<CustomAbstractItem *> before = page->childItems();
        // The first function opens the dialog and the second answers it. The new items are read
        // right after this call, so the dialog has to be closed by then.
        m_test.answerDialog([formulaEntry] { formulaEntry->trigger(); },
                            [editor](QWidget *dialog) {
                                // Another dialog is left alone, since completing the editor would
                                // not answer it.
                                if (dialog != editor)
                                    return;
                                editor->setText(LessonPage::FormulaMathML);
                                // OK: the editor hands on its formula and closes.
                                QMetaObject::invokeMethod(editor, "completeEdit");
                            },
                            QStringLiteral("Insert > Formula"));
        const QList<CustomAbstractItem *> made = newItems(page, before);
        // The type is tested before the casts below, which do no check of their own; the && there
        // skips them when it does not match.
        const bool one = made.size() == 1 && made.first()->type() == CustomItemTypeMathFormula;
        m_test.check(one && static_cast<CustomMathFormulaItem *>(made.first())->text() == LessonPage::FormulaMathML
                         && !static_cast<CustomMathFormulaItem *>(made.first())->image().isNull(),
                     QStringLiteral("Insert > Formula put %1 items on the page, not the formula").arg(made.size()));
        // The formula's rectangle is widened by 300 on each side and must then hold the page's
        // middle. A formula from x = 500 to 700 passes for a middle between 200 and 1000.
        if (one)
            m_test.check(
                made.first()->sceneBoundingRect().adjusted(-300, -300, 300, 300).contains(page->sceneRect().center()),
                QStringLiteral("Insert > Formula put the formula far from the middle"));
        // Cancelled, the editor leaves the page as it was.
        const int items = m_test.countItems(0);
        // The formula inserted above is still on the page and is part of items, so only an item
        // added by the cancelled dialog could change the count.
        m_test.answerDialog([formulaEntry] { formulaEntry->trigger(); },
                            [](QWidget *dialog) {
                                if (auto *d = qobject_cast<QDialog *>(dialog))
                                    d->reject();
                            },
                            QStringLiteral("Insert > Formula, cancelled"));
        m_test.check(m_test.countItems(0) == items,
                     QStringLiteral("a cancelled formula still put an item on the page"));
    }

    // A table of the size asked for.
    auto *sizeEntry = m_window->findChild<QAction *>(QStringLiteral("insert.tablesize"));
    m_test.check(sizeEntry, QStringLiteral("the board has no entry for a table of any size"));
    if (sizeEntry) {
        const QList<CustomAbstractItem *> before = page->childItems();
        m_test.answerDialog([sizeEntry] { sizeEntry->trigger(); },
                            [](QWidget *dialog) {
                                auto *rows = dialog->findChild<QSpinBox *>(QStringLiteral("rows"));
                                auto *columns = dialog->findChild<QSpinBox *>(QStringLiteral("columns"));
                                // Rows and columns get different numbers, so a table with the two
                                // swapped fails the check below. The dialog is accepted even if a
                                // spin box is missing, so that the run goes on and the table's
                                // size shows the failure.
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
        m_test.check(one && static_cast<CustomTableItem *>(made.first())->row() == 2
                         && static_cast<CustomTableItem *>(made.first())->column() == 6,
                     QStringLiteral("Insert > Table > Other size did not make a table of 2 rows and 6 columns"));
    }

    // An HTML page with a heading, and a file that cannot be read.
    const QString html = m_test.filePath(QStringLiteral("lesson.html"));
    QFile htmlFile(html);
    m_test.check(htmlFile.open(QIODevice::WriteOnly)
                     && htmlFile.write("<html><body><h1>Newton</h1><p>F = m a</p></body></html>") > 0,
                 QStringLiteral("the HTML file was not written"));
    // Closing writes out the buffered text, which insertHtml needs when it opens the file by its
    // path.
    htmlFile.close();
    {
        const QList<CustomAbstractItem *> before = page->childItems();
        m_test.check(menu->insertHtml(html), QStringLiteral("Insert > HTML page refused a readable page"));
        const QList<CustomAbstractItem *> made = newItems(page, before);
        m_test.check(
            made.size() == 1 && made.first()->type() == CustomItemTypeText
                && static_cast<CustomTextItem *>(made.first())->toPlainText().contains(QLatin1String("Newton")),
            QStringLiteral("Insert > HTML page put %1 items on the page, not the page's text").arg(made.size()));
        const int items = m_test.countItems(0);
        // The && runs the failing insertion first and only then counts the items, so the count
        // does show its effect. Besides returning false, insertHtml has to name the file in the
        // status bar.
        m_test.check(!menu->insertHtml(m_test.filePath(QStringLiteral("missing.html"))) && m_test.countItems(0) == items
                         && m_window->statusBar()->currentMessage().contains(QLatin1String("missing.html")),
                     QStringLiteral("a missing HTML page gave \"%1\"").arg(m_window->statusBar()->currentMessage()));
    }

    // A sound through the Insert menu's file path, as Media... hands it on.
    {
        // A subfolder keeps this sound apart from other files in the test's folder.
        QDir().mkpath(m_test.filePath(QStringLiteral("insert")));
        const QString file = LessonPage::writeMediaFile(m_test.filePath(QStringLiteral("insert")));
        m_test.check(!file.isEmpty(), QStringLiteral("the sound file was not written"));
        const QList<CustomAbstractItem *> before = page->childItems();
        menu->insertFile(file);
        const QList<CustomAbstractItem *> made = newItems(page, before);
        m_test.check(made.size() == 1 && made.first()->type() == CustomItemTypeMedia
                         && static_cast<CustomMediaItem *>(made.first())->mediaFile() == file,
                     QStringLiteral("Insert > Media put %1 items on the page, not the sound").arg(made.size()));
    }
    // One command each for the formula, the table, the HTML page and the sound. The cancelled
    // formula and the missing page must push nothing; a single command from either would make it
    // 5.
    const int pushed = page->undoStack()->index() - commands;
    m_test.check(pushed == 4, QStringLiteral("the formula, table, HTML page and sound pushed %1 commands").arg(pushed));
    while (page->undoStack()->index() > commands)
        page->undoStack()->undo();
    page->clearSelection();
}

// Switches the running board through German, Chinese and English and checks menu titles, entries
// and the tool bar's fit in each. English comes last, so the board is left in the language whose
// texts other checks compare, such as the status bar's.
void MenuChecks::checkLanguages()
{
    BoardLanguage *language = m_window->language();
    // The lesson shows in each language.
    m_window->showPage(m_test.lesson());
    // Reads the first menu by its position, since its title is what changes, and asks the menu bar
    // anew at each call because the menus are rebuilt.
    const auto fileMenu = [this] {
        const QList<QAction *> menus = m_window->menuBar()->actions();
        return menus.isEmpty() ? QString() : menus.first()->text();
    };
    // The number of actions before any change; a rebuild that loses or doubles a tool shows up as
    // a difference from it.
    const int tools = m_window->findChild<QToolBar *>(QStringLiteral("toolbar"))->actions().size();
    // A list, because its order is the order of the switches. The map below sorts by key and is
    // only used for lookup. The & marks the letter that opens the entry by keyboard.
    const QList<QPair<QString, QString>> expected = {{QStringLiteral("de"), QStringLiteral("&Datei")},
                                                     {QStringLiteral("zh_CN"), QStringLiteral("\u6587\u4ef6(&F)")},
                                                     {QStringLiteral("en"), QStringLiteral("&File")}};
    // A content tool and an Insert entry in each language.
    const QMap<QString, QPair<QString, QString>> content = {
        {QStringLiteral("de"), {QStringLiteral("Textfeld"), QStringLiteral("&Formel...")}},
        {QStringLiteral("zh_CN"), {QStringLiteral("\u6587\u672c\u6846"), QStringLiteral("\u516c\u5f0f(&O)...")}},
        {QStringLiteral("en"), {QStringLiteral("Text box"), QStringLiteral("F&ormula...")}}};
    for (const auto &row : expected) {
        m_test.check(language->setLanguage(row.first), QStringLiteral("the language %1 did not load").arg(row.first));
        // The board rebuilds its menus once the change has reached it.
        QElapsedTimer timer;
        timer.start();
        // Ends as soon as the new title is there and gives up after two seconds, so a language
        // that never arrives fails the next check and does not hang the run.
        while (fileMenu() != row.second && timer.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        m_test.check(fileMenu() == row.second,
                     QStringLiteral("in %1 the File menu reads \"%2\"").arg(row.first, fileMenu()));
        auto *bar = m_window->findChild<QToolBar *>(QStringLiteral("toolbar"));
        m_test.check(bar && bar->actions().size() == tools,
                     QStringLiteral("in %1 the tool bar changed").arg(row.first));
        // Both actions are looked up again by object name after the rebuild, as pointers from
        // before it may no longer be valid. The tool's name holds the number of its action, so it
        // is the same in every language.
        auto *textBox = m_window->findChild<QAction *>(QStringLiteral("tool.%1").arg(int(ActionText)));
        auto *formula = m_window->findChild<QAction *>(QStringLiteral("insert.formula"));
        m_test.check(textBox && formula && textBox->text() == content.value(row.first).first
                         && formula->text() == content.value(row.first).second,
                     QStringLiteral("in %1 the text box tool and Insert > Formula read \"%2\" and \"%3\"")
                         .arg(row.first, textBox ? textBox->text() : QString(), formula ? formula->text() : QString()));
        if (row.first == QLatin1String("de"))
            m_test.screenshot(m_window, QStringLiteral("board-lesson-de.png"));
        // Done for each language because the length of the texts can change the width of the bars.
        // It shrinks the window, which is why the German screenshot is taken before it.
        checkToolBarFits(row.first);
    }
    // Later checks count on the full size, and checkToolBarFits leaves the window at 1280 x 800.
    m_test.check(m_test.fitViewTo(QSize(1920, 1080)), QStringLiteral("the board did not grow back to its full size"));
}

// Shrinks the window, then looks at every button of every bar for one that is hidden or cut off.
// The window keeps the small size; the caller has to restore it.
void MenuChecks::checkToolBarFits(const QString &language)
{
    // The board on a screen of 1280 x 800, as most classroom boards are.
    QElapsedTimer timer;
    timer.start();
    m_window->resize(1280, 800);
    // The window system may apply the new size only later, so this waits for it, at most five
    // seconds. The extra round of events after the loop lets the bars lay themselves out at that
    // size.
    while (m_window->size() != QSize(1280, 800) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    m_test.check(m_window->size() == QSize(1280, 800),
                 QStringLiteral("the board could not be made 1280 x 800 in %1").arg(language));
    int shown = 0;
    // Only bars that belong to the window itself, not those inside other widgets.
    for (QToolBar *bar : m_window->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Qt's » button shows when a bar has more than it can hold.
        auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        m_test.check(!more || !more->isVisible(),
                     QStringLiteral("at 1280 x 800 in %1 the bar \"%2\" hides buttons behind its overflow button")
                         .arg(language, bar->windowTitle()));
        for (QAction *a : bar->actions()) {
            if (a->isSeparator())
                continue;
            // A bar may have no widget for an action; the rectangle is then empty and the button
            // counts as not whole. Otherwise its corner is mapped into the window: a button 40
            // wide at x = 1260 would reach 1300 and fail in a window 1280 wide.
            QWidget *button = bar->widgetForAction(a);
            const QRect inWindow = button ? QRect(button->mapTo(m_window, QPoint()), button->size()) : QRect();
            const bool whole = button && button->isVisible() && m_window->rect().contains(inWindow);
            m_test.check(whole, QStringLiteral("at 1280 x 800 in %1 the button \"%2\" is not shown whole")
                                    .arg(language, a->text().isEmpty() && button ? button->objectName() : a->text()));
            shown += whole;
        }
    }
    // Select, roam, zoom out, the four groups, and the page bar's five.
    m_test.check(shown >= 12, QStringLiteral("at 1280 x 800 in %1 the bars show %2 buttons").arg(language).arg(shown));
    m_test.screenshot(m_window, QStringLiteral("board-1280x800-%1.png").arg(language));
}

// Checks what counts as modified, a save that fails, Quit cancelled and Quit carried out, and at
// last reads the saved file back. It closes the board, so nothing that needs the window shown can
// follow, and the lesson must already have lessonFile as its file.
void MenuChecks::checkQuit()
{
    auto *quit = m_window->findChild<QAction *>(QStringLiteral("file.quit"));
    auto *text = m_window->findChild<QAction *>(QStringLiteral("insert.text"));
    m_test.check(quit && text, QStringLiteral("the board has no Quit or no Insert > Text"));
    if (!quit || !text)
        return;
    // A new page shown in a window of another size has nothing to save.
    m_window->addPage();
    const int fresh = m_window->currentIndex();
    // The steps run from left to right: smaller window, test, full size, test. Fitting the page to
    // the view must not count as a change, or Quit would ask about a page nobody touched.
    m_test.check(m_test.fitViewTo(QSize(1000, 700)) && !m_window->isModified(fresh)
                     && m_test.fitViewTo(QSize(1920, 1080)) && !m_window->isModified(fresh),
                 QStringLiteral("a new page counts as modified once the window changed its size"));
    // One more caption on the lesson after it was saved.
    m_window->showPage(m_test.lesson());
    // Insert > Text works on the page shown, hence the switch to the lesson before it. The caption
    // gives Quit a change to ask about.
    text->trigger();
    QCoreApplication::processEvents();
    m_test.check(m_window->isModified(m_test.lesson()),
                 QStringLiteral("the lesson with a new caption does not count as modified"));
    // Noted before Quit, as the list to compare its questions with; saving clears the mark that
    // isModified reads.
    QList<int> modified;
    for (int i = 0; i < m_window->pageCount(); ++i) {
        if (m_window->isModified(i))
            modified << i;
    }
    // A save that cannot happen says why and changes nothing.
    QTemporaryDir dir;
    QString error;
    // The folder "missing" does not exist in the new temporary folder, so the file cannot be
    // created. The lesson must keep its old file name and stay modified, or Quit would not offer
    // to save it.
    m_test.check(!m_window->save(m_test.lesson(), dir.filePath(QStringLiteral("missing/lesson.page")), &error)
                     && !error.isEmpty() && m_window->pageFile(m_test.lesson()) == m_test.lessonFile()
                     && m_window->isModified(m_test.lesson()),
                 QStringLiteral("a save into a missing folder was taken: \"%1\"").arg(error));

    // Cancel keeps the board open with its changes.
    m_test.answerDialog([quit] { quit->trigger(); },
                        [](QWidget *dialog) {
                            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                                box->button(QMessageBox::Cancel)->click();
                        },
                        QStringLiteral("Quit, cancelled"));
    m_test.check(m_window->isVisible() && m_window->isModified(m_test.lesson()),
                 QStringLiteral("Quit, cancelled at the save question, closed the board or saved"));

    // Then each modified page is asked for: the lesson saved to its file,
    // the others discarded, and the board closes.
    QStringList questions;
    // Quit's trigger does not return while its questions are open, so the answers have to come
    // from a timer that fires inside the dialogs' own event loops.
    QTimer poll;
    poll.setInterval(20);
    QElapsedTimer timer;
    timer.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A box that is not on the screen yet is left for a later tick, 20 ms on, so each question
        // is answered only once it is really shown.
        if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        // The time runs from before Quit and over all questions together. Once it is used up,
        // Cancel ends the closing, so the run goes on and the check for a closed board fails.
        if (timer.elapsed() > BoardSelfTest::DialogPatienceMs) {
            box->button(QMessageBox::Cancel)->click();
            return;
        }
        questions << box->text();
        // Relies on Quit showing the page it asks about: the current index tells whether to save
        // the lesson or discard another page.
        const bool lesson = m_window->currentIndex() == m_test.lesson();
        box->button(lesson ? QMessageBox::Save : QMessageBox::Discard)->click();
    });
    poll.start();
    quit->trigger();
    // Stopped as soon as Quit returns, so that no message box opened later gets an answer from
    // here.
    poll.stop();
    QCoreApplication::processEvents();
    m_test.check(!m_window->isVisible(), QStringLiteral("after the save questions the board stayed open"));
    // One question for each modified page and none for the others: with pages 0 and 2 modified,
    // exactly two.
    m_test.check(
        questions.size() == modified.size(),
        QStringLiteral("Quit asked %1 times for %2 modified pages").arg(questions.size()).arg(modified.size()));
    m_test.check(!m_window->isModified(m_test.lesson()) && m_window->pageFile(m_test.lesson()) == m_test.lessonFile(),
                 QStringLiteral("the lesson was not saved to its file on Quit"));
    // The file holds the lesson with its new caption, not the one saved
    // before it.
    const int pages = m_window->pageCount();
    QString openError;
    // A page that opens is added at the end, so its index is the old page count: with 4 pages
    // before, it is page 4 and the count becomes 5.
    const bool reopened = m_window->openPage(m_test.lessonFile(), &openError) && m_window->pageCount() == pages + 1;
    // The new page is read only if it opened; otherwise the list stays empty and the message below
    // carries the reason.
    const QList<int> kept = reopened ? kindsOf(m_window->page(pages)->childItems()) : QList<int>();
    const QList<int> lesson = kindsOf(m_window->page(m_test.lesson())->childItems());
    m_test.check(reopened && kept == lesson,
                 QStringLiteral("the lesson saved on Quit opens with kinds %1 instead of %2 %3")
                     .arg(kindNames(kept), kindNames(lesson), openError));
}
