// A picture of every kind of page item as a shown page draws it, each kind
// in its variants (polygon kinds with their marks, solids, vessels, lines,
// charts, media, instruments), written to screenshots/items/ of the build
// folder with one contact sheet of them all, for a person to look over.
// Each picture must show its item: a kind that draws nothing, or draws
// outside its page area, fails.
#include "canvas/page/view.h"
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
#include "ink/custombrushlineitem.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/custompathitem.h"
#include "ink/customwritingitem.h"
#include "instruments/customarcitem.h"
#include "instruments/customcaliperitem.h"
#include "instruments/customcompassesitem.h"
#include "instruments/custommathfunctionitem.h"
#include "instruments/customprotractoritem.h"
#include "instruments/customruleritem.h"
#include "instruments/customsetsquareitem.h"
#include "instruments/mathfunctiontype.h"
#include "items/customgroupitem.h"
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
#include "shapes/polygongenerators.h"
#include "shapes/shapetypes.h"

#include "mediafiles.h"
#include "shownpage.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>
#include <functional>

namespace {

const QColor Ink(20, 40, 160);
// Room around an item in its picture.
constexpr int Margin = 30;

// Width is the second parameter, so a cell that only wants a thinner line has to name the colour
// as well, as in pen(Ink, 2). Caps and joins are round for every pen made here.
QPen pen(const QColor &colour = Ink, int width = 3)
{
    QPen p(colour, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// Samples a sine into n points that lie 7 apart, 0.4 radians further at each step and within 25 of
// the axis. The default of 30 points runs from x = 0 to x = 203 over 11.6 radians, a little under
// two full waves. Nothing is random, so the three strokes drawn from it follow the same points on
// every run.
QList<QPointF> wave(int n = 30)
{
    QList<QPointF> points;
    for (int i = 0; i < n; ++i)
        points << QPointF(i * 7.0, 25 * qSin(i * 0.4));
    return points;
}

// Feeds the flat and the 3D pie chart alike, so a change here shows in both pictures. The values
// add up to 100.
QList<ChartData> rows()
{
    return {{QStringLiteral("Sand"), 50, 0xffe0c060},
            {QStringLiteral("Clay minerals"), 30, 0xffa05030},
            {QStringLiteral("Humus"), 20, 0xff403020}};
}

// One picture of the sheet: its file name and what it shows.
struct Cell
{
    // Serves as the file name, with .png added, and as the caption on the sheet. It must be
    // unique, or a later cell overwrites the picture of an earlier one, and it must hold no
    // character that a file name cannot take, such as a slash.
    QString name;
    // Called twice for a cell, once on a page that only measures and once on the shown page, so it
    // must build a fresh item under the given root at each call. It runs after cells() has
    // returned: whatever a lambda needs from there is captured by value.
    std::function<QGraphicsItem *(QGraphicsItem *root)> make;
};

// Starts from the folder of the test program, not the working directory, so it does not matter
// where the test is started from. cleanPath() resolves the ".." in the text alone: a program in
// /build/tests gives /build/screenshots/items.
QString folder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/items"));
}

} // namespace

// QtTest runs the private slots only. cells() is an ordinary method, so it is not taken for a
// test.
class TestItemContactSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyKindShowsOnThePage();

private:
    QList<Cell> cells();
    // Lives as long as the test object and takes its files along when it goes. The media cells
    // keep paths into it and open them only when their make runs, so it must not be narrowed to
    // the scope of cells().
    QTemporaryDir m_dir;
};

// QtTest calls this once before the first test. A failed check here keeps the test from running at
// all.
void TestItemContactSheet::initTestCase()
{
    // Fixes the font for captions and for items that start from the application font, so their
    // size does not follow the desktop's settings.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    WorkSpace::initializeStaticTool();
    QVERIFY(m_dir.isValid());
}

