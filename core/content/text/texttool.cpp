/*
 * Runs a floating tool window that formats the text of one attached item. setTextItem() attaches
 * the item and places the window above it. From then on cursor changes in the item flow to
 * textCursorChanged(), which updates the controls with their signals blocked, while changes made
 * in the controls flow to the setters. A setter changes a copy of the item's cursor, hands it back
 * with setTextCursor() and ends in activateBoard(), so that typing can go on in the item.
 */
#include "content/text/texttool.h"

#include "canvas/page/workspace.h"
#include "content/keyboards/colorwellex.h"
#include "content/text/customtextitem.h"
#include "content/keyboards/symbolkeyboard.h"
#include "content/keyboards/symbolmenu.h"
#include "platform/corelog.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QFontComboBox>
#include <QFrame>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolButton>
#include <QWidgetAction>

namespace {
// The size box gets one entry for each size in this range. textCursorChanged() computes an index
// from a size, so the entries must stay in order and without gaps.
constexpr int FirstFontSize = 8;
constexpr int LastFontSize = 36;
// 50 px between the tool's bottom edge and the item's origin.
constexpr int AttachGap = 50;
} // namespace

const QStringList &TextTool::pinyinFamilies()
{
    // Built on the first call and shared afterwards. The names end in 01 to 06, and the first one
    // is what changeFontToPinYin() applies.
    static const QStringList families = [] {
        const QString base = QStringLiteral("\u65b9\u6b63\u6977\u4f53\u62fc\u97f3\u5b57\u5e93");
        QStringList list;
        for (int i = 1; i <= 6; ++i)
            list << base + QStringLiteral("0%1").arg(i);
        return list;
    }();
    return families;
}

TextTool::TextTool(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    ui.setupUi(this);
    setWindowTitle(QStringLiteral("KX4 Lumivox"));
    setFocusPolicy(Qt::NoFocus);

    m_colorWell = new ColorWellEx(this);
    // Created without a parent, so the destructor deletes it. The menu owns the action and the
    // action takes over the colour well, so both go with it.
    m_colorMenu = new QMenu();
    auto *action = new QWidgetAction(m_colorMenu);
    action->setDefaultWidget(m_colorWell);
    m_colorMenu->addAction(action);
    ui.textColorButton->setPopupMode(QToolButton::InstantPopup);
    ui.textColorButton->setMenu(m_colorMenu);

    ui.pinyinBtn->setIcon(QIcon(QStringLiteral(":/change2pinyin.png")));

    for (int size = FirstFontSize; size <= LastFontSize; ++size)
        ui.fontSizeCombo->addItem(QString::number(size));
    // Index 4 is size 12, as the list starts at 8. Like the removals below, this comes before the
    // connections, so filling the controls does not call the setters.
    ui.fontSizeCombo->setCurrentIndex(4);

    // These families are left out of the font box; the pinyin button applies one of them instead.
    for (const QString &family : pinyinFamilies()) {
        const int index = ui.fontCombo->findText(family, Qt::MatchCaseSensitive);
        if (index >= 0)
            ui.fontCombo->removeItem(index);
    }

    connect(ui.fontCombo, &QFontComboBox::currentFontChanged, this, &TextTool::setItemFont);
    // The entry's text is passed on, not its index, because the setter expects a point size: index
    // 4 arrives as "12".
    connect(ui.fontSizeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { setItemFontSize(ui.fontSizeCombo->itemText(index)); });
    connect(ui.formulaButton, &QToolButton::toggled, this, &TextTool::showFormulaWidget);
    connect(m_colorWell, &ColorWell::color, this, &TextTool::setTextColor);
    // The three buttons share one slot, which tells them apart by sender().
    for (QToolButton *b : {ui.boldButton, ui.italicButton, ui.underlineButton})
        connect(b, &QToolButton::toggled, this, &TextTool::setTextFontProperty);
    connect(ui.keyboardButton, &QToolButton::clicked, this, &TextTool::openKeyboard);
    connect(ui.handwriteButton, &QToolButton::clicked, this, &TextTool::openHWR);
    connect(ui.speechButton, &QToolButton::clicked, this, &TextTool::speech);
    connect(ui.m_btnUp, &QToolButton::toggled, this, &TextTool::setTextAlignment);
    connect(ui.m_btnDown, &QToolButton::toggled, this, &TextTool::setTextAlignment);
    connect(ui.pinyinBtn, &QToolButton::clicked, this, &TextTool::changeFontToPinYin);

    QToolButton *symbolButtons[] = {ui.btn1, ui.btn2, ui.btn3, ui.btn4, ui.btn5, ui.btn6};
    for (int i = 0; i < 6; ++i) {
        QMenu *menu = createSymbolMenu(i);
        m_symbolMenus << menu;
        symbolButtons[i]->setMenu(menu);
        const QList<QAction *> actions = menu->actions();
        // The keyboard is expected as the widget of the menu's first action. If createSymbolMenu()
        // builds a menu in another way, the button still opens it but inserts nothing through this
        // tool.
        auto *widgetAction = actions.isEmpty() ? nullptr : qobject_cast<QWidgetAction *>(actions.first());
        if (auto *keyboard = widgetAction ? qobject_cast<SymbolKeyboard *>(widgetAction->defaultWidget()) : nullptr) {
            connect(keyboard, &SymbolKeyboard::hideWidget, menu, &QMenu::hide);
            connect(keyboard, &SymbolKeyboard::insertText, this, &TextTool::insertText);
        }
        symbolButtons[i]->setFocusPolicy(Qt::NoFocus);
    }

    // 1 means that nothing is being spoken, 0 that speech is running.
    m_speechState = 1;
    ui.formulaWidget->hide();
    resize(rowSize());
}

