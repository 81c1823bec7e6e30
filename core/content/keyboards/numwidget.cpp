/*
 * Fills the keyboard with seven symbols, four in the first row and three in the second.
 */
#include "content/keyboards/numwidget.h"

NumWidget::NumWidget(QWidget *parent)
    : SymbolKeyboard(parent)
{
    setupButtons({QStringLiteral("\u221E"), QStringLiteral("\u220F"), QStringLiteral("\u2103"),
                  QStringLiteral("\u2116"), QStringLiteral("\u2030"), QStringLiteral("\u20AC"),
                  QStringLiteral("\u00A7")},
                 4);
}
