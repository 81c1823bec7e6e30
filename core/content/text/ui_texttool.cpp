/*
 * Builds the text tool's widgets in code, in three layers stacked with no gaps: the general row, a
 * line and the formula row. setupUi creates them all as children of the window passed in, so Qt
 * deletes them with it and the class keeps plain pointers. Each button comes from one helper,
 * which gives it its fixed size and its object name. The texts are set last, by retranslateUi,
 * which can be called again after a language change but only once setupUi has filled the pointers.
 */
#include "content/text/ui_texttool.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The object name is what style sheets and connectSlotsByName find the button by, so it has to
// match the member's name. Equal minimum and maximum sizes stop the layout from stretching the
// button.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &icon, bool checkable)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(28, 28);
    button->setMaximumSize(28, 28);
    // An empty path leaves the button without an icon, as the six symbol buttons need, since they
    // show text.
    if (!icon.isEmpty())
        button->setIcon(QIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setCheckable(checkable);
    button->setAutoRepeat(false);
    button->setAutoExclusive(false);
    // The button's frame is drawn only while the mouse is over it or it is pressed or checked.
    button->setAutoRaise(true);
    return button;
}

} // namespace

void Ui_TextTool::setupUi(QWidget *textTool)
{
    // A name the window already has is kept, so style rules written for it go on working.
    if (textTool->objectName().isEmpty())
        textTool->setObjectName(QStringLiteral("TextTool"));
    // The height is the two fixed rows, 30 and 28 px, plus 3 px for the line between them.
    textTool->resize(474, 61);
    verticalLayout = new QVBoxLayout(textTool);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    generalWidget = new QWidget(textTool);
    generalWidget->setObjectName(QStringLiteral("generalWidget"));
    generalWidget->setMinimumSize(470, 30);
    generalWidget->setMaximumSize(470, 30);
    horizontalLayout = new QHBoxLayout(generalWidget);
    horizontalLayout->setSpacing(3);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout->setSizeConstraint(QLayout::SetMinimumSize);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));

    fontCombo = new QFontComboBox(generalWidget);
    fontCombo->setObjectName(QStringLiteral("fontCombo"));
    fontCombo->setMinimumSize(160, 20);
    fontCombo->setMaximumSize(160, 20);
    // The family can only be picked from the list, not typed.
    fontCombo->setEditable(false);
    horizontalLayout->addWidget(fontCombo);

    fontSizeCombo = new QComboBox(generalWidget);
    fontSizeCombo->setObjectName(QStringLiteral("fontSizeCombo"));
    fontSizeCombo->setMinimumSize(60, 20);
    fontSizeCombo->setMaximumSize(60, 20);
    // The font is changed as a copy and set again, because font() gives no way to alter the
    // widget's own font in place.
    QFont sizeFont = fontSizeCombo->font();
    sizeFont.setPointSize(9);
    fontSizeCombo->setFont(sizeFont);
    horizontalLayout->addWidget(fontSizeCombo);

    boldButton = toolButton(generalWidget, "boldButton", QStringLiteral(":/text_bold.png"), true);
    italicButton = toolButton(generalWidget, "italicButton", QStringLiteral(":/text_italic.png"), true);
    underlineButton = toolButton(generalWidget, "underlineButton", QStringLiteral(":/text_underline.png"), true);
    textColorButton = toolButton(generalWidget, "textColorButton", QStringLiteral(":/color.png"), false);
    // The button has two parts: the picture sends clicked(), and the arrow beside it opens the
    // menu. The menu itself is not attached here.
    textColorButton->setPopupMode(QToolButton::MenuButtonPopup);
    // The window puts the library's own picture here.
    pinyinBtn = toolButton(generalWidget, "pinyinBtn", QStringLiteral("icon/change2pinyin.png"), false);
    speechButton = toolButton(generalWidget, "speechButton", QStringLiteral(":/trackplay.png"), false);
    keyboardButton = toolButton(generalWidget, "keyboardButton", QStringLiteral(":/keyboard.png"), false);
    handwriteButton = toolButton(generalWidget, "handwriteButton", QStringLiteral(":/handwriting.png"), false);
    formulaButton = toolButton(generalWidget, "formulaButton", QStringLiteral(":/formula.png"), true);
    for (QToolButton *b : {boldButton, italicButton, underlineButton, textColorButton, pinyinBtn, speechButton,
                           keyboardButton, handwriteButton, formulaButton})
        horizontalLayout->addWidget(b);
    verticalLayout->addWidget(generalWidget);

    line = new QFrame(textTool);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    verticalLayout->addWidget(line);

    formulaWidget = new QWidget(textTool);
    formulaWidget->setObjectName(QStringLiteral("formulaWidget"));
    formulaWidget->setMinimumSize(196, 28);
    // Eight buttons of 28 px without spacing take 224 px, which fits within this 226 px maximum.
    formulaWidget->setMaximumSize(226, 28);
    horizontalLayout_2 = new QHBoxLayout(formulaWidget);
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_btnUp = toolButton(formulaWidget, "m_btnUp", QStringLiteral(":/superscript.png"), true);
    m_btnDown = toolButton(formulaWidget, "m_btnDown", QStringLiteral(":/subscript.png"), true);
    horizontalLayout_2->addWidget(m_btnUp);
    horizontalLayout_2->addWidget(m_btnDown);
    // Addresses of the members, so that the loop can store each new button in its own pointer. The
    // order must match names and is also the order on screen.
    QToolButton **symbols[] = {&btn1, &btn2, &btn3, &btn4, &btn5, &btn6};
    const char *names[] = {"btn1", "btn2", "btn3", "btn4", "btn5", "btn6"};
    for (int i = 0; i < 6; ++i) {
        QToolButton *b = toolButton(formulaWidget, names[i], QString(), false);
        QFont font = b->font();
        font.setPointSize(12);
        b->setFont(font);
        // The whole button opens its menu on a press, with no separate arrow part and no delay.
        b->setPopupMode(QToolButton::InstantPopup);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        horizontalLayout_2->addWidget(b);
        *symbols[i] = b;
    }
    verticalLayout->addWidget(formulaWidget);

    // Needs all the buttons to exist, as it goes through their pointers without a check.
    retranslateUi(textTool);
    // Looks for slots on the window named on_<object name>_<signal>, so it has to run after the
    // children are created and named.
    QMetaObject::connectSlotsByName(textTool);
}

void Ui_TextTool::retranslateUi(QWidget *textTool)
{
    textTool->setWindowTitle(QString());
    // These buttons show only their icons, so their texts stay empty in every language.
    for (QToolButton *b : {boldButton, italicButton, underlineButton, textColorButton, pinyinBtn, speechButton,
                           keyboardButton, handwriteButton, formulaButton, m_btnUp, m_btnDown})
        b->setText(QString());
    // translate() reads its source text as UTF-8, so these escapes rely on the compiler storing
    // narrow strings in that encoding.
    btn1->setText(QCoreApplication::translate("TextTool", "\u03b1"));
    btn2->setText(QCoreApplication::translate("TextTool", "\u220f"));
    btn3->setText(QCoreApplication::translate("TextTool", "\u2211"));
    btn4->setText(QCoreApplication::translate("TextTool", "\u2264"));
    btn5->setText(QCoreApplication::translate("TextTool", "\u2237"));
    btn6->setText(QCoreApplication::translate("TextTool", "\u2248"));
}
