/*
 * Defines the virtual destructor declared in the header, out of line.
 */
#include "pipe.h"

Pipe::~Pipe() = default;
