/*
 * Drives one text tool window against one text item on a page and reads the result back from the
 * item's document. Data flows two ways: cursor moves reach the tool's controls through the item's
 * signal, and clicks on the controls change the formats at the item's cursor. The cursor tests
 * therefore attach the item with setTextItem() before they call setCursor(), and compare
 * formatsOf() strings to see what was written. Page, view, tool and item are built anew for each
 * test and each data row, while the colour dialog is replaced by a function that returns a
 * prepared answer.
 */
#include "canvas/page/workspace.h"
#include "content/keyboards/colorwellex.h"
#include "content/text/customtextitem.h"
#include "content/text/texttool.h"
#include "platform/platformdialogs.h"
#include "pagefixture.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QFrame>
#include <QGraphicsView>
#include <QMenu>
#include <QMetaMethod>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QWidgetAction>
#include <QtTest>

// The text tool window: its form, attaching, the permission flag, following
// the cursor without writing, applying formats, the colour grid's dialog
// cell and the requests it sends to the host.
class TestTextTool : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void formContents();
    void formulaRowGrowsUpwards();
    void attachPlacesTheToolAboveTheItem();
    void permissionFlagOverridesShowAndHide();
    void sizeIndexFollowsTheCursor_data();
    void sizeIndexFollowsTheCursor();
    void followingTheCursorNeverWrites();
    void controlsApplyToTheCursor_data();
    void controlsApplyToTheCursor();
    void superAndSubscriptExclude();
    void symbolKeyboardsInsert();
    void dialogCellOfTheColourGrid_data();
    void dialogCellOfTheColourGrid();
    void requestsToTheHost();
    void slotsAreCallable();
    void deletedItemDetaches();
    void screenshots_data();
    void screenshots();

private:
    // These four are set by init() and released by cleanup(), which QtTest runs around each test
    // function and again around each data row, so no format or window state carries over from one
    // row to the next.
    PageFixture *m_fixture = nullptr;
    QGraphicsView *m_view = nullptr;
    TextTool *m_tool = nullptr;
    // Not deleted in cleanup(): the item is a child of the page's parent item, which owns it.
    CustomTextItem *m_item = nullptr;
};

namespace {

QColor s_dialogAnswer;
int s_dialogCalls = 0;
// Answers at once instead of opening a modal window, which would block the test. An invalid colour
// stands for a cancelled dialog, and the initial colour passed in is ignored.
QColor answerDialog(const QColor &)
{
    ++s_dialogCalls;
    return s_dialogAnswer;
}

// Text "aaa bbb" with "bbb" bold and 20 pt.
void fillMixed(CustomTextItem *item)
{
    // A cursor of its own on the document, so the item's text cursor is not the one that inserts.
    // The result has "aaa " at positions 0 to 4 and "bbb" at 4 to 7; the tests' selections rely on
    // these numbers.
    QTextCursor cursor(item->document());
    QTextCharFormat plain;
    plain.setFontPointSize(12);
    cursor.insertText(QStringLiteral("aaa "), plain);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(20);
    cursor.insertText(QStringLiteral("bbb"), bold);
}

// Writes the document as one string of text:weight:size:alignment parts, one for each run of equal
// format, joined by bars. After fillMixed() it gives "aaa :50:12:0|bbb:75:20:0", where 50 is
// normal weight, 75 is bold and 0 is normal alignment. A whole document can so be compared in a
// single check.
QString formatsOf(CustomTextItem *item)
{
    QStringList parts;
    for (QTextBlock b = item->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            // An unset integer property reads as 0, which is also the value of normal alignment,
            // so plain text and text set back to normal look alike here. Superscript reads as 1
            // and subscript as 2.
            const QTextCharFormat f = it.fragment().charFormat();
            parts << QStringLiteral("%1:%2:%3:%4")
                         .arg(it.fragment().text())
                         .arg(f.fontWeight())
                         .arg(f.fontPointSize())
                         .arg(f.intProperty(QTextFormat::TextVerticalAlignment));
        }
    return parts.join(QLatin1Char('|'));
}

// Selects from anchor to position, or only places the cursor when both are equal. The order of the
// two ends matters: position is the moving end, and its format is the one the tool shows.
void setCursor(CustomTextItem *item, int anchor, int position)
{
    QTextCursor cursor = item->textCursor();
    cursor.setPosition(anchor);
    // KeepAnchor leaves the anchor where the line above put it; without it the selection would
    // collapse to the new position.
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    item->setTextCursor(cursor);
    // Emitted by hand so that the tool hears of the move whether or not the item reports a cursor
    // that is set from code.
    emit item->cursorPositionChanged();
}

} // namespace

