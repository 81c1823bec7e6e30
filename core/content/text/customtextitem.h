#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"

#include <QFont>
#include <QTextCursor>

class QTextDocument;
class TextControlAdapter;

// A rich text item edited in place on the page. Around the text (its origin
// at item (0, 0), size = the document's) lies a 10-unit frame ring that drags
// the item; a round handle in the middle of the right ring changes the text
// width. The text behaviour is QGraphicsTextItem's, driven through
// TextControlAdapter; the controller is made on first use, is a child of the
// item and owns the document. A second kind shows an HTML page (name and
// folder kept for the record). The shared TextTool is attached by every
// press and detached when the item goes.
class CORE_EXPORT CustomTextItem : public CustomAbstractItem
{
    Q_OBJECT

public:
    // Width of the frame ring and radius of the width handle's box.
    static constexpr double FrameWidth = 10;

    explicit CustomTextItem(QGraphicsItem *parent = nullptr);
    // The controller is made and given the text first when it is not empty.
    explicit CustomTextItem(const QString &text, QGraphicsItem *parent = nullptr);
    // The copy factory's copy: no parent, a clone of the other's document.
    CustomTextItem(const CustomTextItem &other);
    ~CustomTextItem() override;

    // Text access; without a controller the getters give empty text, -1, a
    // default font, a null cursor or no flags.
    QString toHtml() const;
    void setHtml(const QString &html);
    QString toPlainText() const;
    void setPlainText(const QString &text);
    QFont font() const;
    void setFont(const QFont &font);
    QColor defaultTextColor() const;
    void setDefaultTextColor(const QColor &color);
    // Item units; -1 means no fixed width.
    double textWidth() const;
    void setTextWidth(double width);
    void adjustSize();
    QTextDocument *document() const;
    // The item takes the document (the caller passes one parented to the
    // item) and follows its size. The item's document is always a
    // TextItemDocument: pictures the text names go through its checks.
    void setDocument(QTextDocument *document);
    // Lets the text load pictures from folder (an HTML page inserted from
    // it); a text read from a page is never given one.
    void setPictureFolder(const QString &folder);
    // Resolves the pictures the text names now, under the budget in force
    // (setHtml does so itself).
    void resolvePictures();
    QTextCursor textCursor() const;
    void setTextCursor(const QTextCursor &cursor);
    Qt::TextInteractionFlags textInteractionFlags() const;
    // No flags take the focus and input-method flags off the item.
    void setTextInteractionFlags(Qt::TextInteractionFlags flags);
    bool openExternalLinks() const;
    void setOpenExternalLinks(bool open);
    bool tabChangesFocus() const;
    void setTabChangesFocus(bool b);
    // The selection, or the whole text when nothing is selected.
    QString selectedText() const;

    // Ends the editing: the text gives up the keyboard focus and, when the
    // shared format bar is attached to it, the bar goes. Deselecting,
    // hiding (taking it off the page) and leaving the page do this too.
    void leave();
    // Leaves the text of page being typed into and the one its format bar
    // belongs to: the page's tool changed, or the page is no longer shown.
    static void leaveTexts(QGraphicsScene *page);

    // Whether the width handle is drawn and can be grabbed.
    void enableChangeWidth(bool enable);
    bool changeWidthEnabled() const { return m_changeWidthEnabled; }

    void setHtmlType();
    bool isHtmlType() const { return m_isHtml; }
    void setHtmlName(const QString &name);
    QString getHtmlName() const { return m_htmlName; }
    void setHtmlPath(const QString &path);
    QString getHtmlPath() const { return m_htmlPath; }

    // Geometry in item coordinates: the text, the ring around it and the
    // width handle's grab square.
    QRectF textRect() const { return m_textRect; }
    QPainterPath frameRing() const { return m_frameRing; }
    QRectF widthHandleRect() const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    bool contains(const QPointF &point) const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

    // Two fingers pinch, one finger works as the mouse, three or more drag.
    void touchEvent(const QList<QTouchEvent::TouchPoint> &points) override;
    // Shape commands and point erasing leave text alone.
    void changeShape(const Variant &value) override;
    bool isPixelErasable() const override { return false; }

signals:
    void linkActivated(const QString &link);
    void linkHovered(const QString &link);
    // After every key press and double click that reached the text.
    void cursorPositionChanged();

public slots:
    // Toggles superscript (1) or subscript (2) at the cursor.
    void changeVerticalAligment(int alignment);
    // Takes an empty item off its page (hidden, as every removal).
    void autoRemoveFromWorkspace();
    void contextsChanged();

protected:
    bool sceneEvent(QEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private slots:
    void _q_updateBoundingRect(const QSizeF &size);
    void _q_update(QRectF rect);
    void _q_ensureVisible(QRectF rect);

private:
    void init();
    TextControlAdapter *textControl() const;
    void sendEventToTextControl(QEvent *event);
    // The text's origin in item coordinates; always (0, 0) here, as the
    // document is never paged.
    QPointF textControlOffset() const { return QPointF(); }
    void touchAsMouse(const QTouchEvent::TouchPoint &point);
    // Hides the shared format bar when it is attached to this text.
    void detachTextTool();
    void recordTouch(const QList<QTouchEvent::TouchPoint> &points);
    void connectContents();

    mutable TextControlAdapter *m_control = nullptr;
    QRectF m_textRect;
    bool m_useDefaultImpl = false;
    bool m_tabChangesFocus = false;
    bool m_clickCausedFocus = false;
    // Had the keyboard focus since it was last left: its page may give it
    // the focus back.
    bool m_hadFocus = false;
    QPainterPath m_frameRing;
    bool m_changeWidth = false;
    bool m_changeWidthEnabled = true;
    bool m_isHtml = false;
    QString m_htmlName;
    QString m_htmlPath;
};

// The record body: id, position, kind (0 empty, 1 rich text, 2 HTML page)
// and the kind's fields. Reading keeps every fragment's own format and
// leaves the item editable.
CORE_EXPORT QDataStream &writeTextItem(QDataStream &stream, CustomTextItem *item);
CORE_EXPORT QDataStream &readTextItem(QDataStream &stream, CustomTextItem *item);
