#include "state/boardcontext.h"

BoardContext &BoardContext::instance()
{
    // Made on first use; its end at exit deletes nothing it points to.
    static BoardContext context;
    return context;
}

void BoardContext::setInstrument(int measureToolType, CustomMeasureToolItem *instrument)
{
    if (instrument)
        m_instruments.insert(measureToolType, instrument);
    else
        m_instruments.remove(measureToolType);
}

void BoardContext::setTableRowAndColumn(int row, int column)
{
    m_tableRow = row;
    m_tableColumn = column;
}

QList<CustomAbstractItem *> BoardContext::takeClipboard()
{
    QList<CustomAbstractItem *> copies;
    copies.swap(m_clipboard);
    return copies;
}
