/*
 * Fills the keyboard with four full rows of six letters; the final form of sigma is not among
 * them.
 */
#include "content/keyboards/greecewidget.h"

// The place in the list decides the row: entry n, counted from 0, goes to row n / 6. Omega is
// entry 17 and closes row 2, psi is entry 18 and opens row 3.
GreeceWidget::GreeceWidget(QWidget *parent)
    : SymbolKeyboard(parent)
{
    // clang-format off
    setupButtons({
        // Row 2 ends with omega; row 3 runs from psi back to sigma.
        QStringLiteral("\u03B1"), QStringLiteral("\u03B2"), QStringLiteral("\u03B3"),
        QStringLiteral("\u03B4"), QStringLiteral("\u03B5"), QStringLiteral("\u03B6"),
        QStringLiteral("\u03B7"), QStringLiteral("\u03B8"), QStringLiteral("\u03B9"),
        QStringLiteral("\u03BA"), QStringLiteral("\u03BB"), QStringLiteral("\u03BC"),
        QStringLiteral("\u03BD"), QStringLiteral("\u03BE"), QStringLiteral("\u03BF"),
        QStringLiteral("\u03C0"), QStringLiteral("\u03C1"), QStringLiteral("\u03C9"),
        QStringLiteral("\u03C8"), QStringLiteral("\u03C7"), QStringLiteral("\u03C6"),
        QStringLiteral("\u03C5"), QStringLiteral("\u03C4"), QStringLiteral("\u03C3")}, 6);
    // clang-format on
}