// Builds the page first, because both the view and the item need it, and waits for the view to be
// on screen, because the attach test maps scene points to global ones through it.
void TestTextTool::init()
{
    m_fixture = new PageFixture;
    m_view = new QGraphicsView(m_fixture->page);
    // Without a frame and scroll bars the viewport fills the whole 800 by 600 view, so no border
    // or bar shifts the mapped positions.
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setGeometry(0, 0, 800, 600);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    // The tool has no parent, so nothing else deletes it and cleanup() has to.
    m_tool = new TextTool(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    m_item = new CustomTextItem(m_fixture->page->parentItem());
    m_item->setPos(500, 400);
}

// The tool goes first, while the item it may still be attached to exists; the view goes before the
// fixture that holds its page.
void TestTextTool::cleanup()
{
    delete m_tool;
    delete m_view;
    delete m_fixture;
    // The replacement function is global state. Putting it back here also covers a test that
    // stopped early at a failed check.
    PlatformDialogs::setColorFunction(nullptr);
}

// Checks the form before the window is ever shown, which is why the formula row is tested with
// isHidden(): isVisible() is false for any child of an unshown window and would prove nothing. In
// the family name below, the literal is split before "01" because a hex escape takes in all hex
// digits that follow it.
void TestTextTool::formContents()
{
    const Ui_TextTool &ui = m_tool->form();
    QCOMPARE(m_tool->objectName(), QStringLiteral("TextTool"));
    QCOMPARE(m_tool->windowTitle(), QStringLiteral("KX4 Lumivox"));
    // One entry for each whole size from 8 to 36, so 36 - 8 + 1 = 29, and the index of a size is
    // the size minus 8.
    QCOMPARE(ui.fontSizeCombo->count(), 29);
    QCOMPARE(ui.fontSizeCombo->itemText(0), QStringLiteral("8"));
    QCOMPARE(ui.fontSizeCombo->itemText(28), QStringLiteral("36"));
    QCOMPARE(ui.fontSizeCombo->currentText(), QStringLiteral("12"));
    QCOMPARE(ui.generalWidget->maximumHeight(), 30);
    QCOMPARE(ui.fontCombo->maximumSize(), QSize(160, 20));
    QCOMPARE(ui.boldButton->maximumSize(), QSize(28, 28));
    QCOMPARE(ui.textColorButton->popupMode(), QToolButton::InstantPopup);
    QVERIFY(ui.textColorButton->menu());
    QVERIFY(ui.formulaWidget->isHidden());
    // With the formula row hidden, the general row's 30 pixels are the whole height. The tests of
    // growing and shrinking start from this number.
    QCOMPARE(m_tool->height(), 30);
    QVERIFY(m_tool->width() >= 470);
    // The six pinyin families, written as code points.
    QCOMPARE(TextTool::pinyinFamilies().size(), 6);
    // clang-format off
    QCOMPARE(TextTool::pinyinFamilies().first(),
             QString::fromUtf8("\xe6\x96\xb9\xe6\xad\xa3\xe6\xa5\xb7\xe4\xbd\x93\xe6\x8b\xbc\xe9\x9f\xb3"
                               "\xe5\xad\x97\xe5\xba\x93" "01"));
    // clang-format on
    for (const QString &family : TextTool::pinyinFamilies())
        QCOMPARE(ui.fontCombo->findText(family, Qt::MatchCaseSensitive), -1);
    // Symbol buttons carry their menus and labels.
    QCOMPARE(ui.btn1->text(), QStringLiteral("\u03b1"));
    QCOMPARE(ui.btn6->text(), QStringLiteral("\u2248"));
    for (QToolButton *b : {ui.btn1, ui.btn2, ui.btn3, ui.btn4, ui.btn5, ui.btn6})
        QVERIFY(b->menu());
    // Has to come last, since it empties the window title that was checked at the top.
    m_tool->retranslateUi();
    QVERIFY(m_tool->windowTitle().isEmpty());
}

// The window sits above the text it edits, so opening the second row must move the top edge up and
// leave the bottom edge in place. Were only the height to change, the tool would grow down towards
// the text.
void TestTextTool::formulaRowGrowsUpwards()
{
    m_tool->move(300, 300);
    m_tool->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tool));
    // Taken after the window is exposed and before the toggle, since position and height may still
    // change while the window is being shown.
    const int bottom = m_tool->y() + m_tool->height();
    const Ui_TextTool &ui = m_tool->form();
    ui.formulaButton->setChecked(true);
    QVERIFY(ui.formulaWidget->isVisible());
    QVERIFY(ui.line->isVisible());
    // More than the two rows' 30 and 28 pixels, as the separating line needs room too.
    QVERIFY(m_tool->height() > 30 + 28);
    QCOMPARE(m_tool->y() + m_tool->height(), bottom);
    QCOMPARE(m_tool->x(), 300);
    ui.formulaButton->setChecked(false);
    QVERIFY(!ui.formulaWidget->isVisible());
    QVERIFY(!ui.line->isVisible());
    QCOMPARE(m_tool->height(), 30);
    QCOMPARE(m_tool->y() + m_tool->height(), bottom);
}

