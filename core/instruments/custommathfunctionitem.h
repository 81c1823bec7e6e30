#pragma once

#include "core_global.h"
#include "instruments/mathfunctiontype.h"
#include "items/customabstractitem.h"

#include <memory>

class FunctionPlot;
class MathEdit;
class QDataStream;
class QGraphicsTextItem;

// The function plotter: axes with unit ticks, the graph in red, and under
// them the expression editors "y:" and, for a parametric curve, "x:". The
// graph is y = f(x) from the y text, or parametric (x and y texts in t)
// while the x text is not empty. Four green squares rescale it: the axis
// ends change the plot size, the first unit ticks the units. Item
// coordinates: the axes cross at center(); the item rectangle is the plot
// area plus 5 px on three sides and 55 px below for the editors. Units are
// xcell / ycell pixels, at least 1; item sizes are held within 0 to 10000.
// The plotter owns its FunctionPlot and its editors. Pixel erasing leaves
// it alone.
class CORE_EXPORT CustomMathFunctionItem : public CustomAbstractItem
{
    Q_OBJECT
public:
    static constexpr int MaximumSize = 10000;

    // The plotter a record reader starts from: sine preset kind, empty texts.
    explicit CustomMathFunctionItem(QGraphicsItem *parent = nullptr);
    // A new plotter with the preset texts of type, 400 x 350.
    explicit CustomMathFunctionItem(int type, QGraphicsItem *parent = nullptr);
    // No parent, a new id.
    explicit CustomMathFunctionItem(const CustomMathFunctionItem &other);
    ~CustomMathFunctionItem() override;

    int type() const override;
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

    // The texts as typed; the plot uses them without spaces. The x text
    // decides the kind: parametric while it is not empty.
    QString ystring() const { return m_ystring; }
    void setYstring(const QString &text);
    QString xstring() const { return m_xstring; }
    void setXstring(const QString &text);
    // Brackets every product and quotient of a text. Kept for hosts; the
    // plotter does not apply it (it changed what the type-2 texts meant).
    static QString editString(const QString &text);

    int width() const { return m_width; }
    void setWidth(int width);
    int height() const { return m_height; }
    void setHeight(int height);
    int xcell() const;
    void setXcell(int cell);
    int ycell() const;
    void setYcell(int cell);
    QPointF center() const;
    // Moves the axes only: the rectangle and the editors stay.
    void setCenter(const QPointF &center);
    emMouseMode mouseMode() const { return m_mouseMode; }
    void setMouseMode(emMouseMode mode) { m_mouseMode = mode; }
    int functionType() const { return m_functionType; }
    void setFunctionType(int type) { m_functionType = type; }
    // 0 for y = f(x), 1 for a parametric curve.
    int plotType() const;
    FunctionPlot *plot() const { return m_plot.get(); }
    QGraphicsTextItem *yEditor() const;
    QGraphicsTextItem *xEditor() const;

    using CustomAbstractItem::changeShape;
    // The last value as a QRect: xcell from its left, ycell from its top,
    // then its width and height as the item size.
    void changeShape(const QList<QVariant> &values);

    void erase(const QList<QPointF> &, double) override {}
    void erase(const QRegion &) override {}
    void restorErase(const QList<QPointF> &, double) override {}
    void touchEvent(const QList<QTouchEvent::TouchPoint> &points) override;

protected slots:
    // From either editor: asks the host for its on-screen keyboard.
    void openKeyboard();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void createEditors();
    void setSize(int width, int height);
    // The item rectangle from the plot geometry, announced first.
    void updateRect();
    void updateEditorVisibility();
    // The press's mode for item point p.
    emMouseMode hitMode(const QPointF &p) const;
    // The plotter's own part of a move; false when the move is ignored.
    bool dragTo(const QPointF &p);

    std::unique_ptr<FunctionPlot> m_plot;
    int m_width = 0;
    int m_height = 0;
    emMouseMode m_mouseMode = emMouseModeNone;
    QString m_ystring;
    QString m_xstring;
    GraphicsItemFlags m_pressFlags;
    QPointF m_lastPos;
    MathEdit *m_yEdit = nullptr;
    MathEdit *m_xEdit = nullptr;
    int m_functionType = MathFunctionTypeSine;
};

CORE_EXPORT QDataStream &writeMathFunctionItem(QDataStream &stream, CustomMathFunctionItem *item);
// Reads the body checked field by field; the item is untouched when a field
// fails. Units below 1 and sizes beyond 10000 are held in range.
CORE_EXPORT QDataStream &readMathFunctionItem(QDataStream &stream, CustomMathFunctionItem *item);
