#pragma once

#include "content/keyboards/symbolkeyboard.h"
#include "core_global.h"

// Proportion, membership, logic and geometry signs: 9 buttons in rows of 3.
class CORE_EXPORT OtherWidget : public SymbolKeyboard
{
    Q_OBJECT

public:
    explicit OtherWidget(QWidget *parent = nullptr);
};
