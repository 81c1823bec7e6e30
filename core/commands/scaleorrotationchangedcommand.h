#pragma once

#include "commands/abstractundocommand.h"

class QGraphicsItem;

// An item's rotation and scale properties changed; both are applied about
// the centre of its bounds.
class CORE_EXPORT ScaleOrRotationChangedCommand : public AbstractUndoCommand
{
public:
    ScaleOrRotationChangedCommand(QGraphicsItem *item, double oldScale, double newScale, double oldRotation,
                                  double newRotation, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int type() const override;

private:
    void apply(double scale, double rotation);

    QGraphicsItem *m_item;
    double m_oldScale;
    double m_newScale;
    double m_oldRotation;
    double m_newRotation;
};
