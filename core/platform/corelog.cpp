/*
 * Defines the shared logging category, whose default threshold drops debug messages.
 */
#include "platform/corelog.h"

Q_LOGGING_CATEGORY(lcCore, "core", QtInfoMsg)
