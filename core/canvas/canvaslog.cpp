/*
 * Defines the canvas input log category, whose debug messages stay off unless a logging rule
 * enables them.
 */
#include "canvas/canvaslog.h"

Q_LOGGING_CATEGORY(lcCanvasInput, "core.canvas.input", QtInfoMsg)
