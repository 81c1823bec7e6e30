/*
 * Builds a menu whose entries put new items on the page the board shows, and moves each new item
 * to the middle of the view. An entry either starts an insertion directly or first asks through a
 * dialog; both routes end in insertAndPlace(), which compares the page's children before and after
 * the insertion to find the new item. placeInView() then shifts that item and records the shift.
 * The page is looked up when an entry is used, and again after the table and formula dialogs
 * close, because it can change in between. The only state kept from one insertion to the next is
 * the step count in nextInsertOffset().
 */
#include "insertmenu.h"

#include "boardwindow.h"
#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/recordgroup.h"
#include "canvas/page/workspace.h"
#include "content/charts/chartdata.h"
#include "content/formula/custommathformulaitem.h"
#include "content/text/customtextitem.h"
#include "content/media/extensions.h"
#include "content/formula/formulatoreditor.h"
#include "instruments/mathfunctiontype.h"
#include "instruments/measuretooltype.h"
#include "shapes/shapetypes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QImageReader>
#include <QSpinBox>
#include <QStatusBar>
#include <QVariant>

namespace {
// The rows shared by the bar and pie chart entries; their values add up to 100 (40 + 25 + 35). A
// free function has no translation context of its own, so the labels borrow that of InsertMenu.
// They are translated when a chart is inserted, not when the menu is built.
QList<ChartData> sampleRows()
{
    return {{InsertMenu::tr("A"), 40, 0xff3366cc},
            {InsertMenu::tr("B"), 25, 0xffdc3912},
            {InsertMenu::tr("C"), 35, 0xffff9900}};
}
} // namespace

