// The item menu's figure toggles on a shown page: "Show 2DSignal", "Show
// Incircle" and "Show Excircle" switch a polygon's marks and circles (and an
// ellipse's measurements) on and off, the page shows it, and a locked item
// or one of another kind stays as it was.
#include "canvas/menus/itemmenu.h"
#include "canvas/page/workspace.h"
#include "items/customitemtype.h"
#include "shapes/customellipseitem.h"
#include "shapes/customlineitem.h"
#include "shapes/custompolygonitem.h"
#include "shapes/shapetypes.h"

#include "shownpage.h"

#include <QAction>
#include <QApplication>
#include <QtTest>

namespace {

enum class Toggle { Marks, Incircle, Excircle };

// The sides are about 240, 255 and 190 long, no two of them equal, so the tests don't depend on a
// symmetrical triangle even though they create it as an isosceles one.
const QPolygonF Triangle({QPointF(0, 0), QPointF(240, 0), QPointF(60, 180)});
const QPolygonF Oblong({QPointF(0, 0), QPointF(200, 0), QPointF(200, 100), QPointF(0, 100)});
const QPolygonF Square({QPointF(0, 0), QPointF(160, 0), QPointF(160, 160), QPointF(0, 160)});
// Opposite sides equal, diagonals not: a rectangle dragged out of true.
const QPolygonF Parallelogram({QPointF(0, 0), QPointF(200, 0), QPointF(260, 100), QPointF(60, 100)});
// Four equal sides, diagonals not equal.
const QPolygonF Rhombus({QPointF(100, 0), QPointF(200, 60), QPointF(100, 120), QPointF(0, 60)});

// The menu is static and shared by the pages, so its entries may still carry the state of the item
// it was last opened for. It exists once initializeStaticTool() has run.
QAction *actionOf(Toggle toggle)
{
    ItemMenu *menu = WorkSpace::itemMenu();
    switch (toggle) {
    case Toggle::Marks:
        return menu->show2DSignalAction();
    case Toggle::Incircle:
        return menu->showInCircleAction();
    case Toggle::Excircle:
        return menu->showExCircleAction();
    }
    // Reached just for a value outside the enum; the return keeps the function complete after the
    // switch.
    return nullptr;
}

// Reads the flag behind a toggle. An ellipse has one flag here, which is returned whatever the
// toggle. Anything else is cast to a polygon without a check, so callers must not pass an item of
// a third kind, such as a line.
bool flagOf(CustomAbstractItem *item, Toggle toggle)
{
    if (item->type() == CustomItemTypeEllipse)
        return static_cast<CustomEllipseItem *>(item)->isShowPlanedSignal();
    auto *polygon = static_cast<CustomPolygonItem *>(item);
    switch (toggle) {
    case Toggle::Marks:
        return polygon->isShowPlanedSignal();
    case Toggle::Incircle:
        return polygon->isShowIncircle();
    case Toggle::Excircle:
        return polygon->isShowExcircle();
    }
    return false;
}

CustomPolygonItem *polygonOn(WorkSpace *page, const QPolygonF &vertices, PolygonType kind)
{
    // The item is created under the page's parent item, which is why the tests don't delete it
    // themselves.
    auto *item = new CustomPolygonItem(kind, page->parentItem());
    item->setPen(QPen(QColor(20, 40, 160), 2));
    item->setBrush(QColor(255, 230, 140));
    item->setPolygon(vertices);
    // The vertices are relative to this position: the triangle covers x 150 to 390 and y 120 to
    // 300, which leaves room around it for a circle or labels on a 600 x 460 page.
    item->setPos(150, 120);
    return item;
}

QImage shotOf(ShownPage &shown)
{
    // Both sides of a comparison need the same pixel format, and RGB32 has no alpha that could
    // make equal colours differ.
    return shown.view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int differing(const QImage &a, const QImage &b)
{
    // Images of different size give -1, which fails both kinds of check made on the result: equal
    // to 0 and more than 200.
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    }
    return n;
}

// Opens the item menu on item as a right click would and chooses the
// toggle's entry when it is enabled; false when it is not.
bool choose(ShownPage &shown, CustomAbstractItem *item, Toggle toggle)
{
    shown.page->popupItemMenu(item, QPoint(20, 20));
    // The menu needs to have been opened for this item but not to stay open; its entries keep
    // their state after hiding and can still be triggered.
    WorkSpace::itemMenu()->hide();
    QAction *action = actionOf(toggle);
    // A user can't pick a greyed entry, so the helper stops here and reports it instead of
    // triggering the action anyway.
    if (!action->isEnabled())
        return false;
    action->trigger();
    return true;
}

} // namespace

