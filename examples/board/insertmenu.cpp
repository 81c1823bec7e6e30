#include "insertmenu.h"

#include "boardwindow.h"
#include "canvas/workspace.h"
#include "content/chartdata.h"
#include "content/customtextitem.h"
#include "instruments/mathfunctiontype.h"
#include "instruments/measuretooltype.h"
#include "lessonpage.h"
#include "shapes/shapetypes.h"

#include <QFileDialog>
#include <QGraphicsRectItem>
#include <QImageReader>
#include <QStatusBar>
#include <QVariant>

namespace {
QList<ChartData> sampleRows()
{
    return {{InsertMenu::tr("A"), 40, 0xff3366cc}, {InsertMenu::tr("B"), 25, 0xffdc3912},
            {InsertMenu::tr("C"), 35, 0xffff9900}};
}
} // namespace

InsertMenu::InsertMenu(BoardWindow *window)
    : QMenu(tr("&Insert"), window)
    , m_window(window)
{
    QStringList pictures;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        pictures << QStringLiteral("*.") + QString::fromLatin1(format);
    addAction(tr("&Picture..."), this, [this, pictures] {
        chooseFile(tr("Insert picture"), tr("Pictures (%1)").arg(pictures.join(QLatin1Char(' '))));
    })->setObjectName(QStringLiteral("insert.picture"));
    addAction(tr("&File..."), this, [this] {
        chooseFile(tr("Insert file"), QString());
    })->setObjectName(QStringLiteral("insert.file"));
    addSeparator();
    addPageAction(this, tr("&Text"), QStringLiteral("insert.text"), [](WorkSpace *page) {
        auto *text = new CustomTextItem(tr("Text"));
        QFont font = text->font();
        font.setPointSize(18);
        text->setFont(font);
        text->setPos(page->parentItem()->mapFromScene(page->sceneRect().center()) - text->boundingRect().center());
        LessonPage::place(page, text, false);
    });
    addPageAction(this, tr("&Bar chart"), QStringLiteral("insert.barchart"), [](WorkSpace *page) {
        page->insertHistogram(sampleRows(), tr("Bar chart"), Qt::white, false);
    });
    addPageAction(this, tr("P&ie chart"), QStringLiteral("insert.piechart"), [](WorkSpace *page) {
        page->insertPieChart(sampleRows(), tr("Pie chart"), Qt::white, false);
    });
    QMenu *plotters = addMenu(tr("Function p&lotter"));
    const QList<QPair<QString, MathFunctionType>> functions = {{tr("Empty"), MathFunctionTypeEmpty},
                                                               {tr("Sine"), MathFunctionTypeSine},
                                                               {tr("Parabola"), MathFunctionTypeSquare},
                                                               {tr("Spiral"), MathFunctionTypeSpiral},
                                                               {tr("Circle"), MathFunctionTypeCircle}};
    for (const auto &function : functions) {
        const MathFunctionType type = function.second;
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
        addPageAction(instruments, tool.first, QStringLiteral("instrument.%1").arg(int(type)),
                      [type](WorkSpace *page) { page->createMeasureTools(type); });
    }
}

QAction *InsertMenu::addPageAction(QMenu *menu, const QString &text, const QString &name,
                                   std::function<void(WorkSpace *)> insert)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, insert] {
        WorkSpace *page = m_window->currentPage();
        if (!page)
            return;
        if (page->locked())
            m_window->statusBar()->showMessage(tr("Nothing can be inserted into a locked page."), 3000);
        else
            insert(page);
    });
    return a;
}

void InsertMenu::chooseFile(const QString &title, const QString &filter)
{
    const QString file = QFileDialog::getOpenFileName(m_window, title, QString(), filter);
    if (!file.isEmpty())
        insertFile(file);
}

void InsertMenu::insertFile(const QString &file)
{
    // The page decides by the suffix; pictures and movies go even onto a
    // locked page, as the page allows for files asked for directly.
    if (WorkSpace *page = m_window->currentPage())
        page->insertFile(file, QPointF());
}
