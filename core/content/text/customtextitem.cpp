// Over 800 lines: one class whose text-control forwarding, width handle, mouse, key and touch handling share its private state; its records are in textitemrecord.cpp.
#include "content/text/customtextitem.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/page/workspace.h"
#include "commands/moveitemcommand.h"
#include "content/text/textcontroladapter.h"
#include "content/text/textitemdocument.h"
#include "content/text/texttool.h"
#include "items/customitemtype.h"
#include "items/paintguard.h"
#include "items/toolitemprivate.h"
#include "platform/corelog.h"
#include "records/inkrecord.h"
#include "records/recordreader.h"

#include <QApplication>
#include <QDebug>
#include <QGraphicsRectItem>
#include <QGraphicsSceneEvent>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QTextDocument>
#include <QUndoStack>
#include <QWidget>
#include <cmath>

namespace {

// Narrowest width the handle sets, so that a drag past the left edge cannot
// turn the fixed width into "no fixed width" and unwrap the text.
constexpr double MinTextWidth = 1;

// The tolerance is relative to the smaller size: 200 and 200 + 1e-10 count as equal, since 2e-10
// is allowed. When either value is 0 the tolerance is 0 too, so only an exact 0 matches it.
bool sameSize(double a, double b)
{
    return std::abs(a - b) <= 1e-12 * std::min(std::abs(a), std::abs(b));
}

// The tolerance is absolute here, because coordinates are often at or near 0, where a relative one
// would shrink to nothing.
bool samePosition(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) <= 1e-12 && std::abs(a.y() - b.y()) <= 1e-12;
}
} // namespace

CustomTextItem::CustomTextItem(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    init();
}

CustomTextItem::CustomTextItem(const QString &text, QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    // The text goes in before init() connects contentsChanged, so the initial text is not
    // announced through contextsChanged().
    if (!text.isEmpty())
        textControl()->setPlainText(text);
    init();
}

// The copy starts as a fresh item and takes over state step by step. The order matters: init()
// sets a 12 point font and the editor interaction flags, so the other item's font has to follow
// it.
CustomTextItem::CustomTextItem(const CustomTextItem &other)
    : CustomAbstractItem(nullptr)
{
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_linkType = other.m_linkType;
    m_changeWidthEnabled = other.m_changeWidthEnabled;
    init();
    setFont(other.font());
    // The colour lives in the controller's palette, not in the document: a
    // copy without it would lose the colour of every text on a page load,
    // which copies each text item read.
    if (other.m_control)
        setDefaultTextColor(other.defaultTextColor());
    if (other.m_control) {
        textControl()->setDocument(TextItemDocument::copyOf(other.document(), this));
        // The controller was handed the cloned document directly, not through setDocument() of
        // this class, so the text rectangle and the frame ring are brought up to the new size
        // here.
        _q_updateBoundingRect(m_control->size());
        // A clone may not carry the wrapping width; a copy must wrap alike.
        setTextWidth(other.textWidth());
    }
    InkRecord::copyPlacement(this, other);
    // An HTML page is set again from its markup, which also resolves its pictures for the copy's
    // own document.
    if (other.m_isHtml) {
        m_isHtml = true;
        m_htmlName = other.m_htmlName;
        m_htmlPath = other.m_htmlPath;
        setHtml(other.toHtml());
    }
    // init() connected the document that was current then. The clone has replaced it and needs its
    // own connection; if nothing was replaced, the unique connection makes this call harmless.
    connectContents();
}

void CustomTextItem::init()
{
    setAcceptDrops(true);
    setAcceptHoverEvents(true);
    // setFlags() replaces the whole set, so it has to run before setTextInteractionFlags(), which
    // adds the focus and input-method flags to what it finds.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges | ItemSendsScenePositionChanges);
    setTextInteractionFlags(Qt::TextEditorInteraction);
    setCacheMode(NoCache);
    // Only the point size is changed; family and style stay those of the document's default font.
    QFont font = document()->defaultFont();
    font.setPointSize(12);
    document()->setDefaultFont(font);
    update();
    connectContents();
}

