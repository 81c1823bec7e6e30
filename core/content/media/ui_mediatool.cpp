/*
 * Builds the widget tree of the controller bar: setupUi creates the children and layouts, keeps
 * the pointers in the public members and ends with retranslateUi, which sets the texts. Widgets
 * get the window as parent at once, while inner layouts and spacers change hands when they are
 * added to an outer layout. No signal is connected here, so whoever sets up the form wires the
 * buttons through the members. retranslateUi dereferences the buttons and therefore needs setupUi
 * to have run.
 */
#include "content/media/ui_mediatool.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <phonon/VolumeSlider>

// The groove itself is transparent; the visible bar is made of the grey add-page beyond the handle
// and the green sub-page before it. The handle's negative margins let it stand out over the
// groove: 6px plus 8px above and below gives 22px, which fits the slider's fixed height of 23.
const char *const Ui_MediaTool::ProgressBarStyleSheet =
    "QSlider::groove:horizontal {\n"
    "background: rgba(0, 0, 0, 0);\n"
    "border: none;\n"
    "height: 6px;\n"
    "margin: 2px 0;\n"
    "}\n"
    "QSlider::handle:horizontal {\n"
    "background-image: url(:/mediatool_bar1.png);\n"
    "width: 23px;\n"
    "margin:-8px 0px -8px 0px;\n"
    "}\n"
    "QSlider::add-page:horizontal {\t\n"
    "border: 1px solid #676767;\n"
    "background: #676767;\n"
    "}\n"
    "QSlider::sub-page:horizontal {\n"
    "background: qlineargradient(spread:pad, x1:0.517, y1:0, x2:0.523136, y2:1, stop:0 rgba(0, 158, 0, 255), "
    "stop:0.0454545 rgba(0, 179, 0, 255), stop:1 rgba(0, 150, 40, 255));\n"
    "}";

namespace {

// Lets only the icon show, in place of the black background that the window's style sheet hands
// down to its children.
const char *const ClearButtonSheet = "border: none;\nbackground: rgba(255, 255, 255, 0);\n";

// The parent owns the new button, but the caller still has to add it to a layout.
QToolButton *mediaButton(QWidget *parent, const char *name, const char *icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoFillBackground(false);
    button->setStyleSheet(QLatin1String(ClearButtonSheet));
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setIconSize(QSize(28, 28));
    // A button held down clicks once, so play/pause does not flip back and forth.
    button->setAutoRepeat(false);
    button->setAutoRaise(true);
    return button;
}

} // namespace

void Ui_MediaTool::setupUi(QWidget *MediaTool)
{
    // A name the host has already given the window is kept.
    if (MediaTool->objectName().isEmpty())
        MediaTool->setObjectName(QStringLiteral("MediaTool"));
    MediaTool->resize(457, 88);
    // Equal minimum and maximum heights fix the bar at 88 px. The width stays free, as 16777215 is
    // Qt's own "no limit" value.
    MediaTool->setMinimumSize(QSize(0, 88));
    MediaTool->setMaximumSize(QSize(16777215, 88));
    // The rule has no selector, so it reaches the children too; the label, the volume slider and
    // the picture buttons override it with a clear background.
    MediaTool->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 255);"));

    verticalLayout_2 = new QVBoxLayout(MediaTool);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(3, 0, 3, 3);

    // Created without a parent, because addLayout below makes the outer layout its owner. The
    // expanding spacer goes in first and pushes the close button to the far end of the row.
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_2->addItem(horizontalSpacer);
    closeBtn = new QToolButton(MediaTool);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    closeBtn->setIcon(QIcon(QStringLiteral(":/close.png")));
    horizontalLayout_2->addWidget(closeBtn);
    verticalLayout_2->addLayout(horizontalLayout_2);

    verticalLayout = new QVBoxLayout();
    verticalLayout->setSpacing(0);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    progressBar = new QSlider(MediaTool);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setMinimumSize(QSize(0, 23));
    progressBar->setMaximumSize(QSize(16777215, 23));
    progressBar->setStyleSheet(QLatin1String(ProgressBarStyleSheet));
    progressBar->setOrientation(Qt::Horizontal);
    verticalLayout->addWidget(progressBar);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setSpacing(2);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    timeLabel = new QLabel(MediaTool);
    timeLabel->setObjectName(QStringLiteral("timeLabel"));
    // A fixed width keeps the neighbouring buttons from shifting when the time text changes.
    timeLabel->setMinimumSize(QSize(110, 21));
    timeLabel->setMaximumSize(QSize(110, 21));
    QPalette palette;
    const QBrush white(QColor(255, 255, 255));
    const QBrush grey(QColor(120, 120, 120));
    const QBrush clear(QColor(255, 255, 255, 0));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, QPalette::WindowText, group == QPalette::Disabled ? grey : white);
        palette.setBrush(group, QPalette::Button, clear);
        palette.setBrush(group, QPalette::Base, clear);
        palette.setBrush(group, QPalette::Window, clear);
    }
    timeLabel->setPalette(palette);
    QFont font;
    font.setPointSize(9);
    timeLabel->setFont(font);
    timeLabel->setStyleSheet(QStringLiteral("border: none;\nbackground: rgba(255, 255, 255, 0);"));
    horizontalLayout->addWidget(timeLabel);

    // This spacer and the one after the play button take equal parts of the spare width, so stop
    // and play stay centred between the label and the camera button.
    horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer_2);
    stopBtn = mediaButton(MediaTool, "stopBtn", ":/mediatool_stop.png");
    horizontalLayout->addWidget(stopBtn);
    playBtn = mediaButton(MediaTool, "playBtn", ":/mediatool_play.png");
    horizontalLayout->addWidget(playBtn);
    horizontalSpacer_3 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer_3);
    cameraBtn = mediaButton(MediaTool, "cameraBtn", ":/mediatool_camera.png");
    horizontalLayout->addWidget(cameraBtn);

    volumeBar = new Phonon::VolumeSlider(MediaTool);
    volumeBar->setObjectName(QStringLiteral("volumeBar"));
    volumeBar->setMinimumSize(QSize(110, 22));
    volumeBar->setMaximumSize(QSize(110, 22));
    volumeBar->setStyleSheet(QStringLiteral("border: none;\nbackground: rgba(255, 255, 255, 0);"));
    horizontalLayout->addWidget(volumeBar);

    verticalLayout->addLayout(horizontalLayout);
    verticalLayout_2->addLayout(verticalLayout);

    retranslateUi(MediaTool);
}

void Ui_MediaTool::retranslateUi(QWidget *MediaTool)
{
    // This class is no QObject and has no tr() of its own, so the translation context is spelled
    // out.
    MediaTool->setWindowTitle(QCoreApplication::translate("MediaTool", "Form"));
    closeBtn->setText(QString());
    stopBtn->setText(QString());
    playBtn->setText(QString());
    cameraBtn->setText(QString());
}
