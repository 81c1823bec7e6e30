/*
 * Builds the dialog's widgets and layouts in one step and sets their texts in a second one, which
 * can be run again after a language change. setupUi must come first, because retranslateUi writes
 * to the buttons it creates. No signals are connected here; code using the form wires the buttons
 * itself.
 */
#include "content/formula/ui_formulatoreditor.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

void Ui_FormulatorEditor::setupUi(QDialog *formulatorEditor)
{
    // A name the dialog already has is kept.
    if (formulatorEditor->objectName().isEmpty())
        formulatorEditor->setObjectName(QStringLiteral("FormulatorEditor"));
    formulatorEditor->resize(510, 392);
    verticalLayout = new QVBoxLayout(formulatorEditor);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Created without a parent: addLayout at the end hands it to verticalLayout, which belongs to
    // the dialog.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));

    keyboardButton = new QToolButton(formulatorEditor);
    keyboardButton->setObjectName(QStringLiteral("keyboardButton"));
    keyboardButton->setIcon(QIcon(QStringLiteral(":/keyboard.png")));
    keyboardButton->setIconSize(QSize(32, 32));
    horizontalLayout->addWidget(keyboardButton);

    // Takes up the spare width, which keeps the keyboard button apart from OK and Cancel.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);

    okButton = new QPushButton(formulatorEditor);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setMinimumHeight(32);
    horizontalLayout->addWidget(okButton);

    cancelButton = new QPushButton(formulatorEditor);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setMinimumHeight(32);
    horizontalLayout->addWidget(cancelButton);

    verticalLayout->addLayout(horizontalLayout);
    // Comes after the three buttons exist, since it sets their texts.
    retranslateUi(formulatorEditor);
}

void Ui_FormulatorEditor::retranslateUi(QDialog *formulatorEditor)
{
    formulatorEditor->setWindowTitle(QString());
    keyboardButton->setText(QString());
    okButton->setText(QCoreApplication::translate("FormulatorEditor", "Ok"));
    cancelButton->setText(QCoreApplication::translate("FormulatorEditor", "Cancel"));
}
