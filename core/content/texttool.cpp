/*
 * Ties the window's visibility to the attached item: show() and hide() both end in setVisible,
 * which ignores them while m_toolIsShow is false.
 */
#include "content/texttool.h"

#include "content/customtextitem.h"

TextTool::TextTool(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setFocusPolicy(Qt::NoFocus);
}

TextTool::~TextTool() = default;

void TextTool::setTextItem(CustomTextItem *item)
{
    if (m_textItem)
        disconnect(m_textItem, &CustomTextItem::cursorPositionChanged, this, nullptr);
    m_textItem = item;
    if (!item) {
        hide();
        return;
    }
    if (m_enable)
        show();
}

// Null also after the item has been destroyed, because QPointer clears itself.
CustomTextItem *TextTool::textItem() const
{
    return m_textItem;
}

void TextTool::setVisible(bool visible)
{
    if (!m_toolIsShow)
        return;
    QWidget::setVisible(visible);
}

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
