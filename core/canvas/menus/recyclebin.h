#pragma once

#include "core_global.h"

#include <QPoint>
#include <QWidget>

// The shared drop target that deletes items released over it: a shaped,
// draggable window of 60 x 80 near the primary screen's lower right corner.
// Items and instruments ask contains() with their release point.
class CORE_EXPORT RecycleBin : public QWidget
{
    Q_OBJECT
public:
    static constexpr int BinWidth = 60;
    static constexpr int BinHeight = 80;

    explicit RecycleBin(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Whether a global screen point lies on the visible bin, edges included.
    bool contains(const QPoint &globalPos) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPoint m_lastGlobalPos;
    qreal m_savedOpacity = 0.7;
};
