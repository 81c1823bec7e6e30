/*
 * Drives the board as a user does, by synthetic touch, mouse and keyboard input, and checks what
 * the pages hold afterwards. A typical check picks a tool, sends input at scene points that the
 * runner turns into window points, then compares the page's items, its undo index or its rendered
 * pixels with what the gesture should give. The mouse, touch and select checks must run in that
 * order, as they share the lesson page and build on each other's strokes; the shape and content
 * checks add pages of their own. Failures are collected by the runner, so one of them does not end
 * the run.
 */
#include "inputchecks.h"

#include "boardselftest.h"
#include "pageprobes.h"
#include "boardwindow.h"
#include "insertmenu.h"
#include "lessonpage.h"
#include "touchforwarder.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "content/formula/custommathformulaitem.h"
#include "content/table/customtableitem.h"
#include "content/table/customtablewidgetitem.h"
#include "content/text/customtextitem.h"
#include "content/formula/formulatoreditor.h"
#include "content/table/spreadsheetitem.h"
#include "content/table/tablelineedit.h"
#include "content/text/texttool.h"
#include "items/customabstractitem.h"
#include "items/customitemtype.h"
#include "shapes/customellipseitem.h"
#include "state/globalpen.h"
#include "state/useraction.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineF>
#include <QMap>
#include <QMessageBox>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTouchDevice>
#include <QTouchEvent>
#include <QUndoStack>
#include <QWindow>
#include <QtMath>

using namespace PageProbes;

namespace {
// The single touch device the QTest touch input names.
QTouchDevice *testTouchDevice()
{
    // Created at the first call and kept, so that all touch sequences name the same device. It has
    // to be known to the window system, because QTest sends its touch through the window, unlike
    // checkForwardedTouch(), which hands its events to the viewport itself.
    static QTouchDevice *device = QTest::createTouchDevice();
    return device;
}
} // namespace

InputChecks::InputChecks(BoardSelfTest &test)
    : m_test(test)
    , m_window(test.window())
{
}

// Hands four touch events directly to the view's viewport and expects the forwarder to count all
// four and the page to gain one stroke. The current tool is shared by the whole application, so
// the one found at the start is set again at the end, and the forwarder is left switched off.
void InputChecks::checkForwardedTouch()
{
    WorkSpace *page = m_window->currentPage();
    View *view = m_window->view();
    TouchForwarder *forwarder = m_window->touchForwarder();
    if (!page || !forwarder)
        return;
    // Hidden strokes are left out. The result is used as a difference, since the page shown may
    // already hold strokes.
    const auto strokes = [page] {
        int count = 0;
        for (QGraphicsItem *item : page->pageItems())
            count += item->isVisible() && item->type() == CustomItemTypeWriting;
        return count;
    };
    const int before = strokes();
    const Action tool = UserAction::currentAction();
    UserAction::setAction(ActionMultiWrite);
    forwarder->setEnabled(true);

    // A device on the stack is enough here: sendEvent() delivers at once, so both the device and
    // the event outlive their use.
    QTouchDevice device;
    device.setType(QTouchDevice::TouchScreen);
    const QList<QPointF> track = {QPointF(300, 300), QPointF(340, 320), QPointF(380, 340), QPointF(420, 330)};
    // The four points become one press, two moves and one release. They are viewport coordinates,
    // not scene points as in the drags further down.
    for (int i = 0; i < track.size(); ++i) {
        const bool first = i == 0;
        const bool last = i == track.size() - 1;
        QTouchEvent::TouchPoint point(1);
        point.setState(first ? Qt::TouchPointPressed : last ? Qt::TouchPointReleased : Qt::TouchPointMoved);
        point.setPos(track.at(i));
        // The last position is where the event before left the finger; the press has none before
        // it and uses its own.
        point.setLastPos(track.at(first ? i : i - 1));
        point.setStartPos(track.first());
        point.setScreenPos(view->viewport()->mapToGlobal(track.at(i).toPoint()));
        point.setPressure(1);
        const QEvent::Type type = first ? QEvent::TouchBegin : last ? QEvent::TouchEnd : QEvent::TouchUpdate;
        // The event's state is the combination of its points' states, which for a single finger is
        // that finger's state.
        QTouchEvent event(type, &device, Qt::NoModifier, point.state(), {point});
        QCoreApplication::sendEvent(view->viewport(), &event);
    }
    QCoreApplication::processEvents();
    m_test.check(forwarder->forwarded() == track.size(),
                 QStringLiteral("%1 of %2 touch events were forwarded").arg(forwarder->forwarded()).arg(track.size()));
    m_test.check(strokes() == before + 1,
                 QStringLiteral("forwarded touch wrote %1 strokes instead of one").arg(strokes() - before));

    forwarder->setEnabled(false);
    UserAction::setAction(tool);
}

