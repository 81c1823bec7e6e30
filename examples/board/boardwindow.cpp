#include "boardwindow.h"

#include "boardlanguage.h"
#include "canvas/page/pagestream.h"
#include "canvas/input/shapetool.h"
#include "canvas/page/view.h"
#include "insertmenu.h"
#include "items/customabstractitem.h"
#include "replaydialog.h"
#include "touchforwarder.h"
#include "canvas/page/workspace.h"
#include "platform/printservice.h"
#include "state/useraction.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QPainter>
#include <QPageSize>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoGroup>
#include <QUndoStack>

#include <algorithm>

// What the pages report that the board only logs; debug output is off
// unless QT_LOGGING_RULES turns "board.debug" on.
Q_LOGGING_CATEGORY(lcBoard, "board", QtInfoMsg)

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
    m_pagesDock = new QDockWidget(tr("Pages"), this);
    m_pagesDock->setObjectName(QStringLiteral("pages"));
    m_pagesDock->setWidget(m_pageList);
    m_pagesDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    addDockWidget(Qt::LeftDockWidgetArea, m_pagesDock);
    connect(m_pageList, &QListWidget::currentRowChanged, this, &BoardWindow::showPage);
    // The page does its own two-finger gestures on the raw touches; Qt's
    // pan gesture, which scroll areas take by default, would only compete.
    m_view->viewport()->ungrabGesture(Qt::PanGesture);
    m_pageList->viewport()->ungrabGesture(Qt::PanGesture);

    m_touchForwarder = new TouchForwarder(m_view, this);
    // Tools that hand over to another when done (the mask, the clipboard
    // picture, printing a part) change the current tool themselves; the
    // tool bar follows.
    UserAction::registerActionEventHandler(this);
    m_language = new BoardLanguage(this);
    createActions();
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
    UserAction::unregisterActionEventHandler(this);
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
    m_actions = new QObject(this);
    QMenu *fileMenu = menuBar()->addMenu(tr("&File"));
    QAction *add = fileMenu->addAction(tr("&New page"), this, &BoardWindow::addPage);
    add->setShortcut(QKeySequence::AddTab);
    add->setObjectName(QStringLiteral("file.new"));
    QAction *open = fileMenu->addAction(tr("&Open page..."), this, &BoardWindow::openPageFile);
    open->setShortcut(QKeySequence::Open);
    open->setObjectName(QStringLiteral("file.open"));
    QAction *save = fileMenu->addAction(tr("&Save page"), this, &BoardWindow::saveCurrentPage);
    save->setShortcut(QKeySequence::Save);
    save->setObjectName(QStringLiteral("file.save"));
    QAction *saveAs = fileMenu->addAction(tr("Save page &as..."), this, &BoardWindow::saveAs);
    saveAs->setShortcut(QKeySequence::SaveAs);
    saveAs->setObjectName(QStringLiteral("file.saveas"));
    fileMenu->addSeparator();
    QAction *print = fileMenu->addAction(tr("&Print page..."), this, &BoardWindow::printCurrentPage);
    print->setShortcut(QKeySequence::Print);
    print->setObjectName(QStringLiteral("file.print"));
    fileMenu->addSeparator();
    QAction *quit = fileMenu->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);
    quit->setObjectName(QStringLiteral("file.quit"));

    QMenu *pageMenu = menuBar()->addMenu(tr("&Page"));
    pageMenu->addAction(add);
    QAction *previous = pageMenu->addAction(tr("&Previous page"), this, &BoardWindow::previousPage);
    previous->setShortcut(Qt::Key_PageUp);
    QAction *next = pageMenu->addAction(tr("&Next page"), this, &BoardWindow::nextPage);
    next->setShortcut(Qt::Key_PageDown);
    pageMenu->addSeparator();
    pageMenu->addAction(tr("&Replay"), this, &BoardWindow::replayPage)->setObjectName(QStringLiteral("page.replay"));

    QMenu *editMenu = menuBar()->addMenu(tr("&Edit"));
    QAction *undo = m_undoGroup->createUndoAction(m_actions, tr("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setObjectName(QStringLiteral("edit.undo"));
    QAction *redo = m_undoGroup->createRedoAction(m_actions, tr("&Redo"));
    redo->setShortcut(QKeySequence::Redo);
    redo->setObjectName(QStringLiteral("edit.redo"));
    editMenu->addAction(undo);
    editMenu->addAction(redo);
    editMenu->addSeparator();
    addPageAction(editMenu, tr("Cu&t"), QKeySequence::Cut, &WorkSpace::cutSelectedItem)
        ->setObjectName(QStringLiteral("edit.cut"));
    addPageAction(editMenu, tr("&Copy"), QKeySequence::Copy, &WorkSpace::copySelectedItem)
        ->setObjectName(QStringLiteral("edit.copy"));
    addPageAction(editMenu, tr("&Paste"), QKeySequence::Paste, &WorkSpace::paste)
        ->setObjectName(QStringLiteral("edit.paste"));
    addPageAction(editMenu, tr("&Delete"), QKeySequence::Delete, &WorkSpace::deleteSelectedItem)
        ->setObjectName(QStringLiteral("edit.delete"));
    editMenu->addSeparator();
    addPageAction(editMenu, tr("Select &all"), QKeySequence::SelectAll, &WorkSpace::selectAllItems)
        ->setObjectName(QStringLiteral("edit.selectall"));
    addPageAction(editMenu, tr("&Group"), QKeySequence::UnknownKey, &WorkSpace::addSelectedItemToGroup)
        ->setObjectName(QStringLiteral("edit.group"));
    addPageAction(editMenu, tr("U&ngroup"), QKeySequence::UnknownKey, &WorkSpace::removeSelectedItemFromGroup)
        ->setObjectName(QStringLiteral("edit.ungroup"));

    menuBar()->addMenu(new InsertMenu(this));

    QToolBar *pages = addToolBar(tr("Pages"));
    pages->setObjectName(QStringLiteral("pagebar"));
    pages->addAction(previous);
    pages->addAction(next);
    pages->addAction(add);
    pages->addSeparator();
    pages->addAction(undo);
    pages->addAction(redo);

    // The tools on a row of their own, below the page bar: both rows then
    // hold all their buttons on a screen 1280 pixels wide.
    addToolBarBreak();
    QToolBar *tools = addToolBar(tr("Tools"));
    tools->setObjectName(QStringLiteral("toolbar"));
    auto *group = new QActionGroup(m_actions);
    // No button is checked while a tool without one is current (an
    // instrument held, the eraser of one stroke).
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    m_toolGroup = group;
    tools->addAction(addToolAction(group, tr("Select"), ActionSelect));
    tools->addAction(addToolAction(group, tr("Roam"), ActionRoam));
    tools->addAction(addToolAction(group, tr("Zoom out"), ActionZoomOut));
    // The other tools in four groups, so that the bar stays within a
    // screen 1280 pixels wide in every language: each group is one button
    // showing the tool last chosen from it, with the others in its menu.
    addToolGroup(tools, QStringLiteral("pens"), tr("Pens"),
                 {addToolAction(group, tr("Pen"), ActionHardPen), addToolAction(group, tr("Brush"), ActionBrushPen),
                  addToolAction(group, tr("Calligraphy"), ActionChineseBrushPen),
                  addToolAction(group, tr("Smart pen"), ActionSmartPen),
                  addToolAction(group, tr("Marker"), ActionMarkingPen),
                  addToolAction(group, tr("Fading pen"), ActionFadingPen),
                  addToolAction(group, tr("Texture pen"), ActionTexturePen),
                  addToolAction(group, tr("Multi-finger pen"), ActionMultiWrite)});
    addToolGroup(tools, QStringLiteral("erasers"), tr("Erasers"),
                 {addToolAction(group, tr("Eraser"), ActionPixelEraser),
                  addToolAction(group, tr("Object eraser"), ActionObjectEraser)});
    // Every shape the page draws, each with its kind.
    QList<QAction *> shapes;
    for (const ShapeTool::Kind &kind : ShapeTool::kinds()) {
        QAction *a = group->addAction(ShapeTool::displayName(kind));
        a->setCheckable(true);
        a->setData(int(kind.action));
        connect(a, &QAction::triggered, this, [kind] { ShapeTool::choose(kind); });
        shapes << a;
    }
    addToolGroup(tools, QStringLiteral("shapes"), tr("Shapes"), shapes);
    // The content tools: a text box where clicked or dragged, the fill
    // brush onto a shape or a table cell, zoom into a dragged box, a mask,
    // the clipboard's picture, printing a dragged part of the page and a
    // formula through the formula editor.
    addToolGroup(tools, QStringLiteral("content"), tr("Content"),
                 {addToolAction(group, tr("Text box"), ActionText), addToolAction(group, tr("Fill"), ActionFillColor),
                  addToolAction(group, tr("Zoom in"), ActionPartZoomIn), addToolAction(group, tr("Mask"), ActionMask),
                  addToolAction(group, tr("Clipboard picture"), ActionDrawPixmap),
                  addToolAction(group, tr("Print part"), ActionGrabPartAndPrint),
                  addToolAction(group, tr("Formula"), ActionMathFormula)});
    // The current tool of the process decides which action starts checked.
    showCurrentTool();

    createTouchActions();
    createLanguageMenu();
}

void BoardWindow::removeActions()
{
    // Menus, tool bars and the actions they show go together; the undo
    // group and the touch forwarder stay. They go when control is back in
    // the event loop; until then they keep no name, so that nothing finds
    // them by it.
    QObjectList old;
    const QList<QToolBar *> bars = findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly);
    for (QToolBar *bar : bars) {
        removeToolBar(bar);
        old << bar;
    }
    // The Insert menu is the window's child, the others the menu bar's.
    const QList<QMenu *> menus = menuBar()->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly)
                                 + findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
    menuBar()->clear();
    for (QMenu *menu : menus)
        old << menu;
    if (m_actions)
        old << m_actions;
    m_actions = nullptr;
    for (QObject *object : qAsConst(old)) {
        for (QObject *child : object->findChildren<QObject *>())
            child->setObjectName(QString());
        object->setObjectName(QString());
        object->deleteLater();
    }
}

