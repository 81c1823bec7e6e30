#pragma once

#include "content/keyboards/symbolkeyboard.h"
#include "core_global.h"

// Equality, congruence and similarity, the equals sign full width: 6 buttons in rows of 3.
class CORE_EXPORT EqualWidget : public SymbolKeyboard
{
    Q_OBJECT

public:
    explicit EqualWidget(QWidget *parent = nullptr);
};