void InputChecks::checkToolBar()
{
    // Every tool on the bar or behind one of its four group buttons.
    const QList<QAction *> tools = m_test.toolActions();
    m_test.check(tools.size() >= 20 + 25, QStringLiteral("the tool bar lacks tools: it has %1").arg(tools.size()));
    // These words are parts of object names, not texts shown to the user: toolActions() looks for
    // a button named "group." followed by the word. They must match the names the tool bar gives
    // its buttons.
    for (const QString &group :
         {QStringLiteral("pens"), QStringLiteral("erasers"), QStringLiteral("shapes"), QStringLiteral("content")})
        m_test.check(!m_test.toolActions(group).isEmpty(),
                     QStringLiteral("the tool bar has no group of %1").arg(group));
    for (QAction *a : tools) {
        // An action's data holds its tool number; separators and actions without data stand for no
        // tool.
        if (a->isSeparator() || !a->data().isValid())
            continue;
        // Triggering an action must have two effects: the shared current tool changes, and the
        // action itself shows as checked.
        a->trigger();
        QCoreApplication::processEvents();
        m_test.check(int(UserAction::currentAction()) == a->data().toInt() && a->isChecked(),
                     QStringLiteral("the tool \"%1\" did not become the current tool").arg(a->text()));
    }
    // The loop leaves the last tool of the list chosen, so select is set for whatever comes next.
    m_test.choose(ActionSelect);
}

void InputChecks::checkMouseStroke()
{
    WorkSpace *page = m_window->page(m_test.lesson());
    // The coordinates of the lesson checks are written for a page of 1920 x 1080 that the view is
    // showing; on another page the drags would land elsewhere.
    m_test.check(page && m_window->view()->workspace() == page && page->sceneRect().size() == QSizeF(1920, 1080),
                 QStringLiteral("the lesson page is not shown whole"));
    if (!page)
        return;
    m_test.choose(ActionHardPen);
    // A sine of 33 points, x from 1560 to 1880, swinging 40 pixels about y = 600 for about one and
    // a half waves. checkSelectMoveGroup() works out its grip from the same formula, so the two
    // must change together.
    QList<QPointF> wave;
    for (int x = 1560; x <= 1880; x += 10)
        wave << QPointF(x, 600 + 40 * qSin((x - 1560) * 0.03));
    // index() tells how many commands are in effect. A push raises it by one even when it drops
    // commands that could have been redone, which count() would not show.
    const int commands = page->undoStack()->index();
    m_test.drag(wave);
    m_test.check(
        m_test.countItems(CustomItemTypeWriting) == 1,
        QStringLiteral("the mouse wrote %1 strokes instead of one").arg(m_test.countItems(CustomItemTypeWriting)));
    m_test.check(page->undoStack()->index() == commands + 1, QStringLiteral("the mouse stroke pushed no command"));
    const QImage picture = renderPage(page);
    int inked = 0;
    // A pixel darker than middle grey counts as ink, on a scale from 0 for black to 255 for white.
    // Two misses are allowed, so 31 of the 33 points must be dark.
    for (const QPointF &p : qAsConst(wave))
        inked += qGray(picture.pixel(p.toPoint())) < 128;
    m_test.check(inked >= wave.size() - 2,
                 QStringLiteral("only %1 of %2 points of the mouse stroke show ink").arg(inked).arg(wave.size()));
}

