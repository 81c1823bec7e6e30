#pragma once

#include <QLoggingCategory>

// The library's own debug lines (items and widgets going away, table
// editing steps): off unless QT_LOGGING_RULES turns "core.debug" on, so that
// a board in use writes nothing of them. Warnings stay on.
Q_DECLARE_LOGGING_CATEGORY(lcCore)
