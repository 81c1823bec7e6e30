#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;

// The settings dialog: edge shortcuts, calibration layout and samples, palm
// eraser, quick start and the choice between mouse and touch output. It is
// created once and kept; every show reloads it from g_config, and OK stores
// the controls, writes config.ini and emits configChanged().
class SettingDlg : public QDialog
{
    Q_OBJECT
public:
    explicit SettingDlg(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~SettingDlg() override;

    // Applies every text of the form again in the current language.
    void retranslate();

signals:
    void configChanged();
    // OK chose mouse output (true) or touch output (false). The receiver
    // sets the process-wide mouse-mode flag that answers the application.
    void mouseModeChanged(bool mouseMode);

public slots:
    void advanceSetting();
    void saveConfig();
    void enableShortcut();
    void setScreenTouch();
    void setUsbMouse();
    void setLog(int state);
    void sliderValueChanged(int value);
    void browse();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The widgets of the fixed form, named as in the translation sources.
    struct Form
    {
        QGroupBox *groupBox;
        QLabel *label;
        QLabel *label_22;
        QSlider *shortcutWidthSlider;
        QLabel *label_16;
        QLabel *label_1;
        QLabel *label_26;
        QLabel *label_31;
        QSlider *shortcutHeightSlider;
        QLabel *label_2;
        QLabel *label_17;
        QCheckBox *enableLeftShortcut;
        QCheckBox *enableRightShortcut;
        QLabel *label_8;
        QLabel *label_18;
        QLabel *label_29;
        QSlider *shortcutCountSlider;
        QLabel *label_3;
        QCheckBox *enableShortcut;
        QGroupBox *groupBox_2;
        QComboBox *locateScreenMode;
        QLabel *label_11;
        QSpinBox *sampleRate;
        QLabel *label_12;
        QGroupBox *groupBox_4;
        QLineEdit *browseEdit;
        QToolButton *browseButton;
        QCheckBox *enableQuickStart;
        QPushButton *okButton;
        QPushButton *cancelButton;
        QPushButton *advanceButton;
        QGroupBox *groupBox_5;
        QCheckBox *enableGestureEraser;
        QGroupBox *groupBox_3;
        QCheckBox *enableScreenTouch;
        QCheckBox *enableUsbMouse;
        QCheckBox *enableLog;

        void setupUi(QDialog *dialog);
        void retranslateUi(QDialog *dialog);
    };

    Form ui;
};
