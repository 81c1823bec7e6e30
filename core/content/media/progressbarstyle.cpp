/*
 * Overrides a single slider hint and lets the proxied style answer the rest, so click-to-seek
 * needs no mouse handling.
 */
#include "content/media/progressbarstyle.h"

ProgressBarStyle::ProgressBarStyle()
    : QProxyStyle()
{
}

int ProgressBarStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                QStyleHintReturn *returnData) const
{
    // The hint's value is a mask of mouse buttons, not a yes or no.
    if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
        return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
