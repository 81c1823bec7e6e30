#include "lessonpage.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/page/workspace.h"
#include "content/charts/chartdata.h"
#include "content/charts/customhistogramitem.h"
#include "content/custommaskitem.h"
#include "content/formula/custommathformulaitem.h"
#include "content/media/custommediaitem.h"
#include "content/charts/custompiechartitem.h"
#include "content/media/custompixmapitem.h"
#include "content/media/customswfitem.h"
#include "content/table/customtableitem.h"
#include "content/table/customtablewidgetitem.h"
#include "content/text/customtextitem.h"
#include "content/formula/formulatoreditor.h"
#include "content/table/spreadsheetitem.h"
#include "instruments/customarcitem.h"
#include "instruments/custommathfunctionitem.h"
#include "instruments/mathfunctiontype.h"
#include "items/customitemtype.h"
#include "shapes/customchemistrycontaineritem.h"
#include "shapes/customchemistryequipmentitem.h"
#include "shapes/customellipseitem.h"
#include "shapes/custominclineplaneitem.h"
#include "shapes/customleveritem.h"
#include "shapes/customlineitem.h"
#include "shapes/custompolygonitem.h"
#include "shapes/customsmallcaritem.h"
#include "shapes/customsolidfigureitem.h"
#include "shapes/customspringitem.h"
#include "shapes/shapetypes.h"
#include "state/globalpen.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGraphicsRectItem>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace {
QPen outline(const QColor &colour, int width)
{
    QPen pen = GlobalPen::hardPen(0);
    pen.setColor(colour);
    pen.setWidth(width);
    return pen;
}

// A small landscape, so that the picture is seen to be a picture.
QPixmap landscape()
{
    QPixmap pixmap(240, 160);
    QPainter painter(&pixmap);
    QLinearGradient sky(0, 0, 0, 110);
    sky.setColorAt(0, QColor(90, 150, 230));
    sky.setColorAt(1, QColor(200, 225, 250));
    painter.fillRect(0, 0, 240, 110, sky);
    painter.fillRect(0, 110, 240, 50, QColor(70, 150, 70));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 210, 60));
    painter.drawEllipse(QPointF(190, 40), 22, 22);
    painter.setBrush(QColor(110, 90, 70));
    painter.drawPolygon(QPolygonF({QPointF(20, 110), QPointF(80, 40), QPointF(140, 110)}));
    return pixmap;
}

} // namespace

const QString LessonPage::FormulaMathML = QStringLiteral(
    "<math><mrow><msup><mi>x</mi><mn>2</mn></msup><mo>+</mo><mn>1</mn></mrow></math>");

QString LessonPage::writeMediaFile(const QString &folder)
{
    // Half a second of a 440 Hz tone shipped with the board: a sound the page
    // can play without any media file of the user's. The page keeps a file
    // name, so the tone is copied out of the resources.
    const QString file = QDir(folder).filePath(QStringLiteral("tone.wav"));
    QFile::remove(file);
    if (!QFile::copy(QStringLiteral(":/sounds/tone.wav"), file))
        return QString();
    // Resource copies are read-only; the user may want to delete the folder.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return file;
}

QPixmap LessonPage::formulaPicture(const QString &mathML)
{
    // As the formula tool makes it: the shared editor renders, white made
    // transparent.
    FormulatorEditor *editor = WorkSpace::formulatorEditor();
    if (!editor)
        return QPixmap();
    editor->setText(mathML);
    return editor->image();
}