// The connection belongs to the document, not to the controller, so it must be made again whenever
// the document is replaced. Qt::UniqueConnection lets this run repeatedly without
// contextsChanged() being called twice for one change.
void CustomTextItem::connectContents()
{
    if (m_control)
        connect(document(), &QTextDocument::contentsChanged, this, &CustomTextItem::contextsChanged,
                Qt::UniqueConnection);
}

// The shared tool must let go of this text here. When the base destructors take the item off its
// page, itemChange() no longer reaches this class, so leave() would not run and the tool would
// keep a dangling pointer.
CustomTextItem::~CustomTextItem()
{
    detachTextTool();
    qCDebug(lcCore) << "Destroy CustomTextItem";
}

// Makes the controller on the first call and returns the same one afterwards. It is const because
// document() is, hence the mutable member and the const_cast. Getters that test m_control instead
// of calling this do not create one.
TextControlAdapter *CustomTextItem::textControl() const
{
    if (m_control)
        return m_control;
    auto *self = const_cast<CustomTextItem *>(this);
    m_control = new TextControlAdapter(self);
    m_control->setTextInteractionFlags(Qt::NoTextInteraction);
    connect(m_control, &TextControlAdapter::updateRequest, self, &CustomTextItem::_q_update);
    connect(m_control, &TextControlAdapter::documentSizeChanged, self, &CustomTextItem::_q_updateBoundingRect);
    connect(m_control, &TextControlAdapter::visibilityRequest, self, &CustomTextItem::_q_ensureVisible);
    connect(m_control, &TextControlAdapter::linkActivated, self, &CustomTextItem::linkActivated);
    connect(m_control, &TextControlAdapter::linkHovered, self, &CustomTextItem::linkHovered);
    const QSizeF pageSize = m_control->document()->pageSize();
    // A page height of -1 is Qt's mark for a document without pages. Such a text takes the size
    // the controller reports, while a paged one takes its page size.
    if (pageSize.height() != -1) {
        self->prepareGeometryChange();
        self->m_textRect.setSize(pageSize);
        self->update();
    } else {
        // The controller was laid out before documentSizeChanged was connected, so its first size
        // is fetched by hand. m_control must already be set, as the slot returns at once without
        // it.
        self->_q_updateBoundingRect(m_control->size());
    }
    return m_control;
}

void CustomTextItem::sendEventToTextControl(QEvent *event)
{
    if (m_control)
        m_control->processEvent(event, textControlOffset());
}

QString CustomTextItem::toHtml() const
{
    return m_control ? m_control->toHtml() : QString();
}

void CustomTextItem::setHtml(const QString &html)
{
    // The markup goes in first, because only then does the document name the pictures to be
    // resolved.
    textControl()->setHtml(html);
    resolvePictures();
}

void CustomTextItem::setPictureFolder(const QString &folder)
{
    // With a document of another class the cast gives null and the folder is ignored.
    if (auto *doc = qobject_cast<TextItemDocument *>(document()))
        doc->setPictureFolder(folder);
}

void CustomTextItem::resolvePictures()
{
    if (auto *doc = qobject_cast<TextItemDocument *>(document()))
        doc->resolvePictures();
}

QString CustomTextItem::toPlainText() const
{
    return m_control ? m_control->toPlainText() : QString();
}

void CustomTextItem::setPlainText(const QString &text)
{
    textControl()->setPlainText(text);
}

QFont CustomTextItem::font() const
{
    return m_control ? m_control->document()->defaultFont() : QFont();
}

void CustomTextItem::setFont(const QFont &font)
{
    // The default font reaches only text without a font of its own; fragments that carry their own
    // character format keep it.
    textControl()->document()->setDefaultFont(font);
    update();
}

QColor CustomTextItem::defaultTextColor() const
{
    return m_control ? m_control->palette().color(QPalette::Text) : QColor();
}

// The colour is written to a copy of the controller's palette, which is then set back as a whole.
// A repaint is asked for only when the colour differs from the old one.
void CustomTextItem::setDefaultTextColor(const QColor &color)
{
    TextControlAdapter *control = textControl();
    QPalette palette = control->palette();
    const QColor old = palette.color(QPalette::Text);
    palette.setColor(QPalette::Text, color);
    control->setPalette(palette);
    if (old != color)
        update();
}

