#pragma once

#include "core_global.h"

#include <QVector>
#include <QWidget>

class QToolButton;

// A grid of flat tool buttons, one per symbol, that the text tool shows in a
// pop-up menu. A click asks the menu to close (hideWidget) and then hands
// the symbol on (insertText). Each button carries its symbol as text, tool
// tip and "value" property. Symbols are Unicode text, never locale bytes.
class CORE_EXPORT SymbolKeyboard : public QWidget
{
    Q_OBJECT

public:
    // The buttons in the order of the symbol table, owned by the keyboard.
    const QVector<QToolButton *> &buttons() const { return m_buttons; }

signals:
    void insertText(const QString &text);
    void hideWidget();

public slots:
    // Emits hideWidget() then insertText() when a symbol button sent the
    // call; with any other sender, or none, nothing.
    void emitText();

protected:
    explicit SymbolKeyboard(QWidget *parent);
    // symbols in table order, rows of perRow buttons; the last row may be short.
    void setupButtons(const QStringList &symbols, int perRow);

private:
    QVector<QToolButton *> m_buttons;
};