QList<CustomAbstractItem *> LessonPage::build(WorkSpace *page, const QString &mediaFolder)
{
    QList<CustomAbstractItem *> items;
    const auto add = [&](CustomAbstractItem *item) {
        page->insertItem(item);
        items << item;
    };
    // The shapes and polygons drawn as their tools draw them: in scene
    // coordinates while the root has not roamed.
    const QPointF origin = page->parentItem()->pos();
    const auto spanned = [&](PolygonType type, const QPointF &from, const QPointF &to, const QBrush &fill) {
        auto *polygon = new CustomPolygonItem(type, page->parentItem());
        polygon->setPen(outline(Qt::black, 3));
        polygon->setBrush(fill);
        polygon->setStartPoint(from + origin);
        polygon->drawPolygon(to + origin);
        // A spanned polygon reports itself to the recorder when complete;
        // the page then records it no second time.
        polygon->endDraw(to + origin);
        return polygon;
    };
    add(spanned(PolygonTypeRectangle, QPointF(40, 60), QPointF(220, 180), QColor(255, 240, 180)));
    add(spanned(PolygonTypeStar, QPointF(260, 60), QPointF(400, 200), QColor(250, 200, 40)));
    add(spanned(PolygonTypeHexagon, QPointF(430, 60), QPointF(560, 190), Qt::NoBrush));

    auto *ellipse = new CustomEllipseItem(QRectF(40, 230, 180, 110), nullptr);
    ellipse->setPen(outline(QColor(200, 30, 30), 3));
    add(ellipse);
    auto *line = new CustomLineItem(LineStyleSolidArrow, QLineF(260, 330, 540, 240), nullptr);
    line->setPen(outline(QColor(30, 30, 200), 4));
    add(line);
    auto *cuboid = new CustomSolidFigureItem(SolidFigureTypeCuboid, nullptr);
    cuboid->setPen(outline(Qt::black, 2));
    // A solid spans from its position to the drag point, in its own
    // coordinates.
    cuboid->setPos(600, 60);
    cuboid->setLastPos(QPointF(140, 140));
    add(cuboid);
    auto *cylinder = new CustomSolidFigureItem(SolidFigureTypeCylinder, nullptr);
    cylinder->setPen(outline(Qt::black, 2));
    cylinder->setPos(600, 230);
    cylinder->setLastPos(QPointF(100, 150));
    add(cylinder);
    auto *arc = new CustomArcItem;
    arc->setPen(outline(QColor(120, 0, 160), 3));
    arc->setArc(QPointF(760, 230), QPointF(140, 140), 30, 240, 0);
    add(arc);

    auto *beaker = new CustomChemistryContainerItem(ChemistryContainerTypeBeaker);
    beaker->setDefaultRect();
    beaker->setPos(40, 400);
    add(beaker);
    auto *burner = new CustomChemistryEquipmentItem(ChemistryEquipmentTypeAlcoholBurner);
    burner->setDefaultRect();
    burner->setPos(200, 420);
    add(burner);
    auto *car = new CustomSmallCarItem;
    car->setPos(340, 420);
    add(car);
    auto *lever = new CustomLeverItem;
    lever->setPos(560, 470);
    add(lever);
    auto *incline = new CustomInclinePlaneItem;
    incline->setPos(340, 520);
    add(incline);
    auto *spring = new CustomSpringItem;
    spring->setPos(740, 420);
    add(spring);

    auto *picture = new CustomPixmapItem(landscape());
    picture->setPos(940, 40);
    add(picture);
    auto *bars = new CustomHistogramItem;
    bars->setRect(QRectF(0, 0, 300, 200));
    bars->setTitle(QStringLiteral("Rainfall"));
    bars->setBackgroundColor(Qt::white);
    bars->setChartData({{QStringLiteral("Jan"), 30, 0xff3366cc},
                        {QStringLiteral("Feb"), 45, 0xffdc3912},
                        {QStringLiteral("Mar"), 25, 0xffff9900}});
    bars->setPos(940, 230);
    add(bars);
    auto *pie = new CustomPieChartItem;
    pie->setRect(QRectF(0, 0, 200, 200));
    pie->setTitle(QStringLiteral("Soil"));
    pie->setBackgroundColor(Qt::white);
    pie->setChartData({{QStringLiteral("Sand"), 50, 0xffe0c060},
                       {QStringLiteral("Clay"), 30, 0xffa05030},
                       {QStringLiteral("Humus"), 20, 0xff403020}});
    pie->setPos(1000, 460);
    add(pie);

    auto *caption = new CustomTextItem(QStringLiteral("Forces and motion"));
    QFont font = caption->font();
    font.setPointSize(20);
    caption->setFont(font);
    caption->setDefaultTextColor(QColor(20, 20, 120));
    caption->setPos(40, 10);
    add(caption);
    auto *plotter = new CustomMathFunctionItem(MathFunctionTypeSine);
    plotter->setPos(40, 560);
    add(plotter);
    auto *movie = new CustomSwfItem;
    movie->setPos(1260, 40);
    add(movie);
    auto *mask = new CustomMaskItem;
    mask->setRect(QRectF(0, 0, 220, 100));
    mask->setBrush(QColor(120, 120, 130));
    mask->setPos(1260, 320);
    add(mask);

    // A table of measurements with a coloured heading cell.
    // Drawn as the table tool draws it: the grid spans the rectangle, the
    // item stays at the origin.
    auto *table = CustomTableItem::createTable(3, 3, QRectF(520, 720, 360, 120));
    const QStringList cells = {QStringLiteral("Force"), QStringLiteral("Mass"), QStringLiteral("a"),
                               QStringLiteral("10 N"),  QStringLiteral("2 kg"), QStringLiteral("5"),
                               QStringLiteral("6 N"),   QStringLiteral("3 kg"), QStringLiteral("2")};
    for (int i = 0; i < cells.size(); ++i)
        table->tableWidget()->cell(i / 3, i % 3)->setText(cells.at(i));
    table->tableWidget()->cell(0, 0)->setBackground(QColor(250, 180, 60, CustomTableItem::CellColorAlpha));
    add(table);
    auto *formula = CustomMathFormulaItem::create(FormulaMathML, formulaPicture(FormulaMathML), QPointF(520, 880),
                                                  nullptr);
    add(formula);
    // Made in the editor's small type, then pulled up to be read across
    // the room, recorded as a pinch records its transform.
    formula->setTransform(QTransform::fromScale(3, 3));
    if (PageRecorder *recorder = page->recorder())
        recorder->transformChanged(formula->id(), formula->transform());
    // The sound of a tuning fork, its file in the folder given.
    auto *media = CustomMediaItem::createForFile(writeMediaFile(mediaFolder), QPointF(960, 720), nullptr);
    add(media);
    return items;
}

QList<int> LessonPage::kinds()
{
    // clang-format off
    return {CustomItemTypePolygon,      CustomItemTypePolygon,          CustomItemTypePolygon,
            CustomItemTypeEllipse,      CustomItemTypeLine,             CustomItemTypeSolidFigure,
            CustomItemTypeSolidFigure,  CustomItemTypeArc,              CustomItemTypeChemistryContainer,
            CustomItemTypeChemistryEquipment, CustomItemTypeSmallCar,   CustomItemTypeLever,
            CustomItemTypeInclinePlane, CustomItemTypeSpring,           CustomItemTypePixmap,
            CustomItemTypeHistogram,    CustomItemTypePieChart,         CustomItemTypeText,
            CustomItemTypeMathFunction, CustomItemTypeSwf,              CustomItemTypeMask,
            CustomItemTypeTable,        CustomItemTypeMathFormula,      CustomItemTypeMedia};
    // clang-format on
}