double CustomTextItem::textWidth() const
{
    return m_control ? m_control->textWidth() : -1;
}

void CustomTextItem::setTextWidth(double width)
{
    textControl()->setTextWidth(width);
}

void CustomTextItem::adjustSize()
{
    if (m_control)
        m_control->adjustSize();
}

QTextDocument *CustomTextItem::document() const
{
    return textControl()->document();
}

// The new document may have another size and has no contentsChanged connection yet, so geometry
// and connection are both renewed after the swap.
void CustomTextItem::setDocument(QTextDocument *document)
{
    textControl()->setDocument(document);
    _q_updateBoundingRect(m_control->size());
    connectContents();
}

QTextCursor CustomTextItem::textCursor() const
{
    return m_control ? m_control->textCursor() : QTextCursor();
}

void CustomTextItem::setTextCursor(const QTextCursor &cursor)
{
    textControl()->setTextCursor(cursor);
}

Qt::TextInteractionFlags CustomTextItem::textInteractionFlags() const
{
    return m_control ? m_control->textInteractionFlags() : Qt::TextInteractionFlags();
}

// The item flags follow the text flags: without any interaction the item can neither take the
// keyboard focus nor receive input-method text. The other item flags, such as movable and
// selectable, are kept.
void CustomTextItem::setTextInteractionFlags(Qt::TextInteractionFlags flags)
{
    if (flags == Qt::NoTextInteraction)
        setFlags(this->flags() & ~(ItemIsFocusable | ItemAcceptsInputMethod));
    else
        setFlags(this->flags() | ItemIsFocusable | ItemAcceptsInputMethod);
    textControl()->setTextInteractionFlags(flags);
}

bool CustomTextItem::openExternalLinks() const
{
    return m_control && m_control->openExternalLinks();
}

void CustomTextItem::setOpenExternalLinks(bool open)
{
    textControl()->setOpenExternalLinks(open);
}

bool CustomTextItem::tabChangesFocus() const
{
    return m_tabChangesFocus;
}

void CustomTextItem::setTabChangesFocus(bool b)
{
    m_tabChangesFocus = b;
}

QString CustomTextItem::selectedText() const
{
    const QTextCursor cursor = textCursor();
    // QTextCursor separates selected paragraphs with U+2029 instead of a line feed, so a selection
    // over several paragraphs contains that character.
    if (cursor.hasSelection())
        return cursor.selectedText();
    return toPlainText();
}

void CustomTextItem::enableChangeWidth(bool enable)
{
    // Both paint() and mousePressEvent() read this flag, so a handle that is not drawn cannot be
    // grabbed either.
    m_changeWidthEnabled = enable;
    update();
}

void CustomTextItem::setHtmlType()
{
    m_isHtml = true;
}

void CustomTextItem::setHtmlName(const QString &name)
{
    m_htmlName = name;
}

void CustomTextItem::setHtmlPath(const QString &path)
{
    m_htmlPath = path;
}

// The square touches the right edge of the text, centred on its height. For a text of 200 x 40 it
// is x 200, y 15, 10 wide and 10 high, which is the box of the circle paint() draws around (205,
// 20).
QRectF CustomTextItem::widthHandleRect() const
{
    const double middle = m_textRect.center().y();
    const double radius = FrameWidth / 2;
    return QRectF(m_textRect.right(), middle - radius, FrameWidth, FrameWidth);
}

// The text rectangle grown by the ring on all four sides: 200 x 40 becomes (-10, -10) with size
// 220 x 60. Although const, each call also stores the result through m_boundingRect.
QRectF CustomTextItem::boundingRect() const
{
    const QRectF r = m_textRect.adjusted(-FrameWidth, -FrameWidth, FrameWidth, FrameWidth);
    *m_boundingRect = r;
    return r;
}

