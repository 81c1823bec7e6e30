#include "insertmenu.h"

#include "boardwindow.h"
#include "canvas/workspace.h"
#include "content/chartdata.h"
#include "content/customhistogramitem.h"
#include "content/custommaskitem.h"
#include "content/custompiechartitem.h"
#include "content/custompixmapitem.h"
#include "content/customswfitem.h"
#include "content/customtextitem.h"
#include "instruments/custommathfunctionitem.h"
#include "instruments/mathfunctiontype.h"
#include "lessonpage.h"
#include "shapes/customchemistrycontaineritem.h"
#include "shapes/customchemistryequipmentitem.h"
#include "shapes/custominclineplaneitem.h"
#include "shapes/customleveritem.h"
#include "shapes/customsmallcaritem.h"
#include "shapes/customspringitem.h"
#include "shapes/shapetypes.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QImageReader>
#include <QStatusBar>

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
    addAction(tr("&Picture..."), this, &InsertMenu::insertPictureFile)->setObjectName(QStringLiteral("insert.picture"));
    addItemAction(this, tr("&Text"), QStringLiteral("insert.text"), [] {
        auto *text = new CustomTextItem(tr("Text"));
        QFont font = text->font();
        font.setPointSize(18);
        text->setFont(font);
        return text;
    });
    addItemAction(this, tr("&Bar chart"), QStringLiteral("insert.barchart"), [] {
        auto *chart = new CustomHistogramItem;
        chart->setRect(QRectF(0, 0, 360, 240));
        chart->setTitle(tr("Bar chart"));
        chart->setBackgroundColor(Qt::white);
        chart->setChartData(sampleRows());
        return chart;
    });
    addItemAction(this, tr("P&ie chart"), QStringLiteral("insert.piechart"), [] {
        auto *chart = new CustomPieChartItem;
        chart->setRect(QRectF(0, 0, 240, 240));
        chart->setTitle(tr("Pie chart"));
        chart->setBackgroundColor(Qt::white);
        chart->setChartData(sampleRows());
        return chart;
    });
    addItemAction(this, tr("Function p&lotter"), QStringLiteral("insert.plotter"),
                  [] { return new CustomMathFunctionItem(MathFunctionTypeSine); });
    addItemAction(this, tr("&Mask"), QStringLiteral("insert.mask"), [] {
        auto *mask = new CustomMaskItem;
        mask->setRect(QRectF(0, 0, 200, 100));
        mask->setBrush(QColor(120, 120, 130));
        return mask;
    });
    addAction(tr("Mo&vie..."), this, &InsertMenu::insertMovieFile)->setObjectName(QStringLiteral("insert.movie"));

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
        addItemAction(chemistry, vessel.first, QStringLiteral("insert.vessel%1").arg(int(type)), [type] {
            auto *item = new CustomChemistryContainerItem(type);
            item->setDefaultRect();
            return item;
        });
    }
    chemistry->addSeparator();
    const QList<QPair<QString, ChemistryEquipmentType>> equipment = {
        {tr("Shelf"), ChemistryEquipmentTypeShelf},
        {tr("Balance"), ChemistryEquipmentTypeBalances},
        {tr("Alcohol burner"), ChemistryEquipmentTypeAlcoholBurner},
        {tr("Trivet"), ChemistryEquipmentTypeTrivet}};
    for (const auto &piece : equipment) {
        const ChemistryEquipmentType type = piece.second;
        addItemAction(chemistry, piece.first, QStringLiteral("insert.equipment%1").arg(int(type)), [type] {
            auto *item = new CustomChemistryEquipmentItem(type);
            item->setDefaultRect();
            return item;
        });
    }
    QMenu *physics = addMenu(tr("P&hysics"));
    addItemAction(physics, tr("Small car"), QStringLiteral("insert.car"), [] { return new CustomSmallCarItem; });
    addItemAction(physics, tr("Lever"), QStringLiteral("insert.lever"), [] { return new CustomLeverItem; });
    addItemAction(physics, tr("Incline plane"), QStringLiteral("insert.incline"),
                  [] { return new CustomInclinePlaneItem; });
    addItemAction(physics, tr("Spring"), QStringLiteral("insert.spring"), [] { return new CustomSpringItem; });
}

template<typename Make>
QAction *InsertMenu::addItemAction(QMenu *menu, const QString &text, const QString &name, Make make)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, make] { insert(make()); });
    return a;
}

bool InsertMenu::insert(CustomAbstractItem *item)
{
    WorkSpace *page = m_window->currentPage();
    if (!page || page->locked()) {
        delete item;
        m_window->statusBar()->showMessage(tr("Nothing can be inserted into a locked page."), 3000);
        return false;
    }
    // The middle of the item on the middle of what shows of the page.
    const QPointF centre = page->parentItem()->mapFromScene(page->sceneRect().center());
    item->setPos(centre - item->boundingRect().center());
    LessonPage::place(page, item, false);
    page->clearSelection();
    item->setSelected(true);
    return true;
}

void InsertMenu::insertPictureFile()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString file = QFileDialog::getOpenFileName(m_window, tr("Insert picture"), QString(),
                                                      tr("Pictures (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (file.isEmpty())
        return;
    WorkSpace *page = m_window->currentPage();
    auto *picture = new CustomPixmapItem(file, page ? page->parentItem() : nullptr);
    if (picture->pixmap().isNull()) {
        delete picture;
        m_window->statusBar()->showMessage(tr("%1 is not a picture.").arg(QFileInfo(file).fileName()));
        return;
    }
    insert(picture);
}

void InsertMenu::insertMovieFile()
{
    const QString file = QFileDialog::getOpenFileName(m_window, tr("Insert movie"), QString(), tr("Movies (*.swf)"));
    if (!file.isEmpty())
        insert(new CustomSwfItem(file));
}