// Lets a QVariant hold a Toggle, which test data columns need. The macro specializes a Qt template
// and therefore has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Toggle)

class TestFigureToggles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void toggleThroughTheMenu_data();
    void toggleThroughTheMenu();
    void circleEntriesFollowTheFigure_data();
    void circleEntriesFollowTheFigure();
    void lockedOrOtherItemsStayAsTheyWere_data();
    void lockedOrOtherItemsStayAsTheyWere();
};

// Runs once before the other tests. The font is fixed before a page is drawn, and the shared menu
// has to exist before actionOf() can use it.
void TestFigureToggles::initTestCase()
{
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    WorkSpace::initializeStaticTool();
    QVERIFY(WorkSpace::itemMenu());
}

void TestFigureToggles::toggleThroughTheMenu_data()
{
    QTest::addColumn<bool>("ellipse");
    QTest::addColumn<Toggle>("toggle");
    QTest::newRow("polygon marks") << false << Toggle::Marks;
    QTest::newRow("polygon incircle") << false << Toggle::Incircle;
    QTest::newRow("polygon excircle") << false << Toggle::Excircle;
    // Ellipses are paired with the marks entry alone, the one flag that flagOf() can read from
    // them.
    QTest::newRow("ellipse measurements") << true << Toggle::Marks;
}

void TestFigureToggles::toggleThroughTheMenu()
{
    QFETCH(bool, ellipse);
    QFETCH(Toggle, toggle);
    ShownPage shown(QSize(600, 460));
    CustomAbstractItem *item = nullptr;
    if (ellipse) {
        auto *e = new CustomEllipseItem(QRectF(150, 120, 240, 140), shown.page->parentItem());
        e->setPen(QPen(QColor(20, 40, 160), 2));
        item = e;
    } else {
        item = polygonOn(shown.page, Triangle, PolygonTypeIsoscelesTriangle);
    }
    // Selecting comes before the first picture, so the selection's own drawing is in both images
    // and the difference comes from the toggle.
    item->setSelected(true);
    const QImage before = shotOf(shown);
    QVERIFY(!flagOf(item, toggle));

    QVERIFY(choose(shown, item, toggle));
    QVERIFY(flagOf(item, toggle));
    const QImage on = shotOf(shown);
    // Labels or a circle: far more than a few stray pixels.
    QVERIFY2(differing(before, on) > 200, qPrintable(QString::number(differing(before, on))));

    // The same entry switches the figure off again, and a difference of exactly 0 shows that
    // nothing of the labels or circle is left on the page.
    QVERIFY(choose(shown, item, toggle));
    QVERIFY(!flagOf(item, toggle));
    QCOMPARE(differing(before, shotOf(shown)), 0);
}

// A circle is offered when the figure has one: a triangle and a square have both, while a 200 x
// 100 rectangle has a circle through its corners but none touching its four sides. The kind
// travels as an int, so PolygonType needs no metatype declaration.
void TestFigureToggles::circleEntriesFollowTheFigure_data()
{
    QTest::addColumn<QPolygonF>("vertices");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("incircle");
    QTest::addColumn<bool>("excircle");
    QTest::newRow("triangle") << Triangle << int(PolygonTypeIsoscelesTriangle) << true << true;
    QTest::newRow("square") << Square << int(PolygonTypeRectangle) << true << true;
    QTest::newRow("200 x 100 rectangle") << Oblong << int(PolygonTypeRectangle) << false << true;
    QTest::newRow("rectangle dragged into a parallelogram")
        << Parallelogram << int(PolygonTypeRectangle) << false << false;
    // The four sides are equal at about 116.6, but the diagonals are 200 and 120. Equal sides
    // alone are not enough for the incircle entry.
    QTest::newRow("rectangle dragged into a rhombus") << Rhombus << int(PolygonTypeRectangle) << false << false;
    // These are the vertices of the 200 x 100 rectangle above, and just the kind differs, so the
    // row shows that the kind counts as well as the shape.
    QTest::newRow("free quadrilateral") << Oblong << int(PolygonTypeFree) << false << false;
}