// Returns recipes, not items: no item exists until a make is called. The order of the list is the
// order of the tiles on the sheet, row by row. The one thing done at once is writing the sound
// file.
QList<Cell> TestItemContactSheet::cells()
{
    QList<Cell> cells;
    // Ink.
    cells << Cell{QStringLiteral("ink pen"), [](QGraphicsItem *root) -> QGraphicsItem * {
                      auto *item = new CustomWritingItem(root);
                      item->setPen(pen());
                      for (const QPointF &p : wave())
                          item->addPoint(p);
                      item->redraw();
                      return item;
                  }};
    cells << Cell{QStringLiteral("ink brush"), [](QGraphicsItem *root) -> QGraphicsItem * {
                      auto *item = new CustomBrushLineItem(root);
                      item->setPen(QPen(QColor(150, 30, 30), 12));
                      for (const QPointF &p : wave())
                          item->addPoint(p);
                      item->redraw();
                      return item;
                  }};
    cells << Cell{QStringLiteral("ink calligraphy"), [](QGraphicsItem *root) -> QGraphicsItem * {
                      auto *item = new CustomChineseBrushLineItem(root);
                      item->setPen(QPen(Qt::black, 30));
                      // Local to the lambda, so both calls of make give the same stroke. The
                      // increment is applied before the value is passed: the first point carries
                      // 1040, the thirtieth 2200, at an even 40 apart.
                      qint64 time = 1000;
                      for (const QPointF &p : wave())
                          item->addPoint(p, time += 40);
                      item->redraw();
                      return item;
                  }};
    cells << Cell{QStringLiteral("ink path"), [](QGraphicsItem *root) -> QGraphicsItem * {
                      QPainterPath path;
                      path.moveTo(0, 0);
                      // The first control point lies above the baseline and the second below it,
                      // as y grows downwards, so the path bends up and then down between x = 0 and
                      // x = 200.
                      path.cubicTo(60, -60, 120, 60, 200, 0);
                      auto *item = new CustomPathItem(path, CustomPathItem::PathStylePen, root);
                      item->setPen(pen(QColor(0, 120, 60), 4));
                      return item;
                  }};
    cells << Cell{QStringLiteral("group"), [](QGraphicsItem *root) -> QGraphicsItem * {
                      auto *group = new CustomGroupItem(root);
                      // Both members start under the root and then join the group. make returns
                      // only the group, and the caller measures and moves nothing else, so a
                      // member that never joined would stay behind when the group is centred.
                      auto *a = new CustomPolygonItem(PolygonTypeStar, root);
                      a->setPen(pen());
                      a->setBrush(QColor(250, 200, 40));
                      a->setPolygon(PolygonGenerators::makePolygon(PolygonTypeStar, QPointF(0, 0), QPointF(100, 100)));
                      // The star fills x from 0 to 100 and the ellipse starts at 120, so the two
                      // members stay apart in the picture.
                      auto *b = new CustomEllipseItem(QRectF(120, 20, 100, 60), root);
                      b->setPen(pen(QColor(200, 30, 30)));
                      group->addToGroup(a);
                      group->addToGroup(b);
                      return group;
                  }};

    // Polygons of every kind, marks and circles on.
    const char *const polygonNames[] = {
        "free", "rectangle",       "isosceles triangle",  "parallelogram", "rhombus", "right triangle",
        "star", "right trapezoid", "isosceles trapezoid", "pentagon",      "hexagon"};
    // The kind is used as an index into polygonNames, so the enum has to start at 0, run without
    // gaps and keep the order of the names. A kind added inside this range needs its name at the
    // same place, or the index runs past the eleven names.
    for (int kind = PolygonTypeFree; kind <= PolygonTypeHexagon; ++kind) {
        cells << Cell{QStringLiteral("polygon %1").arg(QLatin1String(polygonNames[kind])),
                      [kind](QGraphicsItem *root) -> QGraphicsItem * {
                          auto *item = new CustomPolygonItem(PolygonType(kind), root);
                          item->setPen(pen(Ink, 2));
                          item->setBrush(QColor(255, 235, 160));
                          // The free kind has no generated outline and brings its own points. The
                          // fourth one, (70, 90), lies inside the triangle of the other three,
                          // which makes the shape concave, an arrowhead with a notch. The other
                          // kinds are generated to span 180 x 180.
                          item->setPolygon(
                              kind == PolygonTypeFree
                                  ? QPolygonF({QPointF(0, 0), QPointF(180, 90), QPointF(0, 180), QPointF(70, 90)})
                                  : PolygonGenerators::makePolygon(kind, QPointF(0, 0), QPointF(180, 180)));
                          item->setShowPlanedSignal(true);
                          item->setShowIncircle(true);
                          item->setShowExcircle(true);
                          return item;
                      }};
    }
    cells << Cell{QStringLiteral("polygon rectangle counter-clockwise"), [](QGraphicsItem *root) -> QGraphicsItem * {
                      auto *item = new CustomPolygonItem(PolygonTypeFree, root);
                      item->setPen(pen(Ink, 2));
                      item->setBrush(QColor(255, 235, 160));
                      // The points go down, right and up. With y growing downwards that is
                      // counter-clockwise on the screen, against the clockwise free polygon above,
                      // so the marks are also drawn for an outline of the opposite winding.
                      item->setPolygon(QPolygonF({QPointF(0, 0), QPointF(0, 120), QPointF(200, 120), QPointF(200, 0)}));
                      item->setShowPlanedSignal(true);
                      return item;
                  }};

    // Lines, ellipses and solids.
    for (int style = LineStyleSolid; style <= LineStyleKeepPen; ++style) {
        cells << Cell{QStringLiteral("line style %1").arg(style), [style](QGraphicsItem *root) -> QGraphicsItem * {
                          auto *item = new CustomLineItem(LineStyle(style), QLineF(0, 80, 220, 0), root);
                          QPen p = pen(QColor(30, 30, 200), 4);
                          // Qt counts dash patterns in pen widths: at width 4 this is a dash of
                          // 16, a gap of 8, a dash of 4 and a gap of 8, before the round caps
                          // lengthen the dashes. The other styles are given a solid pen.
                          if (style == LineStyleKeepPen)
                              p.setDashPattern({4, 2, 1, 2});
                          item->setPen(p);
                          return item;
                      }};
    }
    cells << Cell{QStringLiteral("ellipse"), [](QGraphicsItem *root) -> QGraphicsItem * {
                      auto *item = new CustomEllipseItem(QRectF(0, 0, 220, 120), root);
                      item->setPen(pen(QColor(200, 30, 30)));
                      item->setShowPlanedSignal(true);
                      return item;
                  }};
    cells << Cell{QStringLiteral("circle"), [](QGraphicsItem *root) -> QGraphicsItem * {
                      // Equal sides make a circle of the same class, which shows its marks for
                      // that case next to those of the ellipse.
                      auto *item = new CustomEllipseItem(QRectF(0, 0, 160, 160), root);
                      item->setPen(pen(QColor(200, 30, 30)));
                      item->setShowPlanedSignal(true);
                      return item;
                  }};
    cells << Cell{QStringLiteral("pie"), [](QGraphicsItem *root) -> QGraphicsItem * {
                      auto *item = new CustomEllipseItem(QRectF(0, 0, 180, 140), root);
                      item->setPen(pen(QColor(200, 30, 30)));
                      item->setBrush(QColor(250, 210, 200));
                      // Angles are given in sixteenths of a degree: 480 for a start at 30 degrees
                      // and 3840 for a span of 240, which leaves a third of the ellipse open.
                      item->setStartAngle(30 * 16);
                      item->setSpanAngle(240 * 16);
                      return item;
                  }};
    const char *const solidNames[] = {"ellipsoid", "prism",  "octahedron", "cone",
                                      "dihedron",  "cuboid", "cylinder",   "tetrahedron"};
    // Same rule as for the polygons: the kind indexes solidNames, so enum and names must agree in
    // order and number.
    for (int kind = SolidFigureTypeEllipsoid; kind <= SolidFigureTypeTetrahedron; ++kind) {
        cells << Cell{QStringLiteral("solid %1").arg(QLatin1String(solidNames[kind])),
                      [kind](QGraphicsItem *root) -> QGraphicsItem * {
                          auto *item = new CustomSolidFigureItem(SolidFigureType(kind), root);
                          item->setPen(pen(Qt::black, 2));
                          item->setBrush(QColor(200, 225, 250));
                          item->setLastPos(QPointF(160, 150));
                          return item;
                      }};
    }

    // Apparatus.
    for (int kind = ChemistryContainerTypeBeaker; kind <= ChemistryContainerTypeDropper; ++kind) {
        // Named by number, not by a list of names, so a container kind added inside the range gets
        // its picture without a change here. Its number then also shifts the file names of the
        // kinds after it.
        cells << Cell{QStringLiteral("container %1").arg(kind), [kind](QGraphicsItem *root) -> QGraphicsItem * {
                          auto *item = new CustomChemistryContainerItem(ChemistryContainerType(kind), root);
                          item->setDefaultRect();
                          return item;
                      }};
    }
    for (int kind = ChemistryEquipmentTypeShelf; kind <= ChemistryEquipmentTypeClip; ++kind) {
        cells << Cell{QStringLiteral("equipment %1").arg(kind), [kind](QGraphicsItem *root) -> QGraphicsItem * {
                          auto *item = new CustomChemistryEquipmentItem(ChemistryEquipmentType(kind), root);
                          item->setDefaultRect();
                          return item;
                      }};
    }
    // This cell and the next three set nothing after construction: they show the size and pen the
    // constructors give.
    cells << Cell{QStringLiteral("small car"),
                  [](QGraphicsItem *root) -> QGraphicsItem * { return new CustomSmallCarItem(root); }};
    cells << Cell{QStringLiteral("lever"),
                  [](QGraphicsItem *root) -> QGraphicsItem * { return new CustomLeverItem(root); }};
    cells << Cell{QStringLiteral("incline plane"),
                  [](QGraphicsItem *root) -> QGraphicsItem * { return new CustomInclinePlaneItem(root); }};
    cells << Cell{QStringLiteral("spring"),
                  [](QGraphicsItem *root) -> QGraphicsItem * { return new CustomSpringItem(root); }};

    // Content.
    cells << Cell{QStringLiteral("text"), [](QGraphicsItem *root) -> QGraphicsItem * {
                      auto *item = new CustomTextItem(QStringLiteral("Forces and motion"), root);
                      // font() hands out a value, so the new size reaches the item only through
                      // setFont(). Starting from the item's own font keeps its family.
                      QFont font = item->font();
                      font.setPointSize(20);
                      item->setFont(font);
                      item->setDefaultTextColor(QColor(20, 20, 120));
                      return item;
                  }};
    cells << Cell{QStringLiteral("table"), [](QGraphicsItem *root) -> QGraphicsItem * {
                      auto *table = CustomTableItem::createTable(3, 3, QRectF(0, 0, 300, 110), root);
                      const QStringList texts = {QStringLiteral("Force"), QStringLiteral("Mass"), QStringLiteral("a"),
                                                 QStringLiteral("10 N"),  QStringLiteral("2 kg"), QStringLiteral("5"),
                                                 QStringLiteral("6 N"),   QStringLiteral("3 kg"), QStringLiteral("2")};
                      // The texts fill the table row by row: i = 5 goes to row 1, column 2. The
                      // list must not grow beyond the nine cells of the 3 x 3 table.
                      for (int i = 0; i < texts.size(); ++i)
                          table->tableWidget()->cell(i / 3, i % 3)->setText(texts.at(i));
                      return table;
                  }};
    // Gives the order flat bars, flat pie, 3D bars, 3D pie. The flag is captured by value because
    // the loop is over long before the lambdas run.
    for (bool threeD : {false, true}) {
        cells << Cell{QStringLiteral("bar chart%1").arg(threeD ? " 3D" : ""),
                      [threeD](QGraphicsItem *root) -> QGraphicsItem * {
                          auto *item = new CustomHistogramItem(root);
                          item->setEnable3D(threeD);
                          item->setTitle(QStringLiteral("Rainfall"));
                          item->setRect(QRectF(0, 0, 540, 360));
                          item->setBackgroundColor(Qt::white);
                          item->setChartData({{QStringLiteral("January rain"), 30, 0xff3366cc},
                                              {QStringLiteral("Feb"), 45, 0xffdc3912},
                                              {QStringLiteral("Mar"), 25, 0xffff9900}});
                          return item;
                      }};
        cells << Cell{QStringLiteral("pie chart%1").arg(threeD ? " 3D" : ""),
                      [threeD](QGraphicsItem *root) -> QGraphicsItem * {
                          auto *item = new CustomPieChartItem(root);
                          item->setEnable3D(threeD);
                          item->setTitle(QStringLiteral("Soil"));
                          item->setRect(QRectF(0, 0, 200, 200));
                          item->setBackgroundColor(Qt::white);
                          item->setChartData(rows());
                          return item;
                      }};
    }
    cells << Cell{QStringLiteral("formula"), [](QGraphicsItem *root) -> QGraphicsItem * {
                      const QString mathML = QStringLiteral(
                          "<math><mrow><msup><mi>x</mi><mn>2</mn></msup><mo>+</mo><mn>1</mn></mrow></math>");
                      // The editor is shared through WorkSpace, so its text is set right before
                      // its image is taken. The item receives both the MathML and the picture made
                      // from it.
                      FormulatorEditor *editor = WorkSpace::formulatorEditor();
                      editor->setText(mathML);
                      auto *item = CustomMathFormulaItem::create(mathML, editor->image(), QPointF(0, 0), root);
                      // Doubles the small formula. sceneBoundingRect() takes the transform into
                      // account, so the picture is sized for the enlarged item.
                      item->setTransform(QTransform::fromScale(2, 2));
                      return item;
                  }};
    cells << Cell{QStringLiteral("picture"), [](QGraphicsItem *root) -> QGraphicsItem * {
                      QPixmap pixmap(200, 130);
                      pixmap.fill(QColor(90, 150, 230));
                      QPainter painter(&pixmap);
                      painter.fillRect(0, 90, 200, 40, QColor(70, 150, 70));
                      painter.setBrush(QColor(250, 210, 60));
                      painter.drawEllipse(QPointF(160, 35), 18, 18);
                      // Ended by hand: the painter would otherwise still be active on the pixmap
                      // while the item is built from it.
                      painter.end();
                      return new CustomPixmapItem(pixmap, root);
                  }};
    const QString sound = m_dir.filePath(QStringLiteral("tone.wav"));
    MediaFiles::writeWav(sound, 200);
    cells << Cell{QStringLiteral("media sound"), [sound](QGraphicsItem *root) -> QGraphicsItem * {
                      auto *item = new CustomMediaItem(root);
                      item->setMediaFile(sound, false);
                      return item;
                  }};
    // No file is written under this name, so the picture shows the item without a readable clip
    // behind it.
    const QString clip = m_dir.filePath(QStringLiteral("clip.avi"));
    cells << Cell{QStringLiteral("media video"), [clip](QGraphicsItem *root) -> QGraphicsItem * {
                      auto *item = new CustomMediaItem(root);
                      item->setMediaFile(clip, false);
                      return item;
                  }};
    cells << Cell{QStringLiteral("flash"), [](QGraphicsItem *root) -> QGraphicsItem * {
                      return new CustomSwfItem(QStringLiteral("lesson movie.swf"), root);
                  }};

    // Plots, arcs, the mask and the instruments.
    cells << Cell{QStringLiteral("function plot"), [](QGraphicsItem *root) -> QGraphicsItem * {
                      return new CustomMathFunctionItem(MathFunctionTypeSine, root);
                  }};
    // Points and angles are the same for the three arcs, so their pictures differ by type alone.
    for (int type : {0, 1, 2}) {
        cells << Cell{QStringLiteral("arc %1").arg(type), [type](QGraphicsItem *root) -> QGraphicsItem * {
                          auto *item = new CustomArcItem(root);
                          item->setPen(pen(QColor(120, 0, 160)));
                          item->setArc(QPointF(0, 0), QPointF(160, 160), 30, 240, type);
                          return item;
                      }};
    }
    cells << Cell{QStringLiteral("mask"), [](QGraphicsItem *root) -> QGraphicsItem * {
                      auto *item = new CustomMaskItem(root);
                      item->setRect(QRectF(0, 0, 220, 120));
                      item->setBrush(QColor(120, 120, 130));
                      return item;
                  }};
    cells << Cell{QStringLiteral("ruler"),
                  [](QGraphicsItem *root) -> QGraphicsItem * { return new CustomRulerItem(root); }};
    cells << Cell{QStringLiteral("caliper"),
                  [](QGraphicsItem *root) -> QGraphicsItem * { return new CustomCaliperItem(root); }};
    cells << Cell{QStringLiteral("set square 30"), [](QGraphicsItem *root) -> QGraphicsItem * {
                      // The ratio is rounded to float first, which changes it from the eighth
                      // digit on: 1.7320508 becomes 1.7320507 when both are cut there. The
                      // insertion test expects the ratio in the same rounding.
                      return new CustomSetsquareItem(double(float(std::sqrt(3.0))), root);
                  }};
    cells << Cell{QStringLiteral("set square 45"),
                  [](QGraphicsItem *root) -> QGraphicsItem * { return new CustomSetsquareItem(1.0, root); }};
    cells << Cell{QStringLiteral("protractor"),
                  [](QGraphicsItem *root) -> QGraphicsItem * { return new CustomProtractorItem(root); }};
    cells << Cell{QStringLiteral("compasses"),
                  [](QGraphicsItem *root) -> QGraphicsItem * { return new CustomCompassesItem(root); }};
    return cells;
}

