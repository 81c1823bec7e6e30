#include "state/globalpen.h"

namespace {

constexpr int SlotCount = 10;

struct PenSlot
{
    QColor color;
    int width = 0;
    Qt::PenStyle lineStyle = Qt::NoPen;
    QBrush texture;
    QImage image;
    QString textureFile;
};

struct PenState
{
    PenSlot penSlots[SlotCount];
    QVector<qreal> dashPattern;
    // QPen pads an odd pattern with a trailing 1 and warns on every call;
    // the padded copy is made once, so the warning appears once per change.
    QVector<qreal> penDashPattern;
    double eraserWidth = 0;
    QBrush fillBrush;
    QString fillBrushFile;
};

// Built on first use: no brush or image exists before the application does.
PenState &state()
{
    static PenState s;
    return s;
}

const PenSlot &slotFor(int id)
{
    return state().penSlots[(id >= 0 && id < SlotCount) ? id : 0];
}

template<typename F>
void forSlots(int id, F apply)
{
    if (id == -1) {
        for (PenSlot &slot : state().penSlots)
            apply(slot);
    } else if (id >= 0 && id < SlotCount) {
        apply(state().penSlots[id]);
    }
}

QPen roundPen()
{
    QPen pen;
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

namespace GlobalPen {

void setColor(const QColor &color, int id)
{
    forSlots(id, [&](PenSlot &s) { s.color = color; });
}

void setWidth(int width, int id)
{
    forSlots(id, [&](PenSlot &s) { s.width = width; });
}

void setLineStyle(Qt::PenStyle style, int id)
{
    forSlots(id, [&](PenSlot &s) { s.lineStyle = style; });
}

void setTexture(const QBrush &texture, int id)
{
    forSlots(id, [&](PenSlot &s) { s.texture = texture; });
}

void setTexture(const QImage &texture, int id)
{
    setTexture(QBrush(texture), id);
}

void setImage(const QImage &image, int id)
{
    forSlots(id, [&](PenSlot &s) { s.image = image; });
}

void setTextureFile(const QString &file, int id)
{
    forSlots(id, [&](PenSlot &s) { s.textureFile = file; });
}

QImage image(int id)
{
    return slotFor(id).image;
}

QString textureFile(int id)
{
    return slotFor(id).textureFile;
}

const QVector<qreal> &customLineStyleDashPattern()
{
    return state().dashPattern;
}

void setCustomLineStyleDashPattern(const QVector<qreal> &pattern)
{
    PenState &s = state();
    s.dashPattern = pattern;
    s.penDashPattern = pattern;
    // QPen pads an odd pattern with one unit of dash, and warns each time it
    // does; padding it the same way here keeps the pens quiet.
    if (pattern.size() % 2 != 0)
        s.penDashPattern.append(1);
}

void setEraserWidth(double width)
{
    state().eraserWidth = width;
}

double eraserWidth()
{
    return state().eraserWidth;
}

void setBrush(const QBrush &brush)
{
    state().fillBrush = brush;
}

QBrush brush()
{
    return state().fillBrush;
}

void setBrushFile(const QString &file)
{
    state().fillBrushFile = file;
}

QString brushFile()
{
    return state().fillBrushFile;
}

QPen hardPen(int id)
{
    const PenSlot &slot = slotFor(id);
    QPen pen = roundPen();
    pen.setWidth(slot.width);
    pen.setStyle(slot.lineStyle);
    if (slot.lineStyle == Qt::CustomDashLine)
        pen.setDashPattern(state().penDashPattern);
    pen.setColor(slot.color);
    return pen;
}

QPen markingPen(int id)
{
    QPen pen = hardPen(id);
    QColor color = slotFor(id).color;
    color.setAlphaF(0.7);
    pen.setColor(color);
    return pen;
}

QPen chineseBrushPen(int id)
{
    const PenSlot &slot = slotFor(id);
    QPen pen = roundPen();
    pen.setWidth(slot.width);
    pen.setStyle(Qt::SolidLine);
    pen.setColor(slot.color);
    return pen;
}

QPen texturePen(int id)
{
    const PenSlot &slot = slotFor(id);
    QPen pen = roundPen();
    pen.setWidth(slot.width);
    pen.setStyle(Qt::SolidLine);
    pen.setBrush(slot.texture);
    return pen;
}

void init(const QColor &color, const QImage &texture, const QString &textureFile, int width, Qt::PenStyle style, int id)
{
    setColor(color, id);
    setTexture(texture, id);
    setTextureFile(textureFile, id);
    setWidth(width, id);
    setLineStyle(style, id);
    // Nine values, as stored pages expect; the pen itself carries ten.
    setCustomLineStyleDashPattern({1, 4, 3, 4, 9, 4, 27, 4, 9});
}

} // namespace GlobalPen
