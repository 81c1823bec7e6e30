#pragma once

#include "commands/abstractundocommand.h"
#include "records/variant.h"

// A shape item reshaped by a drag: undo and redo give it the old and the
// new shape value.
class CORE_EXPORT ShapeChangedCommand : public AbstractUndoCommand
{
public:
    ShapeChangedCommand(WorkSpace *page, CustomAbstractItem *item, const Variant &oldValue, const Variant &newValue,
                        QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int type() const override;

private:
    void apply(const Variant &value);

    CustomAbstractItem *m_item;
    Variant m_oldValue;
    Variant m_newValue;
};
