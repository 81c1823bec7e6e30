#pragma once

#include "core_global.h"
#include "instruments/custommeasuretoolitem.h"

class QAction;
class QActionGroup;

// The ruler: a scale in centimetres or inches that lies on a page. A press
// in the top band (item y below 20) draws a line along the top edge through
// drawLine(); the handle at 0.1 of the length turns the ruler about its
// top-left corner, the one at 0.9 stretches it (200 px at least); the rest
// of the body drags it. The label shows the last line's length. Item
// coordinates are scene pixels before the transform.
class CORE_EXPORT CustomRulerItem : public CustomMeasureToolItem
{
    Q_OBJECT
public:
    static constexpr double DefaultLength = 700;
    static constexpr double DefaultHeight = 100;
    static constexpr double MinimumLength = 200;
    // Presses above this item y draw.
    static constexpr double DrawBand = 20;

    explicit CustomRulerItem(QGraphicsItem *parent = nullptr);

    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    void retranslateUi() override;

    double length() const { return m_length; }
    double height() const { return m_height; }
    bool inchMode() const { return m_inch; }
    // Scene pixels of the last line, or the caliper's jaw opening.
    double measuredLength() const { return m_measuredLength; }
    // "%.1f CM" or "%.1f In" of the measured length.
    QString label() const;

    QAction *resetAction() const { return m_resetAction; }
    QAction *cmAction() const { return m_cmAction; }
    QAction *inchAction() const { return m_inchAction; }
    QAction *quitAction() const { return m_quitAction; }

    // Top-left corners of the handle icons, item coordinates.
    QPointF rotateHandle() const;
    QPointF stretchHandle() const;

signals:
    // One stroke: a call with isStart (start == end), calls with both flags
    // clear, one call with isEnd. Scene coordinates.
    void drawLine(QPointF start, QPointF end, bool isEnd = false, bool isStart = false);

public slots:
    void doReset() override;
    void setInch();
    void setCM();

protected:
    void pointerPress(const Pointer &pointer) override;
    void pointerMove(const Pointer &pointer) override;
    void pointerRelease(const Pointer &pointer) override;
    void leftScene() override;

    // The scale ticks, numbers and unit word, red pen.
    virtual void paintScale(QPainter *painter);
    void paintHandles(QPainter *painter);
    // The last horizontal change the stretch handle applied to the length.
    double stretchStep() const { return m_stretchStep; }

    double m_length = DefaultLength;
    double m_height = DefaultHeight;
    bool m_inch = false;
    double m_measuredLength = 0;
    double m_stretchStep = 0;
    QPointF m_lineStart;
    QPointF m_lineEnd;

private:
    QAction *m_resetAction = nullptr;
    QAction *m_cmAction = nullptr;
    QAction *m_inchAction = nullptr;
    QAction *m_quitAction = nullptr;
    QActionGroup *m_unitGroup = nullptr;
};
