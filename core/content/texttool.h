#pragma once

#include "core_global.h"

#include <QPointer>
#include <QWidget>

class CustomTextItem;

// The one floating window that formats the text item being edited. The page
// creates it in WorkSpace::initializeStaticTool; text items attach it to
// themselves on every press and detach it when they go. The attached item is
// not owned.
class CORE_EXPORT TextTool : public QWidget
{
    Q_OBJECT

public:
    explicit TextTool(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TextTool() override;

    // Attaches the tool to the item and shows it (when allowed); null
    // detaches it and hides the tool.
    void setTextItem(CustomTextItem *item);
    CustomTextItem *textItem() const;

    // While the show permission flag is false the tool neither shows nor
    // hides itself.
    void setVisible(bool visible) override;

public slots:
    // Whether attaching shows the tool; false also hides it.
    void enable(bool on);
    void setToolIsShow(bool on);

private:
    QPointer<CustomTextItem> m_textItem;
    bool m_enable = true;
    bool m_toolIsShow = true;
};