// Texts are translated once, here, so another language needs a new menu. The object names are not
// translated and stay the same in any language, which makes them the stable way to find an action.
InsertMenu::InsertMenu(BoardWindow *window)
    : QMenu(tr("&Insert"), window)
    , m_window(window)
{
    // One wildcard for each format Qt can read here, so png gives *.png, and the list follows the
    // image plugins installed. The lambda below keeps its own copy, since this list ends with the
    // constructor.
    QStringList pictures;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        pictures << QStringLiteral("*.") + QString::fromLatin1(format);
    addAction(tr("&Picture..."), this, [this, pictures] {
        chooseFile(tr("Insert picture"), tr("Pictures (%1)").arg(pictures.join(QLatin1Char(' '))));
    })->setObjectName(QStringLiteral("insert.picture"));
    addAction(tr("&File..."), this, [this] {
        // Without a filter the dialog offers files of any type; the page then sorts them by
        // suffix.
        chooseFile(tr("Insert file"), QString());
    })->setObjectName(QStringLiteral("insert.file"));
    // Audio and video become media items; Insert > File takes them too.
    addAction(tr("Me&dia..."), this, [this] {
        chooseFile(tr("Insert media"), tr("Audio and video") + Extensions().multimedia().forFilter());
    })->setObjectName(QStringLiteral("insert.media"));
    addAction(tr("HTML pa&ge..."), this, [this] {
        const QString file = QFileDialog::getOpenFileName(m_window, tr("Insert HTML page"), QString(),
                                                          tr("HTML pages (*.html *.htm)"));
        if (!file.isEmpty())
            insertHtml(file);
    })->setObjectName(QStringLiteral("insert.html"));
    addAction(tr("F&ormula..."), this, [this] { editFormula(); })->setObjectName(QStringLiteral("insert.formula"));
    // Tables of the common sizes at once, any other size through a dialog.
    QMenu *tables = addMenu(tr("T&able"));
    // Each pair is rows first, then columns: {5, 3} becomes the entry with 5 rows and 3 columns,
    // named insert.table5x3.
    const QList<QPair<int, int>> sizes = {{2, 2}, {3, 3}, {4, 4}, {5, 3}};
    for (const auto &size : sizes) {
        // The lambda runs long after this loop and its list are gone, so it captures plain copies
        // of the numbers and not the pair. The loops further down do the same with their types.
        const int rows = size.first;
        const int columns = size.second;
        addPageAction(tables, tr("%1 rows, %2 columns").arg(rows).arg(columns),
                      QStringLiteral("insert.table%1x%2").arg(rows).arg(columns),
                      [rows, columns](WorkSpace *page) { insertTable(page, rows, columns); });
    }
    tables->addSeparator();
    tables->addAction(tr("&Other size..."), this, [this] { chooseTableSize(); })
        ->setObjectName(QStringLiteral("insert.tablesize"));
    addSeparator();
    addPageAction(this, tr("&Text"), QStringLiteral("insert.text"), [](WorkSpace *page) {
        auto *text = new CustomTextItem(tr("Text"));
        // The size is set before the insertion, so that insertAndPlace() measures the caption at
        // its final size when it centres it.
        QFont font = text->font();
        font.setPointSize(18);
        text->setFont(font);
        page->insertItem(text, page->sceneRect().center());
    });
    addPageAction(this, tr("&Bar chart"), QStringLiteral("insert.barchart"),
                  [](WorkSpace *page) { page->insertHistogram(sampleRows(), tr("Bar chart"), Qt::white, false); });
    addPageAction(this, tr("P&ie chart"), QStringLiteral("insert.piechart"),
                  [](WorkSpace *page) { page->insertPieChart(sampleRows(), tr("Pie chart"), Qt::white, false); });
    QMenu *plotters = addMenu(tr("Function p&lotter"));
    const QList<QPair<QString, MathFunctionType>> functions = {{tr("Empty"), MathFunctionTypeEmpty},
                                                               {tr("Sine"), MathFunctionTypeSine},
                                                               {tr("Parabola"), MathFunctionTypeSquare},
                                                               {tr("Spiral"), MathFunctionTypeSpiral},
                                                               {tr("Circle"), MathFunctionTypeCircle}};
    for (const auto &function : functions) {
        const MathFunctionType type = function.second;
        // The name ends in the number of the enum value, not in the position in the list.
        // Reordering the list keeps the names; renumbering the enum changes them.
        addPageAction(plotters, function.first, QStringLiteral("insert.plotter%1").arg(int(type)),
                      [type](WorkSpace *page) { page->createMathFunction(type); });
    }
    addPageAction(this, tr("&Mask"), QStringLiteral("insert.mask"), [](WorkSpace *page) { page->insertMaskItem(); });

    QMenu *chemistry = addMenu(tr("&Chemistry"));
    const QList<QPair<QString, ChemistryContainerType>> vessels = {
        {tr("Beaker"), ChemistryContainerTypeBeaker},
        {tr("Flask"), ChemistryContainerTypeFlask},
        {tr("Measuring cylinder"), ChemistryContainerTypeMesscylinder},
        {tr("Test tube"), ChemistryContainerTypeTesttube},
        {tr("Conical flask"), ChemistryContainerTypeConicalbeaker},
        {tr("Funnel"), ChemistryContainerTypeFunnel}};
    for (const auto &vessel : vessels) {
        const ChemistryContainerType type = vessel.second;
        // Vessels and equipment come from two enums whose numbers may coincide, so each set has
        // its own name prefix.
        addPageAction(chemistry, vessel.first, QStringLiteral("insert.vessel%1").arg(int(type)),
                      [type](WorkSpace *page) { page->insertChemistryContainer(type); });
    }
    chemistry->addSeparator();
    const QList<QPair<QString, ChemistryEquipmentType>> equipment = {
        {tr("Shelf"), ChemistryEquipmentTypeShelf},
        {tr("Balance"), ChemistryEquipmentTypeBalances},
        {tr("Alcohol burner"), ChemistryEquipmentTypeAlcoholBurner},
        {tr("Trivet"), ChemistryEquipmentTypeTrivet}};
    for (const auto &piece : equipment) {
        const ChemistryEquipmentType type = piece.second;
        addPageAction(chemistry, piece.first, QStringLiteral("insert.equipment%1").arg(int(type)),
                      [type](WorkSpace *page) { page->insertChemistryEquipment(type); });
    }
    QMenu *physics = addMenu(tr("P&hysics"));
    const QList<QPair<QString, int>> apparatus = {{tr("Small car"), PhysicsToolTypeSmallCar},
                                                  {tr("Incline plane"), PhysicsToolTypeInclinePlane},
                                                  {tr("Lever"), PhysicsToolTypeLever},
                                                  {tr("Spring"), PhysicsToolTypeSpring}};
    for (const auto &piece : apparatus) {
        const int kind = piece.second;
        addPageAction(physics, piece.first, QStringLiteral("insert.physics%1").arg(kind),
                      [kind](WorkSpace *page) { page->createPhysicsTool(kind, QVariant()); });
    }
    // One of each instrument for the whole board: asked for, it comes to
    // the page shown.
    QMenu *instruments = addMenu(tr("I&nstruments"));
    const QList<QPair<QString, MeasureToolType>> tools = {{tr("Ruler"), MeasureToolTypeRuler},
                                                          {tr("Caliper"), MeasureToolTypeCaliper},
                                                          {tr("Set square, 30 degrees"), MeasureToolTypeSetsquare30},
                                                          {tr("Set square, 45 degrees"), MeasureToolTypeSetsquare45},
                                                          {tr("Protractor"), MeasureToolTypeProtractor},
                                                          {tr("Compasses"), MeasureToolTypeCompasses}};
    for (const auto &tool : tools) {
        const MeasureToolType type = tool.second;
        // These go through the same entry code as the items, so a locked page refuses them too.
        // When an instrument adds no child to the page, nothing is moved and no offset step is
        // used up.
        addPageAction(instruments, tool.first, QStringLiteral("instrument.%1").arg(int(type)),
                      [type](WorkSpace *page) { page->createMeasureTools(type); });
    }
}

