#pragma once

#include <QRect>
#include <Qt>

class QLabel;
class QSlider;
class QString;
class QWidget;

// Small builders for the fixed-geometry forms of the settings dialogs.
namespace SettingDlgWidgets {

// A label named `name` at `geometry` in `parent`, vertically centred.
QLabel *label(QWidget *parent, const QString &name, const QRect &geometry, Qt::Alignment horizontal = Qt::AlignLeft);

// A horizontal slider named `name` at `geometry` covering min..max.
QSlider *slider(QWidget *parent, const QString &name, const QRect &geometry, int min, int max);

// The forms are laid out in pixels for an 8-point interface font (one
// value label asks for 9 points on its own); desktops here default to
// larger fonts, which would clip the texts.
void useFormFont(QWidget *form);

// A length in millimetres as a slider position: truncated towards zero; a
// value that is not finite gives 0, which the slider then clamps.
int wholeMillimetres(double value);

} // namespace SettingDlgWidgets
