/*
 * Fills the keyboard with ten symbols in rows of four, four and two, placed in the order of the
 * list.
 */
#include "content/keyboards/pairswidget.h"

PairsWidget::PairsWidget(QWidget *parent)
    : SymbolKeyboard(parent)
{
    setupButtons({QStringLiteral("\u2264"), QStringLiteral("\u2265"), QStringLiteral("\uFF1C"),
                  QStringLiteral("\uFF1E"), QStringLiteral("\u226E"), QStringLiteral("\u226F"),
                  QStringLiteral("\u2227"), QStringLiteral("\u2228"), QStringLiteral("\u222A"),
                  QStringLiteral("\u2229")},
                 4);
}
