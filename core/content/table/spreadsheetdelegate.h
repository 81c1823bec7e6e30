#pragma once

#include "core_global.h"

#include <QItemDelegate>

// Edits a table cell in a TableLineEdit and draws the cell: the selection
// colour follows the cell's own background, and a cell picture is stretched
// over the text. A child of its grid.
class CORE_EXPORT SpreadSheetDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit SpreadSheetDelegate(QObject *parent = nullptr);
    ~SpreadSheetDelegate() override;

    // The selection colour of a cell with that background: each channel
    // raised by 20 (at most 255), alpha kept; rgba(32, 141, 232, 50) for a
    // cell without a valid background.
    static QColor highlightColor(const QColor &background);

    bool eventFilter(QObject *object, QEvent *event) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // The editor covers its cell and grows with its text.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
};
