#pragma once

#include "content/keyboards/symbolkeyboard.h"
#include "core_global.h"

// Greek small letters: 24 buttons in rows of 6.
class CORE_EXPORT GreeceWidget : public SymbolKeyboard
{
    Q_OBJECT

public:
    explicit GreeceWidget(QWidget *parent = nullptr);
};