// Attaching shows the tool and places it over the item's origin: same x, and y higher by the
// tool's own height plus 50. With the closed height of 30, the window's top is 80 pixels above the
// item.
void TestTextTool::attachPlacesTheToolAboveTheItem()
{
    m_tool->setTextItem(m_item);
    QCOMPARE(m_tool->textItem(), m_item);
    QVERIFY(m_tool->isVisible());
    // Once more, now that the shown window has its final height.
    m_tool->setTextItem(m_item);
    // The expected point is worked out through the view, from scene to viewport to screen, so it
    // holds wherever the window system put the view.
    const QPoint origin = m_view->viewport()->mapToGlobal(m_view->mapFromScene(QPointF(500, 400)));
    QCOMPARE(m_tool->pos(), QPoint(origin.x(), origin.y() - m_tool->height() - 50));
    // Off the page nothing moves; the tool is still attached.
    CustomTextItem loose;
    // A known place away from the item, so that any move by the next attach would show.
    m_tool->move(10, 10);
    m_tool->setTextItem(&loose);
    QCOMPARE(m_tool->pos(), QPoint(10, 10));
    // Detaches before the local item goes out of scope, and checks that having no item hides the
    // tool.
    m_tool->setTextItem(nullptr);
    QVERIFY(!m_tool->isVisible());
    // Attaching does not show a disabled tool.
    m_tool->enable(false);
    m_tool->setTextItem(m_item);
    QVERIFY(!m_tool->isVisible());
}

// While the flag is off, the tool changes its visibility in neither direction. Attaching does not
// show a hidden tool, and once shown, neither hide() nor detaching takes it away, which is why the
// last check expects a visible window.
void TestTextTool::permissionFlagOverridesShowAndHide()
{
    m_tool->setToolIsShow(false);
    m_tool->setTextItem(m_item);
    QVERIFY(!m_tool->isVisible());
    m_tool->setToolIsShow(true);
    m_tool->show();
    QVERIFY(m_tool->isVisible());
    m_tool->setToolIsShow(false);
    m_tool->hide();
    m_tool->setTextItem(nullptr);
    QVERIFY(m_tool->isVisible());
}

// Within the list the index is the size minus 8, so 20 pt gives 12. Sizes outside are held at the
// ends: 6 pt gives the first index, 0, and 40 pt the last, 28.
void TestTextTool::sizeIndexFollowsTheCursor_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("index");
    QTest::newRow("20 pt") << 20 << 12;
    QTest::newRow("6 pt") << 6 << 0;
    QTest::newRow("40 pt") << 40 << 28;
    QTest::newRow("8 pt") << 8 << 0;
    QTest::newRow("36 pt") << 36 << 28;
}

