#pragma once

#include "core_global.h"

class QHBoxLayout;
class QLabel;
class QSlider;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace Phonon {
class VolumeSlider;
}

// The media controller's form, built in code: a close button on the first
// row, the seek slider, then the time label, stop, play/pause, camera and
// the volume slider. The widgets belong to the window the form is set up on.
class CORE_EXPORT Ui_MediaTool
{
public:
    QVBoxLayout *verticalLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QToolButton *closeBtn = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QSlider *progressBar = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *timeLabel = nullptr;
    QSpacerItem *horizontalSpacer_2 = nullptr;
    QToolButton *stopBtn = nullptr;
    QToolButton *playBtn = nullptr;
    QSpacerItem *horizontalSpacer_3 = nullptr;
    QToolButton *cameraBtn = nullptr;
    Phonon::VolumeSlider *volumeBar = nullptr;

    // The seek slider's style sheet.
    static const char *const ProgressBarStyleSheet;

    void setupUi(QWidget *MediaTool);
    void retranslateUi(QWidget *MediaTool);
};