// The lock is tested here, once for all entries made this way, so the functions passed in need no
// test of their own. The connection holds a copy of insert, which therefore may outlive the
// caller's variable but must not refer to its locals.
QAction *InsertMenu::addPageAction(QMenu *menu, const QString &text, const QString &name,
                                   std::function<void(WorkSpace *)> insert)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, insert] {
        // Asked for at each click, since the user may have turned to another page after the menu
        // was built.
        WorkSpace *page = m_window->currentPage();
        if (!page)
            return;
        if (page->locked())
            m_window->statusBar()->showMessage(tr("Nothing can be inserted into a locked page."), 3000);
        else
            insertAndPlace(page, insert);
    });
    return a;
}

// The insertions return no common result, so the new item is found by difference: children
// afterwards minus children before. insert must do its work before it returns; an item added later
// would not be seen. With no new child, or more than one, everything stays where the page put it.
void InsertMenu::insertAndPlace(WorkSpace *page, const std::function<void(WorkSpace *)> &insert)
{
    // These pointers are only compared, never followed, so it does no harm if the insertion
    // removes one of the items.
    const QList<CustomAbstractItem *> before = page->childItems();
    insert(page);
    QList<CustomAbstractItem *> added = page->childItems();
    for (CustomAbstractItem *item : before)
        added.removeOne(item);
    // The instruments are no page items and come to the page as they are.
    if (added.size() == 1)
        placeInView(page, added.first());
}

QPointF InsertMenu::nextInsertOffset()
{
    // One count for the board: the next item goes one step on, whichever
    // page it lands on.
    static int insertions = 0;
    // The count is raised after its value is used, so the first item gets offset (0, 0), the
    // second (30, 30) and the sixth (150, 150); the seventh starts again at (0, 0).
    const int step = insertions++ % InsertSteps;
    return QPointF(step * InsertStep, step * InsertStep);
}

// Shifts the item by the distance between two centres instead of setting its position to the
// target, because an item's origin need not be its middle.
void InsertMenu::placeInView(WorkSpace *page, CustomAbstractItem *item)
{
    QGraphicsItem *parent = item->parentItem();
    if (!page || !item || !parent)
        return;
    // The page's scene rect is what the View shows; the items lie under the
    // page's root, which roaming and zooming move.
    const QPointF target = page->sceneRect().center() + nextInsertOffset();
    // Must be read before setPos(), as it is the starting point of the shift.
    const QPointF now = item->sceneBoundingRect().center();
    // pos() counts in the parent's coordinates, so both scene points are mapped there before
    // subtracting. With the root zoomed to 2, a target at x 500 and a centre at x 440 are 60 apart
    // in the scene but 30 in the parent, and 30 is what is added.
    item->setPos(item->pos() + parent->mapFromScene(target) - parent->mapFromScene(now));
    item->setPosBeforeMoved(item->pos());
    // A page may have no recorder; the item is then moved without a record. Otherwise the final
    // position is recorded after the insertion, so that a replay ends with the item where the user
    // sees it.
    if (PageRecorder *recorder = page->recorder()) {
        // Lives to the end of this block, so the move is recorded while the group exists.
        RecordGroup group(recorder, RecordGroup::MoveItem);
        recorder->moveItem(item->id(), item->pos());
    }
}

void InsertMenu::chooseFile(const QString &title, const QString &filter)
{
    // Cancelling gives an empty name, and nothing is inserted.
    const QString file = QFileDialog::getOpenFileName(m_window, title, QString(), filter);
    if (!file.isEmpty())
        insertFile(file);
}