void TestTextTool::sizeIndexFollowsTheCursor()
{
    QFETCH(int, points);
    QFETCH(int, index);
    QTextCursor cursor(m_item->document());
    QTextCharFormat format;
    format.setFontPointSize(points);
    cursor.insertText(QStringLiteral("size"), format);
    m_tool->setTextItem(m_item);
    // Inside the word, with no selection, so the characters on both sides have the row's size.
    setCursor(m_item, 2, 2);
    QCOMPARE(m_tool->form().fontSizeCombo->currentIndex(), index);
}

// Setting a control from code can fire the same signal as a user's choice. If the tool took that
// for a choice, selecting across mixed text would give the whole selection one format, so the
// document is compared after every step.
void TestTextTool::followingTheCursorNeverWrites()
{
    fillMixed(m_item);
    m_tool->setTextItem(m_item);
    const QString before = formatsOf(m_item);
    // Shift+arrows across the mixed text: every step shows the cursor end's
    // format in the controls.
    for (int end = 7; end >= 0; --end) {
        // The anchor stays at 7 while the other end walks back to 0, crossing from bold 20 pt into
        // plain 12 pt at position 4.
        setCursor(m_item, 7, end);
        QCOMPARE(formatsOf(m_item), before);
    }
    // The same selection made forwards ends in "bbb". The controls show bold and 20 although the
    // selection begins in plain text.
    setCursor(m_item, 0, 7);
    QCOMPARE(formatsOf(m_item), before);
    QVERIFY(m_tool->form().boldButton->isChecked());
    QCOMPARE(m_tool->form().fontSizeCombo->currentText(), QStringLiteral("20"));
    setCursor(m_item, 2, 2);
    QVERIFY(!m_tool->form().boldButton->isChecked());
    QCOMPARE(m_tool->form().fontSizeCombo->currentText(), QStringLiteral("12"));
    QCOMPARE(formatsOf(m_item), before);
}

// Each expected string differs from the fillMixed() text in one field of the first run. "bbb" must
// come through untouched, because it lies outside the selection.
void TestTextTool::controlsApplyToTheCursor_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bold") << QStringLiteral("bold") << QStringLiteral("aaa :75:12:0|bbb:75:20:0");
    QTest::newRow("size") << QStringLiteral("size") << QStringLiteral("aaa :50:30:0|bbb:75:20:0");
    QTest::newRow("superscript") << QStringLiteral("up") << QStringLiteral("aaa :50:12:1|bbb:75:20:0");
}

void TestTextTool::controlsApplyToTheCursor()
{
    QFETCH(QString, control);
    QFETCH(QString, expected);
    fillMixed(m_item);
    m_tool->setTextItem(m_item);
    // Selects the four characters of "aaa ", exactly the first run, so applying a format does not
    // split it.
    setCursor(m_item, 0, 4);
    const Ui_TextTool &ui = m_tool->form();
    if (control == QLatin1String("bold"))
        ui.boldButton->click();
    else if (control == QLatin1String("size"))
        ui.fontSizeCombo->setCurrentText(QStringLiteral("30"));
    else
        ui.m_btnUp->click();
    QCOMPARE(formatsOf(m_item), expected);
}

