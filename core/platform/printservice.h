#pragma once

#include "core_global.h"

class QPrinter;

// Asks where and how to print. By default Qt's print dialog; a test or a
// headless host installs a function that sets the printer up itself (for
// instance PDF output to a file) and says yes.
class CORE_EXPORT PrintService
{
public:
    using PrepareFunction = bool (*)(QPrinter &printer);

    // True when printing should go ahead with printer as set up.
    static bool preparePrinter(QPrinter &printer);
    // Null restores the print dialog.
    static void setPrepareFunction(PrepareFunction function);
};