// The shape includes the ring, so that a press on the ring hits this item. Without a controller
// the path is empty.
QPainterPath CustomTextItem::shape() const
{
    QPainterPath path;
    if (m_control)
        path.addRect(boundingRect());
    return path;
}

bool CustomTextItem::contains(const QPointF &point) const
{
    return boundingRect().contains(point);
}

int CustomTextItem::type() const
{
    return CustomItemTypeText;
}

void CustomTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(widget);
    if (!should_paint_item(workSpace(), this))
        return;
    if (m_control) {
        painter->save();
        const QPointF offset = textControlOffset();
        painter->translate(offset);
        // The exposed rectangle is in item coordinates and is moved into those of the text, so the
        // controller draws just the part that needs it.
        m_control->drawContents(painter, option->exposedRect.translated(-offset));
        painter->restore();
    }
    if (option->state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
        // The dotted ring is drawn in device units, so zooming and scaling
        // the item keep its pattern fine.
        painter->save();
        // The ring has to be mapped before resetTransform(), which discards the transform it is
        // mapped with.
        const QPainterPath ring = painter->worldTransform().map(m_frameRing);
        painter->resetTransform();
        painter->fillPath(ring, QBrush(Qt::black, Qt::Dense6Pattern));
        painter->restore();
        if (m_changeWidthEnabled) {
            const double radius = FrameWidth / 2;
            // A pen of width 0 is cosmetic: the circle's line stays one pixel wide at any zoom.
            painter->setPen(QPen(Qt::darkGreen, 0));
            painter->drawEllipse(QPointF(m_textRect.right() + radius, m_textRect.center().y()), radius, radius);
        }
    }
}

// Takes over the size the controller reports and rebuilds what depends on it. An unchanged size
// returns early and a paged document keeps its page size, so neither causes a geometry change.
void CustomTextItem::_q_updateBoundingRect(const QSizeF &size)
{
    if (!m_control)
        return;
    if (sameSize(size.width(), m_textRect.width()) && sameSize(size.height(), m_textRect.height()))
        return;
    if (m_control->document()->pageSize().height() != -1)
        return;
    // This must come before m_textRect changes, because the scene needs the old bounds to keep its
    // index right and to repaint the area the item leaves.
    prepareGeometryChange();
    m_textRect.setSize(size);
    const QRectF itemRect = boundingRect();
    QPainterPath outer;
    outer.addRect(itemRect);
    QPainterPath inner;
    inner.addRect(m_textRect);
    // Cutting the text out of the outer rectangle leaves a closed band. For a 200 x 40 text that
    // is 220 x 60 minus 200 x 40, so a press inside the text is not a press on the ring.
    m_frameRing = outer.subtracted(inner);
    // The tool items are laid out last, once the new text rectangle and bounds are in place.
    if (m_toolItemInstalled && m_toolItemPrivate)
        m_toolItemPrivate->layoutToolItems();
    update();
}

// The rectangle only decides whether to repaint at all; the repaint covers the whole item. An
// invalid rectangle stands for the whole text.
void CustomTextItem::_q_update(QRectF rect)
{
    if (rect.isValid())
        rect.translate(-textControlOffset());
    else
        rect = m_textRect;
    if (rect.intersects(m_textRect))
        update();
}

void CustomTextItem::_q_ensureVisible(QRectF rect)
{
    // Only the text being typed into may scroll the views; a change to any other text leaves them
    // where they are.
    if (hasFocus()) {
        rect.translate(-textControlOffset());
        ensureVisible(rect, 0, 0);
    }
}

void CustomTextItem::changeVerticalAligment(int alignment)
{
    QTextCursor cursor = textCursor();
    QTextCharFormat format;
    // An unset property reads as 0, the normal alignment. With superscript (1) at the cursor, a
    // call with 1 gives 0 and takes it off, while a call with 2 switches to subscript.
    const int current = cursor.charFormat().intProperty(QTextFormat::TextVerticalAlignment);
    format.setProperty(QTextFormat::TextVerticalAlignment, current == alignment ? 0 : alignment);
    cursor.mergeCharFormat(format);
    // textCursor() returned a copy. Without a selection the merged format lives only in that
    // cursor, as the format of the next typed text, so it has to be handed back.
    setTextCursor(cursor);
}

