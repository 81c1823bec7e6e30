#pragma once

#include "content/keyboards/symbolkeyboard.h"
#include "core_global.h"

// Units and signs: 7 buttons in rows of 4.
class CORE_EXPORT NumWidget : public SymbolKeyboard
{
    Q_OBJECT

public:
    explicit NumWidget(QWidget *parent = nullptr);
};
