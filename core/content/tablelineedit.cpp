/*
 * Keeps QTextEdit's behaviour for a table cell and logs its destruction.
 */
#include "content/tablelineedit.h"

#include <QDebug>

TableLineEdit::TableLineEdit(QWidget *parent) : QTextEdit(parent)
{
}

TableLineEdit::~TableLineEdit()
{
    qDebug() << "Destroy TableLineEdit";
}
