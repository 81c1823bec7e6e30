#pragma once

#include "core_global.h"

#include <QGraphicsView>
#include <QPointer>

class QScrollBar;
class WorkSpace;

// Shows one board page at a time. The View never transforms: roaming and
// zoom act on the page's items, so scene coordinates are viewport pixels and
// the page's scene rect is always (0, 0, View width, View height).
//
// Two scroll bars float over the viewport, laid out by the View itself and
// driven by the page's visited area. Tool changes of UserAction reach the
// page shown. The View does not own its page; a page deleted while shown
// counts as no page shown.
class CORE_EXPORT View : public QGraphicsView
{
    Q_OBJECT
public:
    explicit View(QWidget *parent = nullptr);
    ~View() override;

    // Shows page (null shows none); showing the page already shown changes
    // nothing, not even its scene rect.
    void setWorkspace(WorkSpace *page);
    WorkSpace *workspace() const;

    void setScrollBarVisiable(bool visible);
    QScrollBar *pHScrollBar() const;
    QScrollBar *pVScrollBar() const;

signals:
    // After every paint of the viewport.
    void viewportChanged();

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool viewportEvent(QEvent *e) override;

protected slots:
    // Scroll-bar ranges, page steps and values from the page's visited area.
    void changeScrollBarState();

private:
    void connectPage();
    void disconnectPage();

    QWidget *m_viewport = nullptr;
    QPointer<WorkSpace> m_workspace;
    QScrollBar *m_hScrollBar = nullptr;
    QScrollBar *m_vScrollBar = nullptr;
};
