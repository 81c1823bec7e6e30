/*
 * Edits six settings through six sliders that are built from one table. The index ties everything
 * together: rows[i], slides[i], values[i] and resetValues[i] belong to the same setting, and
 * showEvent() and saveConfig() use the same numbers for the Config fields. Showing the dialog
 * loads the sliders from g_config, moving one updates its value label, and only saveConfig()
 * writes back. Each closing button records a result code and hides the dialog, and the caller then
 * asks resultCode().
 */
#include "ui/advancesettingdlg.h"

#include "settings/config.h"
#include "ui/formfit.h"
#include "ui/settingdlgwidgets.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// One slider row of the form. The rows are created in this order; the
// eraser row, created last, stands at the top.
struct Row
{
    // Top of the row inside the group box. A row takes 40 pixels: 20 for the slider and its
    // labels, 20 for the value below. The lowest row starts at 210 and ends at 250, within the box
    // height of 260.
    int y;
    const char *nameLabel;
    const char *name;
    const char *minLabel;
    const char *min;
    // The slider starts at x 180 and this label at 150, so up to 30 pixels fit without overlap.
    int minLabelWidth;
    int minimum;
    int maximum;
    const char *maxLabel;
    const char *max;
    // The value label's first text. It must match the slider's first value: setValue() with an
    // unchanged value emits no signal, so a setting equal to it leaves this text standing.
    const char *valueText;
};

// QT_TRANSLATE_NOOP only marks the strings for lupdate; text() translates them when the form is
// built. A new order here must be followed in resetValues, showEvent() and saveConfig().
const Row rows[6] = {
    {50, "label_100", QT_TRANSLATE_NOOP("AdvanceSettingDlg", "Double Click Interval"), "label_101",
     QT_TRANSLATE_NOOP("AdvanceSettingDlg", "800"), 21, 800, 1600, "label_102",
     QT_TRANSLATE_NOOP("AdvanceSettingDlg", "1600 ms"), QT_TRANSLATE_NOOP("AdvanceSettingDlg", "800")},
    {90, "label_103", QT_TRANSLATE_NOOP("AdvanceSettingDlg", "Double Click Range"), "label_104",
     QT_TRANSLATE_NOOP("AdvanceSettingDlg", "8"), 21, 8, 20, "label_105",
     QT_TRANSLATE_NOOP("AdvanceSettingDlg", "20 mm"), QT_TRANSLATE_NOOP("AdvanceSettingDlg", "8")},
    {130, "label_108", QT_TRANSLATE_NOOP("AdvanceSettingDlg", "Right Click Interval"), "label_106",
     QT_TRANSLATE_NOOP("AdvanceSettingDlg", "1200"), 24, 1200, 3000, "label_107",
     QT_TRANSLATE_NOOP("AdvanceSettingDlg", "3000 ms"), QT_TRANSLATE_NOOP("AdvanceSettingDlg", "1200")},
    {170, "label_110", QT_TRANSLATE_NOOP("AdvanceSettingDlg", "Right Click Range"), "label_111",
     QT_TRANSLATE_NOOP("AdvanceSettingDlg", "5"), 24, 5, 10, "label_109",
     QT_TRANSLATE_NOOP("AdvanceSettingDlg", "10 mm"), QT_TRANSLATE_NOOP("AdvanceSettingDlg", "5")},
    {210, "label_112", QT_TRANSLATE_NOOP("AdvanceSettingDlg", "Smooth Level"), "label_113",
     QT_TRANSLATE_NOOP("AdvanceSettingDlg", "1"), 24, 1, 7, "label_114", QT_TRANSLATE_NOOP("AdvanceSettingDlg", "7"),
     QT_TRANSLATE_NOOP("AdvanceSettingDlg", "1")},
    {10, "label_115", QT_TRANSLATE_NOOP("AdvanceSettingDlg", "Eraser Width"), "label_116",
     QT_TRANSLATE_NOOP("AdvanceSettingDlg", "10"), 21, 10, 100, "label_117",
     QT_TRANSLATE_NOOP("AdvanceSettingDlg", "100 mm"), QT_TRANSLATE_NOOP("AdvanceSettingDlg", "40")},
};

// The stored defaults of the six settings, slide 1 to 6.
const int resetValues[6] = {800, 8, 2000, 8, 5, 40};

// A free function has no tr(), so the context is named here. It must equal the one in the
// QT_TRANSLATE_NOOP marks, or the lookup falls back to the source text.
QString text(const char *source)
{
    return QCoreApplication::translate("AdvanceSettingDlg", source);
}

QPushButton *button(QWidget *parent, const char *name, const char *label)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text(label));
    return b;
}

} // namespace

