#pragma once

#include "core_global.h"

class QComboBox;
class QFontComboBox;
class QFrame;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The text tool window's form, built in code: a first row of font, size,
// style, colour, pinyin, speech, keyboard, handwriting and formula controls,
// a line, and the formula row (superscript, subscript, six symbol menus).
// The widgets belong to the window the form is set up on.
class CORE_EXPORT Ui_TextTool
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *generalWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QFontComboBox *fontCombo = nullptr;
    QComboBox *fontSizeCombo = nullptr;
    QToolButton *boldButton = nullptr;
    QToolButton *italicButton = nullptr;
    QToolButton *underlineButton = nullptr;
    QToolButton *textColorButton = nullptr;
    QToolButton *pinyinBtn = nullptr;
    QToolButton *speechButton = nullptr;
    QToolButton *keyboardButton = nullptr;
    QToolButton *handwriteButton = nullptr;
    QToolButton *formulaButton = nullptr;
    QFrame *line = nullptr;
    QWidget *formulaWidget = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QToolButton *m_btnUp = nullptr;
    QToolButton *m_btnDown = nullptr;
    QToolButton *btn1 = nullptr;
    QToolButton *btn2 = nullptr;
    QToolButton *btn3 = nullptr;
    QToolButton *btn4 = nullptr;
    QToolButton *btn5 = nullptr;
    QToolButton *btn6 = nullptr;

    void setupUi(QWidget *textTool);
    // Empty title and button texts; the symbol buttons' labels translated in
    // the context "TextTool".
    void retranslateUi(QWidget *textTool);
};