QSize TextTool::rowSize() const
{
    // The row's layout keeps the row at least as large as its controls,
    // which in Qt 5's styles is wider than the row's nominal 470 pixels; the
    // window follows, so the last buttons are not cut off.
    ui.horizontalLayout->activate();
    // The larger value counts in each direction: a minimum of 520 x 28 gives 520 x 30. The layout
    // is activated first so that this minimum is up to date.
    return ui.generalWidget->minimumSize().expandedTo(QSize(470, 30));
}

TextTool::~TextTool()
{
    // The menus have no parent widget.
    qDeleteAll(m_symbolMenus);
    delete m_colorMenu;
}

void TextTool::setTextItem(CustomTextItem *item)
{
    // Only the attached item may move the controls. Dropping the old connection also prevents a
    // double one when the same item is set again.
    if (m_textItem)
        disconnect(m_textItem, &CustomTextItem::cursorPositionChanged, this, &TextTool::textCursorChanged);
    m_textItem = item;
    if (!item) {
        hide();
        return;
    }
    // An item without a page or a view gives no position, and the window then stays where it is.
    WorkSpace *page = item->workSpace();
    const QList<QGraphicsView *> views = page ? page->views() : QList<QGraphicsView *>();
    if (!views.isEmpty()) {
        QGraphicsView *view = views.first();
        const QPoint global = view->viewport()->mapToGlobal(view->mapFromScene(item->scenePos()));
        // The window ends 50 pixels above the item's origin: with the origin at y 400 and a height
        // of 30, its top goes to 320.
        move(global.x(), global.y() - height() - AttachGap);
    }
    connect(item, &CustomTextItem::cursorPositionChanged, this, &TextTool::textCursorChanged);
    if (m_enable)
        show();
}

CustomTextItem *TextTool::textItem() const
{
    return m_textItem;
}

// show() and hide() both come through this virtual method, so while m_toolIsShow is false the
// window keeps the visibility it has.
void TextTool::setVisible(bool visible)
{
    if (!m_toolIsShow)
        return;
    QWidget::setVisible(visible);
}

void TextTool::retranslateUi()
{
    ui.retranslateUi(this);
}

// Switching on does not show the window by itself; the next setTextItem() with an item does.
void TextTool::enable(bool on)
{
    m_enable = on;
    if (!on)
        hide();
}

void TextTool::setToolIsShow(bool on)
{
    m_toolIsShow = on;
}

void TextTool::setSpeechEnable(bool on)
{
    ui.speechButton->setEnabled(on);
}

// The speech state changes only here and in speechFinished(), so whoever does the speaking has to
// call both.
void TextTool::speechStarted()
{
    m_speechState = 0;
    ui.speechButton->setIcon(QIcon(QStringLiteral(":/trackstop.png")));
}

