/*
 * Fills the keyboard with six symbols, which make two full rows of three.
 */
#include "content/keyboards/equalwidget.h"

EqualWidget::EqualWidget(QWidget *parent)
    : SymbolKeyboard(parent)
{
    setupButtons({QStringLiteral("\u2248"), QStringLiteral("\u2261"), QStringLiteral("\u2260"),
                  QStringLiteral("\uFF1D"), QStringLiteral("\u224C"), QStringLiteral("\u223D")},
                 3);
}
