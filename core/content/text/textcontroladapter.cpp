/*
 * Puts a plain QObject in front of Qt's private text control, so that other code can edit, draw
 * and query a text without that class. Most calls go straight on to the control, which holds the
 * cursor, width, palette and flags; nothing is cached here. The constructor and setDocument() add
 * a rule of their own: they choose the kind of document the control works on.
 */
#include "content/text/textcontroladapter.h"

#include "content/text/textitemdocument.h"

#include <QTextDocument>
#include <private/qwidgettextcontrol_p.h>

TextControlAdapter::TextControlAdapter(QObject *parent)
    : QObject(parent)
    , m_control(new QWidgetTextControl(this))
{
    // Signal to signal, so the arguments pass through unchanged and receivers need to know the
    // adapter only.
    connect(m_control, &QWidgetTextControl::updateRequest, this, &TextControlAdapter::updateRequest);
    connect(m_control, &QWidgetTextControl::documentSizeChanged, this, &TextControlAdapter::documentSizeChanged);
    connect(m_control, &QWidgetTextControl::visibilityRequest, this, &TextControlAdapter::visibilityRequest);
    connect(m_control, &QWidgetTextControl::linkActivated, this, &TextControlAdapter::linkActivated);
    connect(m_control, &QWidgetTextControl::linkHovered, this, &TextControlAdapter::linkHovered);
    // The control's own document would read any file its text names.
    m_control->setDocument(new TextItemDocument(m_control));
}

TextControlAdapter::~TextControlAdapter() = default;

QTextDocument *TextControlAdapter::document() const
{
    return m_control->document();
}

// When a copy is made, document() afterwards returns another pointer than the one passed in. A
// caller that goes on working with the document has to ask for it again.
void TextControlAdapter::setDocument(QTextDocument *document)
{
    // Any other kind of document is copied into one that checks pictures;
    // the one handed over stays with its owner.
    if (document && !qobject_cast<TextItemDocument *>(document))
        document = TextItemDocument::copyOf(document, document->parent() ? document->parent() : m_control);
    m_control->setDocument(document);
}

// The cursor is a copy. Edits made through it reach the document, but a moved position or
// selection shows only after setTextCursor() hands it back.
QTextCursor TextControlAdapter::textCursor() const
{
    return m_control->textCursor();
}

void TextControlAdapter::setTextCursor(const QTextCursor &cursor)
{
    m_control->setTextCursor(cursor);
}

// Only the properties set in format change; the others keep their values.
void TextControlAdapter::mergeCurrentCharFormat(const QTextCharFormat &format)
{
    m_control->mergeCurrentCharFormat(format);
}

Qt::TextInteractionFlags TextControlAdapter::textInteractionFlags() const
{
    return m_control->textInteractionFlags();
}

void TextControlAdapter::setTextInteractionFlags(Qt::TextInteractionFlags flags)
{
    m_control->setTextInteractionFlags(flags);
}

double TextControlAdapter::textWidth() const
{
    return m_control->textWidth();
}

void TextControlAdapter::setTextWidth(double width)
{
    m_control->setTextWidth(width);
}

// Replaces the text width by one worked out from the contents, so a fixed width must be set again
// afterwards.
void TextControlAdapter::adjustSize()
{
    m_control->adjustSize();
}

QSizeF TextControlAdapter::size() const
{
    return m_control->size();
}

QPalette TextControlAdapter::palette() const
{
    return m_control->palette();
}

void TextControlAdapter::setPalette(const QPalette &palette)
{
    m_control->setPalette(palette);
}

bool TextControlAdapter::openExternalLinks() const
{
    return m_control->openExternalLinks();
}

void TextControlAdapter::setOpenExternalLinks(bool open)
{
    m_control->setOpenExternalLinks(open);
}

QString TextControlAdapter::toHtml() const
{
    return m_control->toHtml();
}

void TextControlAdapter::setHtml(const QString &html)
{
    m_control->setHtml(html);
}

QString TextControlAdapter::toPlainText() const
{
    return m_control->toPlainText();
}

void TextControlAdapter::setPlainText(const QString &text)
{
    m_control->setPlainText(text);
}

void TextControlAdapter::processEvent(QEvent *event, const QPointF &offset, QWidget *widget)
{
    m_control->processEvent(event, offset, widget);
}

void TextControlAdapter::drawContents(QPainter *painter, const QRectF &exposed)
{
    m_control->drawContents(painter, exposed, nullptr);
}

QVariant TextControlAdapter::inputMethodQuery(Qt::InputMethodQuery query, const QVariant &argument) const
{
    return m_control->inputMethodQuery(query, argument);
}
