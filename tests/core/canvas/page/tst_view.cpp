// The View: its scroll bars over the page's visited area, resizing, showing
// pages, and the relays of tool changes and cancelled touches.
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "sceneinput.h"
#include "state/useraction.h"

#include <QGraphicsPathItem>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTouchEvent>
#include <QtTest>

// Drives real View widgets and WorkSpace pages and checks how each acts on the other. Roaming,
// zooming or resizing changes a page's area, which the View turns into a bar's maximum (area size
// minus visible size) and value (how far the area's corner lies outside the viewport); moving a
// bar in turn moves the page's root item, page.parentItem(). setWorkspace() wires this path for
// one page at a time. A tool change reaches a View as a posted event, so tests call
// processEvents() after UserAction::setAction(); the tool is global, so tests that depend on one
// set it first.
class TestView : public QObject
{
    Q_OBJECT
private slots:
    void construction();
    void showingAPageFitsItToTheView();
    void scrollBarsFollowTheArea();
    void scrollBarsScrollThePage();
    void onlyTheShownPageIsWired();
    void showingTheSamePageChangesNothing();
    void resizeRefitsPageAndBars();
    void deletedPageCountsAsNone();
    void toolChangeReachesTheShownPage();
    void deadViewGetsNoToolChange();
    void touchCancelReachesThePage();
    void paintSignalsViewportChanged();
};

namespace {
// A View of 800 x 600 on screen. Without a frame the viewport is the whole
// View, as in the board.
struct ShownView
{
    ShownView()
    {
        view.setFrameShape(QFrame::NoFrame);
        view.resize(800, 600);
        // show() delivers the pending resize, so the viewport already has its final size when a
        // test calls setWorkspace() right afterwards.
        view.show();
    }
    // Tests declare a ShownView before their pages, so a page on the stack is destroyed first,
    // often while still shown. The View has to survive that.
    View view;
};
} // namespace

void TestView::construction()
{
    View view;
    QVERIFY(!view.workspace());
    QVERIFY(!view.scene());
    QVERIFY(view.acceptDrops());
    QVERIFY(view.testAttribute(Qt::WA_AcceptTouchEvents));
    QVERIFY(view.viewport()->testAttribute(Qt::WA_AcceptTouchEvents));
    QVERIFY(view.viewport()->testAttribute(Qt::WA_Hover));
    QVERIFY(view.viewport()->acceptDrops());
    QVERIFY(view.autoFillBackground());
    QCOMPARE(view.backgroundRole(), QPalette::Window);
    QCOMPARE(view.dragMode(), QGraphicsView::NoDrag);
    QCOMPARE(view.alignment(), Qt::Alignment(Qt::AlignLeft));
    QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view.viewportUpdateMode(), QGraphicsView::SmartViewportUpdate);
    QVERIFY(view.renderHints() & QPainter::Antialiasing);
    // The page's own bars float over the viewport, children of the View.
    QScrollBar *h = view.pHScrollBar();
    QScrollBar *v = view.pVScrollBar();
    QCOMPARE(h->parentWidget(), &view);
    QCOMPARE(v->parentWidget(), &view);
    QCOMPARE(h->orientation(), Qt::Horizontal);
    QCOMPARE(v->orientation(), Qt::Vertical);
    // Without a page there is no area to move over, so both ranges are empty.
    QCOMPARE(h->maximum(), 0);
    QCOMPARE(v->maximum(), 0);
    // The built-in bars, switched off above, would scroll the view over the scene; the page's own
    // bars move the root item instead. The two pairs must not be mixed up.
    QVERIFY(h != view.horizontalScrollBar());
    // This View is never shown, so isVisible() would be false either way. isHidden() tells whether
    // the bar itself was hidden.
    view.setScrollBarVisiable(false);
    QVERIFY(h->isHidden() && v->isHidden());
    view.setScrollBarVisiable(true);
    QVERIFY(!h->isHidden() && !v->isHidden());
}

