#pragma once

#include "core_global.h"

#include <QWidget>

// The shared drop target that deletes items released over it.
class CORE_EXPORT RecycleBin : public QWidget
{
    Q_OBJECT
public:
    explicit RecycleBin(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Whether a global screen point lies on the visible bin, edges included.
    bool contains(const QPoint &globalPos) const;
};