// Alignment is a single property, so text cannot be both raised and lowered, and the two buttons
// have to follow it. Pressing one releases the other, and moving into text of the other kind swaps
// them.
void TestTextTool::superAndSubscriptExclude()
{
    m_item->setPlainText(QStringLiteral("x"));
    m_tool->setTextItem(m_item);
    setCursor(m_item, 1, 1);
    const Ui_TextTool &ui = m_tool->form();
    ui.m_btnDown->click();
    QVERIFY(ui.m_btnDown->isChecked());
    ui.m_btnUp->click();
    QVERIFY(ui.m_btnUp->isChecked());
    QVERIFY(!ui.m_btnDown->isChecked());
    // Read from the cursor, since nothing is selected and the format only waits for the next typed
    // character. The value 1 is superscript.
    QCOMPARE(m_item->textCursor().charFormat().intProperty(QTextFormat::TextVerticalAlignment), 1);
    // The cursor in subscript text shows only the subscript button.
    QTextCursor cursor(m_item->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat sub;
    sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    cursor.insertText(QStringLiteral("2"), sub);
    // Position 2 is the end of "x2", right behind the subscript character, whose format the cursor
    // takes.
    setCursor(m_item, 2, 2);
    QVERIFY(!ui.m_btnUp->isChecked());
    QVERIFY(ui.m_btnDown->isChecked());
}

// Reaches the keys as a user would, through the button's menu and the widget embedded in its first
// action, and clicks the first one. What is inserted is the key's "value" property, not its label.
void TestTextTool::symbolKeyboardsInsert()
{
    m_item->setPlainText(QStringLiteral("a"));
    m_tool->setTextItem(m_item);
    setCursor(m_item, 1, 1);
    QMenu *menu = m_tool->form().btn1->menu();
    // value(0) gives null for an empty menu instead of asserting, so a missing keyboard ends in
    // the check below.
    auto *action = qobject_cast<QWidgetAction *>(menu->actions().value(0));
    QVERIFY(action);
    const QList<QToolButton *> keys = action->defaultWidget()->findChildren<QToolButton *>();
    QVERIFY(!keys.isEmpty());
    keys.first()->click();
    QCOMPARE(m_item->toPlainText(), QStringLiteral("a") + keys.first()->property("value").toString());
}

// Three outcomes of a click on the grid: a dialog that is cancelled emits nothing, a dialog with a
// choice emits that choice, and an ordinary cell emits its own colour without a dialog.
void TestTextTool::dialogCellOfTheColourGrid_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QColor>("answer");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<bool>("emitted");
    QTest::newRow("white cell, cancelled") << 5 << 7 << QColor() << 1 << false;
    QTest::newRow("white cell, chosen") << 5 << 7 << QColor(10, 20, 30) << 1 << true;
    QTest::newRow("red cell") << 3 << 1 << QColor() << 0 << true;
}

void TestTextTool::dialogCellOfTheColourGrid()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QColor, answer);
    QFETCH(int, dialogs);
    QFETCH(bool, emitted);
    s_dialogAnswer = answer;
    s_dialogCalls = 0;
    PlatformDialogs::setColorFunction(&answerDialog);
    ColorWellEx well;
    // The well is never laid out by a window here, so it gets its size by hand before cell
    // positions are asked for.
    well.resize(well.sizeHint());
    QSignalSpy colours(&well, &ColorWell::color);
    const QPoint centre = well.cellGeometry(row, col).center();
    QTest::mousePress(&well, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(&well, Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(s_dialogCalls, dialogs);
    QCOMPARE(colours.count(), emitted ? 1 : 0);
    // The colour is read only when one was expected; a cancelled dialog leaves the spy empty and
    // first() would have nothing to return.
    if (dialogs && emitted)
        QCOMPARE(colours.first().first().value<QColor>(), answer);
    if (!dialogs)
        QCOMPARE(colours.first().first().value<QColor>(), QColor(Qt::red));

    // Chosen through the tool's own grid, the colour reaches the text.
    fillMixed(m_item);
    m_tool->setTextItem(m_item);
    setCursor(m_item, 0, 3);
    auto *action = qobject_cast<QWidgetAction *>(m_tool->form().textColorButton->menu()->actions().value(0));
    auto *toolWell = action ? qobject_cast<ColorWellEx *>(action->defaultWidget()) : nullptr;
    QVERIFY(toolWell);
    // Emitted directly, as the clicks were covered above; this half checks only the path from the
    // grid's signal to the selected text.
    emit toolWell->color(QColor(0, 128, 0));
    QCOMPARE(m_item->textCursor().charFormat().foreground().color(), QColor(0, 128, 0));
}

// The tool sends requests and leaves the work to the host. The speech button therefore does not
// change its meaning on a click, but only when the host calls speechStarted() or speechFinished().
void TestTextTool::requestsToTheHost()
{
    m_item->setPlainText(QStringLiteral("read all of this"));
    m_tool->setTextItem(m_item);
    QSignalSpy start(m_tool, &TextTool::startSpeech);
    QSignalSpy stop(m_tool, &TextTool::stopSpeech);
    QSignalSpy keyboard(m_tool, &TextTool::openKeyboard);
    QSignalSpy hwr(m_tool, &TextTool::openHWR);
    const Ui_TextTool &ui = m_tool->form();
    ui.speechButton->click();
    // Until the host reports, a second click asks again.
    ui.speechButton->click();
    QCOMPARE(start.count(), 2);
    QCOMPARE(start.first().first().toString(), QStringLiteral("read all of this"));
    m_tool->speechStarted();
    // With "read" selected, the click while speaking still asks to stop. After the finish, the
    // next start carries just the selection, whereas the first start, without one, carried the
    // whole text.
    setCursor(m_item, 0, 4);
    ui.speechButton->click();
    QCOMPARE(stop.count(), 1);
    m_tool->speechFinished();
    ui.speechButton->click();
    QCOMPARE(start.count(), 3);
    QCOMPARE(start.last().first().toString(), QStringLiteral("read"));
    ui.keyboardButton->click();
    m_tool->openKeyboardSlot();
    // One request from the button and one from the slot, which lead to the same signal.
    QCOMPARE(keyboard.count(), 2);
    ui.handwriteButton->click();
    QCOMPARE(hwr.count(), 1);
    m_tool->setSpeechEnable(false);
    QVERIFY(!ui.speechButton->isEnabled());
}

// A host may reach these slots by name, where a renamed or no longer public one fails at run time
// and not in the compiler. The signatures are in Qt's normalised form, without spaces or argument
// names, as indexOfSlot() expects.
void TestTextTool::slotsAreCallable()
{
    const QMetaObject *meta = m_tool->metaObject();
    for (const char *slot : {"setSpeechEnable(bool)", "enable(bool)", "setToolIsShow(bool)", "speechStarted()",
                             "speechFinished()", "openKeyboardSlot()", "changeFontToPinYin()"}) {
        const int index = meta->indexOfSlot(slot);
        QVERIFY2(index >= 0, slot);
        QCOMPARE(meta->method(index).access(), QMetaMethod::Public);
    }
    QVERIFY(QMetaObject::invokeMethod(m_tool, "setToolIsShow", Q_ARG(bool, false)));
}

// Deleting an attached item must leave the tool with a null item and hidden, not with a pointer to
// freed memory. The tool from init() plays no part here.
void TestTextTool::deletedItemDetaches()
{
    // The page's shared tool is the one items detach from.
    WorkSpace::initializeStaticTool();
    TextTool *shared = WorkSpace::textTool();
    QVERIFY(shared);
    auto *item = new CustomTextItem(m_fixture->page->parentItem());
    shared->setTextItem(item);
    QVERIFY(shared->isVisible());
    delete item;
    QCOMPARE(shared->textItem(), nullptr);
    QVERIFY(!shared->isVisible());
}

void TestTextTool::screenshots_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << QStringLiteral("en");
    QTest::newRow("zh_CN") << QStringLiteral("zh_CN");
}

