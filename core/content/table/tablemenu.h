#pragma once

#include "core_global.h"

#include <QMenu>

// The shared menu of table cells; the table item wires and pops it up.
class CORE_EXPORT TableMenu : public QMenu
{
    Q_OBJECT
public:
    explicit TableMenu(QWidget *parent = nullptr);

    // All six actions.
    void setActionsEnabled(bool enabled);
    // Shows or hides "Split" only.
    void setCancleSpanVisiable(bool visible);
    void retranslateUi();

    QList<QAction *> entries() const;

signals:
    void deleteColumn();
    void addColumn();
    void deleteRow();
    void addRow();
    void spanTable();
    void cancleSpan();

private:
    QAction *m_deleteColumn, *m_addColumn, *m_deleteRow, *m_addRow, *m_merge, *m_split;
};
