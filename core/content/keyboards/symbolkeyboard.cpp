/*
 * Turns a list of symbols into rows of buttons and a click into two signals. The buttons are
 * created first, then dealt out to the rows, which are stacked in a column. They share one slot,
 * which finds the clicked button through sender().
 */
#include "content/keyboards/symbolkeyboard.h"

#include <QHBoxLayout>
#include <QVariant>
#include <QToolButton>
#include <QVBoxLayout>

SymbolKeyboard::SymbolKeyboard(QWidget *parent)
    : QWidget(parent)
{
}

// Meant for one call per keyboard, since it installs the widget's layout. perRow must be above 0.
void SymbolKeyboard::setupButtons(const QStringList &symbols, int perRow)
{
    // A transparent background; Qt 5 warns about four values in rgb().
    setStyleSheet(QStringLiteral("QToolButton { background-color: rgba(0, 0, 0, 0); }"));

    // Rounds up: 7 symbols in rows of 4 give (7 + 3) / 4 = 2 rows.
    const int rowCount = (symbols.size() + perRow - 1) / perRow;
    QVector<QHBoxLayout *> rows;
    for (int r = 0; r < rowCount; ++r)
        rows << new QHBoxLayout;

    m_buttons.reserve(symbols.size());
    for (const QString &symbol : symbols) {
        auto *button = new QToolButton(this);
        m_buttons << button;
        button->setAutoRaise(true);
        // emitText reads this property, so changing a button's text would not change what it
        // inserts.
        button->setProperty("value", symbol);
        button->setText(symbol);
        button->setToolTip(symbol);
        connect(button, &QToolButton::clicked, this, &SymbolKeyboard::emitText);
    }

    int next = 0;
    for (QHBoxLayout *row : qAsConst(rows)) {
        row->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < perRow && next < m_buttons.size(); ++i)
            row->addWidget(m_buttons.at(next++));
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    for (QHBoxLayout *row : qAsConst(rows))
        column->addLayout(row);
}

void SymbolKeyboard::emitText()
{
    auto *button = qobject_cast<QToolButton *>(sender());
    if (!button)
        return;
    emit hideWidget();
    emit insertText(button->property("value").toString());
}
