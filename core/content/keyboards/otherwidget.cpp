/*
 * Fills the keyboard with nine symbols in three full rows of three, placed in the order of the
 * list.
 */
#include "content/keyboards/otherwidget.h"

OtherWidget::OtherWidget(QWidget *parent)
    : SymbolKeyboard(parent)
{
    setupButtons({QStringLiteral("\u2237"), QStringLiteral("\u2208"), QStringLiteral("\u2235"),
                  QStringLiteral("\u2234"), QStringLiteral("\u22A5"), QStringLiteral("\u2225"),
                  QStringLiteral("\u2220"), QStringLiteral("\u2312"), QStringLiteral("\u2299")},
                 3);
}
