// Locking a page: the lock picture, the changed() signal, and locking before
// the shared tools exist.
#include "canvas/page/workspace.h"

#include <QGraphicsPixmapItem>
#include <QSignalSpy>
#include <QtTest>

class TestWorkSpaceLock : public QObject
{
    Q_OBJECT
private slots:
    void lockAddsOnePictureAndAlwaysSignals();
    void lockPictureFollowsTheSceneRect();
    void eachPageHasItsOwnPicture();
    void unlockedPictureIsReleasedWithThePage();
    void worksBeforeTheSharedTools();
};

namespace {
int pixmapItems(const WorkSpace &page)
{
    int n = 0;
    for (QGraphicsItem *item : page.items())
        n += item->type() == QGraphicsPixmapItem::Type;
    return n;
}
} // namespace

void TestWorkSpaceLock::lockAddsOnePictureAndAlwaysSignals()
{
    WorkSpace page(0, 0, 800, 600);
    QSignalSpy changed(&page, &WorkSpace::changed);
    QVERIFY(!page.locked());
    QVERIFY(!page.lockItem());

    page.unlock();
    QCOMPARE(changed.count(), 1);
    QVERIFY(!page.locked());
    QVERIFY(!page.lockItem());

    page.lock();
    page.lock(true);
    QCOMPARE(changed.count(), 3);
    QVERIFY(page.locked());
    QGraphicsPixmapItem *picture = page.lockItem();
    QVERIFY(picture);
    QCOMPARE(pixmapItems(page), 1);
    QCOMPARE(picture->scene(), &page);
    QVERIFY(!picture->parentItem());
    QCOMPARE(picture->zValue(), 10.0);
    QVERIFY(!picture->pixmap().isNull());
    const QSizeF size = picture->boundingRect().size();
    QCOMPARE(picture->pos(), QPointF((800 - size.width()) / 2, (600 - size.height()) / 2));

    // The picture leaves the scene but stays the page's for the next lock.
    page.unlock();
    QCOMPARE(changed.count(), 4);
    QVERIFY(!page.locked());
    QVERIFY(!picture->scene());
    QCOMPARE(pixmapItems(page), 0);
    page.unlock();
    QCOMPARE(changed.count(), 5);
    page.lock();
    QCOMPARE(page.lockItem(), picture);
    QCOMPARE(pixmapItems(page), 1);
}

void TestWorkSpaceLock::lockPictureFollowsTheSceneRect()
{
    WorkSpace page(0, 0, 800, 600);
    page.lock();
    page.setSceneRect(QRectF(0, 0, 1920, 1080), 0);
    const QSizeF size = page.lockItem()->boundingRect().size();
    QCOMPARE(page.lockItem()->pos(), QPointF((1920 - size.width()) / 2, (1080 - size.height()) / 2));
    // Roaming moves the content, never the picture.
    page.roam(QPointF(-300, 40));
    QCOMPARE(page.lockItem()->pos(), QPointF((1920 - size.width()) / 2, (1080 - size.height()) / 2));
    // An unlocked page leaves the picture where it was.
    page.unlock();
    page.setSceneRect(QRectF(0, 0, 800, 600), 0);
    QCOMPARE(page.lockItem()->pos(), QPointF((1920 - size.width()) / 2, (1080 - size.height()) / 2));
}

void TestWorkSpaceLock::eachPageHasItsOwnPicture()
{
    WorkSpace a(0, 0, 800, 600);
    WorkSpace b(0, 0, 800, 600);
    a.lock();
    b.lock();
    QVERIFY(a.lockItem() != b.lockItem());
    QCOMPARE(a.lockItem()->scene(), &a);
    QCOMPARE(b.lockItem()->scene(), &b);
    a.unlock();
    QVERIFY(b.locked());
    QCOMPARE(pixmapItems(b), 1);
}

void TestWorkSpaceLock::unlockedPictureIsReleasedWithThePage()
{
    // Shown or not, the picture goes with its page; a picture the scene
    // deleted must not be deleted again (the sanitizer runs catch both).
    auto *shown = new WorkSpace(0, 0, 800, 600);
    shown->lock();
    delete shown;
    auto *taken = new WorkSpace(0, 0, 800, 600);
    taken->lock();
    taken->unlock();
    QPointer<WorkSpace> guard(taken);
    delete taken;
    QVERIFY(!guard);
}

void TestWorkSpaceLock::worksBeforeTheSharedTools()
{
    // This program never makes the shared tools: lock, unlock, roam and
    // reset simply go without them.
    QVERIFY(!WorkSpace::itemTool());
    QVERIFY(!WorkSpace::slider());
    WorkSpace page(0, 0, 800, 600);
    page.lock();
    page.roam(QPointF(10, 10));
    page.reset();
    page.unlock();
    page.reset();
    QCOMPARE(page.parentItem()->pos(), QPointF(0, 0));
    QVERIFY(!page.locked());
}

QTEST_MAIN(TestWorkSpaceLock)
#include "tst_workspacelock.moc"
