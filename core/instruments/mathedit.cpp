/*
 * Edits one expression in a child text item and hands it to the plotter only on Return. When focus
 * is accepted, the plotter first learns which editor is active, then the base class starts
 * editing, and openKeyboard comes last. The mode set through setMode drives both that report and
 * the choice of expression on Return.
 */
#include "instruments/mathedit.h"

#include "instruments/custommathfunctionitem.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>

MathEdit::MathEdit(CustomMathFunctionItem *owner)
    : QGraphicsTextItem(owner)
    , m_owner(owner)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges
             | ItemSendsScenePositionChanges);
    setTextInteractionFlags(Qt::TextEditorInteraction);
    setFont(QFont(QApplication::font().family(), 11));
}

void MathEdit::focusInEvent(QFocusEvent *event)
{
    // Focus by keyboard or by program would open the keyboard unasked.
    if (!isUnderMouse()) {
        // Returning before the base handler leaves the plotter's mode as it was and emits nothing.
        clearFocus();
        return;
    }
    m_owner->setMouseMode(m_mode);
    QGraphicsTextItem::focusInEvent(event);
    emit openKeyboard();
}

void MathEdit::keyPressEvent(QKeyEvent *event)
{
    // Only the main Return key commits: the keypad Enter types on.
    if (event->key() == Qt::Key_Return) {
        // Each mode other than emMouseModeXEdit, the default included, commits as y.
        if (m_mode == emMouseModeXEdit)
            m_owner->setXstring(toPlainText());
        else
            m_owner->setYstring(toPlainText());
        m_owner->update();
        // Return stops here, as the base class would insert a line break.
        event->accept();
        return;
    }
    QGraphicsTextItem::keyPressEvent(event);
}

void MathEdit::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsTextItem::mousePressEvent(event);
}

void MathEdit::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsTextItem::mouseReleaseEvent(event);
}
