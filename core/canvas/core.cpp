/*
 * Defines the defaulted constructor out of line, so that its code is built into the library.
 */
#include "canvas/core.h"

Core::Core() = default;
