#pragma once

#include "core_global.h"
#include "instruments/custommeasuretoolitem.h"

class QAction;
class QActionGroup;
class QGraphicsProxyWidget;
class QLabel;

// The protractor: the upper half of the circle inscribed in a width x width
// square (item coordinates, y down, centre C = (width/2, width/2)), with a
// double degree scale, two arms whose angle it shows, and a rim band (the
// outer 30 px of the radius) along which a press draws an arc, sector or
// angle through drawArc(): always the whole circle in scene coordinates,
// start = the press angle - the rotation so far. The handles on the
// diameter turn it about its centre and stretch it (250 px wide at least);
// the rest of the disc drags it. The default width is a third of the
// primary screen's width.
class CORE_EXPORT CustomProtractorItem : public CustomMeasureToolItem
{
    Q_OBJECT
public:
    static constexpr double MinimumWidth = 250;
    static constexpr double RimBand = 30;

    explicit CustomProtractorItem(QGraphicsItem *parent = nullptr);

    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    void retranslateUi() override;

    // A third of the primary screen's width, whole pixels.
    static double defaultWidth();

    double width() const { return m_width; }
    double height() const { return m_height; }
    QPointF centre() const { return QPointF(m_width / 2, m_height / 2); }
    // Degrees, clockwise on screen positive, since the last reset.
    double rotation() const { return m_rotation; }
    int arcType() const { return m_arcType; }
    // The arc being drawn: start and sweep in the protractor's own degrees.
    double arcStartAngle() const { return m_startAngle; }
    double arcSweep() const { return m_sweep; }
    // The number the label shows: |sweep| rounded, at most 360.
    QString sweepLabel() const;
    QPointF arm1End() const { return m_arm1; }
    QPointF arm2End() const { return m_arm2; }
    // The smaller angle between the arms, "x.y" and the degree sign.
    QString armAngleText() const;
    // The arc of that angle: start and sweep in degrees.
    void armAngle(double &start, double &sweep) const;
    QList<QAction *> entries() const;
    // Top-left corners of the handle icons, item coordinates.
    QPointF rotateHandle() const;
    QPointF stretchHandle() const;

signals:
    // Scene coordinates, degrees.
    void drawArc(QPointF rectTopLeft, qreal width, qreal height, qreal startAngle, qreal sweepLength, int type,
                 bool isEnd = false, bool isStart = false);

public slots:
    // Takes the kind from the "type" property of the menu entry that sent it.
    void setArcType();
    void doReset() override;
    // Also repaints the scene it leaves.
    void removeFromScene() override;

protected:
    void pointerPress(const Pointer &pointer) override;
    void pointerMove(const Pointer &pointer) override;
    void pointerRelease(const Pointer &pointer) override;
    void leftScene() override;

private:
    void setDefaults(double width);
    void placeArmsAndLabel();
    void emitArc(bool isEnd, bool isStart);
    void dragArm(QPointF &arm, const QPointF &p);
    void paintScale(QPainter *painter);
    void paintArmAngle(QPainter *painter);

    double m_width = 0;
    double m_height = 0;
    QAction *m_drawArcAction = nullptr;
    QAction *m_drawSectorAction = nullptr;
    QAction *m_drawAngleAction = nullptr;
    QAction *m_resetAction = nullptr;
    QAction *m_quitAction = nullptr;
    QActionGroup *m_arcGroup = nullptr;
    double m_startAngle = 0;
    double m_sweep = 0;
    bool m_arcStartPending = false;
    int m_arcType = 0;
    double m_rotation = 0;
    QLabel *m_label = nullptr;
    QGraphicsProxyWidget *m_labelProxy = nullptr;
    QPointF m_arm1;
    QPointF m_arm2;
    bool m_draggingArm1 = false;
    bool m_draggingArm2 = false;
    bool m_moved = false;
};
