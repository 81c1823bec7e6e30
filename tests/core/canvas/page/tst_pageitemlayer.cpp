// Putting items on a page and taking them off: show and hide, never create
// or delete, one record group per call.
#include "canvas/page/workspace.h"
#include "pagefixture.h"
#include "testitem.h"

#include <QtTest>

// Takes items off pages and puts them back, then checks visibility, scene, parent, records and the
// undo stack. Removing hides an item but leaves it under the page's root; adding shows it again,
// or first brings it over when it belongs to another page. A fixture built with true keeps the
// recorder's calls as text in call order, so the tests can compare whole sequences.
class TestPageItemLayer : public QObject
{
    Q_OBJECT
private slots:
    void removeThenAddShowsTheItemWhereItWas();
    void itemOfAnotherPageMovesHiddenOrShown();
    void changesNothingElse();
    void listFormsWriteOneGroup();
    void withoutRecorder();
};

void TestPageItemLayer::removeThenAddShowsTheItemWhereItWas()
{
    PageFixture host(true);
    auto *item = new TestItem(QRectF(0, 0, 40, 30), host.page->parentItem());
    item->setPos(120, 80);
    // Both expected records use this one name, so the item must keep its id while it is off the
    // page.
    const QString name = RecordingPageRecorder::name(item->id());

    host.page->removeCustomItem(item);
    QVERIFY(!item->isVisible());
    // Hidden, not gone: still in the scene under the page's root.
    QCOMPARE(item->scene(), static_cast<QGraphicsScene *>(host.page));
    QCOMPARE(item->parentItem(), static_cast<QGraphicsItem *>(host.page->parentItem()));
    host.page->addCustomItem(item);
    QVERIFY(item->isVisible());
    QCOMPARE(item->pos(), QPointF(120, 80));
    QCOMPARE(host.recorded(), (QStringList{"beginAddRemoveItem", "removeItem " + name, "endAddRemoveItem",
                                           "beginAddRemoveItem", "addItem " + name, "endAddRemoveItem"}));
}

void TestPageItemLayer::itemOfAnotherPageMovesHiddenOrShown()
{
    PageFixture a;
    PageFixture b(true);
    auto *hidden = new TestItem(QRectF(0, 0, 10, 10), a.page->parentItem());
    auto *shown = new TestItem(QRectF(0, 0, 10, 10), a.page->parentItem());
    a.page->removeCustomItem(hidden);

    // The first add of a foreign item only moves it and keeps its visibility. The second add,
    // further down, finds it already on page B and shows it.
    b.page->addCustomItem(hidden);
    b.page->addCustomItem(shown);
    for (TestItem *item : {hidden, shown}) {
        QCOMPARE(item->scene(), static_cast<QGraphicsScene *>(b.page));
        QCOMPARE(item->parentItem(), static_cast<QGraphicsItem *>(b.page->parentItem()));
    }
    // An item page A had taken off stays off on page B until B shows it.
    QVERIFY(!hidden->isVisible());
    QVERIFY(shown->isVisible());
    // One group for each of the two adds so far; the third add comes after this count.
    QCOMPARE(b.recorded().count(QStringLiteral("beginAddRemoveItem")), 2);
    b.page->addCustomItem(hidden);
    QVERIFY(hidden->isVisible());
    // Page A's end no longer takes the moved items with it.
    delete a.page;
    // The fixture must not be left pointing at the deleted page.
    a.page = nullptr;
    // A scene deletes the items it still holds, so this read is valid only because the item
    // changed scenes.
    QCOMPARE(hidden->scene(), static_cast<QGraphicsScene *>(b.page));
}

void TestPageItemLayer::changesNothingElse()
{
    PageFixture host;
    auto *item = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    auto *other = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    item->setPos(5, 6);
    item->setZValue(3.5);
    other->setSelected(true);
    // Counted after the setup, so only the remove and add below can change it.
    const int commands = host.stack.count();
    host.page->removeCustomItem(item);
    host.page->addCustomItem(item);
    QCOMPARE(item->pos(), QPointF(5, 6));
    QCOMPARE(item->zValue(), 3.5);
    // Showing an item again must not select it, nor may it clear the selection of the other one.
    QVERIFY(!item->isSelected());
    QVERIFY(other->isSelected());
    QCOMPARE(host.stack.count(), commands);
    QCOMPARE(host.page->parentItem()->childItems().size(), 2);
}

void TestPageItemLayer::listFormsWriteOneGroup()
{
    PageFixture host(true);
    auto *a = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    auto *b = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    const QString na = RecordingPageRecorder::name(a->id());
    const QString nb = RecordingPageRecorder::name(b->id());
    // The list runs against creation order and has a null in the middle: records follow the list's
    // order, and the null is skipped without ending the group.
    host.page->removeCustomItem(QList<CustomAbstractItem *>{b, nullptr, a});
    QVERIFY(!a->isVisible() && !b->isVisible());
    host.page->addCustomItem(QList<CustomAbstractItem *>{});
    // The cast picks the single-item form. Together with the empty list above, this call adds just
    // one empty group to the records.
    host.page->removeCustomItem(static_cast<CustomAbstractItem *>(nullptr));
    QCOMPARE(host.recorded(), (QStringList{"beginAddRemoveItem", "removeItem " + nb, "removeItem " + na,
                                           "endAddRemoveItem", "beginAddRemoveItem", "endAddRemoveItem"}));
}

void TestPageItemLayer::withoutRecorder()
{
    PageFixture host;
    auto *item = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    // The list forms must show and hide items in the same way when the fixture is not asked to
    // record.
    host.page->removeCustomItem(QList<CustomAbstractItem *>{item});
    QVERIFY(!item->isVisible());
    host.page->addCustomItem(QList<CustomAbstractItem *>{item});
    QVERIFY(item->isVisible());
}

QTEST_MAIN(TestPageItemLayer)
#include "tst_pageitemlayer.moc"
