#pragma once

#include "core_global.h"

#include <QProxyStyle>

// The media controller's seek slider style: a left click on the groove
// jumps to the clicked place instead of stepping a page. Every other hint
// is the application style's.
class CORE_EXPORT ProgressBarStyle : public QProxyStyle
{
    Q_OBJECT
public:
    ProgressBarStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