void InputChecks::checkTouchStrokes()
{
    WorkSpace *page = m_window->page(m_test.lesson());
    if (!page)
        return;
    m_test.choose(ActionHardPen);
    QTouchDevice *device = testTouchDevice();
    // The mouse stroke is already on the page, so the fingers are measured by what they add.
    const int before = m_test.countItems(CustomItemTypeWriting);
    // Two fingers at once, each its own stroke.
    QWindow *window = m_window->windowHandle();
    // A QTest touch sequence is sent when its temporary object is destroyed at the end of the
    // statement. Both fingers therefore have to be named in one statement to arrive as one event.
    QTest::touchEvent(window, device)
        .press(0, m_test.windowPoint(QPointF(1560, 800)), window)
        .press(1, m_test.windowPoint(QPointF(1560, 900)), window);
    // x % 40 alternates between 20 and 0, which gives two mirrored zigzags: at x = 1580 the
    // fingers are at y = 820 and 880, at x = 1600 at 800 and 900.
    for (int x = 1580; x <= 1860; x += 20) {
        QTest::touchEvent(window, device)
            .move(0, m_test.windowPoint(QPointF(x, 800 + (x % 40))), window)
            .move(1, m_test.windowPoint(QPointF(x, 900 - (x % 40))), window);
    }
    QTest::touchEvent(window, device)
        .release(0, m_test.windowPoint(QPointF(1860, 800)), window)
        .release(1, m_test.windowPoint(QPointF(1860, 900)), window);
    QCoreApplication::processEvents();
    m_test.check(m_test.countItems(CustomItemTypeWriting) == before + 2,
                 QStringLiteral("two fingers wrote %1 strokes instead of two")
                     .arg(m_test.countItems(CustomItemTypeWriting) - before));
    // Ink along both tracks; the pen rounds the corners of a zigzag.
    const QImage picture = renderPage(page);
    int inked = 0;
    int points = 0;
    // Looks halfway between two moves, where the straight zigzags pass y = 810 and y = 890. That
    // makes 14 columns for each of two fingers, 28 places in all.
    for (int x = 1590; x <= 1850; x += 20) {
        for (int finger = 0; finger < 2; ++finger) {
            const int y = finger == 0 ? 800 + 10 : 900 - 10;
            bool ink = false;
            // Searches 12 pixels up and down, 798 to 822 for the upper finger and 878 to 902 for
            // the lower. This covers the whole swing of a zigzag, yet the two ranges stay apart,
            // so one stroke cannot pass for the other.
            for (int dy = -12; dy <= 12 && !ink; ++dy)
                ink = qGray(picture.pixel(x, y + dy)) < 128;
            inked += ink;
            ++points;
        }
    }
    m_test.check(inked == points,
                 QStringLiteral("the finger strokes show ink at %1 of %2 places").arg(inked).arg(points));
}

// Takes the lesson's strokes through selecting, moving and grouping. It needs exactly the three
// strokes of the two checks before; with another number one of those has already failed, and this
// check would only repeat it.
void InputChecks::checkSelectMoveGroup()
{
    WorkSpace *page = m_window->page(m_test.lesson());
    if (!page || m_test.countItems(CustomItemTypeWriting) != 3)
        return;
    // Taken to be the mouse stroke because it was drawn before the finger strokes.
    CustomAbstractItem *wave = page->childItems().first();
    m_test.choose(ActionSelect);
    // An outline around the mouse stroke selects it and nothing else.
    m_test.drag({QPointF(1540, 530), QPointF(1900, 530), QPointF(1900, 670), QPointF(1540, 670), QPointF(1540, 535)});
    // The outline leaves a margin around the wave, which lies within 1560 to 1880 by 560 to 640,
    // and its lower edge at 670 stays 130 pixels above the upper finger stroke. Its last point
    // stops just short of the first.
    m_test.check(
        page->selectedItems() == QList<CustomAbstractItem *>{wave},
        QStringLiteral("the outline selected %1 items, not the mouse stroke").arg(page->selectedItems().size()));

    // Dragged by a point of its line, it moves by the drag.
    const QPointF before = wave->pos();
    const int commands = page->undoStack()->index();
    // The wave's formula at x = 1660 gives y = 600 + 40 * sin(3), about 605.6, so the press lands
    // on the ink. The track points after it are offsets from this grip, not from one another,
    // which makes the whole drag 150 pixels up.
    const QPointF grip(1560 + 100, 600 + 40 * qSin(100 * 0.03));
    m_test.drag({grip, grip + QPointF(0, -40), grip + QPointF(0, -100), grip + QPointF(0, -150)});
    m_test.check(wave->pos() == before + QPointF(0, -150),
                 QStringLiteral("the stroke moved by (%1, %2) instead of (0, -150)")
                     .arg(wave->pos().x() - before.x())
                     .arg(wave->pos().y() - before.y()));
    // The drag has several mouse moves but must end up as a single undo step.
    m_test.check(page->undoStack()->index() == commands + 1, QStringLiteral("the move pushed no command"));

    // All three strokes become one group, undone and done again.
    page->selectAllItems();
    page->addSelectedItemToGroup();
    const QList<CustomAbstractItem *> grouped = page->childItems();
    // The page then has the group as its one item. At least three children are asked for, not
    // exactly three, so the group may hold others besides the strokes.
    m_test.check(grouped.size() == 1 && grouped.first()->type() == CustomItemTypeGroup
                     && grouped.first()->childItems().size() >= 3,
                 QStringLiteral("grouping left %1 page items").arg(grouped.size()));
    page->undoStack()->undo();
    // countItems() looks at the page's own items and not inside groups. Strokes in a group
    // therefore do not count, and three of them are found again only once the group is undone.
    m_test.check(m_test.countItems(CustomItemTypeWriting) == 3 && m_test.countItems(CustomItemTypeGroup) == 0,
                 QStringLiteral("undoing the group did not give back the strokes"));
    page->undoStack()->redo();
    m_test.check(m_test.countItems(0) == 1 && m_test.countItems(CustomItemTypeGroup) == 1,
                 QStringLiteral("redoing the group failed"));
    page->clearSelection();
}

