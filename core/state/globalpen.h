#pragma once

#include "core_global.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPen>
#include <QString>
#include <QVector>

// Ten pen slots shared by every page, indexed by touch-point id (the mouse
// uses slot 0), plus one dash pattern, the pixel eraser's width and the fill
// brush. Setters take -1 for all slots and 0..9 for one; other ids are
// ignored. Getters and pen factories use slot 0 for ids outside 0..9.
namespace GlobalPen {

CORE_EXPORT void setColor(const QColor &color, int id);
CORE_EXPORT void setWidth(int width, int id);
CORE_EXPORT void setLineStyle(Qt::PenStyle style, int id);
CORE_EXPORT void setTexture(const QBrush &texture, int id);
CORE_EXPORT void setTexture(const QImage &texture, int id);
CORE_EXPORT void setImage(const QImage &image, int id);
CORE_EXPORT void setTextureFile(const QString &file, int id);

CORE_EXPORT QImage image(int id);
CORE_EXPORT QString textureFile(int id);

CORE_EXPORT const QVector<qreal> &customLineStyleDashPattern();
CORE_EXPORT void setCustomLineStyleDashPattern(const QVector<qreal> &pattern);

CORE_EXPORT void setEraserWidth(double width);
CORE_EXPORT double eraserWidth();
CORE_EXPORT void setBrush(const QBrush &brush);
CORE_EXPORT QBrush brush();
CORE_EXPORT void setBrushFile(const QString &file);
CORE_EXPORT QString brushFile();

CORE_EXPORT QPen hardPen(int id);
CORE_EXPORT QPen markingPen(int id);
CORE_EXPORT QPen chineseBrushPen(int id);
CORE_EXPORT QPen texturePen(int id);

// Sets colour, texture, texture file, width and style of one slot (or all
// for -1) and installs the standard custom dash pattern.
CORE_EXPORT void init(const QColor &color, const QImage &texture, const QString &textureFile, int width,
                      Qt::PenStyle style, int id);

} // namespace GlobalPen