void TextTool::speechFinished()
{
    m_speechState = 1;
    ui.speechButton->setIcon(QIcon(QStringLiteral(":/trackplay.png")));
}

void TextTool::openKeyboardSlot()
{
    emit openKeyboard();
}

void TextTool::changeFontToPinYin()
{
    if (!m_textItem)
        return;
    // Only the family of this font matters, since setItemFont() takes nothing else from it.
    QFont font = m_textItem->textCursor().charFormat().font();
    font.setFamily(pinyinFamilies().first());
    setItemFont(font);
}

void TextTool::textCursorChanged()
{
    if (!m_textItem)
        return;
    const QTextCharFormat format = m_textItem->textCursor().charFormat();
    const QFont font = format.font();
    // Showing a format must not apply it: the controls' change signals would
    // write the cursor end's format over a whole selection.
    const QSignalBlocker blockFont(ui.fontCombo);
    const QSignalBlocker blockSize(ui.fontSizeCombo);
    const QSignalBlocker blockBold(ui.boldButton);
    const QSignalBlocker blockItalic(ui.italicButton);
    const QSignalBlocker blockUnderline(ui.underlineButton);
    const QSignalBlocker blockUp(ui.m_btnUp);
    const QSignalBlocker blockDown(ui.m_btnDown);
    ui.fontCombo->setCurrentFont(font);
    const int first = ui.fontSizeCombo->itemText(0).toInt();
    // The index is the size minus 8: 14 points give 6. Sizes outside the list go to its nearest
    // end, so 40 points show as 36, and the -1 of a font sized in pixels shows as 8.
    const int index = qBound(0, font.pointSize() - first, ui.fontSizeCombo->count() - 1);
    ui.fontSizeCombo->setCurrentIndex(index);
    // Any weight above normal shows as bold, not just QFont::Bold.
    ui.boldButton->setChecked(font.weight() > QFont::Normal);
    ui.italicButton->setChecked(font.style() != QFont::StyleNormal);
    ui.underlineButton->setChecked(font.underline());
    // The same values that setTextAlignment() writes: 1 for up, 2 for down, 0 for neither. A
    // format without the property also reads as 0; any other value leaves the buttons as they are.
    switch (format.intProperty(QTextFormat::TextVerticalAlignment)) {
    case 0:
        ui.m_btnUp->setChecked(false);
        ui.m_btnDown->setChecked(false);
        break;
    case 1:
        ui.m_btnUp->setChecked(true);
        ui.m_btnDown->setChecked(false);
        break;
    case 2:
        ui.m_btnUp->setChecked(false);
        ui.m_btnDown->setChecked(true);
        break;
    default:
        break;
    }
}

void TextTool::setItemFont(const QFont &font)
{
    qCDebug(lcCore) << ui.fontCombo->currentText();
    if (m_textItem) {
        QTextCursor cursor = m_textItem->textCursor();
        QTextCharFormat format = cursor.charFormat();
        QFont f = format.font();
        // Only the family is taken over; size, weight and the rest stay as they are at the cursor.
        f.setFamily(font.family());
        format.setFont(f);
        cursor.setCharFormat(format);
        // Without a selection the new format sits only in this copy of the cursor. Handing it back
        // makes the next typed text use it.
        m_textItem->setTextCursor(cursor);
    }
    activateBoard();
}

void TextTool::setItemFontSize(const QString &size)
{
    if (m_textItem) {
        QTextCursor cursor = m_textItem->textCursor();
        QTextCharFormat format = cursor.charFormat();
        QFont f = format.font();
        f.setPointSize(size.toInt());
        format.setFont(f);
        cursor.setCharFormat(format);
        m_textItem->setTextCursor(cursor);
    }
    activateBoard();
}

void TextTool::setTextColor(const QColor &color)
{
    if (m_textItem) {
        QTextCursor cursor = m_textItem->textCursor();
        QTextCharFormat format = cursor.charFormat();
        format.setForeground(QBrush(color));
        cursor.setCharFormat(format);
        m_textItem->setTextCursor(cursor);
    }
    activateBoard();
}

