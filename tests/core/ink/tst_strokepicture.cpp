// The picture a finished stroke is shown from must look like the stroke it
// replaces, whatever opacity, effect or group the stroke sits under, and
// must follow every change of the stroke's geometry.
#include "canvas/page/workspace.h"
#include "ink/custombrushlineitem.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/customwritingitem.h"
#include "items/customgroupitem.h"
#include "pagefixture.h"
#include "shownpage.h"

#include <QGraphicsView>
#include <QPainter>
#include <QtTest>

namespace {

using Points = QList<QPointF>;

const Points Line = {{20, 50}, {60, 50}, {100, 50}, {140, 50}, {180, 50}};

// A host page shown through a View, which the stroke's picture is for.
struct ViewedPage : ShownPage
{
    ViewedPage()
    {
        page->setBackgroundBrush(Qt::white);
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("the View was never shown");
    }
    // What the View shows, painted whole.
    QImage shown(const QRectF &area = QRectF(0, 0, 200, 100))
    {
        return view.grab(area.toRect()).toImage().convertToFormat(QImage::Format_ARGB32);
    }
};

QImage renderPage(QGraphicsScene *scene, const QRectF &area = QRectF(0, 0, 200, 100))
{
    QImage image(area.size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene->render(&painter, QRectF(QPointF(), area.size()), area);
    return image;
}

CustomWritingItem *stroke(QGraphicsItem *parent, const QPen &pen, const Points &points = Line)
{
    auto *item = new CustomWritingItem(parent);
    item->setPen(pen);
    for (const QPointF &p : points)
        item->addPoint(p);
    return item;
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

// A finished stroke of each ink along Line.
enum Ink { PenInk, BrushInk, CalligraphyInk };

CustomInkItem *finished(QGraphicsItem *parent, int ink)
{
    qint64 time = 1000;
    switch (ink) {
    case PenInk: {
        auto *item = stroke(parent, QPen(Qt::red, 8));
        item->redraw();
        return item;
    }
    case BrushInk: {
        auto *item = new CustomBrushLineItem(parent);
        item->setPen(QPen(Qt::red, 12));
        for (const QPointF &p : Line)
            item->addPoint(p);
        item->redraw();
        return item;
    }
    default: {
        // Slow enough for full stamps.
        auto *item = new CustomChineseBrushLineItem(parent);
        item->setPen(QPen(Qt::red, 30));
        for (int x = 20; x <= 180; x += 2)
            item->addPoint(QPointF(x, 50), time += 40);
        item->redraw();
        return item;
    }
    }
}

// Stroke placements the picture must not disturb.
enum Setting { TranslucentPen, Highlighter, HalfOpaqueGroup, ItemOpacity, GroupAndTranslucentPen };

} // namespace

class TestStrokePicture : public QObject
{
    Q_OBJECT
private slots:
    void pictureLooksLikeTheStroke_data();
    void pictureLooksLikeTheStroke();
    void geometryChangesShowAtOnce_data();
    void geometryChangesShowAtOnce();
    void transformOriginChangeShowsAtOnce();
    void translucentGroupKeepsTheColour_data();
    void translucentGroupKeepsTheColour();
};

void TestStrokePicture::pictureLooksLikeTheStroke_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QColor>("expected"); // on white, within a few levels
    QTest::newRow("red pen at alpha 0.5") << int(TranslucentPen) << QColor(255, 128, 128);
    QTest::newRow("highlighter at alpha 0.7") << int(Highlighter) << QColor(255, 77, 77);
    QTest::newRow("group at opacity 0.5") << int(HalfOpaqueGroup) << QColor(255, 128, 128);
    QTest::newRow("stroke at opacity 0.5") << int(ItemOpacity) << QColor(255, 128, 128);
    QTest::newRow("translucent pen in a translucent group") << int(GroupAndTranslucentPen) << QColor(255, 191, 191);
}

void TestStrokePicture::pictureLooksLikeTheStroke()
{
    QFETCH(int, setting);
    QFETCH(QColor, expected);
    ViewedPage host;
    QGraphicsItem *parent = host.page->parentItem();
    CustomGroupItem *group = nullptr;
    if (setting == HalfOpaqueGroup || setting == GroupAndTranslucentPen) {
        group = new CustomGroupItem(parent);
        group->setOpacity(0.5);
    }
    QPen pen(Qt::red, 8);
    if (setting == TranslucentPen || setting == GroupAndTranslucentPen)
        pen.setColor(QColor(255, 0, 0, 128));
    if (setting == Highlighter)
        pen = QPen(QColor(255, 0, 0, 179), 20);
    CustomWritingItem *item = stroke(parent, pen);
    if (setting == ItemOpacity)
        item->setOpacity(0.5);
    if (group) {
        group->addToGroup(item);
        QCOMPARE(item->group(), group);
    }

    const QPoint probe(100, 50);
    const QColor writing = host.shown().pixelColor(probe);
    QVERIFY2(near(writing, expected, 3), qPrintable(writing.name()));

    item->redraw();
    QVERIFY(item->isCacheValid());
    const QColor shown = host.shown().pixelColor(probe);
    QVERIFY(item->hasPicture());
    QVERIFY2(near(shown, writing, 2), qPrintable(shown.name() + " after, before " + writing.name()));

    // The ink drawn without a View (the page rendered) agrees too.
    const QColor vector = renderPage(host.page).pixelColor(probe);
    QVERIFY2(near(vector, writing, 2), qPrintable(vector.name()));
}

void TestStrokePicture::geometryChangesShowAtOnce_data()
{
    QTest::addColumn<qreal>("rotation");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QPoint>("inked");
    QTest::addColumn<QPoint>("blank");
    // About the stroke's middle (100, 50).
    QTest::newRow("rotated 30 degrees") << 30.0 << 1.0 << QPoint(135, 70) << QPoint(150, 50);
    QTest::newRow("rotated 90 degrees") << 90.0 << 1.0 << QPoint(100, 90) << QPoint(160, 50);
    QTest::newRow("scaled by a half") << 0.0 << 0.5 << QPoint(130, 50) << QPoint(170, 50);
    QTest::newRow("scaled by two") << 0.0 << 2.0 << QPoint(195, 50) << QPoint(100, 60);
}

void TestStrokePicture::geometryChangesShowAtOnce()
{
    QFETCH(qreal, rotation);
    QFETCH(qreal, scale);
    QFETCH(QPoint, inked);
    QFETCH(QPoint, blank);
    ViewedPage host;
    CustomWritingItem *item = stroke(host.page->parentItem(), QPen(Qt::red, 6));
    item->setTransformOriginPoint(100, 50);
    item->redraw();
    const QImage before = host.shown();
    QVERIFY(item->hasPicture());
    const QSize flat = item->pictureSize();
    // The change shows at one of the two points at least.
    QVERIFY(before.pixelColor(inked) != QColor(Qt::red) || before.pixelColor(blank) != QColor(Qt::white));

    item->setRotation(rotation);
    item->setScale(scale);
    const QImage image = host.shown();
    QCOMPARE(image.pixelColor(inked), QColor(Qt::red));
    QCOMPARE(image.pixelColor(blank), QColor(Qt::white));
    // Shown from a new picture, made for the new scale and turn.
    QVERIFY(item->hasPicture());
    QVERIFY(item->pictureSize() != flat);
    QCOMPARE(image, renderPage(host.page).convertToFormat(QImage::Format_ARGB32));
}

void TestStrokePicture::transformOriginChangeShowsAtOnce()
{
    ViewedPage host;
    CustomWritingItem *item = stroke(host.page->parentItem(), QPen(Qt::red, 6));
    item->setRotation(90);
    item->redraw();
    host.view.viewport()->repaint();
    // Rotated about the origin the stroke lies off the View: it was never
    // shown, so no picture was made. About its middle it stands upright
    // through (100, 50).
    QVERIFY(!item->hasPicture());
    item->setTransformOriginPoint(100, 50);
    const QImage image = host.shown();
    QCOMPARE(image.pixelColor(100, 30), QColor(Qt::red));
    QCOMPARE(image.pixelColor(140, 50), QColor(Qt::white));
}

void TestStrokePicture::translucentGroupKeepsTheColour_data()
{
    QTest::addColumn<int>("ink");
    QTest::newRow("pen") << int(PenInk);
    QTest::newRow("brush") << int(BrushInk);
    QTest::newRow("calligraphy") << int(CalligraphyInk);
}

void TestStrokePicture::translucentGroupKeepsTheColour()
{
    // Ink laid in overlapping passes (the brush's nib, the calligraphy
    // stamps) under a half transparent group: drawn directly, each pass
    // took the half opacity and the passes shaded one another darker than
    // the picture, which lays the whole ink at half opacity once.
    QFETCH(int, ink);
    ViewedPage host;
    host.page->setBackgroundBrush(Qt::blue);
    auto *group = new CustomGroupItem(host.page->parentItem());
    group->setOpacity(0.5);
    CustomInkItem *item = finished(host.page->parentItem(), ink);
    group->addToGroup(item);
    const QPoint probe(100, 50);

    const QColor picture = host.shown().pixelColor(probe);
    QVERIFY(item->hasPicture());
    // Half of the (nearly) opaque ink over the blue, whatever the ink.
    QVERIFY2(picture.blue() >= 120 && picture.blue() <= 150, qPrintable(picture.name()));

    // The page rendered without a View draws the ink itself.
    QImage rendered(200, 100, QImage::Format_ARGB32);
    rendered.fill(Qt::blue);
    {
        QPainter painter(&rendered);
        host.page->render(&painter, QRectF(0, 0, 200, 100), QRectF(0, 0, 200, 100));
    }
    QVERIFY2(near(rendered.pixelColor(probe), picture, 2),
             qPrintable(rendered.pixelColor(probe).name() + " drawn, from the picture " + picture.name()));

    // A turn of the group: the brush inks wait for the page's queue and
    // are drawn meanwhile; the colour stays.
    group->setTransform(QTransform().rotate(0.01));
    const QColor waiting = host.shown().pixelColor(probe);
    QVERIFY2(near(waiting, picture, 2),
             qPrintable(waiting.name() + " while waiting, from the picture " + picture.name()));
    host.page->updateItemCache();
    const QColor rebuilt = host.shown().pixelColor(probe);
    QVERIFY(item->hasPicture());
    QVERIFY2(near(rebuilt, picture, 2), qPrintable(rebuilt.name() + " rebuilt, from the picture " + picture.name()));
}

QTEST_MAIN(TestStrokePicture)
#include "tst_strokepicture.moc"
