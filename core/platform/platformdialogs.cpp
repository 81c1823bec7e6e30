/*
 * Each dialog call goes to an installed function when there is one and to Qt's modal dialog
 * otherwise. The two function pointers are process-wide and independent, so replacing one leaves
 * the other dialog as it was.
 */
#include "platform/platformdialogs.h"

#include <QColorDialog>
#include <QFileDialog>

namespace {
PlatformDialogs::ColorFunction colorFunction = nullptr;
PlatformDialogs::OpenFileFunction openFileFunction = nullptr;
} // namespace

QColor PlatformDialogs::getColor(const QColor &initial)
{
    if (colorFunction)
        return colorFunction(initial);
    return QColorDialog::getColor(initial);
}

QString PlatformDialogs::getOpenFileName(const QString &caption, const QString &dir, const QString &filter)
{
    if (openFileFunction)
        return openFileFunction(caption, dir, filter);
    return QFileDialog::getOpenFileName(nullptr, caption, dir, filter);
}

void PlatformDialogs::setColorFunction(ColorFunction function)
{
    colorFunction = function;
}

void PlatformDialogs::setOpenFileFunction(OpenFileFunction function)
{
    openFileFunction = function;
}
