#pragma once

#include "core_global.h"

#include <QRect>
#include <QTextEdit>

// The editor of one table cell, made by the cell delegate. It lies over its
// cell and is never shorter than its text: a line in a large font, or lines
// the user adds, make it grow downwards over the cells below, up to the
// bottom of the grid.
class CORE_EXPORT TableLineEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit TableLineEdit(QWidget *parent = nullptr);
    ~TableLineEdit() override;

    // The cell the editor covers, in its parent's coordinates.
    void setCellRect(const QRect &cell);
    QRect cellRect() const { return m_cell; }

private:
    // Height of the cell or of the text, whichever is taller.
    void fitText();

    QRect m_cell;
};
