/*
 * Builds a small form at fixed pixel positions, fills in its texts, then lets FormFit enlarge
 * whatever they do not fit in. OK only hides the dialog, so the object stays alive and can be
 * shown again.
 */
#include "ui/aboutdlg.h"

#include "ui/formfit.h"

#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>

AboutDlg::AboutDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("About"));
    setFixedSize(336, 160);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setGeometry(30, 40, 281, 40);
    QFont font = m_label->font();
    font.setPointSize(12);
    m_label->setFont(font);
    m_label->setAlignment(Qt::AlignCenter);

    m_okButton = new QPushButton(this);
    m_okButton->setObjectName(QStringLiteral("pushButton"));
    m_okButton->setGeometry(130, 110, 75, 31);
    m_okButton->setMinimumSize(75, 31);

    // The translation context is "About", not the class name, so tr() would not find these texts.
    setWindowTitle(QCoreApplication::translate("About", "About"));
    m_okButton->setText(QCoreApplication::translate("About", "OK"));
    connect(m_okButton, &QPushButton::clicked, this, &QWidget::hide);

    // Not translated: a version is the same in every language.
    m_label->setText(versionText());
    // A title bar without close, minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Comes last because it measures the final texts and font. It notes that minimum and maximum
    // size are equal and fixes the form again at the size it needs.
    FormFit::fit(this);
}

QString AboutDlg::versionText()
{
    const QString version = QStringLiteral("5.1.5");
    const QString date = QStringLiteral("2014-10-17");
    return QStringLiteral("V%1   Date %2").arg(version, date);
}
