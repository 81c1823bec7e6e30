/*
 * Fills the keyboard with eleven symbols in rows of four, four and three; a click inserts the
 * character exactly as listed here.
 */
#include "content/keyboards/operactionwidget.h"

OperactionWidget::OperactionWidget(QWidget *parent)
    : SymbolKeyboard(parent)
{
    setupButtons({QStringLiteral("\u00B1"), QStringLiteral("\uFF0B"), QStringLiteral("\uFF0D"),
                  QStringLiteral("\u00D7"), QStringLiteral("\u00F7"), QStringLiteral("\uFF0F"),
                  QStringLiteral("\u2211"), QStringLiteral("\u222B"), QStringLiteral("\u222E"),
                  QStringLiteral("\u221A"), QStringLiteral("\u221D")},
                 4);
}
