// Every picture the page makes of items shows their strokes: the picture of
// one item, the picture Copy puts on the system clipboard, the background
// made of a selected stroke, the picture of the whole page and the picture
// a table cell takes of a dropped group. The strokes are real pen, brush and
// calligraphy strokes, shown on a View from their pictures first, as on a
// board.
#include "canvas/input/tabledrop.h"
#include "canvas/page/workspace.h"
#include "content/table/customtableitem.h"
#include "content/table/spreadsheetitem.h"
#include "ink/custombrushlineitem.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/customwritingitem.h"
#include "items/customgroupitem.h"
#include "finishedstroke.h"
#include "shownpage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QtMath>
#include <QtTest>

namespace {

enum Ink { Pen, Brush, Calligraphy };

// A finished wavy word of one ink from origin, about 80 x 24 units.
CustomInkItem *word(QGraphicsItem *parent, int ink, const QPointF &origin)
{
    const QList<QPointF> points = wavyWord(origin);
    switch (ink) {
    case Pen:
        return finishedStroke(parent, StrokeInk::Pen, points, 4);
    case Brush:
        return finishedStroke(parent, StrokeInk::Brush, points, 8);
    default:
        return finishedStroke(parent, StrokeInk::Calligraphy, points, 30);
    }
}

// A page on a shown View whose strokes are shown from their pictures.
struct Board : ShownPage
{
    Board()
        : ShownPage(QSize(640, 480))
    {
        page->setBackgroundBrush(Qt::white);
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("the View was never shown");
    }
    // Paints the View and checks that each stroke has its picture.
    bool showAll(const QList<CustomInkItem *> &strokes)
    {
        view.viewport()->repaint();
        for (CustomInkItem *stroke : strokes) {
            if (!stroke->hasPicture())
                return false;
        }
        return true;
    }
};

// Pixels of a picture that hold ink: mostly covered and not white.
int inked(const QImage &picture, const QRect &area = QRect())
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRect r = area.isNull() ? image.rect() : area & image.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += qAlpha(p) > 128 && qGray(p) < 160;
        }
    }
    return n;
}

void addInks()
{
    QTest::addColumn<int>("ink");
    QTest::newRow("pen") << int(Pen);
    QTest::newRow("brush") << int(Brush);
    QTest::newRow("calligraphy") << int(Calligraphy);
}

} // namespace

class TestStrokesInItemPictures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pictureOfOneItem_data() { addInks(); }
    void pictureOfOneItem();
    void copyToTheSystemClipboard_data() { addInks(); }
    void copyToTheSystemClipboard();
    void backgroundOfASelectedStroke_data() { addInks(); }
    void backgroundOfASelectedStroke();
    void pictureOfTheWholePage();
    void groupDroppedIntoATableCell_data() { addInks(); }
    void groupDroppedIntoATableCell();
};

void TestStrokesInItemPictures::initTestCase()
{
    WorkSpace::initializeStaticTool();
}

void TestStrokesInItemPictures::pictureOfOneItem()
{
    QFETCH(int, ink);
    Board board;
    CustomInkItem *stroke = word(board.page->parentItem(), ink, QPointF(100, 100));
    QVERIFY(board.showAll({stroke}));
    QImage picture(stroke->sceneBoundingRect().toAlignedRect().size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    board.page->renderItem(&painter, stroke);
    painter.end();
    QVERIFY2(inked(picture) > 150, qPrintable(QString::number(inked(picture))));
    // As much ink as the View shows of the stroke.
    const QImage shown = board.view.grab().toImage();
    const int onView = inked(shown, stroke->sceneBoundingRect().toAlignedRect());
    QVERIFY2(qAbs(inked(picture) - onView) <= onView / 10,
             qPrintable(QStringLiteral("%1 against %2 on the View").arg(inked(picture)).arg(onView)));
    // The stroke keeps its picture for the View.
    QVERIFY(stroke->hasPicture());
}

void TestStrokesInItemPictures::copyToTheSystemClipboard()
{
    QFETCH(int, ink);
    Board board;
    CustomInkItem *stroke = word(board.page->parentItem(), ink, QPointF(100, 100));
    QVERIFY(board.showAll({stroke}));
    QGuiApplication::clipboard()->clear();
    stroke->setSelected(true);
    board.page->copySelectedItem();
    const QImage picture = QGuiApplication::clipboard()->image();
    QCOMPARE(picture.size(), stroke->sceneBoundingRect().toRect().size());
    QVERIFY2(inked(picture) > 150, qPrintable(QString::number(inked(picture))));
}

void TestStrokesInItemPictures::backgroundOfASelectedStroke()
{
    QFETCH(int, ink);
    Board board;
    CustomInkItem *stroke = word(board.page->parentItem(), ink, QPointF(100, 100));
    QVERIFY(board.showAll({stroke}));
    stroke->setSelected(true);
    board.page->setBackground(2);
    const QImage background = board.page->backgroundImage();
    QVERIFY(!background.isNull());
    QVERIFY2(inked(background) > 150, qPrintable(QString::number(inked(background))));
}

void TestStrokesInItemPictures::pictureOfTheWholePage()
{
    Board board;
    QList<CustomInkItem *> strokes;
    for (int ink : {Pen, Brush, Calligraphy})
        strokes << word(board.page->parentItem(), ink, QPointF(60 + ink * 160, 80 + ink * 90));
    QVERIFY(board.showAll(strokes));
    const QImage picture = board.page->renderWorkSpaceItem().toImage();
    QVERIFY(!picture.isNull());
    // Each stroke at its place on the page.
    const QPointF origin = -board.page->areaTopLeft();
    for (CustomInkItem *stroke : qAsConst(strokes)) {
        const QRect place = stroke->sceneBoundingRect().translated(origin).toAlignedRect();
        QVERIFY2(
            inked(picture, place) > 150,
            qPrintable(QStringLiteral("%1 inked at %2, %3").arg(inked(picture, place)).arg(place.x()).arg(place.y())));
    }
    // The strokes are back on the page, and shown from pictures again.
    QVERIFY(board.showAll(strokes));
    for (CustomInkItem *stroke : qAsConst(strokes))
        QCOMPARE(stroke->parentItem(), board.page->parentItem());
}

void TestStrokesInItemPictures::groupDroppedIntoATableCell()
{
    QFETCH(int, ink);
    Board board;
    CustomTableItem *table = CustomTableItem::createTable(2, 2, QRectF(300, 250, 300, 150), board.page->parentItem());
    CustomInkItem *first = word(board.page->parentItem(), ink, QPointF(40, 60));
    CustomInkItem *second = word(board.page->parentItem(), ink, QPointF(40, 110));
    QVERIFY(board.showAll({first, second}));
    auto *group = new CustomGroupItem(board.page->parentItem());
    group->addToGroup(first);
    group->addToGroup(second);
    board.view.viewport()->repaint();
    const QPointF cellPos = table->mapToScene(table->boundingRect().center());
    SpreadSheetItem *cell = table->cellAt(cellPos);
    QVERIFY(cell);
    // What the select tool's drop does: the group's picture into the cell.
    QVERIFY(table->dropPixmapToTable(TableDrop::drawSelectToPixmap(board.page, group), cellPos, group));
    const QImage picture = cell->image();
    QVERIFY(!picture.isNull());
    // Both strokes, so twice the ink of one.
    QVERIFY2(inked(picture) > 300, qPrintable(QString::number(inked(picture))));
}

QTEST_MAIN(TestStrokesInItemPictures)
#include "tst_strokesinitempictures.moc"