// Opens the formula row so that both rows are laid out, checks that no control is cut off, and
// saves one picture for each language.
void TestTextTool::screenshots()
{
    QFETCH(QString, language);
    // The default locale is set before the tool is constructed, so the form is built under it.
    QLocale::setDefault(QLocale(language));
    TextTool tool(nullptr, Qt::Tool);
    tool.form().formulaButton->setChecked(true);
    tool.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tool));
    // Every control lies inside the window.
    for (QWidget *w : tool.findChildren<QWidget *>()) {
        // Hidden controls may have no sensible geometry yet, and popups are windows of their own,
        // whose place is not bound to the tool's.
        if (!w->isVisible() || w->isWindow())
            continue;
        // A control may be nested in a row widget, so its corner is mapped to the tool's
        // coordinates before the two rectangles are compared.
        const QRect inTool(w->mapTo(&tool, QPoint()), w->size());
        QVERIFY2(tool.rect().contains(inTool), qPrintable(QStringLiteral("%1 %2,%3 %4x%5 in %6x%7")
                                                              .arg(w->objectName())
                                                              .arg(inTool.x())
                                                              .arg(inTool.y())
                                                              .arg(inTool.width())
                                                              .arg(inTool.height())
                                                              .arg(tool.width())
                                                              .arg(tool.height())));
    }
    const QString dir = QStringLiteral(QT_TESTCASE_BUILDDIR "/screenshots/texttool");
    QDir().mkpath(dir);
    QVERIFY(tool.grab().save(dir + QStringLiteral("/texttool_%1.png").arg(language)));
    QLocale::setDefault(QLocale::c());
}

// Gives the tests a full widget application, which the windows and menus need.
QTEST_MAIN(TestTextTool)
#include "tst_texttool.moc"