void InputChecks::checkShapeTools()
{
    // Every shape of the tool bar's Shapes button drawn by mouse, on a page
    // of its own.
    m_window->addPage();
    WorkSpace *page = m_window->currentPage();
    const QList<QAction *> shapes = m_test.toolActions(QStringLiteral("shapes"));
    if (!page)
        return;
    // The kind of item each tool must make; circle and ellipse share one. A tool whose action is
    // not listed is skipped without a failure, so a new kind of shape tool is tested only after it
    // is added here.
    const QMap<int, int> kindOf = {
        {ActionPolygon, CustomItemTypePolygon}, {ActionSolidFigure, CustomItemTypeSolidFigure},
        {ActionLine, CustomItemTypeLine},       {ActionEllipse, CustomItemTypeEllipse},
        {ActionCircle, CustomItemTypeEllipse},  {ActionTable, CustomItemTypeTable}};
    int drawn = 0;
    for (QAction *a : qAsConst(shapes)) {
        const int action = a->data().toInt();
        // The free polygon is clicked vertex by vertex, not dragged.
        if (!kindOf.contains(action) || (action == ActionPolygon && a == shapes.first()))
            continue;
        a->trigger();
        QCoreApplication::processEvents();
        // A grid of cells of 200 x 160 over the page.
        const QPointF from(40 + (drawn % 9) * 200, 40 + (drawn / 9) * 200);
        const QList<CustomAbstractItem *> before = page->childItems();
        m_test.drag({from, from + QPointF(60, 50), from + QPointF(150, 120)});
        // Comparing with the items from before the drag finds the new shape whatever the page
        // already holds.
        const QList<CustomAbstractItem *> added = newItems(page, before);
        m_test.check(added.size() == 1 && added.first()->type() == kindOf.value(action),
                     QStringLiteral("drawing \"%1\" made %2 items").arg(a->text()).arg(added.size()));
        // Skipped tools do not count, so they leave no gap in the grid. Nine shapes make a row:
        // the tenth, with drawn at 9, starts at (40, 240).
        ++drawn;
    }
    // Guards against a loop that passes because it skipped nearly everything.
    m_test.check(drawn >= 25, QStringLiteral("only %1 shapes could be drawn").arg(drawn));
    m_test.choose(ActionSelect);
    m_test.screenshot(m_window, QStringLiteral("board-shapes.png"));
}