void CustomTextItem::autoRemoveFromWorkspace()
{
    WorkSpace *page = workSpace();
    // Text made only of spaces or line breaks is not empty and keeps its item; an item without a
    // page is left alone.
    if (page && toPlainText().isEmpty())
        page->removeCustomItem(this);
}

void CustomTextItem::contextsChanged()
{
    // The base and this class ignore the change; classes and hosts that
    // watch item changes get it.
    itemChange(ItemCursorChange, 0);
}

void CustomTextItem::changeShape(const Variant &value)
{
    Q_UNUSED(value);
}

bool CustomTextItem::sceneEvent(QEvent *event)
{
    const QEvent::Type t = event->type();
    // Unless Tab is meant to change the focus, Tab and Backtab go straight to the text and end
    // here, so neither the base nor keyPressEvent() sees them. A locked item swallows them.
    if (!m_tabChangesFocus && (t == QEvent::KeyPress || t == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            if (!m_locked)
                sendEventToTextControl(event);
            return true;
        }
    }
    // The base runs first and calls the event handlers below, so the input method is told to query
    // again only after cursor and text have their new state.
    const bool result = CustomAbstractItem::sceneEvent(event);
    switch (t) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        QGuiApplication::inputMethod()->reset();
        break;
    case QEvent::ContextMenu:
    case QEvent::GraphicsSceneDragEnter:
    case QEvent::GraphicsSceneDragLeave:
    case QEvent::GraphicsSceneDragMove:
    case QEvent::GraphicsSceneDrop:
    case QEvent::GraphicsSceneHoverEnter:
    case QEvent::GraphicsSceneHoverLeave:
    case QEvent::GraphicsSceneHoverMove:
    case QEvent::GraphicsSceneMouseDoubleClick:
    case QEvent::GraphicsSceneMousePress:
    case QEvent::GraphicsSceneMouseMove:
    case QEvent::GraphicsSceneMouseRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
        break;
    case QEvent::ShortcutOverride:
        // The text sees the key before it can trigger a shortcut, so it can claim keys it uses for
        // editing.
        sendEventToTextControl(event);
        return true;
    default:
        break;
    }
    return result;
}

void CustomTextItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked) {
        setSelected(true);
        return;
    }
    // The tool is attached whatever the press turns out to be: editing, dragging the item or
    // changing the width.
    if (TextTool *tool = WorkSpace::textTool())
        tool->setTextItem(this);
    // The ring drags the item only with the left button held and only while the item is movable or
    // selectable.
    const bool onRing = (flags() & (ItemIsMovable | ItemIsSelectable)) && (event->buttons() & Qt::LeftButton)
                        && m_frameRing.contains(event->pos());
    // The two button values are equal only if the pressed button is the sole one held. A text
    // without interaction is then handled like any other item, wherever it is pressed.
    const bool plainItem = event->buttons() == Qt::MouseButtons(event->button())
                           && textInteractionFlags() == Qt::NoTextInteraction;
    if (onRing || plainItem)
        m_useDefaultImpl = true;
    // The choice made at the press holds for the moves and the release too: they read
    // m_useDefaultImpl and do not look at the ring again.
    if (!m_useDefaultImpl) {
        sendEventToTextControl(event);
        return;
    }
    // The handle's square lies within the ring, so a left press on it has already passed the ring
    // test. The base does not get this press, or the item would start to move along with the
    // width.
    if (m_changeWidthEnabled && widthHandleRect().contains(event->pos()))
        m_changeWidth = true;
    if (!m_changeWidth)
        CustomAbstractItem::mousePressEvent(event);
    // An ignored press brings no moves or release, so the flag is cleared here and does not leak
    // into the next gesture.
    if (!event->isAccepted())
        m_useDefaultImpl = false;
}

void CustomTextItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked)
        return;
    if (!m_useDefaultImpl) {
        sendEventToTextControl(event);
        return;
    }
    if (m_changeWidth) {
        // An item without a fixed width starts from the width it shows, so
        // the handle follows the pointer from where it was drawn.
        const double width = textWidth() < 0 ? m_textRect.width() : textWidth();
        // Both positions are in item units, so the step fits the text width even when the item is
        // scaled or rotated. A width of 200 dragged from x 205 to x 212 becomes 207.
        const double dx = event->pos().x() - event->lastPos().x();
        if (std::isfinite(dx))
            setTextWidth(std::max(MinTextWidth, width + dx));
        return;
    }
    CustomAbstractItem::mouseMoveEvent(event);
}

void CustomTextItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked)
        return;
    if (m_useDefaultImpl) {
        // The base did not see the press of a width drag, so it does not get the release either.
        if (!m_changeWidth)
            CustomAbstractItem::mouseReleaseEvent(event);
        // Item handling ends once the left button is up. Releasing another button while the left
        // one is still held keeps it going.
        if (textInteractionFlags() == Qt::NoTextInteraction && !event->buttons())
            m_useDefaultImpl = false;
        else if (!(event->buttons() & Qt::LeftButton))
            m_useDefaultImpl = false;
        m_changeWidth = false;
        return;
    }
    // Events built by touchAsMouse() carry no widget and skip the panel request.
    QWidget *widget = event->widget();
    if (widget && (textInteractionFlags() & Qt::TextEditable) && boundingRect().contains(event->pos())
        && event->button() == Qt::LeftButton && qApp->autoSipEnabled()) {
        const auto behaviour = QStyle::RequestSoftwareInputPanel(
            widget->style()->styleHint(QStyle::SH_RequestSoftwareInputPanel));
        if (!m_clickCausedFocus || behaviour == QStyle::RSIP_OnMouseClick) {
            QEvent request(QEvent::RequestSoftwareInputPanel);
            QApplication::sendEvent(widget, &request);
        }
    }
    sendEventToTextControl(event);
}

void CustomTextItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked) {
        setSelected(true);
        return;
    }
    // Only a text that already has the focus gets the double click; otherwise it is handled as a
    // double click on an item.
    if (!m_useDefaultImpl && hasFocus()) {
        sendEventToTextControl(event);
        emit cursorPositionChanged();
        return;
    }
    CustomAbstractItem::mouseDoubleClickEvent(event);
}

void CustomTextItem::keyPressEvent(QKeyEvent *event)
{
    if (m_locked)
        return;
    // Ctrl+A is swallowed here, so the text does not select everything on it.
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_A)
        return;
    // An empty text ignores Return and Enter, so it cannot start with a blank line or stop being
    // empty through line breaks alone.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && toPlainText().isEmpty())
        return;
    sendEventToTextControl(event);
    update();
    emit cursorPositionChanged();
}

void CustomTextItem::keyReleaseEvent(QKeyEvent *event)
{
    if (!m_locked)
        sendEventToTextControl(event);
}

void CustomTextItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (!m_locked)
        sendEventToTextControl(event);
}

void CustomTextItem::focusInEvent(QFocusEvent *event)
{
    // A locked item hands the focus back at once and its controller is not told, so no cursor
    // starts to blink.
    if (m_locked) {
        clearFocus();
        return;
    }
    sendEventToTextControl(event);
    m_hadFocus = true;
    if (event->reason() == Qt::MouseFocusReason)
        m_clickCausedFocus = true;
    update();
}

void CustomTextItem::focusOutEvent(QFocusEvent *event)
{
    sendEventToTextControl(event);
    // Leaving the text (for another item, another tool or page) takes its
    // format bar with it. The board's window handing the activation to the
    // bar itself, a dialog or a menu is no leaving: the text gets the focus
    // back with the window.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        detachTextTool();
    update();
}

void CustomTextItem::detachTextTool()
{
    TextTool *tool = WorkSpace::textTool();
    // The tool is shared by all texts, so it is released only if it belongs to this one; otherwise
    // leaving one text would close the bar of another.
    if (tool && tool->textItem() == this)
        tool->setTextItem(nullptr);
}