void TestView::showingAPageFitsItToTheView()
{
    ShownView shown;
    WorkSpace page;
    // A new page has type 0, so 2 reveals a View that overwrites the type while fitting the page.
    page.setbackgroundImageType(2);
    shown.view.setWorkspace(&page);
    QCOMPARE(shown.view.workspace(), &page);
    QCOMPARE(shown.view.scene(), &page);
    QCOMPARE(page.sceneRect(), QRectF(0, 0, 800, 600));
    QCOMPARE(page.areaWidthMin(), 800);
    QCOMPARE(page.areaHeightMax(), 600);
    // Showing a page keeps the page's own fit mode.
    QCOMPARE(page.backgroundImageType(), 2);
    shown.view.setWorkspace(nullptr);
    QVERIFY(!shown.view.workspace());
    QVERIFY(!shown.view.scene());
}

void TestView::scrollBarsFollowTheArea()
{
    ShownView shown;
    WorkSpace page;
    shown.view.setWorkspace(&page);
    QScrollBar *h = shown.view.pHScrollBar();
    QScrollBar *v = shown.view.pVScrollBar();
    QCOMPARE(h->maximum(), 0);
    QCOMPARE(h->pageStep(), 800);
    QCOMPARE(v->pageStep(), 600);

    // The area's left edge moves to 100 and is pulled back to 0 so that the area still covers the
    // view. It is now 900 wide, which gives a maximum of 900 - 800 = 100.
    page.roam(QPointF(100, 0));
    QCOMPARE(h->maximum(), 100);
    QCOMPARE(h->value(), 0);
    // Roaming back puts the left edge at -100 and the right edge at 800: the width stays 900 and
    // only the value changes.
    page.roam(QPointF(-100, 0));
    QCOMPARE(h->minimum(), 0);
    QCOMPARE(h->maximum(), 100);
    QCOMPARE(h->value(), 100);
    QCOMPARE(v->maximum(), 0);
    // Refreshing the bars never scrolls the page.
    QCOMPARE(page.parentItem()->pos(), QPointF(0, 0));

    page.roam(QPointF(0, -250));
    QCOMPARE(v->maximum(), 250);
    QCOMPARE(v->value(), 250);
    // The factor 2 is damped to 1.7 and applied about the area's own centre: the width 900 becomes
    // 1530, a maximum of 730, and the left edge goes from -100 to -415. Zooming does not move the
    // root.
    page.scale(2);
    QCOMPARE(h->maximum(), page.areaWidthMax() - 800);
    QCOMPARE(h->value(), int(qAbs(page.areaTopLeft().x())));
    QCOMPARE(page.parentItem()->pos(), QPointF(0, -250));
}

void TestView::scrollBarsScrollThePage()
{
    ShownView shown;
    WorkSpace page;
    shown.view.setWorkspace(&page);
    // The two roams leave a 900 x 900 area with its corner at (-100, -300), so the bars stand at
    // 100 and 300 with room to scroll back.
    page.roam(QPointF(100, 0));
    page.roam(QPointF(-100, -300));
    QCOMPARE(page.parentItem()->pos(), QPointF(0, -300));
    // A bar's value is a position in the area, not a step. Going from 100 to 0 moves the root
    // right by 100 and leaves y alone.
    shown.view.pHScrollBar()->setValue(0);
    QCOMPARE(page.parentItem()->pos(), QPointF(100, -300));
    QCOMPARE(page.areaTopLeft(), QPointF(0, -300));
    // From 300 to 100 the content moves down by 200, so y goes from -300 to -100.
    shown.view.pVScrollBar()->setValue(100);
    QCOMPARE(page.parentItem()->pos(), QPointF(100, -100));
    QCOMPARE(page.areaTopLeft(), QPointF(0, -100));
}

