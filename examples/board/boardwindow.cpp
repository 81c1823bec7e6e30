#include "boardwindow.h"

#include "canvas/pagestream.h"
#include "canvas/shapetool.h"
#include "canvas/view.h"
#include "replaydialog.h"
#include "touchforwarder.h"
#include "canvas/workspace.h"
#include "instruments/mathfunctiontype.h"
#include "state/useraction.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDataStream>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoGroup>
#include <QUndoStack>

BoardWindow::BoardWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(tr("Board"));
    m_undoGroup = new QUndoGroup(this);
    m_view = new View(this);
    // Without a frame the viewport is the whole View, so the page's scene
    // rect (the View's size) is exactly what shows.
    m_view->setFrameShape(QFrame::NoFrame);
    setCentralWidget(m_view);

    m_pageList = new QListWidget(this);
    auto *dock = new QDockWidget(tr("Pages"), this);
    dock->setObjectName(QStringLiteral("pages"));
    dock->setWidget(m_pageList);
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    connect(m_pageList, &QListWidget::currentRowChanged, this, &BoardWindow::showPage);

    createActions();
    createTouchActions();
    // The status bar is there from the start: made by the first message, it
    // would shrink the View and with it the page shown.
    statusBar();
    // The page fits whatever size the window gets, so the window asks the
    // window system for no minimum size; headless platforms warn about size
    // hints they cannot pass on.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    addPage();
}

BoardWindow::~BoardWindow()
{
    // Pages (with their recorders) go first, each with its stack, then the
    // View with the window's other children.
    m_touchForwarder->setEnabled(false);
    m_view->setWorkspace(nullptr);
    for (const Page &p : qAsConst(m_pages)) {
        m_undoGroup->removeStack(p.stack);
        p.page->stopMediaItem();
        delete p.page;
        delete p.stack;
    }
    m_pages.clear();
    // The copies on the library's own clipboard came from these pages.
    WorkSpace::clearOwnClipboard();
}

void BoardWindow::createActions()
{
    QMenu *fileMenu = menuBar()->addMenu(tr("&File"));
    QAction *open = fileMenu->addAction(tr("&Open page..."), this, &BoardWindow::openPageFile);
    open->setShortcut(QKeySequence::Open);
    QAction *save = fileMenu->addAction(tr("&Save page as..."), this, &BoardWindow::savePageAs);
    save->setShortcut(QKeySequence::SaveAs);

    QMenu *pageMenu = menuBar()->addMenu(tr("&Page"));
    QAction *add = pageMenu->addAction(tr("&New page"), this, &BoardWindow::addPage);
    add->setShortcut(QKeySequence::AddTab);
    QAction *previous = pageMenu->addAction(tr("&Previous page"), this, &BoardWindow::previousPage);
    previous->setShortcut(Qt::Key_PageUp);
    QAction *next = pageMenu->addAction(tr("&Next page"), this, &BoardWindow::nextPage);
    next->setShortcut(Qt::Key_PageDown);
    pageMenu->addSeparator();
    pageMenu->addAction(tr("&Replay"), this, &BoardWindow::replayPage);

    QMenu *editMenu = menuBar()->addMenu(tr("&Edit"));
    QAction *undo = m_undoGroup->createUndoAction(this, tr("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_undoGroup->createRedoAction(this, tr("&Redo"));
    redo->setShortcut(QKeySequence::Redo);
    editMenu->addAction(undo);
    editMenu->addAction(redo);
    editMenu->addSeparator();
    addPageAction(editMenu, tr("&Copy"), QKeySequence::Copy, &WorkSpace::copySelectedItem);
    addPageAction(editMenu, tr("&Paste"), QKeySequence::Paste, &WorkSpace::paste);
    addPageAction(editMenu, tr("&Delete"), QKeySequence::Delete, &WorkSpace::deleteSelectedItem);
    addPageAction(editMenu, tr("Select &all"), QKeySequence::SelectAll, &WorkSpace::selectAllItems);

    // Insert: files by type (pictures, Flash) and a few page items; drops
    // onto the View reach the page the same way.
    QMenu *insertMenu = menuBar()->addMenu(tr("&Insert"));
    insertMenu->addAction(tr("&File..."), this, [this]() {
        WorkSpace *page = currentPage();
        const QString file = page ? QFileDialog::getOpenFileName(this, tr("Insert file")) : QString();
        if (!file.isEmpty())
            page->insertFile(file, QPointF());
    });
    insertMenu->addAction(tr("&Mask"), this, [this]() {
        if (WorkSpace *page = currentPage())
            page->insertMaskItem();
    });
    insertMenu->addAction(tr("Function &plotter"), this, [this]() {
        if (WorkSpace *page = currentPage())
            page->createMathFunction(MathFunctionTypeSine);
    });

    QToolBar *pages = addToolBar(tr("Pages"));
    pages->setObjectName(QStringLiteral("pagebar"));
    pages->addAction(previous);
    pages->addAction(next);
    pages->addAction(add);
    pages->addSeparator();
    pages->addAction(undo);
    pages->addAction(redo);

    QToolBar *tools = addToolBar(tr("Tools"));
    tools->setObjectName(QStringLiteral("toolbar"));
    auto *group = new QActionGroup(this);
    addToolAction(group, tr("Select"), ActionSelect);
    addToolAction(group, tr("Roam"), ActionRoam);
    addToolAction(group, tr("Pen"), ActionHardPen);
    addToolAction(group, tr("Brush"), ActionBrushPen);
    addToolAction(group, tr("Calligraphy"), ActionChineseBrushPen);
    addToolAction(group, tr("Smart pen"), ActionSmartPen);
    addToolAction(group, tr("Marker"), ActionMarkingPen);
    addToolAction(group, tr("Fading pen"), ActionFadingPen);
    addToolAction(group, tr("Texture pen"), ActionTexturePen);
    addToolAction(group, tr("Multi-finger pen"), ActionMultiWrite);
    addToolAction(group, tr("Eraser"), ActionPixelEraser);
    addToolAction(group, tr("Object eraser"), ActionObjectEraser);
    tools->addActions(group->actions());
    // Every shape the page draws, each with its kind, behind one button.
    auto *shapes = new QMenu(tr("Shapes"), this);
    for (const ShapeTool::Kind &kind : ShapeTool::kinds()) {
        QAction *a = group->addAction(ShapeTool::displayName(kind));
        a->setCheckable(true);
        a->setData(int(kind.action));
        connect(a, &QAction::triggered, this, [kind] { ShapeTool::choose(kind); });
        shapes->addAction(a);
    }
    tools->addAction(shapes->menuAction());
    if (auto *button = qobject_cast<QToolButton *>(tools->widgetForAction(shapes->menuAction())))
        button->setPopupMode(QToolButton::InstantPopup);
    // The current tool of the process decides which action starts checked.
    for (QAction *a : group->actions())
        a->setChecked(a->data().toInt() == int(UserAction::currentAction()));
}

void BoardWindow::addPageAction(QMenu *menu, const QString &text, QKeySequence::StandardKey key,
                                void (WorkSpace::*slot)())
{
    QAction *a = menu->addAction(text);
    a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, slot] {
        if (WorkSpace *p = currentPage())
            (p->*slot)();
    });
}

