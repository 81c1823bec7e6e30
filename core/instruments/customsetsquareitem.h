#pragma once

#include "core_global.h"
#include "instruments/custommeasuretoolitem.h"

class QAction;

// A set square: a right-angled triangle with the right angle at the item
// origin, the horizontal leg along y = 0 and the vertical leg along x = 0,
// width / height = ratio (the square root of 3 for the 30/60 square, 1 for
// the 45 one). Presses in the 20 px band along either leg draw a line along
// it through drawLine(), the horizontal band first; the handles turn the
// square about its right angle or enlarge it keeping its proportions (200 px
// wide at least); the rest of the body drags it. Item coordinates are scene
// pixels before the transform.
class CORE_EXPORT CustomSetsquareItem : public CustomMeasureToolItem
{
    Q_OBJECT
public:
    static constexpr double DefaultHeight = 250;
    static constexpr double MinimumWidth = 200;
    static constexpr double DrawBand = 20;

    explicit CustomSetsquareItem(double ratio, QGraphicsItem *parent = nullptr);

    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    void retranslateUi() override;

    double width() const { return m_width; }
    double height() const { return m_height; }
    double ratio() const { return m_ratio; }
    double measuredLength() const { return m_measuredLength; }
    // "%.1f CM" of the measured length.
    QString label() const;
    // Top-left corners of the handle icons, item coordinates.
    QPointF rotateHandle() const;
    QPointF stretchHandle() const;
    QAction *resetAction() const { return m_resetAction; }
    QAction *quitAction() const { return m_quitAction; }

signals:
    void drawLine(QPointF start, QPointF end, bool isEnd = false, bool isStart = false);

public slots:
    void doReset() override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void pointerPress(const Pointer &pointer) override;
    void pointerMove(const Pointer &pointer) override;
    void pointerRelease(const Pointer &pointer) override;
    void leftScene() override;

private:
    void paintScale(QPainter *painter);
    // The end of the line for pointer item position p: along the leg the
    // stroke started on.
    QPointF lineEndFor(const QPointF &p) const;

    double m_width;
    double m_height = DefaultHeight;
    double m_ratio;
    QPointF m_lineStart;
    QPointF m_lineEnd;
    bool m_drawingVertical = false;
    double m_measuredLength = 0;
    QAction *m_resetAction = nullptr;
    QAction *m_quitAction = nullptr;
};