// The point passed to the page is provisional, as insertAndPlace() centres the item afterwards.
// The lambda may hold file by reference because it runs before this call returns.
void InsertMenu::insertFile(const QString &file)
{
    // The page decides by the suffix; pictures and movies go even onto a
    // locked page, as the page allows for files asked for directly.
    if (WorkSpace *page = m_window->currentPage())
        insertAndPlace(page, [&file](WorkSpace *p) { p->insertFile(file, QPointF()); });
}

bool InsertMenu::insertHtml(const QString &file)
{
    WorkSpace *page = m_window->currentPage();
    const QFileInfo info(file);
    // The page reads the file itself and only logs a failure: the board
    // checks first, so that the user hears of it.
    QFile html(file);
    if (!page || !html.open(QIODevice::ReadOnly)) {
        m_window->statusBar()->showMessage(tr("The HTML page %1 could not be read.").arg(info.fileName()), 5000);
        return false;
    }
    // Opened only as a test; closed again before the page reads the file itself.
    html.close();
    // A third of the page wide, in the two widths the page adds up.
    const int width = qRound(page->sceneRect().width() / 3);
    // Halving drops a remainder, so the second width takes what is left: a page 1000 wide gives
    // 333, split into 166 and 167.
    insertAndPlace(page, [&info, width](WorkSpace *p) {
        p->insertHTML(info.absolutePath(), info.fileName(), 0, width / 2, width - width / 2, 0);
    });
    // Tells that the file could be opened and was handed to the page, not what the page made of
    // it.
    return true;
}

void InsertMenu::insertTable(WorkSpace *page, int rows, int columns)
{
    // The size is that of one cell and is the same for any number of rows and columns.
    if (page)
        page->insertEmptyTable(rows, columns, QSizeF(TableCellWidth, TableCellHeight));
}

void InsertMenu::chooseTableSize()
{
    // Without a page there is no point in asking; the page itself is looked up again after the
    // dialog.
    WorkSpace *page = m_window->currentPage();
    if (!page)
        return;
    // On the stack and parent of its widgets, so they all go when the function returns. The spin
    // boxes can still be read after exec().
    QDialog dialog(m_window);
    dialog.setWindowTitle(tr("Insert table"));
    auto *rows = new QSpinBox(&dialog);
    auto *columns = new QSpinBox(&dialog);
    rows->setRange(1, MaxTableSide);
    columns->setRange(1, MaxTableSide);
    rows->setValue(3);
    columns->setValue(3);
    rows->setObjectName(QStringLiteral("rows"));
    columns->setObjectName(QStringLiteral("columns"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *form = new QFormLayout(&dialog);
    form->addRow(tr("&Rows:"), rows);
    form->addRow(tr("&Columns:"), columns);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The page may have changed or been locked while the dialog was open.
    page = m_window->currentPage();
    if (page && page->locked())
        m_window->statusBar()->showMessage(tr("Nothing can be inserted into a locked page."), 3000);
    else if (page)
        insertAndPlace(page, [&](WorkSpace *p) { insertTable(p, rows->value(), columns->value()); });
}

void InsertMenu::editFormula()
{
    // One editor serves all formulas, so its text is cleared before each run; otherwise the
    // formula rendered last would show up again.
    FormulatorEditor *editor = WorkSpace::formulatorEditor();
    WorkSpace *page = m_window->currentPage();
    if (!editor || !page)
        return;
    // Tested before the editor opens, so that nobody writes a formula that cannot be placed.
    if (page->locked()) {
        m_window->statusBar()->showMessage(tr("Nothing can be inserted into a locked page."), 3000);
        return;
    }
    editor->setText(QString());
    if (editor->exec() != QDialog::Accepted)
        return;
    // exec() runs an event loop, so by now another page may be shown, or this one locked.
    page = m_window->currentPage();
    if (!page || page->locked())
        return;
    insertAndPlace(page, [editor](WorkSpace *p) { insertFormula(p, editor->text(), editor->image()); });
}

// When this returns null the page has no new child, so insertAndPlace() moves nothing and the
// offset count stays as it was.
CustomMathFormulaItem *InsertMenu::insertFormula(WorkSpace *page, const QString &mathML, const QPixmap &picture)
{
    // The empty formula draws nothing and would only be an invisible item.
    if (!page || page->locked() || picture.isNull())
        return nullptr;
    auto *formula = CustomMathFormulaItem::create(mathML, picture, QPointF(), nullptr);
    page->insertItem(formula, page->sceneRect().center());
    return formula;
}