// Uses the tools one after another on a single page. The items of one block stay there for the
// next, so a new block needs a free spot. Some steps also rely on the tool chosen just before
// them.
void InputChecks::checkContentTools()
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
        const QList<CustomAbstractItem *> before = page->childItems();
        m_test.drag(track);
        const QList<CustomAbstractItem *> made = newItems(page, before);
        *count = made.size();
        // The count is tested first, so first() is not reached on an empty list.
        return made.size() == 1 && made.first()->type() == type ? made.first() : nullptr;
    };

    // Text box: a click makes a box there that takes the keys typed.
    m_test.check(m_test.chooseOnBar(ActionText), QStringLiteral("the tool bar has no text box tool"));
    {
        const QList<CustomAbstractItem *> before = page->childItems();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, m_test.windowPoint(QPointF(200, 150)));
        QCoreApplication::processEvents();
        const QList<CustomAbstractItem *> made = newItems(page, before);
        // The type number is what makes the static_cast valid; with another count or kind the
        // pointer stays null and the steps inside the box are left out.
        auto *text = made.size() == 1 && made.first()->type() == CustomItemTypeText
                         ? static_cast<CustomTextItem *>(made.first())
                         : nullptr;
        m_test.check(text && UserAction::currentAction() == ActionText,
                     QStringLiteral("a click of the text box tool made %1 items").arg(made.size()));
        if (text) {
            // Typed without a further click, so the new box must already have taken the keyboard
            // focus.
            QTest::keyClicks(m_window->view()->viewport(), QStringLiteral("Gravity"));
            QCoreApplication::processEvents();
            m_test.check(text->toPlainText() == QStringLiteral("Gravity"),
                         QStringLiteral("the new text box reads \"%1\" after typing").arg(text->toPlainText()));
            TextTool *bar = WorkSpace::textTool();
            m_test.check(bar && bar->isVisible() && bar->textItem() == text,
                         QStringLiteral("the text box being typed into shows no format bar"));
            // Done with it: the select tool and a click beside it.
            m_test.check(m_test.chooseOnBar(ActionSelect), QStringLiteral("the tool bar has no select tool"));
            // This point is empty page, well away from the box at (200, 150).
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, m_test.windowPoint(QPointF(900, 600)));
            QCoreApplication::processEvents();
            m_test.check(bar && !bar->isVisible(), QStringLiteral("the format bar stayed after the text box was left"));
            // Keys, also once the window has been away for a dialog, go
            // nowhere near the text.
            QTest::keyClick(window, Qt::Key_X);
            QTest::keyClick(window, Qt::Key_Return);
            // When a modal dialog closes, Qt gives the focus back to the window, which is the
            // moment an old text box could get it again.
            m_test.answerDialog(
                [this] { QMessageBox::information(m_window, QStringLiteral("Board"), QStringLiteral("A dialog")); },
                [](QWidget *dialog) {
                    if (auto *box = qobject_cast<QMessageBox *>(dialog))
                        box->accept();
                },
                QStringLiteral("a message"));
            QTest::keyClick(window, Qt::Key_Return);
            // Keys are sent both to the window and to the view's viewport, so both ways into the
            // text are tried.
            QTest::keyClicks(m_window->view()->viewport(), QStringLiteral("yz"));
            QCoreApplication::processEvents();
            m_test.check(
                text->toPlainText() == QStringLiteral("Gravity") && !text->hasFocus(),
                QStringLiteral("keys went into a text box that was left: it reads \"%1\"").arg(text->toPlainText()));
            m_test.check(bar && !bar->isVisible(), QStringLiteral("the format bar came back after a dialog"));
        }
    }

    // Print part: a drag prints the part under it, then the tool before
    // comes back.
    {
        QTemporaryDir dir;
        const QString pdfFile = dir.filePath(QStringLiteral("part.pdf"));
        // The print target is static and outlives this block, while the folder is removed at its
        // end. It is therefore reset straight after the drag, before the file is read.
        BoardSelfTest::printTo(pdfFile);
        // Fill is chosen first so that there is a known tool to come back to; && keeps the two
        // choices in this order and gives up if the first fails.
        m_test.check(m_test.chooseOnBar(ActionFillColor) && m_test.chooseOnBar(ActionGrabPartAndPrint),
                     QStringLiteral("the tool bar has no print part tool"));
        m_test.drag({QPointF(380, 80), QPointF(500, 200), QPointF(640, 260)});
        BoardSelfTest::printTo(QString());
        QFile pdf(pdfFile);
        // The order of the conditions matters: the file has to be open before its first five bytes
        // can be compared with the signature of a PDF.
        m_test.check(pdf.open(QIODevice::ReadOnly) && pdf.size() > 500 && pdf.read(5) == "%PDF-",
                     QStringLiteral("printing a part of the page wrote no PDF"));
        m_test.check(
            UserAction::currentAction() == ActionFillColor,
            QStringLiteral("after printing the tool is %1, not the one before").arg(int(UserAction::currentAction())));
    }

    // Fill: a shape takes the fill brush, and a table cell its colour, one
    // undo step each; the tool stays.
    const QColor fill(40, 160, 90);
    // The brush is shared by the whole application, so the old one is kept and set again after the
    // block.
    const QBrush oldBrush = GlobalPen::brush();
    GlobalPen::setBrush(QBrush(fill));
    auto *ellipse = new CustomEllipseItem(QRectF(400, 100, 200, 120), nullptr);
    ellipse->setPen(GlobalPen::hardPen(0));
    // Inserted before the undo index is read, so that the insertion does not count as the fill's
    // command.
    page->insertItem(ellipse);
    m_test.check(m_test.chooseOnBar(ActionFillColor), QStringLiteral("the tool bar has no fill tool"));
    {
        const int commands = page->undoStack()->index();
        // The centre of the ellipse: 400 + 200 / 2 and 100 + 120 / 2.
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, m_test.windowPoint(QPointF(500, 160)));
        QCoreApplication::processEvents();
        m_test.check(ellipse->brush().color() == fill && page->undoStack()->index() == commands + 1,
                     QStringLiteral("the fill tool left the ellipse %1").arg(ellipse->brush().color().name()));
        // The middle cell of a table from the Insert menu.
        const QList<CustomAbstractItem *> before = page->childItems();
        InsertMenu::insertTable(page, 3, 3);
        const QList<CustomAbstractItem *> made = newItems(page, before);
        auto *table = made.size() == 1 && made.first()->type() == CustomItemTypeTable
                          ? static_cast<CustomTableItem *>(made.first())
                          : nullptr;
        m_test.check(table, QStringLiteral("the table to fill was not inserted"));
        if (table) {
            // With three rows and three columns, the centre of the cell area falls into cell (1,
            // 1), the cell the check compares with.
            const QPointF middle = table->mapRectToScene(table->cellRect()).center();
            SpreadSheetItem *cell = table->cellAt(middle);
            // Read again after the insertion, so that just the fill of the cell is measured.
            const int commands = page->undoStack()->index();
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, m_test.windowPoint(middle));
            QCoreApplication::processEvents();
            // A cell takes the fill's colour but CellColorAlpha as its opacity. rgb() reports any
            // colour as opaque, so the colour and the alpha are compared separately.
            m_test.check(cell && cell == table->tableWidget()->cell(1, 1) && cell->backgroundColor().rgb() == fill.rgb()
                             && cell->backgroundColor().alpha() == CustomTableItem::CellColorAlpha
                             && page->undoStack()->index() == commands + 1,
                         QStringLiteral("the fill tool left the middle cell %1")
                             .arg(cell ? cell->backgroundColor().name(QColor::HexArgb) : QStringLiteral("missing")));
        }
        // Has to be looked at before the table is filled by keys, because that switches to the
        // select tool.
        m_test.check(UserAction::currentAction() == ActionFillColor, QStringLiteral("the fill tool did not stay"));
        if (table)
            fillTableByKeys(table);
    }
    GlobalPen::setBrush(oldBrush);

    // Mask: a drag spans it, then the page selects again.
    m_test.check(m_test.chooseOnBar(ActionMask), QStringLiteral("the tool bar has no mask tool"));
    {
        int count = 0;
        CustomAbstractItem *mask = dragOne({QPointF(700, 100), QPointF(800, 150), QPointF(950, 220)},
                                           CustomItemTypeMask, &count);
        // The drag spans 250 x 120. The item may fall short by up to 4 pixels on each side, and
        // the limit of 270 on its width catches one that came out too wide.
        m_test.check(mask && mask->sceneBoundingRect().adjusted(-4, -4, 4, 4).contains(QRectF(700, 100, 250, 120))
                         && mask->sceneBoundingRect().width() < 270,
                     QStringLiteral("the mask drag made %1 items").arg(count));
        m_test.check(UserAction::currentAction() == ActionSelect,
                     QStringLiteral("the mask tool did not give way to selecting"));
        // Here the page changed the tool, not a click on the bar, so the bar's button must have
        // followed by itself. The action is found by its object name, "tool." and the tool number.
        auto *select = m_window->findChild<QAction *>(QStringLiteral("tool.%1").arg(int(ActionSelect)));
        m_test.check(select && select->isChecked(),
                     QStringLiteral("the tool bar does not show that the page selects again"));
    }

    // Clipboard picture: a drag stretches the clipboard's picture over the box.
    QPixmap picture(60, 40);
    // One plain colour, so that a single pixel is enough to recognise the picture later.
    picture.fill(QColor(200, 40, 40));
    QApplication::clipboard()->setPixmap(picture);
    QCoreApplication::processEvents();
    m_test.check(m_test.chooseOnBar(ActionDrawPixmap), QStringLiteral("the tool bar has no clipboard picture tool"));
    {
        int count = 0;
        CustomAbstractItem *pixmap = dragOne({QPointF(1000, 100), QPointF(1100, 150), QPointF(1240, 280)},
                                             CustomItemTypePixmap, &count);
        const QRectF box = pixmap ? pixmap->sceneBoundingRect() : QRectF();
        // The 60 x 40 picture must fill the box of 240 x 180, four times its width and four and a
        // half times its height, so its proportions are not kept. Two pixels either way are
        // allowed for.
        m_test.check(pixmap && qAbs(box.width() - 240) <= 2 && qAbs(box.height() - 180) <= 2,
                     QStringLiteral("the clipboard picture drag made %1 items, %2 x %3")
                         .arg(count)
                         .arg(box.width())
                         .arg(box.height()));
        if (pixmap) {
            const QImage shown = renderPage(page);
            // The point (1120, 190) is the middle of the box, away from its edges.
            m_test.check(shown.pixelColor(1120, 190).rgb() == QColor(200, 40, 40).rgb(),
                         QStringLiteral("the placed picture does not show the clipboard's"));
        }
    }
    QApplication::clipboard()->clear();

    // Formula: a click opens the editor; its formula goes where the click
    // was, and a click on it edits it there. Then the page selects again.
    FormulatorEditor *editor = WorkSpace::formulatorEditor();
    // Makes the answer for answerDialog(). The formula is captured by value because the returned
    // function runs later, when the argument is gone.
    const auto answerWith = [editor](const QString &mathML) {
        return [editor, mathML](QWidget *dialog) {
            // A dialog other than the editor is left unanswered; answerDialog() then rejects it
            // when its patience ends and reports the failure.
            if (dialog != editor)
                return;
            editor->setText(mathML);
            // The slot is called by name, so renaming it would show up at run time and not when
            // compiling.
            QMetaObject::invokeMethod(editor, "completeEdit");
        };
    };
    const QPointF at(300, 700);
    m_test.check(m_test.chooseOnBar(ActionMathFormula) && editor, QStringLiteral("the tool bar has no formula tool"));
    if (editor) {
        // Kept for the second half too: after the edit the page must still have just one item more
        // than this list, which shows that the click changed the formula and did not add another.
        const QList<CustomAbstractItem *> before = page->childItems();
        m_test.answerDialog([&] { QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, m_test.windowPoint(at)); },
                            answerWith(LessonPage::FormulaMathML), QStringLiteral("the formula tool"));
        const QList<CustomAbstractItem *> made = newItems(page, before);
        auto *formula = made.size() == 1 && made.first()->type() == CustomItemTypeMathFormula
                            ? static_cast<CustomMathFormulaItem *>(made.first())
                            : nullptr;
        // The position may differ from the click by less than 2 units, as the scene point is
        // rounded to a window pixel on its way.
        m_test.check(formula && formula->text() == LessonPage::FormulaMathML
                         && QLineF(formula->scenePos(), at).length() < 2,
                     QStringLiteral("the formula tool made %1 items").arg(made.size()));
        m_test.check(UserAction::currentAction() == ActionSelect,
                     QStringLiteral("the formula tool did not give way to selecting"));
        if (formula) {
            const QString edited = QStringLiteral("<math><mrow><mi>y</mi><mo>=</mo><mn>2</mn></mrow></math>");
            // The tool gave way to selecting after the first formula, so it has to be chosen again
            // for the second click to edit.
            m_test.check(m_test.chooseOnBar(ActionMathFormula),
                         QStringLiteral("the formula tool could not be chosen again"));
            m_test.answerDialog(
                [&] {
                    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                                      m_test.windowPoint(formula->sceneBoundingRect().center()));
                },
                answerWith(edited), QStringLiteral("the formula tool on a formula"));
            m_test.check(formula->text() == edited && newItems(page, before).size() == 1,
                         QStringLiteral("a click on the formula did not edit it but left \"%1\"").arg(formula->text()));
        }
    }

    // Zoom in: a drag zooms the box to the page's width; undo zooms back.
    m_test.check(m_test.chooseOnBar(ActionPartZoomIn), QStringLiteral("the tool bar has no zoom in tool"));
    {
        const double before = page->scaleRatio();
        const int commands = page->undoStack()->index();
        m_test.drag({QPointF(300, 300), QPointF(500, 400), QPointF(780, 570)});
        // The box of 480 x 270 is a quarter of the page each way and would fill it at four times
        // the scale. The check asks just for more than one and a half times, and for one undo
        // step.
        m_test.check(page->scaleRatio() > before * 1.5 && page->undoStack()->index() == commands + 1,
                     QStringLiteral("the zoom in drag zoomed from %1 to %2").arg(before).arg(page->scaleRatio()));
        m_test.check(UserAction::currentAction() == ActionPartZoomIn, QStringLiteral("the zoom in tool did not stay"));
        m_test.screenshot(m_window, QStringLiteral("board-content-tools-zoomed.png"));
        page->undoStack()->undo();
        // The scale is a floating-point number, so it is compared with a tolerance.
        m_test.check(qFuzzyCompare(page->scaleRatio(), before), QStringLiteral("undo did not zoom back"));
    }
    m_test.choose(ActionSelect);
    page->clearSelection();
    m_test.screenshot(m_window, QStringLiteral("board-content-tools.png"));
}

