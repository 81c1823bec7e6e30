#pragma once

#include "core_global.h"

#include <QTextEdit>

// The editor of one table cell, made by the cell delegate.
class CORE_EXPORT TableLineEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit TableLineEdit(QWidget *parent = nullptr);
    ~TableLineEdit() override;
};