void BoardWindow::replayPage()
{
    WorkSpace *page = currentPage();
    if (!page || !page->recorder()) {
        statusBar()->showMessage(tr("This page has no recording to replay."));
        return;
    }
    ReplayDialog dialog(this);
    dialog.resize(size());
    dialog.play(page);
    dialog.exec();
}

void BoardWindow::addToolAction(QActionGroup *group, const QString &text, int action)
{
    QAction *a = group->addAction(text);
    a->setCheckable(true);
    a->setData(action);
    connect(a, &QAction::triggered, this, [action] { UserAction::setAction(Action(action)); });
}

WorkSpace *BoardWindow::newPage(QUndoStack **stack)
{
    auto *page = new WorkSpace();
    *stack = new QUndoStack();
    page->setUndoStack(*stack);
    page->setIndex(m_pages.size());
    return page;
}

void BoardWindow::addPage()
{
    QUndoStack *stack = nullptr;
    WorkSpace *page = newPage(&stack);
    // A board page is white; set before recording, so the recording starts
    // from the page as it is shown.
    page->setBackgroundBrush(Qt::white);
    if (!page->enableRecord(true))
        statusBar()->showMessage(tr("Page %1 is not recorded: no record file.").arg(m_pages.size() + 1));
    appendPage(page, stack);
}