// Needs to be called through a button's signal. On a direct call sender() is null and no font
// property is changed.
void TextTool::setTextFontProperty(bool on)
{
    QObject *button = sender();
    if (m_textItem) {
        QTextCursor cursor = m_textItem->textCursor();
        QTextCharFormat format = cursor.charFormat();
        QFont f = format.font();
        if (button == ui.boldButton)
            f.setWeight(on ? QFont::Bold : QFont::Normal);
        else if (button == ui.italicButton)
            f.setStyle(on ? QFont::StyleItalic : QFont::StyleNormal);
        else if (button == ui.underlineButton)
            f.setUnderline(on);
        format.setFont(f);
        cursor.setCharFormat(format);
        m_textItem->setTextCursor(cursor);
    }
    activateBoard();
}

void TextTool::setTextAlignment(bool on)
{
    QObject *button = sender();
    QTextCharFormat change;
    // Only switching one on switches the other off; switching the other off
    // must not switch this one off again.
    if (button == ui.m_btnUp) {
        if (on)
            ui.m_btnDown->setChecked(false);
        change.setProperty(QTextFormat::TextVerticalAlignment, on ? 1 : 0);
    } else if (button == ui.m_btnDown) {
        // If up was on, unchecking it runs this slot again for that button, which writes 0. The
        // merge further down comes after that, so the 2 for down is what remains.
        if (on)
            ui.m_btnUp->setChecked(false);
        change.setProperty(QTextFormat::TextVerticalAlignment, on ? 2 : 0);
    }
    if (m_textItem) {
        QTextCursor cursor = m_textItem->textCursor();
        // Merged rather than set, so that a selection with mixed fonts and colours changes in its
        // vertical alignment only.
        cursor.mergeCharFormat(change);
        m_textItem->setTextCursor(cursor);
    }
    activateBoard();
}

void TextTool::insertText(const QString &text)
{
    if (m_textItem) {
        QTextCursor cursor = m_textItem->textCursor();
        // Replaces the selection, if there is one.
        cursor.insertText(text);
        m_textItem->setTextCursor(cursor);
    }
    activateBoard();
}

void TextTool::showFormulaWidget(bool show)
{
    // Read before anything is resized, as the new position is worked out from it. With y 300 and
    // height 30 the bottom is 330; a new height of 130 then puts the top at 200.
    const int bottom = y() + height();
    ui.formulaWidget->setVisible(show);
    ui.line->setVisible(show);
    QSize size;
    if (show) {
        const QSize row = rowSize();
        size = QSize(qMax(row.width(), ui.formulaWidget->maximumWidth()),
                     ui.line->sizeHint().height() + ui.formulaWidget->maximumHeight() + row.height());
    } else {
        size = rowSize();
    }
    // Equal limits fix the window's size, so both have to be set anew each time the formula part
    // opens or closes.
    setMaximumSize(size);
    setMinimumSize(size);
    resize(size);
    // The bottom edge stays where it was: the row grows upwards.
    move(x(), bottom - size.height());
}

void TextTool::speech()
{
    if (!m_textItem)
        return;
    const QString text = m_textItem->selectedText();
    // Only the icon and the signal are handled here. m_speechState is left to speechStarted() and
    // speechFinished(), which report what really happened.
    if (m_speechState == 0) {
        ui.speechButton->setIcon(QIcon(QStringLiteral(":/trackplay.png")));
        emit stopSpeech();
    } else {
        ui.speechButton->setIcon(QIcon(QStringLiteral(":/trackstop.png")));
        emit startSpeech(text);
    }
}

// Climbs from the page's first view to the outermost parent. Null when there is no item, no page
// or no view, and activateBoard() then does nothing.
QWidget *TextTool::topLevelWidgetOfTextItem() const
{
    WorkSpace *page = m_textItem ? m_textItem->workSpace() : nullptr;
    const QList<QGraphicsView *> views = page ? page->views() : QList<QGraphicsView *>();
    if (views.isEmpty())
        return nullptr;
    QWidget *widget = views.first();
    while (widget->parentWidget())
        widget = widget->parentWidget();
    return widget;
}

void TextTool::activateBoard()
{
    // Typing goes on in the item: the board window takes the activation back.
    if (QWidget *board = topLevelWidgetOfTextItem()) {
        // The first call sets the active window inside Qt, the second asks the window system for
        // it.
        QApplication::setActiveWindow(board);
        board->activateWindow();
    }
}
