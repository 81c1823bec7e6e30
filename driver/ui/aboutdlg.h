#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The version box: "V<version>   Date <date>" and an OK button.
class AboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDlg(QWidget *parent = nullptr);

    static QString versionText();

    QLabel *label() const { return m_label; }
    QPushButton *okButton() const { return m_okButton; }

private:
    QLabel *m_label;
    QPushButton *m_okButton;
};
