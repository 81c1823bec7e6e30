// What a page does with the shared tools once the host has made them:
// the item toolbar follows locking and roaming, the slide-to-unlock bar goes
// away on unlock and when another page is shown.
#include "canvas/menus/itemtool.h"
#include "canvas/menus/slider.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"

#include <QtTest>

class TestWorkSpaceSharedTools : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lockDisablesTheItemToolbar();
    void unlockHidesTheSlider();
    void roamMovesAShownItemToolbar_data();
    void roamMovesAShownItemToolbar();
    void showingAnotherPageHidesTheSlider();
};

void TestWorkSpaceSharedTools::initTestCase()
{
    WorkSpace::initializeStaticTool();
    QVERIFY(WorkSpace::itemTool());
    QVERIFY(WorkSpace::slider());
}

void TestWorkSpaceSharedTools::lockDisablesTheItemToolbar()
{
    WorkSpace page(0, 0, 800, 600);
    page.lock();
    QVERIFY(!WorkSpace::itemTool()->isEnabled());
    page.lock();
    QVERIFY(!WorkSpace::itemTool()->isEnabled());
    page.unlock();
    QVERIFY(WorkSpace::itemTool()->isEnabled());
}

void TestWorkSpaceSharedTools::unlockHidesTheSlider()
{
    WorkSpace page(0, 0, 800, 600);
    page.lock();
    WorkSpace::slider()->show();
    // Locking again leaves the prompt up; unlocking takes it away.
    page.lock();
    QVERIFY(WorkSpace::slider()->isVisible());
    page.unlock();
    QVERIFY(!WorkSpace::slider()->isVisible());
}

void TestWorkSpaceSharedTools::roamMovesAShownItemToolbar_data()
{
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<QPoint>("moved");
    QTest::newRow("whole") << QPointF(30, -20) << QPoint(30, -20);
    QTest::newRow("rounded") << QPointF(10.4, 10.6) << QPoint(10, 11);
    QTest::newRow("halves round up") << QPointF(-2.5, 2.5) << QPoint(-2, 3);
}

void TestWorkSpaceSharedTools::roamMovesAShownItemToolbar()
{
    QFETCH(QPointF, delta);
    QFETCH(QPoint, moved);
    ItemTool *tool = WorkSpace::itemTool();
    WorkSpace page(0, 0, 800, 600);
    tool->move(200, 300);
    page.roam(delta);
    // A hidden toolbar stays where it is.
    QCOMPARE(tool->pos(), QPoint(200, 300));
    tool->setItemToolShow(true);
    tool->show();
    QVERIFY(tool->isVisible());
    page.roam(delta);
    QCOMPARE(tool->pos(), QPoint(200, 300) + moved);
    tool->hide();
}

void TestWorkSpaceSharedTools::showingAnotherPageHidesTheSlider()
{
    View view;
    WorkSpace a;
    WorkSpace b;
    view.setWorkspace(&a);
    WorkSpace::slider()->show();
    view.setWorkspace(&a);
    QVERIFY(WorkSpace::slider()->isVisible());
    view.setWorkspace(&b);
    QVERIFY(!WorkSpace::slider()->isVisible());
}

QTEST_MAIN(TestWorkSpaceSharedTools)
#include "tst_workspacesharedtools.moc"