// Works for a text that has the focus, one the page merely remembers, and one that has neither.
// With nothing left to give up, a repeated call does no harm.
void CustomTextItem::leave()
{
    clearFocus();
    // A page without the keyboard focus (its window inactive, or another
    // widget of the window focused) keeps the item it gives the focus back
    // to once it has it again, and clearFocus() does not reach that item.
    // A helper item takes the focus over and leaves the page again, so
    // that the page forgets the text.
    QGraphicsScene *page = scene();
    if (page && (page->focusItem() == this || (m_hadFocus && !page->hasFocus()))) {
        QGraphicsRectItem sink;
        sink.setFlag(ItemIsFocusable);
        page->addItem(&sink);
        sink.setFocus(Qt::OtherFocusReason);
        // The helper lives on the stack, so it is taken off the page before it goes out of scope;
        // the page does not own it any more.
        page->removeItem(&sink);
    }
    // The text itself may not have heard of it (the page was inactive):
    // its cursor stops blinking either way.
    if (m_control) {
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        sendEventToTextControl(&out);
        update();
    }
    // Cleared so that a later leave() on an unfocused page does not take the focus from whatever
    // item the page remembers by then.
    m_hadFocus = false;
    detachTextTool();
}

void CustomTextItem::leaveTexts(QGraphicsScene *page)
{
    if (!page)
        return;
    // The text with the focus goes first, and its leave() also releases the tool if that was
    // attached to it. The tool is asked afterwards, so the second step finds only a text that has
    // the bar without being the focus item.
    if (auto *text = dynamic_cast<CustomTextItem *>(page->focusItem()))
        text->leave();
    TextTool *tool = WorkSpace::textTool();
    CustomTextItem *attached = tool ? tool->textItem() : nullptr;
    // The tool may belong to a text on another page, which must stay as it is.
    if (attached && attached->scene() == page)
        attached->leave();
}

void CustomTextItem::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    sendEventToTextControl(event);
}

void CustomTextItem::dragLeaveEvent(QGraphicsSceneDragDropEvent *event)
{
    sendEventToTextControl(event);
}

void CustomTextItem::dragMoveEvent(QGraphicsSceneDragDropEvent *event)
{
    sendEventToTextControl(event);
}

void CustomTextItem::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    sendEventToTextControl(event);
}

void CustomTextItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    sendEventToTextControl(event);
}

void CustomTextItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    sendEventToTextControl(event);
}

void CustomTextItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    sendEventToTextControl(event);
}

void CustomTextItem::inputMethodEvent(QInputMethodEvent *event)
{
    sendEventToTextControl(event);
}

// Hints come from the item, everything else from the controller. Rectangles and points, in either
// precision, are shifted by the text's offset; other values, such as the surrounding text, pass
// through unchanged.
QVariant CustomTextItem::inputMethodQuery(Qt::InputMethodQuery query) const
{
    QVariant v;
    if (query == Qt::ImHints)
        v = int(inputMethodHints());
    else if (m_control)
        v = m_control->inputMethodQuery(query, QVariant());
    const QPointF offset = textControlOffset();
    if (v.userType() == QMetaType::QRectF)
        v = v.toRectF().translated(-offset);
    else if (v.userType() == QMetaType::QPointF)
        v = v.toPointF() - offset;
    else if (v.userType() == QMetaType::QRect)
        v = v.toRect().translated(-offset.toPoint());
    else if (v.userType() == QMetaType::QPoint)
        v = v.toPoint() - offset.toPoint();
    return v;
}

// ItemSceneChange arrives before the item changes pages, so scene() in leave() is still the old
// page, the one that has to forget the text. When the item first enters a page scene() is null and
// that step is skipped.
QVariant CustomTextItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Deselected, taken off the page (hidden) or out of its page: nothing
    // types into it any more and its format bar goes.
    if ((change == ItemSelectedHasChanged || change == ItemVisibleHasChanged) && !value.toBool())
        leave();
    else if (change == ItemSceneChange)
        leave();
    return CustomAbstractItem::itemChange(change, value);
}