void TestView::onlyTheShownPageIsWired()
{
    ShownView shown;
    WorkSpace a;
    WorkSpace b;
    shown.view.setWorkspace(&a);
    a.roam(QPointF(-100, 0));
    shown.view.setWorkspace(&b);
    QCOMPARE(shown.view.pHScrollBar()->maximum(), 0);
    // This widens A's own area to 1000. A connection left over from showing A would set the bar's
    // maximum to 200 here.
    a.roam(QPointF(-100, 0));
    QCOMPARE(shown.view.pHScrollBar()->maximum(), 0);
    b.roam(QPointF(-50, 0));
    QCOMPARE(shown.view.pHScrollBar()->maximum(), 50);
    // Only B may answer: it returns from -50 to 0, while A stays where its two roams put it.
    shown.view.pHScrollBar()->setValue(0);
    QCOMPARE(a.parentItem()->pos(), QPointF(-200, 0));
    QCOMPARE(b.parentItem()->pos(), QPointF(0, 0));
    // Back on page A the bars show A's area again.
    shown.view.setWorkspace(&a);
    QCOMPARE(shown.view.pHScrollBar()->maximum(), 200);
    QCOMPARE(shown.view.pHScrollBar()->value(), 200);
}

void TestView::showingTheSamePageChangesNothing()
{
    ShownView shown;
    WorkSpace page;
    shown.view.setWorkspace(&page);
    // A rect unlike the viewport serves as a marker: if showing the same page again fitted it once
    // more, the rect would be 800 x 600.
    page.setSceneRect(QRectF(0, 0, 10, 10), 0);
    shown.view.setWorkspace(&page);
    QCOMPARE(page.sceneRect(), QRectF(0, 0, 10, 10));
}

void TestView::resizeRefitsPageAndBars()
{
    ShownView shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    WorkSpace page;
    shown.view.setWorkspace(&page);
    page.roam(QPointF(-400, 0));
    QCOMPARE(shown.view.pHScrollBar()->maximum(), 400);

    shown.view.resize(1000, 700);
    // The window system may carry out the resize later, so this check polls. Once the page is
    // refitted, the checks below must hold without waiting.
    QTRY_COMPARE(page.sceneRect(), QRectF(0, 0, 1000, 700));
    // The bars hug the bottom and right edges, and their ranges follow the
    // new visible size at once.
    QCOMPARE(shown.view.pHScrollBar()->geometry(), QRect(0, 682, 982, 18));
    // Each bar is 18 thick and stops 18 short of the corner, so they never overlap: 1000 - 18 =
    // 982 and 700 - 18 = 682.
    QCOMPARE(shown.view.pVScrollBar()->geometry(), QRect(982, 0, 18, 682));
    // The area reached from -400 to 800. The wider view pushes its right edge to 1000, so it is
    // 1400 wide and the maximum stays 1400 - 1000 = 400.
    QCOMPARE(page.areaWidthMax(), 1400);
    QCOMPARE(shown.view.pHScrollBar()->maximum(), 400);
    QCOMPARE(shown.view.pHScrollBar()->value(), 400);
    QCOMPARE(shown.view.pHScrollBar()->pageStep(), 1000);
    QCOMPARE(shown.view.pVScrollBar()->pageStep(), 700);
}

void TestView::deletedPageCountsAsNone()
{
    ShownView shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    auto *page = new WorkSpace;
    shown.view.setWorkspace(page);
    // No setWorkspace(nullptr) comes first, so the View has to notice the deletion by itself. The
    // resize and the tool change below would both use the page and must find none.
    delete page;
    QVERIFY(!shown.view.workspace());
    shown.view.resize(640, 480);
    UserAction::setAction(ActionSelect);
    QCoreApplication::processEvents();
    QTRY_COMPARE(shown.view.size(), QSize(640, 480));
    // The next page is wired as usual.
    WorkSpace next;
    shown.view.setWorkspace(&next);
    next.roam(QPointF(-30, 0));
    QCOMPARE(shown.view.pHScrollBar()->maximum(), 30);
}

