#pragma once

#include "content/keyboards/colorwell.h"
#include "core_global.h"

// The colour grid of the text tool's colour menu: the default well whose
// last cell (bottom right, white) shows "..." and opens a colour dialog
// instead of picking white. A cancelled dialog changes nothing.
class CORE_EXPORT ColorWellEx : public ColorWell
{
    Q_OBJECT

public:
    explicit ColorWellEx(QWidget *parent = nullptr);
    ~ColorWellEx() override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintCellContents(QPainter *painter, int row, int col, const QRect &rect) override;

private:
    bool isLastCell(int row, int col) const;
};