// Types into the table through the window, so the keys go wherever the focus is, and follows the
// editor from cell to cell. It leaves the select tool chosen, and returns early when no editor
// opens, since the keys would then go elsewhere.
void InputChecks::fillTableByKeys(CustomTableItem *table)
{
    // As a teacher fills a table: a click selects a cell, a second one opens
    // its editor; then text, Tab, text, Tab, on to the next row.
    QWindow *window = m_window->windowHandle();
    // The board has the keyboard, as it has once the teacher clicks on it
    // (headless platforms activate no window after a dialog closed).
    QApplication::setActiveWindow(m_window);
    m_test.check(QTest::qWaitForWindowActive(m_window), QStringLiteral("the board's window could not be activated"));
    m_test.check(m_test.chooseOnBar(ActionSelect), QStringLiteral("the tool bar has no select tool"));
    CustomTableWidgetItem *grid = table->tableWidget();
    const auto cellCentre = [table, grid](int row, int column) {
        // visualItemRect() is relative to the grid's viewport. The point goes from there to the
        // grid, then by beginPos() to the table item, and last to the scene.
        const QRect cell = grid->visualItemRect(grid->cell(row, column));
        return table->mapToScene(table->beginPos() + QPointF(grid->viewport()->mapTo(grid, cell.center())));
    };
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, m_test.windowPoint(cellCentre(0, 0)));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, m_test.windowPoint(cellCentre(0, 0)));
    // The editor opens once a double click can no longer come.
    QElapsedTimer timer;
    timer.start();
    // Looked up anew at each use, because the editor may be another object once Tab has moved to
    // the next cell.
    const auto editor = [grid] { return grid->findChild<TableLineEdit *>(QStringLiteral("editor")); };
    while (!editor() && timer.elapsed() < BoardSelfTest::DialogPatienceMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    m_test.check(editor(), QStringLiteral("a second click on a table cell opened no editor"));
    if (!editor())
        return;
    const QStringList typed = {QStringLiteral("Force"), QStringLiteral("Mass"), QStringLiteral("a"),
                               QStringLiteral("10 N")};
    for (const QString &text : typed) {
        // toLatin1() is enough for these plain ASCII texts; a character outside Latin-1 would
        // become 0.
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
        QTest::keyClick(window, Qt::Key_Tab);
    }
    QCoreApplication::processEvents();
    QStringList cells;
    // Three columns to a row: the fourth text, i = 3, belongs in row 1, column 0, which shows that
    // Tab wraps to the next row.
    for (int i = 0; i < typed.size(); ++i)
        cells << grid->cell(i / 3, i % 3)->text();
    m_test.check(
        cells == typed,
        QStringLiteral("typing and Tab filled the cells with \"%1\"").arg(cells.join(QStringLiteral("\", \""))));
    // Four texts and four Tabs lead from (0, 0) to (1, 1), and an editor must be open there
    // without another click.
    m_test.check(grid->currentRow() == 1 && grid->currentColumn() == 1 && editor(),
                 QStringLiteral("after the last Tab the editor is not at the next cell"));
    // The editor shows the whole line being typed.
    if (TableLineEdit *open = editor()) {
        for (const QChar c : QStringLiteral("kg"))
            QTest::keyClick(window, c.toLatin1());
        // The height the document's layout needs, measured with text in the editor; a viewport
        // lower than this would cut the line off.
        const qreal needed = open->document()->documentLayout()->documentSize().height();
        m_test.check(open->viewport()->height() >= needed,
                     QStringLiteral("the cell editor is %1 pixels high for a text of %2")
                         .arg(open->viewport()->height())
                         .arg(needed));
        QTest::keyClick(window, Qt::Key_Escape);
    }
    m_test.screenshot(m_window, QStringLiteral("board-table-filled.png"));
}
