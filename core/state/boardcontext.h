#pragma once

#include "core_global.h"

#include <QList>
#include <QMap>

class CustomAbstractItem;
class CustomMeasureToolItem;
class CustomTextItem;
class FormulatorEditor;
class ItemMenu;
class ItemTool;
class RecycleBin;
class Slider;
class TableMenu;
class TextTool;
class WorkSpaceMenu;

// What every page of the process shares: the floating widgets, the
// measuring instruments, the shape tools' parameters, the text being
// inserted and the library's own clipboard. GUI thread only.
//
// The shared widgets and the instruments are never deleted: they are
// top-level windows and items that outlive every page, and deleting them
// after the application object would crash. Making and translating the
// widgets stays with the page (WorkSpace::initializeStaticTool and
// retranslateUi); this is only where they are kept.
class CORE_EXPORT BoardContext
{
public:
    static BoardContext &instance();

    BoardContext(const BoardContext &) = delete;
    BoardContext &operator=(const BoardContext &) = delete;

    // The shared widgets; each is null until the page made it.
    struct SharedWidgets
    {
        WorkSpaceMenu *workspaceMenu = nullptr;
        ItemMenu *itemMenu = nullptr;
        TableMenu *tableMenu = nullptr;
        TextTool *textTool = nullptr;
        ItemTool *itemTool = nullptr;
        FormulatorEditor *formulatorEditor = nullptr;
        RecycleBin *recycleBin = nullptr;
        Slider *slider = nullptr;
    };
    const SharedWidgets &sharedWidgets() const { return m_widgets; }
    void setSharedWidgets(const SharedWidgets &widgets) { m_widgets = widgets; }

    // One instrument per MeasureToolType, made on first use by the
    // inserter; null for a kind not made yet.
    CustomMeasureToolItem *instrument(int measureToolType) const { return m_instruments.value(measureToolType); }
    // Null forgets the kind's instrument (it is not deleted).
    void setInstrument(int measureToolType, CustomMeasureToolItem *instrument);
    // The instruments made so far, in the order of their kinds.
    QList<CustomMeasureToolItem *> instruments() const { return m_instruments.values(); }

    // The shape tools' parameters: plain stores.
    int polygonType() const { return m_polygonType; }
    void setPolygonType(int type) { m_polygonType = type; }
    int solidFigureType() const { return m_solidFigureType; }
    void setSolidFigureType(int type) { m_solidFigureType = type; }
    int lineStyle() const { return m_lineStyle; }
    void setLineStyle(int style) { m_lineStyle = style; }
    int tableRow() const { return m_tableRow; }
    int tableColumn() const { return m_tableColumn; }
    void setTableRowAndColumn(int row, int column);
    bool show2DSignal() const { return m_show2DSignal; }
    void setShow2DSignal(bool show) { m_show2DSignal = show; }

    // The text item being inserted, on whichever page; null when none.
    CustomTextItem *pendingText() const { return m_pendingText; }
    void setPendingText(CustomTextItem *text) { m_pendingText = text; }

    // The own clipboard: detached copies of items. Whoever takes or
    // replaces them deletes the old ones.
    const QList<CustomAbstractItem *> &clipboard() const { return m_clipboard; }
    QList<CustomAbstractItem *> takeClipboard();
    void setClipboard(const QList<CustomAbstractItem *> &copies) { m_clipboard = copies; }

private:
    BoardContext() = default;

    SharedWidgets m_widgets;
    QMap<int, CustomMeasureToolItem *> m_instruments;
    int m_polygonType = 0;
    int m_solidFigureType = 0;
    int m_lineStyle = 0;
    int m_tableRow = 1;
    int m_tableColumn = 1;
    bool m_show2DSignal = false;
    CustomTextItem *m_pendingText = nullptr;
    QList<CustomAbstractItem *> m_clipboard;
};
