#pragma once

#include "instruments/mathfunctiontype.h"

#include <QGraphicsTextItem>

class CustomMathFunctionItem;

// One expression editor of a function plotter ("y:" or "x:"), a child text
// item of the plotter. Return commits the text to the plotter; the keypad
// Enter and every other key edit. Focus that does not come from a press on
// the editor is given up at once, so the host's keyboard opens only for a
// deliberate press.
class MathEdit : public QGraphicsTextItem
{
    Q_OBJECT
public:
    explicit MathEdit(CustomMathFunctionItem *owner);

    emMouseMode mode() const { return m_mode; }
    void setMode(emMouseMode mode) { m_mode = mode; }

signals:
    // Declared for hosts; never emitted.
    void inEdit();
    void openKeyboard();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    CustomMathFunctionItem *m_owner;
    emMouseMode m_mode = emMouseModeYEdit;
};
