/*
 * Builds the settings form in code at fixed pixel positions and moves values between its controls
 * and the shared g_config record. The constructor lays out the form and then connects its signals;
 * showEvent() copies the record into the controls and picks the calibration choices for the device
 * type. Edits made here wait in the controls until saveConfig() copies them back, writes the file
 * and announces the change, so Cancel only has to hide the window. The log box is the exception,
 * as setLog() changes the record at once. g_config must be valid before the dialog is shown or
 * saved.
 */
#include "ui/settingdlg.h"

#include "ui/advancesettingdlg.h"
#include "settings/config.h"
#include "device/deviceinfo.h"
#include "platform/paths.h"
#include "ui/formfit.h"
#include "ui/settingdlgwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

using SettingDlgWidgets::slider;

namespace {

// The parent widget owns the box and deletes it, so callers may keep a plain pointer. The geometry
// is relative to that parent: moving a group box moves its contents too. The same holds for the
// two builders below.
QCheckBox *checkBox(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

QGroupBox *groupBox(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *box = new QGroupBox(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

QPushButton *pushButton(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

// Device types for which showEvent() offers a 16-point layout; saveConfig() uses this set to
// derive location_way. A type added to one place has to be added to the other, or 16 could be
// chosen while location_way stays 0.
bool usesSixteenPointLayout(int deviceType)
{
    return deviceType == 33 || deviceType == 34 || deviceType == 64;
}

} // namespace

// Each widget is created under the dialog or one of its group boxes, so destroying the dialog
// frees them all and Form needs no destructor.
void SettingDlg::Form::setupUi(QDialog *dialog)
{
    const Qt::Alignment right = Qt::AlignRight;
    dialog->setObjectName(QStringLiteral("SettingDlg"));
    // The children sit at absolute positions with no layout to move them, so equal minimum and
    // maximum sizes pin the form at 622 by 443 pixels.
    dialog->resize(622, 443);
    dialog->setMinimumSize(622, 443);
    dialog->setMaximumSize(622, 443);
    SettingDlgWidgets::useFormFont(dialog);

    // The leading :: is needed because the member groupBox hides the function of the same name
    // inside Form. The label builder is qualified for the same reason.
    groupBox = ::groupBox(dialog, QStringLiteral("groupBox"), QRect(10, 40, 601, 141));
    label = SettingDlgWidgets::label(groupBox, QStringLiteral("label"), QRect(10, 37, 111, 21), right);
    label_22 = SettingDlgWidgets::label(groupBox, QStringLiteral("label_22"), QRect(120, 37, 21, 21), right);
    shortcutWidthSlider = slider(groupBox, QStringLiteral("shortcutWidthSlider"), QRect(160, 37, 351, 19), 0, 100);
    label_16 = SettingDlgWidgets::label(groupBox, QStringLiteral("label_16"), QRect(520, 37, 41, 21), right);
    label_1 = SettingDlgWidgets::label(groupBox, QStringLiteral("label_1"), QRect(330, 52, 31, 21));
    // Starting from the label's own font keeps the family and style inherited from the form, so
    // only the size changes.
    QFont small = label_1->font();
    small.setPointSize(9);
    label_1->setFont(small);
    label_26 = SettingDlgWidgets::label(groupBox, QStringLiteral("label_26"), QRect(120, 70, 21, 21), right);
    label_31 = SettingDlgWidgets::label(groupBox, QStringLiteral("label_31"), QRect(10, 70, 111, 21), right);
    shortcutHeightSlider = slider(groupBox, QStringLiteral("shortcutHeightSlider"), QRect(160, 70, 351, 19), 0, 100);
    label_2 = SettingDlgWidgets::label(groupBox, QStringLiteral("label_2"), QRect(330, 85, 31, 21));
    label_17 = SettingDlgWidgets::label(groupBox, QStringLiteral("label_17"), QRect(520, 70, 41, 21), right);
    enableLeftShortcut = checkBox(groupBox, QStringLiteral("enableLeftShortcut"), QRect(10, 10, 191, 16));
    enableRightShortcut = checkBox(groupBox, QStringLiteral("enableRightShortcut"), QRect(210, 10, 201, 16));
    label_8 = SettingDlgWidgets::label(groupBox, QStringLiteral("label_8"), QRect(10, 102, 111, 21), right);
    label_18 = SettingDlgWidgets::label(groupBox, QStringLiteral("label_18"), QRect(520, 104, 20, 21), right);
    label_29 = SettingDlgWidgets::label(groupBox, QStringLiteral("label_29"), QRect(120, 104, 21, 21), right);
    // At least one zone: the strip search divides the edge by the count.
    shortcutCountSlider = slider(groupBox, QStringLiteral("shortcutCountSlider"), QRect(160, 104, 351, 19), 1, 32);
    label_3 = SettingDlgWidgets::label(groupBox, QStringLiteral("label_3"), QRect(330, 120, 31, 21));
    enableShortcut = checkBox(dialog, QStringLiteral("enableShortcut"), QRect(10, 13, 201, 16));
    // Start where the value labels say, so a label never disagrees with
    // its slider.
    shortcutWidthSlider->setValue(50);
    shortcutHeightSlider->setValue(50);
    shortcutCountSlider->setValue(16);

    groupBox_2 = ::groupBox(dialog, QStringLiteral("groupBox_2"), QRect(210, 190, 401, 71));
    // Left empty here because the choices depend on the device type; showEvent() fills the list.
    locateScreenMode = new QComboBox(groupBox_2);
    locateScreenMode->setObjectName(QStringLiteral("locateScreenMode"));
    locateScreenMode->setGeometry(140, 4, 69, 22);
    label_11 = SettingDlgWidgets::label(groupBox_2, QStringLiteral("label_11"), QRect(10, 4, 121, 21), right);
    sampleRate = new QSpinBox(groupBox_2);
    sampleRate->setObjectName(QStringLiteral("sampleRate"));
    sampleRate->setGeometry(140, 40, 71, 22);
    // The spin box clamps what it is given: a stored 0 is shown as 1 and a stored 500 as 200, and
    // OK then stores the clamped number.
    sampleRate->setRange(1, 200);
    label_12 = SettingDlgWidgets::label(groupBox_2, QStringLiteral("label_12"), QRect(10, 40, 121, 21), right);

    groupBox_4 = ::groupBox(dialog, QStringLiteral("groupBox_4"), QRect(10, 320, 601, 81));
    browseEdit = new QLineEdit(groupBox_4);
    browseEdit->setObjectName(QStringLiteral("browseEdit"));
    browseEdit->setGeometry(10, 40, 531, 27);
    browseButton = new QToolButton(groupBox_4);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    browseButton->setGeometry(550, 40, 31, 27);
    enableQuickStart = checkBox(groupBox_4, QStringLiteral("enableQuickStart"), QRect(10, 10, 311, 21));

    okButton = pushButton(dialog, QStringLiteral("okButton"), QRect(450, 410, 75, 23));
    cancelButton = pushButton(dialog, QStringLiteral("cancelButton"), QRect(540, 410, 75, 23));
    advanceButton = pushButton(dialog, QStringLiteral("advanceButton"), QRect(360, 410, 75, 23));

    groupBox_5 = ::groupBox(dialog, QStringLiteral("groupBox_5"), QRect(10, 190, 191, 71));
    enableGestureEraser = checkBox(groupBox_5, QStringLiteral("enableGestureEraser"), QRect(10, 12, 171, 16));

    groupBox_3 = ::groupBox(dialog, QStringLiteral("groupBox_3"), QRect(10, 270, 601, 41));
    enableScreenTouch = checkBox(groupBox_3, QStringLiteral("enableScreenTouch"), QRect(10, 10, 141, 16));
    enableUsbMouse = checkBox(groupBox_3, QStringLiteral("enableUsbMouse"), QRect(190, 10, 141, 16));
    enableLog = checkBox(groupBox_3, QStringLiteral("enableLog"), QRect(350, 10, 141, 16));

    // Comes last, as it sets texts on the widgets created above and their pointers are not
    // initialised before that.
    retranslateUi(dialog);
}

// Form is a plain struct without tr(), so each text names the "SettingDlg" context itself; under
// another context its translation would not be found. The end labels, 0 to 100 mm and 1 to 32,
// repeat the slider ranges of setupUi() and must change together with them.
void SettingDlg::Form::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("SettingDlg", "Setting"));
    groupBox->setTitle(QString());
    label->setText(QCoreApplication::translate("SettingDlg", "Shortcut Width"));
    label_22->setText(QCoreApplication::translate("SettingDlg", "0"));
    label_16->setText(QCoreApplication::translate("SettingDlg", "100 mm"));
    label_1->setText(QCoreApplication::translate("SettingDlg", "50"));
    label_26->setText(QCoreApplication::translate("SettingDlg", "0"));
    label_31->setText(QCoreApplication::translate("SettingDlg", "Shortcut Height"));
    label_2->setText(QCoreApplication::translate("SettingDlg", "50"));
    label_17->setText(QCoreApplication::translate("SettingDlg", "100 mm"));
    enableLeftShortcut->setText(QCoreApplication::translate("SettingDlg", "Enable Left Shortcut"));
    enableRightShortcut->setText(QCoreApplication::translate("SettingDlg", "Enable Right Shortcut"));
    label_8->setText(QCoreApplication::translate("SettingDlg", "Shortcut Count"));
    label_18->setText(QCoreApplication::translate("SettingDlg", "32"));
    label_29->setText(QCoreApplication::translate("SettingDlg", "1"));
    label_3->setText(QCoreApplication::translate("SettingDlg", "16"));
    enableShortcut->setText(QCoreApplication::translate("SettingDlg", "Enable Shortcut"));
    groupBox_2->setTitle(QString());
    label_11->setText(QCoreApplication::translate("SettingDlg", "Locate Screen Mode"));
    label_12->setText(QCoreApplication::translate("SettingDlg", "Sample Rate"));
    groupBox_4->setTitle(QString());
    browseButton->setText(QCoreApplication::translate("SettingDlg", "..."));
    enableQuickStart->setText(QCoreApplication::translate("SettingDlg", "Enable Quick Start By Five Fingers Touch"));
    okButton->setText(QCoreApplication::translate("SettingDlg", "OK"));
    cancelButton->setText(QCoreApplication::translate("SettingDlg", "Cancel"));
    advanceButton->setText(QCoreApplication::translate("SettingDlg", "Advance"));
    groupBox_5->setTitle(QString());
    enableGestureEraser->setText(QCoreApplication::translate("SettingDlg", "Enable Gesture Eraser"));
    groupBox_3->setTitle(QString());
    enableScreenTouch->setText(QCoreApplication::translate("SettingDlg", "Enable Screen Touch"));
    enableUsbMouse->setText(QCoreApplication::translate("SettingDlg", "Enable Usb Mouse"));
    enableLog->setText(QCoreApplication::translate("SettingDlg", "Enable Log File"));
}

SettingDlg::SettingDlg(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // A title bar without close, minimise or maximise buttons.
    setWindowFlags(flags | Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui.setupUi(this);

    // A box emits clicked when the user presses it but not on setChecked(). That lets showEvent()
    // load the boxes, and the touch and mouse slots set each other's box, without starting these
    // slots again.
    connect(ui.enableShortcut, &QCheckBox::clicked, this, &SettingDlg::enableShortcut);
    connect(ui.okButton, &QPushButton::clicked, this, &SettingDlg::saveConfig);
    connect(ui.cancelButton, &QPushButton::clicked, this, &QWidget::hide);
    // valueChanged also fires when showEvent() moves a slider to a different value, which brings
    // the number label along.
    connect(ui.shortcutWidthSlider, &QSlider::valueChanged, this, &SettingDlg::sliderValueChanged);
    connect(ui.shortcutHeightSlider, &QSlider::valueChanged, this, &SettingDlg::sliderValueChanged);
    connect(ui.shortcutCountSlider, &QSlider::valueChanged, this, &SettingDlg::sliderValueChanged);
    connect(ui.browseButton, &QToolButton::clicked, this, &SettingDlg::browse);
    connect(ui.advanceButton, &QPushButton::clicked, this, &SettingDlg::advanceSetting);
    connect(ui.enableScreenTouch, &QCheckBox::clicked, this, &SettingDlg::setScreenTouch);
    connect(ui.enableUsbMouse, &QCheckBox::clicked, this, &SettingDlg::setUsbMouse);
    connect(ui.enableLog, &QCheckBox::stateChanged, this, &SettingDlg::setLog);
    FormFit::fit(this);
}

SettingDlg::~SettingDlg() = default;

// The new language must already be loaded when this is called, since the texts are looked up at
// once. The fit is repeated after the texts have changed.
void SettingDlg::retranslate()
{
    ui.retranslateUi(this);
    FormFit::fit(this);
}

// Loading here rather than in the constructor lets the kept dialog pick up what changed in
// g_config while it was hidden, such as deviceConnected.
void SettingDlg::showEvent(QShowEvent *event)
{
    const Config &config = *g_config;
    ui.enableLog->hide();

    ui.enableShortcut->setChecked(config.enable_shortcut);
    ui.enableLeftShortcut->setChecked(config.enable_left_shortcut);
    ui.enableRightShortcut->setChecked(config.enable_right_shortcut);
    // setChecked() does not emit clicked, so enableShortcut() has not run and the group's state is
    // set by hand.
    ui.groupBox->setEnabled(ui.enableShortcut->isChecked());

    ui.enableGestureEraser->setChecked(config.enable_gesture_eraser);
    // Shown as stored: OK must never switch on a program start by palm.
    ui.enableQuickStart->setChecked(config.enable_quick_start);

    // The output choice can be changed only while a device is connected, and touch only where
    // touch output is available. The ticks are set either way: a disabled box still shows the
    // stored choice, and saveConfig() still reads it.
    if (config.deviceConnected) {
        ui.enableScreenTouch->setEnabled(config.touchOutputAvailable);
        ui.enableUsbMouse->setEnabled(true);
    } else {
        ui.enableScreenTouch->setEnabled(false);
        ui.enableUsbMouse->setEnabled(false);
    }
    ui.enableScreenTouch->setChecked(config.enable_screen_touch);
    ui.enableUsbMouse->setChecked(config.enable_usb_mouse);

    // A stored width of 49.9 becomes 49, and -3.0 becomes -3, which the slider clamps to 0. OK
    // then stores the whole number shown.
    ui.shortcutWidthSlider->setValue(SettingDlgWidgets::wholeMillimetres(config.shortcut_phy_width));
    ui.shortcutHeightSlider->setValue(SettingDlgWidgets::wholeMillimetres(config.shortcut_phy_height));
    ui.shortcutCountSlider->setValue(config.shortcut_count);

    // An earlier show with device type 16 may have disabled these groups, so they are enabled
    // again before the switch below decides.
    ui.groupBox_5->setEnabled(true);
    ui.groupBox_4->setEnabled(true);

    // The entries of the previous show are still in the list; without clearing, it would grow each
    // time.
    ui.locateScreenMode->clear();
    ui.locateScreenMode->addItems(
        {QStringLiteral("4"), QStringLiteral("9"), QStringLiteral("12"), QStringLiteral("15"), QStringLiteral("20")});
    qDebug("moren:%s", qUtf8Printable(ui.locateScreenMode->currentText()));

    // The layout to select; a type-34 frame offers 16 first and preselects
    // it, but the record keeps its value until the user presses OK.
    int points = config.locate_screen_points;
    // Type 16 keeps the five standard layouts but disables the eraser and quick start groups,
    // whose controls still hold the loaded values, so OK writes those back unchanged. Types 33 and
    // 64 have 16 as their only choice.
    switch (g_deviceInfo.deviceType) {
    case 16:
        ui.groupBox_5->setEnabled(false);
        ui.groupBox_4->setEnabled(false);
        break;
    case 33:
    case 64:
        ui.locateScreenMode->clear();
        ui.locateScreenMode->addItem(QStringLiteral("16"));
        qDebug("Orbiscope:%s", qUtf8Printable(ui.locateScreenMode->currentText()));
        break;
    case 34:
        qDebug("Orbiscope:%d", points);
        ui.locateScreenMode->clear();
        ui.locateScreenMode->addItems({QStringLiteral("16"), QStringLiteral("4")});
        points = ui.locateScreenMode->itemText(0).toInt();
        break;
    default:
        break;
    }

    // Index 0 is the fallback when the wanted number is not listed. In the standard list 12
    // selects index 2, while 7 matches nothing and leaves "4" selected; a type-33 device with 9
    // stored shows "16". OK then stores the number shown.
    ui.locateScreenMode->setCurrentIndex(0);
    for (int i = 0; i < ui.locateScreenMode->count(); ++i) {
        if (ui.locateScreenMode->itemText(i).toInt() == points) {
            ui.locateScreenMode->setCurrentIndex(i);
            break;
        }
    }

    ui.sampleRate->setValue(config.locate_sample_points);
    ui.browseEdit->setText(config.quick_start_path);

    ui.enableScreenTouch->setChecked(config.enable_screen_touch);
    ui.enableUsbMouse->setChecked(config.enable_usb_mouse);

    FormFit::fit(this);
    QDialog::showEvent(event);
}

// advanceSetting() also calls this while the dialog is hidden, so it relies on the controls'
// values and not on the window being visible. configChanged() comes last, so its receivers find
// the record complete, writeConfig() done and the window gone.
void SettingDlg::saveConfig()
{
    Config &config = *g_config;
    config.enable_shortcut = ui.enableShortcut->isChecked();
    config.enable_left_shortcut = ui.enableLeftShortcut->isChecked();
    config.enable_right_shortcut = ui.enableRightShortcut->isChecked();

    config.shortcut_phy_width = static_cast<double>(ui.shortcutWidthSlider->value());
    config.shortcut_phy_height = static_cast<double>(ui.shortcutHeightSlider->value());

    config.shortcut_count = ui.shortcutCountSlider->value();
    config.locate_sample_points = ui.sampleRate->value();
    config.enable_quick_start = ui.enableQuickStart->isChecked();
    config.quick_start_path = ui.browseEdit->text();
    config.enable_gesture_eraser = ui.enableGestureEraser->isChecked();

    // Text that is not a number, such as that of the empty list before the first show, leaves the
    // stored layout alone instead of replacing it with the 0 that toInt() returns on failure.
    bool isNumber = false;
    const int points = ui.locateScreenMode->currentText().toInt(&isNumber);
    if (isNumber)
        config.locate_screen_points = points;

    // The mouse box alone decides and touch is stored as its opposite, so a record that had both
    // off comes out with touch on. The signal is emitted on each save, even if the choice is the
    // same, and before the file is written.
    const bool mouse = ui.enableUsbMouse->isChecked();
    config.enable_usb_mouse = mouse;
    config.enable_screen_touch = !mouse;
    emit mouseModeChanged(mouse);

    // Needs the locate_screen_points updated above. A type-34 device gives 1 with 16 points and 0
    // with 4; a type outside the set gives 0 whatever the layout.
    config.location_way = (usesSixteenPointLayout(g_deviceInfo.deviceType) && config.locate_screen_points == 16) ? 1
                                                                                                                 : 0;

    config.writeConfig();
    hide();
    emit configChanged();
}

// Disabling the group leaves the values inside it as they are, and saveConfig() stores them even
// while shortcuts are off.
void SettingDlg::enableShortcut()
{
    ui.groupBox->setEnabled(ui.enableShortcut->isChecked());
}

// Clicking a box that is already ticked would untick it. Setting it again makes the pair act like
// radio buttons, with exactly one ticked after a click.
void SettingDlg::setScreenTouch()
{
    ui.enableUsbMouse->setChecked(false);
    ui.enableScreenTouch->setChecked(true);
}

// Mirror of setScreenTouch(). The output does not switch yet: saveConfig() stores the choice and
// emits mouseModeChanged().
void SettingDlg::setUsbMouse()
{
    ui.enableScreenTouch->setChecked(false);
    ui.enableUsbMouse->setChecked(true);
}

// The record changes without waiting for OK, and the file follows at the next writeConfig(). When
// the box itself sent the signal, setChecked() repeats its present state and emits nothing
// further. A partly checked state is ignored.
void SettingDlg::setLog(int state)
{
    if (state == Qt::Checked) {
        g_config->enable_log = true;
        ui.enableLog->setChecked(true);
    } else if (state == Qt::Unchecked) {
        g_config->enable_log = false;
        ui.enableLog->setChecked(false);
    }
}

// One slot serves three sliders and tells them apart by sender(). Moving the width slider to 73
// writes "73" into label_1. In a direct call sender() is null and no label changes.
void SettingDlg::sliderValueChanged(int value)
{
    QObject *slider = sender();
    QLabel *valueLabel = nullptr;
    if (slider == ui.shortcutWidthSlider)
        valueLabel = ui.label_1;
    else if (slider == ui.shortcutHeightSlider)
        valueLabel = ui.label_2;
    else if (slider == ui.shortcutCountSlider)
        valueLabel = ui.label_3;
    if (valueLabel)
        valueLabel->setText(QString::number(value));
}

void SettingDlg::browse()
{
    // "*" rather than "*.*": programs on this platform rarely have a dot.
    const QString path = QFileDialog::getOpenFileName(nullptr, tr("Select File"), Paths::appDir(), QStringLiteral("*"));
    // An empty path means the file dialog was cancelled, so the path already entered stays. A new
    // one reaches g_config on OK.
    if (!path.isEmpty())
        ui.browseEdit->setText(path);
}

void SettingDlg::advanceSetting()
{
    hide();
    // The inner block destroys the advanced dialog before this one is shown or saved, so its
    // result has to be copied out first.
    int result;
    {
        AdvanceSettingDlg advance;
        advance.exec();
        result = advance.resultCode();
    }
    // Back passes through showEvent(), which reloads the controls from g_config. Ok saves this
    // form too, with the edits its controls held when Advance was pressed. Other results leave the
    // dialog hidden and save nothing here.
    switch (result) {
    case AdvanceSettingDlg::Back:
        show();
        break;
    case AdvanceSettingDlg::Ok:
        saveConfig();
        break;
    default:
        break;
    }
}
