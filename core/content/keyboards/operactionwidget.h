#pragma once

#include "content/keyboards/symbolkeyboard.h"
#include "core_global.h"

// Operators, the plus, minus and slash in their full-width forms: 11 buttons in rows of 4.
class CORE_EXPORT OperactionWidget : public SymbolKeyboard
{
    Q_OBJECT

public:
    explicit OperactionWidget(QWidget *parent = nullptr);
};
