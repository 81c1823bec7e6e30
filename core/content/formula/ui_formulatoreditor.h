#pragma once

#include "core_global.h"

class QDialog;
class QHBoxLayout;
class QPushButton;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;

// The formula editor dialog's form, built in code: a vertical layout whose
// top the dialog gives the editor window, over a row of the keyboard button,
// a spacer, OK and Cancel. The widgets belong to the dialog.
class CORE_EXPORT Ui_FormulatorEditor
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QToolButton *keyboardButton = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

    void setupUi(QDialog *formulatorEditor);
    // Empty title; button texts translated in the context "FormulatorEditor".
    void retranslateUi(QDialog *formulatorEditor);
};
