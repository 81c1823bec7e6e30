#pragma once

#include "content/keyboards/symbolkeyboard.h"
#include "core_global.h"

// Comparisons, logic and set signs, less-than and greater-than full width: 10 buttons in rows of 4.
class CORE_EXPORT PairsWidget : public SymbolKeyboard
{
    Q_OBJECT

public:
    explicit PairsWidget(QWidget *parent = nullptr);
};