void TestView::toolChangeReachesTheShownPage()
{
    ShownView shown;
    WorkSpace page;
    WorkSpace notShown;
    shown.view.setWorkspace(&page);
    UserAction::setAction(ActionSelect);
    // Delivering this change before the touches leaves only the switch to ActionRoam for the later
    // processEvents().
    QCoreApplication::processEvents();
    // A finger on each page draws a selection outline in slot 0.
    QTouchDevice *device = QTest::createTouchDevice();
    sendSceneTouch(&page, device, QEvent::TouchBegin, Qt::TouchPointPressed, {QPointF(10, 10)});
    sendSceneTouch(&notShown, device, QEvent::TouchBegin, Qt::TouchPointPressed, {QPointF(10, 10)});
    QGraphicsPathItem *outline = page.selectPathItem(0);
    QGraphicsPathItem *otherOutline = notShown.selectPathItem(0);
    QVERIFY(outline && otherOutline);
    UserAction::setAction(ActionRoam);
    // The change is posted: nothing happens before the event loop runs.
    QCOMPARE(page.selectPathItem(0), outline);
    QCoreApplication::processEvents();
    QVERIFY(!page.selectPathItem(0));
    // The outline may be deleted by now, so its address is only compared, never followed.
    QVERIFY(!page.items().contains(outline));
    QCOMPARE(notShown.selectPathItem(0), otherOutline);
    // The View consumes the event; with no page it does nothing at all.
    QEvent changed{QEvent::Type(UserActionEventChanged)};
    View empty;
    // sendEvent() returns the receiver's answer, so true means the event was consumed although
    // there was no page to pass it to.
    QVERIFY(QCoreApplication::sendEvent(&empty, &changed));
}

void TestView::deadViewGetsNoToolChange()
{
    WorkSpace a;
    WorkSpace b;
    auto *dying = new View;
    View living;
    dying->setWorkspace(&a);
    living.setWorkspace(&b);
    UserAction::setAction(ActionSelect);
    QCoreApplication::processEvents();
    // Two fingers on each page: the second one's outline is in slot 1.
    QTouchDevice *device = QTest::createTouchDevice();
    const QList<QPointF> fingers{QPointF(10, 10), QPointF(40, 10)};
    sendSceneTouch(&a, device, QEvent::TouchBegin, Qt::TouchPointPressed, fingers);
    sendSceneTouch(&b, device, QEvent::TouchBegin, Qt::TouchPointPressed, fingers);
    QGraphicsPathItem *outline = a.selectPathItem(1);
    QVERIFY(outline && b.selectPathItem(1));
    // The change is already queued for both Views when one is deleted. Qt drops events posted to a
    // destroyed object, so A keeps its outline, while B loses its own through the living View.
    UserAction::setAction(ActionHardPen);
    delete dying;
    QCoreApplication::processEvents();
    QCOMPARE(a.selectPathItem(1), outline);
    QVERIFY(!b.selectPathItem(1));
    // A change after the View died posts nothing to it.
    UserAction::setAction(ActionSelect);
    QCoreApplication::processEvents();
}

void TestView::touchCancelReachesThePage()
{
    ShownView shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    WorkSpace page;
    shown.view.setWorkspace(&page);
    UserAction::setAction(ActionSelect);
    QCoreApplication::processEvents();
    // Five fingers down: the fifth one's outline is in slot 4.
    QTouchDevice *device = QTest::createTouchDevice();
    sendSceneTouch(&page, device, QEvent::TouchBegin, Qt::TouchPointPressed, fingerGrid(5));
    // Without this check the one after the cancel could pass on a page that never took the touch.
    QVERIFY(page.touchHandling());
    QVERIFY(page.selectPathItem(4));
    // A cancel carries no touch points, so the page must end all its touches without looking up
    // fingers. It is sent to the viewport, where a graphics view receives touch input.
    QTouchEvent cancel(QEvent::TouchCancel, device, Qt::NoModifier, Qt::TouchPointStates(), {});
    QCoreApplication::sendEvent(shown.view.viewport(), &cancel);
    QVERIFY(!page.touchHandling());
    QVERIFY(!page.selectPathItem(4));
}

void TestView::paintSignalsViewportChanged()
{
    ShownView shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    WorkSpace page;
    shown.view.setWorkspace(&page);
    QSignalSpy changed(&shown.view, &View::viewportChanged);
    // repaint() paints before it returns, but only on a visible widget, hence the wait above. The
    // count serves as a baseline, as more than one paint is acceptable.
    shown.view.viewport()->repaint();
    const int paints = changed.count();
    QVERIFY(paints >= 1);
    // Other viewport events say nothing.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(shown.view.viewport(), &move);
    QCOMPARE(changed.count(), paints);
}

QTEST_MAIN(TestView)
#include "tst_view.moc"