void BoardWindow::createLanguageMenu()
{
    QMenu *menu = menuBar()->addMenu(tr("&Language"));
    auto *group = new QActionGroup(m_actions);
    for (const QString &code : BoardLanguage::languages()) {
        QAction *a = group->addAction(BoardLanguage::nativeName(code));
        a->setCheckable(true);
        a->setChecked(code == m_language->language());
        a->setObjectName(QStringLiteral("language.") + code);
        connect(a, &QAction::triggered, m_language, [this, code] {
            if (!m_language->setLanguage(code))
                statusBar()->showMessage(tr("The language %1 could not be loaded.").arg(code));
        });
    }
    menu->addActions(group->actions());
}

void BoardWindow::customEvent(QEvent *event)
{
    if (event->type() == QEvent::Type(UserActionEventChanged))
        showCurrentTool();
    QMainWindow::customEvent(event);
}

void BoardWindow::showCurrentTool()
{
    if (!m_toolGroup)
        return;
    const int current = int(UserAction::currentAction());
    // A checked action of the current tool stays: several shapes share one.
    QAction *checked = m_toolGroup->checkedAction();
    if (checked && checked->data().toInt() == current)
        return;
    const QList<QAction *> tools = m_toolGroup->actions();
    const auto match = std::find_if(tools.begin(), tools.end(),
                                    [current](QAction *a) { return a->data().toInt() == current; });
    if (match != tools.end())
        (*match)->setChecked(true);
    else if (checked)
        checked->setChecked(false);
}