void AdvanceSettingDlg::Form::setupUi(QDialog *dialog)
{
    using SettingDlgWidgets::label;
    dialog->setObjectName(QStringLiteral("AdvanceSettingDlg"));
    dialog->resize(618, 327);
    SettingDlgWidgets::useFormFont(dialog);
    dialog->setWindowTitle(text(QT_TRANSLATE_NOOP("AdvanceSettingDlg", "Advance Setting")));

    auto *verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // 600 + 2 x 9 = 618: the form's width with the classic margins.
    verticalLayout->setContentsMargins(9, 9, 9, 9);

    groupBox = new QGroupBox(dialog);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupBox->setFixedSize(600, 260);
    for (int i = 0; i < 6; ++i) {
        const Row &row = rows[i];
        label(groupBox, QLatin1String(row.nameLabel), QRect(10, row.y, 131, 20))->setText(text(row.name));
        label(groupBox, QLatin1String(row.minLabel), QRect(150, row.y, row.minLabelWidth, 20))->setText(text(row.min));
        slides[i] = SettingDlgWidgets::slider(groupBox, QStringLiteral("slide_%1").arg(i + 1),
                                              QRect(180, row.y, 341, 20), row.minimum, row.maximum);
        slides[i]->setSingleStep(1);
        // No slot is connected yet, so this does not touch the value label; its text is set
        // separately below.
        slides[i]->setValue(row.minimum);
        label(groupBox, QLatin1String(row.maxLabel), QRect(530, row.y, 61, 20))->setText(text(row.max));
        values[i] = label(groupBox, QStringLiteral("label_%1").arg(i + 1), QRect(320, row.y + 20, 41, 20));
        values[i]->setText(text(row.valueText));
    }
    // The eraser row's form value is not its minimum.
    slides[5]->setValue(40);
    verticalLayout->addWidget(groupBox);

    // The group box has a fixed height, so this spacer takes up the spare height and keeps the
    // buttons at the bottom.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    // The expanding spacer pushes all four buttons to the right edge.
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    resetBtn = button(dialog, "resetBtn", QT_TRANSLATE_NOOP("AdvanceSettingDlg", "Reset"));
    horizontalLayout_2->addWidget(resetBtn);
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    backBtn = button(dialog, "backBtn", QT_TRANSLATE_NOOP("AdvanceSettingDlg", "Back"));
    okBtn = button(dialog, "okBtn", QT_TRANSLATE_NOOP("AdvanceSettingDlg", "OK"));
    cancelBtn = button(dialog, "cancelBtn", QT_TRANSLATE_NOOP("AdvanceSettingDlg", "Cancel"));
    horizontalLayout->addWidget(backBtn);
    horizontalLayout->addWidget(okBtn);
    horizontalLayout->addWidget(cancelBtn);
    horizontalLayout_2->addLayout(horizontalLayout);
    verticalLayout->addLayout(horizontalLayout_2);
}

AdvanceSettingDlg::AdvanceSettingDlg(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // A title bar without close, minimise or maximise buttons.
    setWindowFlags(flags | Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui.setupUi(this);

    connect(ui.resetBtn, &QPushButton::clicked, this, &AdvanceSettingDlg::reset);
    connect(ui.backBtn, &QPushButton::clicked, this, &AdvanceSettingDlg::back);
    connect(ui.okBtn, &QPushButton::clicked, this, &AdvanceSettingDlg::saveConfig);
    connect(ui.cancelBtn, &QPushButton::clicked, this, &AdvanceSettingDlg::cancel);
    // Connected after setupUi() but before the first show, so the values loaded by showEvent()
    // reach the labels.
    for (QSlider *slide : ui.slides)
        connect(slide, &QSlider::valueChanged, this, &AdvanceSettingDlg::sliderValueChanged);
    FormFit::fit(this);
}

AdvanceSettingDlg::~AdvanceSettingDlg() = default;

void AdvanceSettingDlg::showEvent(QShowEvent *event)
{
    // g_config must point to a Config by the time the dialog is shown; the constructor does not
    // need it.
    const Config &config = *g_config;
    ui.slides[0]->setValue(config.double_click_interval);
    ui.slides[1]->setValue(SettingDlgWidgets::wholeMillimetres(config.double_click_phy_mistake));
    ui.slides[2]->setValue(config.right_click_interval);
    ui.slides[3]->setValue(SettingDlgWidgets::wholeMillimetres(config.right_click_phy_mistake));
    // A slider holds its value within its range, so a stored level of 9 would show as 7, and OK
    // would then store 7. The same goes for the other sliders.
    ui.slides[4]->setValue(config.smooth_level);
    ui.slides[5]->setValue(SettingDlgWidgets::wholeMillimetres(config.touch_width_for_gesture));
    // The screen it opens on may have another scale than the primary one.
    FormFit::fit(this);
    QDialog::showEvent(event);
}

// Moves the sliders only; the labels follow through valueChanged, and g_config stays as it is
// until OK. The values are not the slider minimums: the right click interval goes to 2000, while
// its range starts at 1200.
void AdvanceSettingDlg::reset()
{
    for (int i = 0; i < 6; ++i)
        ui.slides[i]->setValue(resetValues[i]);
}

void AdvanceSettingDlg::saveConfig()
{
    Config &config = *g_config;
    config.double_click_interval = ui.slides[0]->value();
    // The sliders work in whole numbers, so the millimetre settings are written back without a
    // fraction.
    config.double_click_phy_mistake = static_cast<double>(ui.slides[1]->value());
    config.right_click_interval = ui.slides[2]->value();
    config.right_click_phy_mistake = static_cast<double>(ui.slides[3]->value());
    config.smooth_level = ui.slides[4]->value();
    // One slider sets a square eraser: width and height get the same value, though showEvent()
    // reads only the width back.
    const double eraser = static_cast<double>(ui.slides[5]->value());
    config.touch_width_for_gesture = eraser;
    config.touchHeightForGesture = eraser;
    m_result = Ok;
    hide();
}

void AdvanceSettingDlg::back()
{
    m_result = Back;
    // hide() sets no QDialog result, which is why the way out is kept in m_result.
    hide();
}

void AdvanceSettingDlg::cancel()
{
    m_result = Cancel;
    hide();
}

// One slot serves all six sliders and finds the row through sender(). Called directly rather than
// by a slider's signal, it matches no row and changes nothing.
void AdvanceSettingDlg::sliderValueChanged(int value)
{
    for (int i = 0; i < 6; ++i) {
        if (sender() == ui.slides[i]) {
            ui.values[i]->setText(QString::number(value));
            return;
        }
    }
}
