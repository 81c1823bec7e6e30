/*
 * Gives the abstract pipe its virtual destructor, defined once out of line.
 */
#include "link/pipe.h"

Pipe::~Pipe() = default;
