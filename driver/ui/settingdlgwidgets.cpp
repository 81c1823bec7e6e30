/*
 * Creates named labels and sliders at given positions, owned by their parent, and prepares fonts
 * and stored lengths for such forms.
 */
#include "ui/settingdlgwidgets.h"

#include <QFont>
#include <QLabel>
#include <QSlider>

#include <cmath>

namespace SettingDlgWidgets {

QLabel *label(QWidget *parent, const QString &name, const QRect &geometry, Qt::Alignment horizontal)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setAlignment(horizontal | Qt::AlignVCenter);
    return l;
}

QSlider *slider(QWidget *parent, const QString &name, const QRect &geometry, int min, int max)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setGeometry(geometry);
    s->setRange(min, max);
    return s;
}

void useFormFont(QWidget *form)
{
    QFont font = form->font();
    font.setPointSize(8);
    form->setFont(font);
}

int wholeMillimetres(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Bounded before the cast, because converting a double outside the range of int is undefined:
    // 3e12 gives 1000000, and 12.9 gives 12.
    return static_cast<int>(std::trunc(qBound(-1.0e6, value, 1.0e6)));
}

} // namespace SettingDlgWidgets
