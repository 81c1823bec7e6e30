// The proxy that embeds a widget (table grid, video player, Flash player) in
// a page item: it paints only where the page's paint guard allows, hands the
// owner's scene mouse events to the widget at the mapped position, and owns
// the widget it embeds.
#include "content/customproxywidget.h"
#include "pagefixture.h"
#include "testitem.h"

#include <QGraphicsSceneMouseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <QtTest>

namespace {
// A plain coloured widget that logs the mouse events reaching it, in widget
// coordinates.
class MouseLogWidget : public QWidget
{
public:
    explicit MouseLogWidget(const QColor &color)
    {
        QPalette palette;
        palette.setColor(QPalette::Window, color);
        setPalette(palette);
        setAutoFillBackground(true);
        resize(40, 30);
    }

    QStringList log;

protected:
    void mousePressEvent(QMouseEvent *event) override { note("press", event); }
    void mouseMoveEvent(QMouseEvent *event) override { note("move", event); }
    void mouseReleaseEvent(QMouseEvent *event) override { note("release", event); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { note("double", event); }

private:
    void note(const char *what, QMouseEvent *event)
    {
        log << QStringLiteral("%1 %2,%3").arg(QLatin1String(what)).arg(event->pos().x()).arg(event->pos().y());
    }
};

const QColor kWidgetColor(0, 128, 255);

QImage renderOne(WorkSpace &page, QGraphicsItem *item)
{
    QImage image(item->sceneBoundingRect().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    page.renderItem(&painter, item);
    return image;
}

// The owner item at (100, 50) with the proxy at (10, 5) inside it, as the
// table places its grid.
struct ProxyOnPage
{
    PageFixture fixture;
    TestItem *owner = nullptr;
    CustomProxyWidget *proxy = nullptr;
    MouseLogWidget *widget = nullptr;

    ProxyOnPage()
    {
        owner = new TestItem(QRectF(0, 0, 60, 40), fixture.page->parentItem());
        owner->setBrush(Qt::NoBrush);
        owner->setPos(100, 50);
        proxy = new CustomProxyWidget(owner);
        widget = new MouseLogWidget(kWidgetColor);
        proxy->setWidget(widget);
        proxy->setPos(10, 5);
    }
};
} // namespace

class TestCustomProxyWidget : public QObject
{
    Q_OBJECT
private slots:
    void paintsOnlyWhereTheGuardAllows();
    void paintsNothingOffAPage();
    void forwardsMouseEventsAtTheMappedPosition_data();
    void forwardsMouseEventsAtTheMappedPosition();
    void ignoresOtherEventTypes();
    void ownsItsWidget();
};

void TestCustomProxyWidget::paintsOnlyWhereTheGuardAllows()
{
    ProxyOnPage setup;
    auto *other = new TestItem(QRectF(0, 0, 200, 200), setup.fixture.page->parentItem());
    other->setBrush(QColor(0, 200, 0));
    other->setZValue(-1);

    // On the page the widget shows at its scene place.
    const QImage page = renderPage(*setup.fixture.page);
    QCOMPARE(page.pixelColor(130, 70), kWidgetColor);

    // A picture of another item leaves the widget out...
    const QImage ofOther = renderOne(*setup.fixture.page, other);
    QCOMPARE(ofOther.pixelColor(130, 70), QColor(0, 200, 0));
    // ...and a picture of its owner keeps it.
    const QImage ofOwner = renderOne(*setup.fixture.page, setup.owner);
    QCOMPARE(ofOwner.pixelColor(30, 20), kWidgetColor);
}

void TestCustomProxyWidget::paintsNothingOffAPage()
{
    QGraphicsScene scene(0, 0, 100, 100);
    auto *proxy = new CustomProxyWidget;
    proxy->setWidget(new MouseLogWidget(kWidgetColor));
    scene.addItem(proxy);
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 100));
    painter.end();
    QCOMPARE(image.pixelColor(20, 15), QColor(Qt::transparent));
}

void TestCustomProxyWidget::forwardsMouseEventsAtTheMappedPosition_data()
{
    QTest::addColumn<QPointF>("ownerPos");
    QTest::addColumn<qreal>("ownerRotation");
    QTest::addColumn<QPointF>("scenePos");
    QTest::addColumn<QPoint>("widgetPos");
    QTest::newRow("moved owner") << QPointF(100, 50) << 0.0 << QPointF(125, 62) << QPoint(15, 7);
    QTest::newRow("rotated owner") << QPointF(100, 50) << 90.0 << QPointF(90, 70) << QPoint(10, 5);
    QTest::newRow("owner elsewhere") << QPointF(300, 200) << 0.0 << QPointF(311, 206) << QPoint(1, 1);
}

void TestCustomProxyWidget::forwardsMouseEventsAtTheMappedPosition()
{
    QFETCH(QPointF, ownerPos);
    QFETCH(qreal, ownerRotation);
    QFETCH(QPointF, scenePos);
    QFETCH(QPoint, widgetPos);
    ProxyOnPage setup;
    setup.owner->setPos(ownerPos);
    setup.owner->setRotation(ownerRotation);

    const QString at = QStringLiteral("%1,%2").arg(widgetPos.x()).arg(widgetPos.y());
    const QEvent::Type types[] = {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseMove,
                                  QEvent::GraphicsSceneMouseRelease};
    for (QEvent::Type type : types) {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(scenePos);
        event.setPos(QPointF(-999, -999)); // an owner-coordinate position, to be replaced
        event.setButton(Qt::LeftButton);
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
        setup.proxy->forwardMouseEvent(&event);
        QCOMPARE(event.pos(), setup.proxy->mapFromScene(scenePos));
    }
    QCOMPARE(setup.widget->log, QStringList({"press " + at, "move " + at, "release " + at}));
}

void TestCustomProxyWidget::ignoresOtherEventTypes()
{
    ProxyOnPage setup;
    const QEvent::Type types[] = {QEvent::GraphicsSceneMouseDoubleClick, QEvent::GraphicsSceneHoverMove,
                                  QEvent::GraphicsSceneContextMenu};
    for (QEvent::Type type : types) {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(QPointF(120, 60));
        event.setButton(Qt::LeftButton);
        event.setButtons(Qt::LeftButton);
        setup.proxy->forwardMouseEvent(&event);
    }
    setup.proxy->forwardMouseEvent(nullptr);
    QVERIFY2(setup.widget->log.isEmpty(), qPrintable(setup.widget->log.join(QLatin1Char(';'))));
}

void TestCustomProxyWidget::ownsItsWidget()
{
    ProxyOnPage setup;
    QPointer<QWidget> widget = setup.widget;
    QPointer<CustomProxyWidget> proxy = setup.proxy;
    // Said in the library's category, once it is turned on.
    QLoggingCategory::setFilterRules(QStringLiteral("core.debug=true"));
    QTest::ignoreMessage(QtDebugMsg, "Destroy CustomProxyWidget");
    // Deleting the owner item takes the proxy and the embedded widget along.
    delete setup.owner;
    QVERIFY(proxy.isNull());
    QVERIFY(widget.isNull());

    QPointer<QWidget> alone = new QWidget;
    QTest::ignoreMessage(QtDebugMsg, "Destroy CustomProxyWidget");
    {
        CustomProxyWidget free;
        free.setWidget(alone);
    }
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(alone.isNull());
}

QTEST_MAIN(TestCustomProxyWidget)
#include "tst_customproxywidget.moc"
