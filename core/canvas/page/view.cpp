#include "canvas/page/view.h"

#include "canvas/menus/slider.h"
#include "canvas/page/workspace.h"
#include "content/text/customtextitem.h"
#include "state/useraction.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <cmath>

View::View(QWidget *parent)
    : QGraphicsView(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setDragMode(QGraphicsView::NoDrag);
    setAcceptDrops(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAlignment(Qt::AlignLeft);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHint(QPainter::Antialiasing);

    m_viewport = viewport();
    m_viewport->setAttribute(Qt::WA_AcceptTouchEvents);
    m_viewport->setAttribute(Qt::WA_Hover);
    m_viewport->setAcceptDrops(true);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);

    // Children of the View, not of the viewport, so they float over it and
    // the content never scrolls under them.
    m_hScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_hScrollBar->setRange(0, 0);
    m_hScrollBar->resize(100, 18);
    m_vScrollBar = new QScrollBar(Qt::Vertical, this);
    m_vScrollBar->setRange(0, 0);
    m_vScrollBar->resize(18, 100);

    UserAction::registerActionEventHandler(this);
}

View::~View()
{
    // No tool change may be posted to a View that is going away.
    UserAction::unregisterActionEventHandler(this);
}

WorkSpace *View::workspace() const
{
    return m_workspace.data();
}

void View::setScrollBarVisiable(bool visible)
{
    m_hScrollBar->setVisible(visible);
    m_vScrollBar->setVisible(visible);
}

QScrollBar *View::pHScrollBar() const
{
    return m_hScrollBar;
}

QScrollBar *View::pVScrollBar() const
{
    return m_vScrollBar;
}

bool View::event(QEvent *e)
{
    if (e->type() == QEvent::Type(UserActionEventChanged)) {
        if (m_workspace)
            m_workspace->sceneChanged();
        return true;
    }
    return QGraphicsView::event(e);
}

bool View::viewportEvent(QEvent *e)
{
    // The graphics view passes only begin, update and end of a touch
    // sequence to the scene; the page must still hear of a cancel.
    if (e->type() == QEvent::TouchCancel) {
        if (m_workspace)
            m_workspace->cancelTouch();
        e->accept();
        return true;
    }
    const bool result = QGraphicsView::viewportEvent(e);
    if (e->type() == QEvent::Paint)
        emit viewportChanged();
    return result;
}

void View::resizeEvent(QResizeEvent *e)
{
    const int w = e->size().width();
    const int h = e->size().height();
    if (m_workspace) {
        // A resize always refits the background picture in mode 0.
        m_workspace->setSceneRect(QRectF(0, 0, w, h), 0);
        changeScrollBarState();
    }
    m_hScrollBar->resize(w - m_vScrollBar->width(), m_hScrollBar->height());
    m_hScrollBar->move(0, h - m_hScrollBar->height());
    m_vScrollBar->resize(m_vScrollBar->width(), h - m_hScrollBar->height());
    m_vScrollBar->move(w - m_vScrollBar->width(), 0);
    QGraphicsView::resizeEvent(e);
}

void View::setWorkspace(WorkSpace *page)
{
    if (page == m_workspace.data())
        return;
    // A slide-to-unlock prompt belongs to the page that was shown.
    Slider *slider = WorkSpace::slider();
    if (slider && slider->isVisible())
        slider->hide();
    // So do the text being typed into and its format bar.
    CustomTextItem::leaveTexts(m_workspace.data());
    disconnectPage();
    m_workspace = page;
    if (page) {
        page->setSceneRect(QRectF(0, 0, width(), height()), page->backgroundImageType());
        changeScrollBarState();
        connectPage();
    }
    setScene(page);
}

void View::connectPage()
{
    connect(m_hScrollBar, &QScrollBar::valueChanged, m_workspace.data(), &WorkSpace::scrollH);
    connect(m_vScrollBar, &QScrollBar::valueChanged, m_workspace.data(), &WorkSpace::scrollV);
    connect(m_workspace.data(), &WorkSpace::areaSizeChanged, this, &View::changeScrollBarState);
}

void View::disconnectPage()
{
    // A page deleted meanwhile took its connections with it.
    if (!m_workspace)
        return;
    disconnect(m_hScrollBar, &QScrollBar::valueChanged, m_workspace.data(), &WorkSpace::scrollH);
    disconnect(m_vScrollBar, &QScrollBar::valueChanged, m_workspace.data(), &WorkSpace::scrollV);
    disconnect(m_workspace.data(), &WorkSpace::areaSizeChanged, this, &View::changeScrollBarState);
}

void View::changeScrollBarState()
{
    if (!m_workspace)
        return;
    const WorkSpace *page = m_workspace.data();
    // The bars only show the page's state here; without the blockers a range
    // that clamps the old value would scroll the page on its own.
    const QSignalBlocker hBlock(m_hScrollBar);
    const QSignalBlocker vBlock(m_vScrollBar);
    m_hScrollBar->setRange(0, page->areaWidthMax() - page->areaWidthMin());
    m_hScrollBar->setPageStep(page->areaWidthMin());
    m_vScrollBar->setRange(0, page->areaHeightMax() - page->areaHeightMin());
    m_vScrollBar->setPageStep(page->areaHeightMin());
    m_hScrollBar->setValue(int(std::fabs(page->areaTopLeft().x())));
    m_vScrollBar->setValue(int(std::fabs(page->areaTopLeft().y())));
}