void TestFigureToggles::circleEntriesFollowTheFigure()
{
    QFETCH(QPolygonF, vertices);
    QFETCH(int, kind);
    QFETCH(bool, incircle);
    QFETCH(bool, excircle);
    ShownPage shown(QSize(600, 460));
    CustomPolygonItem *item = polygonOn(shown.page, vertices, PolygonType(kind));
    item->setSelected(true);
    const QImage plain = shotOf(shown);

    shown.page->popupItemMenu(item, QPoint(20, 20));
    WorkSpace::itemMenu()->hide();
    // The marks entry is expected for each figure in the table, whatever its shape.
    QVERIFY(actionOf(Toggle::Marks)->isEnabled());
    QCOMPARE(actionOf(Toggle::Incircle)->isEnabled(), incircle);
    QCOMPARE(actionOf(Toggle::Excircle)->isEnabled(), excircle);

    // An offered circle is drawn once chosen.
    for (Toggle toggle : {Toggle::Incircle, Toggle::Excircle}) {
        const bool offered = toggle == Toggle::Incircle ? incircle : excircle;
        if (!offered)
            continue;
        QVERIFY(choose(shown, item, toggle));
        QVERIFY(flagOf(item, toggle));
        QVERIFY(differing(plain, shotOf(shown)) > 200);
        // Switching the circle off again restores the plain page, so the next circle is compared
        // with the same picture.
        QVERIFY(choose(shown, item, toggle));
        QCOMPARE(differing(plain, shotOf(shown)), 0);
    }
}

void TestFigureToggles::lockedOrOtherItemsStayAsTheyWere_data()
{
    QTest::addColumn<QString>("selection");
    QTest::newRow("locked polygon") << "locked";
    QTest::newRow("line") << "line";
    QTest::newRow("nothing selected") << "none";
}

void TestFigureToggles::lockedOrOtherItemsStayAsTheyWere()
{
    QFETCH(QString, selection);
    ShownPage shown(QSize(600, 460));
    CustomPolygonItem *polygon = polygonOn(shown.page, Triangle, PolygonTypeIsoscelesTriangle);
    auto *line = new CustomLineItem(LineStyleSolid, QLineF(20, 400, 500, 420), shown.page->parentItem());
    line->setPen(QPen(Qt::black, 3));
    // Both figures are on the page in each row. With nothing selected, the click still lands on
    // the polygon, which shows that being under the pointer is not enough.
    CustomAbstractItem *clicked = polygon;
    if (selection == QLatin1String("locked")) {
        polygon->setSelected(true);
        polygon->lock(true);
    } else if (selection == QLatin1String("line")) {
        line->setSelected(true);
        clicked = line;
    }
    // Taken after selecting and locking, so that their own effect on the drawing isn't counted as
    // a change.
    const QImage before = shotOf(shown);
    for (Toggle toggle : {Toggle::Marks, Toggle::Incircle, Toggle::Excircle}) {
        // The entry is not offered, and the page's toggle, reached anyway,
        // leaves every item as it was.
        QVERIFY(!choose(shown, clicked, toggle));
        switch (toggle) {
        case Toggle::Marks:
            // Emitting the menu's signal directly goes around the disabled entry and reaches
            // whatever the page has connected to it, so the page's own check is tested apart from
            // the menu's.
            emit WorkSpace::itemMenu()->show2DSignal();
            break;
        case Toggle::Incircle:
            emit WorkSpace::itemMenu()->showInCirclr();
            break;
        case Toggle::Excircle:
            emit WorkSpace::itemMenu()->showExCirclr();
            break;
        }
        // The polygon is checked even when the line was clicked, because flagOf() can't read a
        // line.
        QVERIFY(!flagOf(polygon, toggle));
    }
    // One comparison after the three attempts covers the line too, which has no flag to ask.
    QCOMPARE(differing(before, shotOf(shown)), 0);
}

QTEST_MAIN(TestFigureToggles)
#include "tst_figuretoggles.moc"
