// The picture a finished stroke is shown from must look like the stroke it
// replaces, whatever opacity, effect or group the stroke sits under, and
// must follow every change of the stroke's geometry.
#include "canvas/workspace.h"
#include "ink/customcacheitem.h"
#include "ink/customwritingitem.h"
#include "items/customgroupitem.h"
#include "pagefixture.h"

#include <QGraphicsView>
#include <QPainter>
#include <QtTest>

namespace {

using Points = QList<QPointF>;

const Points Line = {{20, 50}, {60, 50}, {100, 50}, {140, 50}, {180, 50}};

// A host page with one view, which the writing stroke's picture needs.
struct ViewedPage : PageFixture
{
    ViewedPage()
        : view(page)
    {
    }
    QGraphicsView view;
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
    void transformOriginChangeDropsThePicture();
};

void TestStrokePicture::pictureLooksLikeTheStroke_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QColor>("expected"); // on white, within a few levels
    QTest::newRow("red pen at alpha 0.5") << int(TranslucentPen) << QColor(255, 128, 128);
    QTest::newRow("highlighter at alpha 0.7") << int(Highlighter) << QColor(255, 77, 77);
    QTest::newRow("group at opacity 0.5") << int(HalfOpaqueGroup) << QColor(255, 128, 128);
    QTest::newRow("stroke at opacity 0.5") << int(ItemOpacity) << QColor(255, 128, 128);
    QTest::newRow("translucent pen in a translucent group") << int(GroupAndTranslucentPen)
                                                             << QColor(255, 191, 191);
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
    const QColor writing = renderPage(host.page).pixelColor(probe);
    QVERIFY2(near(writing, expected, 3), qPrintable(writing.name()));

    item->redraw();
    QVERIFY(item->isCacheValid());
    QVERIFY(!item->cacheItem()->pixmap().isNull());
    const QColor shown = renderPage(host.page).pixelColor(probe);
    QVERIFY2(near(shown, writing, 2), qPrintable(shown.name() + " after, before " + writing.name()));

    // The vector drawing of the finished stroke agrees too.
    item->clearCacheItem();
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
    QVERIFY(!item->cacheItem()->pixmap().isNull());
    const QImage before = renderPage(host.page);
    // The change shows at one of the two points at least.
    QVERIFY(before.pixelColor(inked) != QColor(Qt::red) || before.pixelColor(blank) != QColor(Qt::white));

    item->setRotation(rotation);
    item->setScale(scale);
    QVERIFY(item->cacheItem()->pixmap().isNull());
    QImage image = renderPage(host.page);
    QCOMPARE(image.pixelColor(inked), QColor(Qt::red));
    QCOMPARE(image.pixelColor(blank), QColor(Qt::white));

    // The rebuilt picture shows the new geometry as well.
    QTRY_VERIFY_WITH_TIMEOUT(!item->cacheItem()->pixmap().isNull(), 3000);
    image = renderPage(host.page);
    QCOMPARE(image.pixelColor(inked), QColor(Qt::red));
    QCOMPARE(image.pixelColor(blank), QColor(Qt::white));
}

void TestStrokePicture::transformOriginChangeDropsThePicture()
{
    ViewedPage host;
    CustomWritingItem *item = stroke(host.page->parentItem(), QPen(Qt::red, 6));
    item->setRotation(90);
    item->redraw();
    QVERIFY(!item->cacheItem()->pixmap().isNull());
    // Rotated about the origin the stroke lies off this area; about its
    // middle it stands upright through (100, 50).
    item->setTransformOriginPoint(100, 50);
    QVERIFY(item->cacheItem()->pixmap().isNull());
    const QImage image = renderPage(host.page);
    QCOMPARE(image.pixelColor(100, 30), QColor(Qt::red));
    QCOMPARE(image.pixelColor(140, 50), QColor(Qt::white));
}

QTEST_MAIN(TestStrokePicture)
#include "tst_strokepicture.moc"
