#pragma once

class QGraphicsView;
class QImage;
class QRect;
class QWidget;

// Waits until every stroke the view showed from a stand-in picture has its
// exact picture, and the view has repainted what that changed; false when
// they never settle.
bool waitForSettledInk();

// A whole paint of widget once every stroke it shows has its picture: a
// paint leaves the pictures it has no time for to the event loop. Null when
// the strokes never settle.
QImage grabSettled(QWidget &widget);

// How many pixels of what the view's window shows now (piecewise repaints
// and all) differ from a paint of the whole view, by more than tolerance
// in some colour channel; -1 when the two pictures differ in size or the
// strokes never settle (waitForSettledInk(), which comes first).
int differingFromWholePaint(QGraphicsView &view, int tolerance = 8);

// How many pixels of image inside area are ink: darker than light grey.
int inkedPixels(const QImage &image, const QRect &area);
