#pragma once

#include <QLoggingCategory>

// Diagnostics of the page's input handling and tools.
Q_DECLARE_LOGGING_CATEGORY(lcCanvasInput)