void CustomTextItem::touchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    if (points.isEmpty() || m_locked)
        return;
    if (points.size() == 2) {
        // A one-finger drag may have moved the item before the second finger came down. That move
        // becomes a command of its own, and the pinch starts from the new position.
        if (!samePosition(pos(), m_posBeforeMoved)) {
            pushMoveCommand();
            m_posBeforeMoved = pos();
        }
        if (isPinchStep(points.at(0), points.at(1)))
            pinchStep(points.at(0), points.at(1));
        recordTouch(points);
        return;
    }
    // A finger lifted or came down: a pinch ends here.
    if (transform() != m_transformBeforeChanged)
        commitTransform(true);
    if (points.size() == 1) {
        // One finger goes through the mouse handlers, so it can edit text, drag the ring or pull
        // the width handle. It returns without recordTouch().
        touchAsMouse(points.first());
        return;
    }
    // With three or more fingers the first one alone moves the item. Its press notes the position
    // and its release pushes one command for the whole drag, not one for each step.
    const QTouchEvent::TouchPoint &first = points.first();
    switch (first.state()) {
    case Qt::TouchPointPressed:
        m_posBeforeMoved = pos();
        break;
    case Qt::TouchPointMoved: {
        // Each event adds the finger's step since the last one: from (110, 75) to (120, 80) moves
        // the item by (10, 5). A step that is not finite is dropped, so it cannot spoil the
        // position.
        const QPointF delta = first.scenePos() - first.lastScenePos();
        if (RecordReader::isFinite(delta))
            setPos(pos() + delta);
        break;
    }
    case Qt::TouchPointReleased:
        pushMoveCommand();
        m_posBeforeMoved = pos();
        break;
    default:
        break;
    }
    recordTouch(points);
}

void CustomTextItem::recordTouch(const QList<QTouchEvent::TouchPoint> &points)
{
    WorkSpace *page = workSpace();
    // Without a page, or on a page without a recorder, nothing is recorded.
    if (PageRecorder *recorder = page ? page->recorder() : nullptr)
        recorder->selectItemWithTouch(m_id, points);
}

void CustomTextItem::touchAsMouse(const QTouchEvent::TouchPoint &point)
{
    QEvent::Type type;
    switch (point.state()) {
    case Qt::TouchPointPressed:
        type = QEvent::GraphicsSceneMousePress;
        m_posBeforeMoved = pos();
        break;
    case Qt::TouchPointMoved:
        type = QEvent::GraphicsSceneMouseMove;
        break;
    case Qt::TouchPointReleased:
        // The position before the move stays as the press set it, so the
        // release below sees the drag and makes it undoable.
        type = QEvent::GraphicsSceneMouseRelease;
        break;
    // A finger that is down but has not moved makes no mouse event.
    default:
        return;
    }
    if (!RecordReader::isFinite(point.scenePos()) || !RecordReader::isFinite(point.lastScenePos()))
        return;
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(point.scenePos());
    event.setScreenPos(point.screenPos().toPoint());
    // Current and last position are both mapped with the item's transform as it is now, so their
    // difference is the finger's step in item units. On an item scaled by 2, 10 scene units give
    // 5.
    event.setPos(mapFromScene(point.scenePos()));
    event.setLastPos(mapFromScene(point.lastScenePos()));
    event.setLastScenePos(point.lastScenePos());
    event.setLastScreenPos(point.lastScreenPos().toPoint());
    event.setButtonDownPos(Qt::LeftButton, mapFromScene(point.startScenePos()));
    event.setButtonDownScenePos(Qt::LeftButton, point.startScenePos());
    event.setButton(Qt::LeftButton);
    event.setButtons(Qt::LeftButton);
    // mousePressEvent() reads this state after the base has run: an event still accepted keeps the
    // gesture, an ignored one drops it.
    event.setAccepted(true);
    // The handlers are called directly, not through sceneEvent(), so the input method is not told
    // to update for these events.
    if (type == QEvent::GraphicsSceneMousePress)
        mousePressEvent(&event);
    else if (type == QEvent::GraphicsSceneMouseMove)
        mouseMoveEvent(&event);
    else
        mouseReleaseEvent(&event);
}