bool BoardWindow::savePage(int index, const QString &file, QString *error)
{
    WorkSpace *p = page(index);
    QFile out(file);
    if (!p || !out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = p ? out.errorString() : tr("No such page");
        return false;
    }
    QDataStream stream(&out);
    // Page files keep the layout of the stored pages they share the format with.
    stream.setVersion(QDataStream::Qt_4_8);
    PageStream::savePage(*p, stream);
    if (stream.status() != QDataStream::Ok || !out.flush()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

bool BoardWindow::openPage(const QString &file, QString *error)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    QDataStream stream(&in);
    stream.setVersion(QDataStream::Qt_4_8);
    QUndoStack *stack = nullptr;
    WorkSpace *page = newPage(&stack);
    // Recording first, so that the recording starts with the loaded page.
    const bool recorded = page->enableRecord(true);
    // A page of many strokes or pictures takes a while to read.
    beginBusy(tr("Opening %1...").arg(QFileInfo(file).fileName()));
    const bool loaded = page->loadTemp(stream);
    endBusy();
    if (!loaded) {
        delete page;
        delete stack;
        if (error)
            *error = tr("The file is not a whole page");
        return false;
    }
    page->setIndex(m_pages.size());
    if (!recorded)
        statusBar()->showMessage(tr("Page %1 is not recorded: no record file.").arg(m_pages.size() + 1));
    appendPage(page, stack);
    return true;
}

void BoardWindow::savePageAs()
{
    const QString file = QFileDialog::getSaveFileName(this, tr("Save page"), QString(), tr("Pages (*.page)"));
    if (file.isEmpty())
        return;
    QString error;
    if (!savePage(m_current, file, &error))
        statusBar()->showMessage(tr("The page was not saved: %1").arg(error));
}

void BoardWindow::openPageFile()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Open page"), QString(), tr("Pages (*.page)"));
    if (file.isEmpty())
        return;
    QString error;
    if (!openPage(file, &error))
        statusBar()->showMessage(tr("The page was not opened: %1").arg(error));
}

void BoardWindow::appendPage(WorkSpace *page, QUndoStack *stack)
{
    Page p;
    p.page = page;
    p.stack = stack;
    m_undoGroup->addStack(p.stack);
    connectPage(p.page);
    m_pages.append(p);
    m_pageList->addItem(QString());
    renumberPages();
    showPage(m_pages.size() - 1);
}

void BoardWindow::connectPage(WorkSpace *page)
{
    connect(page, &WorkSpace::gestureChangePage, this,
            [this](const QPointF &start, const QPointF &end, bool change) {
                if (!change)
                    return;
                if (end.x() < start.x())
                    nextPage();
                else
                    previousPage();
            });
    connect(page, &WorkSpace::linkToPage, this, [this](const QString &link, bool) {
        bool ok = false;
        const int index = link.toInt(&ok);
        if (ok)
            showPage(index - 1);
    });
    connect(page, &WorkSpace::fileDropped, this,
            [this](const QString &file) { statusBar()->showMessage(tr("Dropped: %1").arg(file), 3000); });
    connect(page, &WorkSpace::scaleChanged, this, [this](qreal ratio) {
        statusBar()->showMessage(tr("Zoom %1 %").arg(qRound(ratio * 100)), 3000);
    });
}

void BoardWindow::renumberPages()
{
    for (int i = 0; i < m_pageList->count(); ++i)
        m_pageList->item(i)->setText(tr("Page %1").arg(i + 1));
}

void BoardWindow::showPage(int index)
{
    if (index < 0 || index >= m_pages.size() || index == m_current)
        return;
    // Nothing goes on playing on the page the board leaves.
    if (WorkSpace *left = currentPage())
        left->stopMediaItem();
    m_current = index;
    const Page &p = m_pages.at(index);
    m_undoGroup->setActiveStack(p.stack);
    m_view->setWorkspace(p.page);
    const QSignalBlocker block(m_pageList);
    m_pageList->setCurrentRow(index);
}

void BoardWindow::nextPage()
{
    showPage(m_current + 1);
}

void BoardWindow::previousPage()
{
    showPage(m_current - 1);
}

View *BoardWindow::view() const
{
    return m_view;
}

int BoardWindow::pageCount() const
{
    return m_pages.size();
}

int BoardWindow::currentIndex() const
{
    return m_current;
}

WorkSpace *BoardWindow::currentPage() const
{
    return page(m_current);
}

WorkSpace *BoardWindow::page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages.at(index).page : nullptr;
}

// Forwarded-touch mode and the busy indication of long work.

void BoardWindow::createTouchActions()
{
    m_touchForwarder = new TouchForwarder(m_view, this);
    QMenu *touchMenu = menuBar()->addMenu(tr("T&ouch"));
    QAction *forward = touchMenu->addAction(tr("&Forwarded touch"));
    forward->setCheckable(true);
    forward->setToolTip(tr("The board hands touches to the page itself: write with the multi-finger pen, "
                           "erase with the eraser, gestures with other tools"));
    connect(forward, &QAction::toggled, m_touchForwarder, &TouchForwarder::setEnabled);
}

TouchForwarder *BoardWindow::touchForwarder() const
{
    return m_touchForwarder;
}

bool BoardWindow::isBusy() const
{
    return m_busy > 0;
}

void BoardWindow::beginBusy(const QString &message)
{
    if (m_busy++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    statusBar()->showMessage(message);
    emit busyChanged(true, message);
    // The cursor and the message show before the work blocks the loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BoardWindow::endBusy()
{
    if (m_busy == 0)
        return;
    if (--m_busy == 0)
        QApplication::restoreOverrideCursor();
    statusBar()->clearMessage();
    emit busyChanged(false, QString());
}
