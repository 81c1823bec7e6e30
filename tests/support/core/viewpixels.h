#pragma once

class QGraphicsView;

// How many pixels of what the view's window shows now (piecewise repaints
// and all) differ from a paint of the whole view, by more than tolerance
// in some colour channel; -1 when the two pictures differ in size.
int differingFromWholePaint(QGraphicsView &view, int tolerance = 8);
