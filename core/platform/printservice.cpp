/*
 * An installed function alone decides whether printing goes ahead; without one, the print dialog
 * sets up the caller's printer and acceptance means yes.
 */
#include "platform/printservice.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {
PrintService::PrepareFunction prepareFunction = nullptr;
} // namespace

bool PrintService::preparePrinter(QPrinter &printer)
{
    if (prepareFunction)
        return prepareFunction(printer);
    QPrintDialog dialog(&printer);
    return dialog.exec() == QDialog::Accepted;
}

void PrintService::setPrepareFunction(PrepareFunction function)
{
    prepareFunction = function;
}
