#pragma once

#include <QSize>

class QWidget;

// Keeps the texts of a form laid out in fixed pixels whole. The form keeps
// the geometry it was designed with wherever its texts fit (the usual case
// at 96 dpi in English); a widget whose text needs more room (a longer
// translation, a larger font at 120 dpi) grows to its text, pushes the
// widgets right of and below it along, and the group boxes and the form
// grow with them. Each call starts again from the designed geometry, so a
// shorter language or a smaller font brings the form back.
class FormFit
{
public:
    // Fits `form` (a dialog) and its group boxes. Hidden widgets keep their
    // place and take no part.
    static void fit(QWidget *form);

    // The room the text of a label, check box or button needs; an invalid
    // size for other widgets. For buttons this is the text with the
    // button's frame, without the style's preferred minimum width.
    static QSize textSize(const QWidget *widget);
};