void BoardWindow::changeEvent(QEvent *event)
{
    // One rebuild for the burst of changes that installing catalogues
    // sends, after the action that asked for it has returned.
    if (event->type() == QEvent::LanguageChange && !m_retranslatePending && m_actions) {
        m_retranslatePending = true;
        QMetaObject::invokeMethod(
            this, [this] { retranslateUi(); }, Qt::QueuedConnection);
    }
    QMainWindow::changeEvent(event);
}

void BoardWindow::retranslateUi()
{
    m_retranslatePending = false;
    WorkSpace::retranslateUi();
    setWindowTitle(tr("Board"));
    m_pagesDock->setWindowTitle(tr("Pages"));
    removeActions();
    createActions();
    renumberPages();
}

QAction *BoardWindow::addPageAction(QMenu *menu, const QString &text, QKeySequence::StandardKey key,
                                    void (WorkSpace::*slot)())
{
    QAction *a = menu->addAction(text);
    if (key != QKeySequence::UnknownKey)
        a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, slot] {
        if (WorkSpace *p = currentPage())
            (p->*slot)();
    });
    return a;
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

QAction *BoardWindow::addToolAction(QActionGroup *group, const QString &text, int action)
{
    QAction *a = group->addAction(text);
    a->setCheckable(true);
    a->setData(action);
    a->setObjectName(QStringLiteral("tool.%1").arg(action));
    connect(a, &QAction::triggered, this, [action] { UserAction::setAction(Action(action)); });
    return a;
}

