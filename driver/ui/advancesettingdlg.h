#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

// The advanced settings: click timing and tolerances, smoothing and the palm
// eraser size. It lives only while it runs; its values reach g_config only
// through OK, and config.ini only through the settings dialog.
class AdvanceSettingDlg : public QDialog
{
    Q_OBJECT
public:
    // How the dialog was left. A close by Escape or by the window manager
    // leaves Cancel, so nothing is stored.
    enum ResultCode { Back = 0, Ok = 1, Cancel = 2 };

    explicit AdvanceSettingDlg(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~AdvanceSettingDlg() override;

    int resultCode() const { return m_result; }

public slots:
    void saveConfig();
    void back();
    void reset();
    void cancel();
    void sliderValueChanged(int value);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Form
    {
        QGroupBox *groupBox;
        // slide_1 .. slide_6 and their value labels label_1 .. label_6.
        QSlider *slides[6];
        QLabel *values[6];
        QPushButton *resetBtn;
        QPushButton *backBtn;
        QPushButton *okBtn;
        QPushButton *cancelBtn;

        void setupUi(QDialog *dialog);
    };

    int m_result = Cancel;
    Form ui;
};
