/*
 * Turns six menu entries into six signals and does no table work itself. The actions start without
 * text; retranslateUi is the one place that names them, so it must run after they are made and can
 * run again when the language changes.
 */
#include "content/table/tablemenu.h"

#include <QAction>

TableMenu::TableMenu(QWidget *parent)
    : QMenu(parent)
{
    // The order of these calls is the order of the entries on screen.
    m_deleteColumn = addAction(QString());
    m_addColumn = addAction(QString());
    m_deleteRow = addAction(QString());
    m_addRow = addAction(QString());
    m_merge = addAction(QString());
    m_split = addAction(QString());
    connect(m_deleteColumn, &QAction::triggered, this, &TableMenu::deleteColumn);
    connect(m_addColumn, &QAction::triggered, this, &TableMenu::addColumn);
    connect(m_deleteRow, &QAction::triggered, this, &TableMenu::deleteRow);
    connect(m_addRow, &QAction::triggered, this, &TableMenu::addRow);
    connect(m_merge, &QAction::triggered, this, &TableMenu::spanTable);
    connect(m_split, &QAction::triggered, this, &TableMenu::cancleSpan);
    retranslateUi();
}

QList<QAction *> TableMenu::entries() const
{
    return {m_deleteColumn, m_addColumn, m_deleteRow, m_addRow, m_merge, m_split};
}

void TableMenu::setActionsEnabled(bool enabled)
{
    // A hidden "Split" is switched as well, so it has the right state when it is shown again.
    for (QAction *a : entries())
        a->setEnabled(enabled);
}

void TableMenu::setCancleSpanVisiable(bool visible)
{
    m_split->setVisible(visible);
}

void TableMenu::retranslateUi()
{
    m_deleteColumn->setText(tr("Delete Column"));
    m_addColumn->setText(tr("Add Column"));
    m_deleteRow->setText(tr("Delete Row"));
    m_addRow->setText(tr("Add Row"));
    m_merge->setText(tr("Merge"));
    m_split->setText(tr("Split"));
}