QToolButton *BoardWindow::addToolGroup(QToolBar *bar, const QString &name, const QString &title,
                                       const QList<QAction *> &tools)
{
    // The bar owns menu and button, so that they go when the bars are made
    // anew.
    auto *menu = new QMenu(title, bar);
    menu->addActions(tools);
    auto *button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("group.") + name);
    button->setToolTip(title);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setToolButtonStyle(bar->toolButtonStyle());
    button->setDefaultAction(tools.first());
    // The button shows the tool of its group in use, or the one last used;
    // however the tool was chosen (its menu, the page handing over to
    // another tool).
    for (QAction *tool : tools) {
        connect(tool, &QAction::toggled, button, [button, tool](bool on) {
            if (on)
                button->setDefaultAction(tool);
        });
    }
    // As wide as its widest tool, so that the bar keeps its width whichever
    // tool the button shows.
    int widest = 0;
    const QFontMetrics metrics(button->font());
    for (QAction *tool : tools)
        widest = qMax(widest, metrics.horizontalAdvance(QString(tool->text()).remove(QLatin1Char('&'))));
    const int shown = metrics.horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
    button->setMinimumWidth(button->sizeHint().width() + widest - shown);
    bar->addWidget(button);
    return button;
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
    // A board page is white; the recording starts from it.
    page->setBackgroundColor(Qt::white);
    if (!page->enableRecord(true))
        statusBar()->showMessage(tr("Page %1 is not recorded: no record file.").arg(m_pages.size() + 1));
    appendPage(page, stack);
}

QByteArray BoardWindow::pageBytes(WorkSpace *page)
{
    return page ? PageStream::pageBytes(*page) : QByteArray();
}

QByteArray BoardWindow::pageDigest(int index) const
{
    return digest(pageBytes(page(index)));
}

QByteArray BoardWindow::digest(QByteArray pageStream)
{
    // The page's scene rect is the View's size, which every resize of the
    // window changes: no change of the page. Its place in the stream's
    // header is fixed (the page id, 16 bytes, and the index, 4, before it).
    constexpr int SceneRectAt = 16 + 4;
    constexpr int SceneRectBytes = 4 * 8;
    if (pageStream.size() >= SceneRectAt + SceneRectBytes)
        pageStream.replace(SceneRectAt, SceneRectBytes, QByteArray(SceneRectBytes, '\0'));
    return QCryptographicHash::hash(pageStream, QCryptographicHash::Sha256);
}

bool BoardWindow::isModified(int index) const
{
    return index >= 0 && index < m_pages.size() && pageDigest(index) != m_pages.at(index).saved;
}

bool BoardWindow::save(int index, const QString &file, QString *error)
{
    WorkSpace *p = page(index);
    if (!p) {
        if (error)
            *error = tr("No such page");
        return false;
    }
    if (!PageStream::save(*p, file, error))
        return false;
    m_pages[index].file = file;
    m_pages[index].saved = pageDigest(index);
    return true;
}

bool BoardWindow::openPage(const QString &file, QString *error)
{
    QUndoStack *stack = nullptr;
    WorkSpace *page = newPage(&stack);
    // Recording first, so that the recording starts with the loaded page.
    const bool recorded = page->enableRecord(true);
    // A page of many strokes or pictures takes a while to read.
    beginBusy(tr("Opening %1...").arg(QFileInfo(file).fileName()));
    const bool loaded = PageStream::open(*page, file, error);
    endBusy();
    if (!loaded) {
        delete page;
        delete stack;
        return false;
    }
    page->setIndex(m_pages.size());
    if (!recorded)
        statusBar()->showMessage(tr("Page %1 is not recorded: no record file.").arg(m_pages.size() + 1));
    appendPage(page, stack);
    m_pages.last().file = file;
    return true;
}

void BoardWindow::closeEvent(QCloseEvent *event)
{
    if (maybeSave())
        event->accept();
    else
        event->ignore();
}

bool BoardWindow::maybeSave()
{
    for (int i = 0; i < m_pages.size(); ++i) {
        if (!isModified(i))
            continue;
        // The teacher sees the page the question is about.
        showPage(i);
        const QMessageBox::StandardButton answer = QMessageBox::question(
            this, tr("Board"), tr("Page %1 has changes that are not saved. Save them?").arg(i + 1),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !saveCurrentPage()))
            return false;
    }
    return true;
}

bool BoardWindow::saveAs()
{
    const QString file = QFileDialog::getSaveFileName(this, tr("Save page"), pageFile(m_current), tr("Pages (*.page)"));
    return !file.isEmpty() && saveAndReport(file);
}

bool BoardWindow::saveCurrentPage()
{
    const QString file = pageFile(m_current);
    return file.isEmpty() ? saveAs() : saveAndReport(file);
}