// Each cell is measured on a throwaway page, shown on a page of fitting size, compared with the
// empty page and copied to the sheet. Kinds that fail the comparison are only collected, so the
// sheet is finished and saved before the test reports them.
void TestItemContactSheet::everyKindShowsOnThePage()
{
    const QString out = folder();
    // mkpath() also succeeds when the folder exists. Nothing is cleared, so the picture of a
    // renamed cell stays from an earlier run.
    QVERIFY(QDir().mkpath(out));
    const QSize tile(300, 240);
    const int columns = 6;
    const QList<Cell> all = cells();
    // Integer division rounded up, so a last row that is not full still gets its space: 12 cells
    // give 17 / 6 = 2 rows, 13 give 18 / 6 = 3.
    const int lines = (all.size() + columns - 1) / columns;
    QImage sheet(columns * tile.width(), lines * (tile.height() + 24), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the gaps between the tiles have to be filled first.
    sheet.fill(QColor(225, 225, 225));
    QPainter sheetPainter(&sheet);
    QStringList blank;
    for (int i = 0; i < all.size(); ++i) {
        const Cell &cell = all.at(i);
        // The item first lies on a page to learn its size; the page is then
        // shown just large enough, the item at its middle.
        QRectF bounds;
        {
            // The inner block ends the measuring page, and with it the item under its root, before
            // the shown page is made.
            WorkSpace probe(0, 0, 2000, 2000);
            QGraphicsItem *item = cell.make(probe.parentItem());
            // childrenBoundingRect() is in the item's own coordinates and must be mapped before it
            // is united with the scene rectangle. Without it an item that leaves its drawing to
            // children, such as a group, could be cut off.
            bounds = item->sceneBoundingRect() | item->mapRectToScene(item->childrenBoundingRect());
        }
        // An item of 220 x 120 gets a page of 280 x 180. One of 50 x 20 would get 110 x 80 and is
        // raised to the least size, 200 x 150.
        const QSize size = (bounds.size() + QSizeF(2 * Margin, 2 * Margin)).toSize().expandedTo(QSize(200, 150));
        ShownPage shown(size);
        // The item alone, without the page's scroll bars.
        shown.view.setScrollBarVisiable(false);
        // Taken before the item exists, from the same view at the same size, so that any later
        // difference comes from the item. Both shots are brought to one format to make their
        // pixels comparable.
        const QImage empty = shown.view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QGraphicsItem *item = cell.make(shown.page->parentItem());
        const QRectF placed = item->sceneBoundingRect() | item->mapRectToScene(item->childrenBoundingRect());
        // Shifts by whole pixels, so that centring does not put lines between two pixels: a page
        // 280 wide with the item's centre at 110 gives a move of 30.
        item->moveBy(qRound(size.width() / 2.0 - placed.center().x()),
                     qRound(size.height() / 2.0 - placed.center().y()));
        const QImage shot = shown.view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Saved before the pixels are counted, so a kind that turns out blank also leaves a
        // picture to look at.
        QVERIFY(shot.save(QDir(out).filePath(cell.name + QStringLiteral(".png"))));

        // Counts the pixels that differ from the empty page, so an item painted in the page's own
        // colour counts as blank.
        int inked = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                inked += shot.pixel(x, y) != empty.pixel(x, y);
        }
        // A few stray pixels are not enough: 200 is an area of just 20 x 10.
        if (inked < 200)
            blank << QStringLiteral("%1 (%2 px)").arg(cell.name).arg(inked);

        // Tiles run left to right, and each row is 24 higher than its tile to leave room for the
        // caption. Cell 8 sits in column 2 of row 1, at (600, 264).
        const QRect target((i % columns) * tile.width(), (i / columns) * (tile.height() + 24), tile.width(),
                           tile.height());
        // Leaves a border of 4 on each side at least. Small shots are enlarged too: 200 x 150
        // becomes 292 x 219.
        const QImage scaled = shot.scaled(tile - QSize(8, 8), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        sheetPainter.drawImage(target.center() - QPoint(scaled.width() / 2, scaled.height() / 2), scaled);
        sheetPainter.drawText(QRect(target.left(), target.bottom(), target.width(), 24), Qt::AlignCenter, cell.name);
    }
    // The painter must let go of the image before it is saved.
    sheetPainter.end();
    QVERIFY(sheet.save(QDir(out).filePath(QStringLiteral("contact_sheet.png"))));
    QVERIFY2(blank.isEmpty(), qPrintable(blank.join(QStringLiteral(", "))));
}

// QTEST_MAIN creates the application object that widgets, pixmaps and applicationDirPath() need.
// The .moc include below it is required because the Q_OBJECT class is declared in this source
// file.
QTEST_MAIN(TestItemContactSheet)
#include "tst_itemcontactsheet.moc"