bool BoardWindow::saveAndReport(const QString &file)
{
    QString error;
    if (!save(m_current, file, &error)) {
        statusBar()->showMessage(tr("The page was not saved: %1").arg(error));
        return false;
    }
    statusBar()->showMessage(tr("Saved %1").arg(QFileInfo(file).fileName()), 3000);
    return true;
}

void BoardWindow::openPageFile()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Open page"), QString(), tr("Pages (*.page)"));
    if (!file.isEmpty())
        openAndReport(file);
}

bool BoardWindow::openAndReport(const QString &file)
{
    QString error;
    if (openPage(file, &error))
        return true;
    statusBar()->showMessage(tr("The page was not opened: %1").arg(error));
    return false;
}

bool BoardWindow::printPage(int index, QString *error)
{
    WorkSpace *p = page(index);
    if (!p) {
        if (error)
            *error = tr("No such page");
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QRectF source = p->sceneRect();
    printer.setPageOrientation(source.width() > source.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(tr("Page %1").arg(index + 1));
    if (!PrintService::preparePrinter(printer)) {
        if (error)
            *error = tr("Printing was cancelled");
        return false;
    }
    beginBusy(tr("Printing page %1...").arg(index + 1));
    QPainter painter;
    bool printed = painter.begin(&printer);
    if (printed) {
        // The visible page, as large as the sheet allows without distortion.
        const QSizeF sheet = printer.pageLayout().paintRectPixels(printer.resolution()).size();
        const QSizeF size = source.size().scaled(sheet, Qt::KeepAspectRatio);
        const QRectF target(QPointF((sheet.width() - size.width()) / 2, (sheet.height() - size.height()) / 2), size);
        p->render(&painter, target, source);
        printed = painter.end();
    }
    endBusy();
    if (!printed && error)
        *error = tr("The printer could not print");
    return printed;
}

void BoardWindow::printCurrentPage()
{
    QString error;
    if (printPage(m_current, &error))
        statusBar()->showMessage(tr("Page %1 printed.").arg(m_current + 1), 3000);
    else
        statusBar()->showMessage(tr("The page was not printed: %1").arg(error));
}

QString BoardWindow::pageFile(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages.at(index).file : QString();
}

BoardLanguage *BoardWindow::language() const
{
    return m_language;
}

void BoardWindow::appendPage(WorkSpace *page, QUndoStack *stack)
{
    Page p;
    p.page = page;
    p.stack = stack;
    // A page as it starts, new or just opened, has nothing to save.
    p.saved = digest(pageBytes(page));
    m_undoGroup->addStack(p.stack);
    connectPage(p.page);
    m_pages.append(p);
    m_pageList->addItem(QString());
    renumberPages();
    showPage(m_pages.size() - 1);
}

void BoardWindow::connectPage(WorkSpace *page)
{
    connect(page, &WorkSpace::gestureChangePage, this, [this](const QPointF &start, const QPointF &end, bool change) {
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
    connect(page, &WorkSpace::scaleChanged, this,
            [this](qreal ratio) { statusBar()->showMessage(tr("Zoom %1 %").arg(qRound(ratio * 100)), 3000); });
    // The board downloads nothing and has no video or 3D viewer: it says
    // what the page asked for.
    connect(page, &WorkSpace::downLoad, this,
            [this](const QString &, const QString &fileName, const QString &url, int) {
                statusBar()->showMessage(tr("Not downloaded: %1 (%2)").arg(fileName, url), 5000);
            });
    connect(page, &WorkSpace::playVideo, this,
            [this](const QString &file) { statusBar()->showMessage(tr("Video: %1").arg(file), 5000); });
    connect(page, &WorkSpace::show3DModel, this,
            [this] { statusBar()->showMessage(tr("The board has no 3D viewer."), 3000); });
    connect(page, &WorkSpace::show3DModelExpand, this,
            [this] { statusBar()->showMessage(tr("The board has no 3D viewer."), 3000); });
    connect(page, &WorkSpace::itemChanged, this, [](CustomAbstractItem *item) {
        if (item)
            qCDebug(lcBoard) << "item changed" << item->id();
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
    QMenu *touchMenu = menuBar()->addMenu(tr("T&ouch"));
    QAction *forward = touchMenu->addAction(tr("&Forwarded touch"));
    forward->setObjectName(QStringLiteral("touch.forward"));
    forward->setCheckable(true);
    forward->setChecked(m_touchForwarder->isEnabled());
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
