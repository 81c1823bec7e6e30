// What a user does to the items of a page: the own clipboard across pages,
// cut and delete, stacking among equal-Z siblings, transparency, mirroring,
// grouping, locking and links.
#include "canvas/menus/itemmenu.h"
#include "canvas/menus/itemtool.h"
#include "canvas/menus/slider.h"
#include "canvas/menus/workspacemenu.h"
#include "canvas/page/workspace.h"
#include "commands/undocommandtype.h"
#include "commands/abstractundocommand.h"
#include "items/customgroupitem.h"
#include "items/customitemtype.h"
#include "pagefixture.h"
#include "platform/corerandom.h"
#include "recordinglinkopener.h"
#include "shapes/custompolygonitem.h"
#include "testitem.h"

#include <QAction>
#include <QClipboard>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QSlider>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

namespace {
// An item that reports another kind; only the type matters to the rules
// that test kinds.
class TypedItem : public TestItem
{
public:
    // The base gets a fixed 20 x 20 rectangle, so the tests that use this class can vary the kind
    // alone. The parent passed here owns the item, as Qt parents do, and no test deletes one by
    // hand.
    TypedItem(int type, QGraphicsItem *parent)
        : TestItem(QRectF(0, 0, 20, 20), parent)
        , m_type(type)
    {
    }
    // Code that asks type() sees the given kind, yet the object is still a TestItem. Code that
    // casts to the real class of that kind needs a real object, which is why itemMenuEnabling
    // builds true polygons.
    int type() const override { return m_type; }

private:
    // Set once in the constructor, so the kind of an item stays the same while it is in a page or
    // a group.
    int m_type;
};

// Puts an item straight under the page's root item instead of going through a page command, so the
// undo stack stays empty. Tests can therefore count commands from zero after building their items.
// The root item owns the result, and the returned pointer stays usable after the page merely hides
// the item.
TestItem *addItem(WorkSpace *page, const QRectF &bounds, const QPointF &pos, bool selected = false)
{
    auto *item = new TestItem(bounds, page->parentItem());
    item->setPos(pos);
    item->setSelected(selected);
    return item;
}

// Turns the page's visible children, bottom first, into letters: the item at index 0 of the list
// is 'a', index 1 is 'b'. Raising the first of two items thus changes "ab" to "ba". Each child
// must be in the list, because a missing one has index -1 and would give the character before 'a'.
QString stackText(WorkSpace *page, const QList<TestItem *> &items)
{
    QStringList names;
    for (CustomAbstractItem *child : page->childItems())
        names << QString(QChar('a' + items.indexOf(static_cast<TestItem *>(child))));
    return names.join(QString());
}
} // namespace

// Each slot builds its own PageFixture, so pages and undo stacks are not carried over between
// tests. What the tests do share is static: the own clipboard, the menus and toolbar of WorkSpace,
// the random generator and the link opener. A slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row.
class TestItemOperations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void selectionQueries();
    void copyWithoutSelectionKeepsBothClipboards();
    void copyPutsThePictureOfTheFirstItemOnTheSystemClipboard();
    void pasteOnAnotherPageGoesToItsRecorderAndStack();
    void pasteWithoutViewCentresNearTheFirstThird();
    void pasteWithEmptyOwnClipboard_data();
    void pasteWithEmptyOwnClipboard();
    void cutCopiesAllAndRemovesTheUnlocked();
    void deleteAndClearLeaveLockedItems();
    void stacking_data();
    void stacking();
    void stackingDoesNothingOnALockedPage();
    void transparencyDragIsOneCommand();
    void mirrorTwiceRestores();
    void groupingKeepsOnlyAcceptedMembers();
    void groupingWithOneAcceptedMemberMakesNoGroup();
    void ungroupGivesBackDirectMembers();
    void lockAndUnlock();
    void itemMenuEnabling_data();
    void itemMenuEnabling();
    void sharedMenusServeTheLastPage();
    void links();
    void pageLinkSkipsTheNextItemTool();
    void itemToolPlacement_data();
    void itemToolPlacement();
    void sliderPlacement_data();
    void sliderPlacement();
    void groupDropIntoTable();

private:
    // Registered by address as the opener for the whole process, so it has to live as long as the
    // tests run. As a member of the test object it does, which a local variable of initTestCase
    // would not.
    RecordingLinkOpener m_opener;
};

// Qt Test calls this once before the first test. The static menus and toolbar are set up here,
// before a page is asked to show them, and the recording opener is in place before a link is
// followed.
void TestItemOperations::initTestCase()
{
    TestItem::registerKind();
    WorkSpace::initializeStaticTool();
    LinkOpener::setInstance(&m_opener);
}

// Qt Test calls this after each test function and after each data row. The state reset here is
// process-wide: a copy left on the own clipboard would be pasted by pasteWithEmptyOwnClipboard,
// and a leftover seed or opened link would change the results of later tests.
void TestItemOperations::cleanup()
{
    WorkSpace::clearOwnClipboard();
    QGuiApplication::clipboard()->clear();
    CoreRandom::reset();
    m_opener.opened.clear();
}

void TestItemOperations::selectionQueries()
{
    PageFixture host;
    TestItem *a = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(0, 0), true);
    TestItem *b = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(20, 0), true);
    TestItem *hidden = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(40, 0));
    b->lock(true);
    // Selected again after locking, so that the item is both locked and selected whatever lock()
    // does to the selection.
    b->setSelected(true);
    // Removal through the page hides the item instead of destroying it, and childItems() leaves
    // hidden items out. That is why the expected list below holds a, b and the group but not this
    // one.
    host.page->removeCustomItem(hidden);
    auto *group = new CustomGroupItem(host.page->parentItem());
    TestItem *member = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(60, 0));
    group->addToGroup(member);
    // Qt ignores setSelected(true) on an item without the selectable flag. Setting the flag makes
    // the member really selected, so the test shows that selectedItems() leaves out an item inside
    // a group even then.
    member->setFlag(QGraphicsItem::ItemIsSelectable, true);
    member->setSelected(true);

    QCOMPARE(host.page->childItems(), (QList<CustomAbstractItem *>{a, b, group}));
    const QList<CustomAbstractItem *> selected = host.page->selectedItems();
    // Compared as sets because QGraphicsScene gives selected items in no particular order. The two
    // filtered queries below have one hit each, so plain lists will do there.
    QCOMPARE(QSet<CustomAbstractItem *>(selected.begin(), selected.end()), (QSet<CustomAbstractItem *>{a, b}));
    QCOMPARE(host.page->selectedUnlockedItems(), QList<CustomAbstractItem *>{a});
    QCOMPARE(host.page->selectedLockedItems(), QList<CustomAbstractItem *>{b});
    QVERIFY(host.page->linkOfSelectedItem().isEmpty());
    // With b deselected, a is the single selected item, and its link is the one reported.
    b->setSelected(false);
    a->setLink(QStringLiteral("http://example.com"), LinkTypeExternal);
    QCOMPARE(host.page->linkOfSelectedItem(), QStringLiteral("http://example.com"));
}

void TestItemOperations::copyWithoutSelectionKeepsBothClipboards()
{
    PageFixture host;
    addItem(host.page, QRectF(0, 0, 30, 20), QPointF(10, 10), true);
    host.page->copySelectedItem();
    const QList<CustomAbstractItem *> copies = WorkSpace::clipboardItems();
    QCOMPARE(copies.size(), 1);
    const QImage picture = QGuiApplication::clipboard()->image();
    QCOMPARE(picture.size(), QSize(30, 20));

    host.page->clearSelection();
    host.page->copySelectedItem();
    // The lists hold pointers, so equality means that the very same copies are still there. A copy
    // that emptied and refilled the clipboard would fail here even with equal content.
    QCOMPARE(WorkSpace::clipboardItems(), copies);
    QCOMPARE(QGuiApplication::clipboard()->image(), picture);
    // Pasting after that brings the earlier content again.
    host.page->paste();
    QCOMPARE(host.page->childItems().size(), 2);
}

void TestItemOperations::copyPutsThePictureOfTheFirstItemOnTheSystemClipboard()
{
    PageFixture host;
    // The two items differ in shape and colour, 40 x 10 blue and 10 x 60 green, so the size and
    // one pixel are enough to tell which of them was pictured.
    TestItem *first = addItem(host.page, QRectF(0, 0, 40, 10), QPointF(5, 5), true);
    TestItem *second = addItem(host.page, QRectF(0, 0, 10, 60), QPointF(100, 5), true);
    first->setBrush(Qt::blue);
    second->setBrush(Qt::green);
    host.page->copySelectedItem();
    QCOMPARE(WorkSpace::clipboardItems().size(), 2);
    // Copies belong to no page.
    for (CustomAbstractItem *copy : WorkSpace::clipboardItems())
        QVERIFY(!copy->scene() && !copy->parentItem());
    // Converted to a known pixel format first, because the clipboard may hand the image back in
    // another one.
    const QImage picture = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32);
    // The scene does not promise which selected item comes first, so the test asks the page for
    // its first one and derives the expected size and colour from that, instead of assuming the
    // item added first.
    const CustomAbstractItem *pictured = host.page->selectedItems().first();
    QCOMPARE(picture.size(), pictured->sceneBoundingRect().toRect().size());
    // The middle pixel lies well inside the fill, away from the outline and its smoothed edges.
    QCOMPARE(QColor(picture.pixel(picture.width() / 2, picture.height() / 2)),
             pictured == first ? QColor(Qt::blue) : QColor(Qt::green));
}

void TestItemOperations::pasteOnAnotherPageGoesToItsRecorderAndStack()
{
    PageFixture a(true);
    PageFixture b(true);
    addItem(a.page, QRectF(0, 0, 10, 10), QPointF(0, 0), true);
    addItem(a.page, QRectF(0, 0, 10, 10), QPointF(50, 30), true);
    a.page->copySelectedItem();
    // Taken after the copy, so a later difference could come only from the pastes made on the
    // other page.
    const int aLog = a.recorded().size();

    b.page->paste();
    b.page->paste();
    QCOMPARE(a.page->childItems().size(), 2);
    QCOMPARE(a.stack.count(), 0);
    QCOMPARE(a.recorded().size(), aLog);
    const QList<CustomAbstractItem *> pasted = b.page->childItems();
    QCOMPARE(pasted.size(), 4);
    // Two pastes of two items each give four children but two commands: a paste is one undo step
    // however many items it brings.
    QCOMPARE(b.stack.count(), 2);
    QCOMPARE(static_cast<const AbstractUndoCommand *>(b.stack.command(0))->type(), int(UndoCommandTypeAddItem));
    // Each paste makes one recorder entry that names both new items. The names are built from the
    // ids of the pasted items, so the entry has to refer to the new items on page b and not to the
    // originals or the clipboard copies.
    const QStringList log = b.recorded().filter(QStringLiteral("copyItems"));
    QCOMPARE(log, (QStringList{QStringLiteral("copyItems %1,%2 1")
                                   .arg(RecordingPageRecorder::name(pasted.at(0)->id()),
                                        RecordingPageRecorder::name(pasted.at(1)->id())),
                               QStringLiteral("copyItems %1,%2 1")
                                   .arg(RecordingPageRecorder::name(pasted.at(2)->id()),
                                        RecordingPageRecorder::name(pasted.at(3)->id()))}));
    // Each set keeps its items' places to one another, and is not selected.
    const QList<CustomAbstractItem *> copies = WorkSpace::clipboardItems();
    // 0 and 2 are the indexes where the two pasted sets start. Within a set, the step from the
    // first item to the second must equal the step between the clipboard copies, whatever random
    // shift the set as a whole received.
    for (int i : {0, 2}) {
        QCOMPARE(pasted.at(i + 1)->pos() - pasted.at(i)->pos(), copies.at(1)->pos() - copies.at(0)->pos());
        QVERIFY(!pasted.at(i)->isSelected());
    }
    // Pasting puts fresh items on the page and leaves the clipboard filled, which is what allowed
    // the second paste above.
    QCOMPARE(WorkSpace::clipboardItems().size(), 2);
    // Undo hides the second set only.
    b.stack.undo();
    // childItems() skips the two items that undo has hidden, so the first two of the four remain,
    // in their old order.
    QCOMPARE(b.page->childItems(), pasted.mid(0, 2));
}

void TestItemOperations::pasteWithoutViewCentresNearTheFirstThird()
{
    PageFixture host;
    addItem(host.page, QRectF(0, 0, 20, 10), QPointF(0, 0), true);
    host.page->copySelectedItem();
    // The test draws two numbers, then sets the same seed again so that paste() draws the same
    // two. The order matters: the first number shifts x and the second y. An extra draw inside
    // paste() before these would break the expectation.
    CoreRandom::seed(7);
    const int dx = CoreRandom::next() % 200;
    const int dy = CoreRandom::next() % 200;
    CoreRandom::seed(7);
    host.page->paste();
    const QPointF centre = host.page->childItems().last()->sceneBoundingRect().center();
    // For an 800 x 600 page the base point is (266.67, 200), to which the random shift is added.
    // The comparison is fuzzy because 800 / 3 has no exact floating-point value.
    QVERIFY(qFuzzyCompare(centre.x(), dx + 800 / 3.0));
    QVERIFY(qFuzzyCompare(centre.y(), dy + 600 / 3.0));
}

void TestItemOperations::pasteWithEmptyOwnClipboard_data()
{
    // A label that the test turns into real clipboard content. The type in the "empty" row is a
    // filler, as the test returns before reading it.
    QTest::addColumn<QString>("systemClipboard");
    QTest::addColumn<bool>("inserts");
    QTest::addColumn<int>("type");
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("picture") << QStringLiteral("picture") << true << int(CustomItemTypePixmap);
    QTest::newRow("text") << QStringLiteral("text") << true << int(CustomItemTypeText);
}

void TestItemOperations::pasteWithEmptyOwnClipboard()
{
    QFETCH(QString, systemClipboard);
    QFETCH(bool, inserts);
    QFETCH(int, type);
    PageFixture host(true);
    // This item is not selected and not copied, so it gives paste() nothing to use. It just makes
    // the page non-empty.
    addItem(host.page, QRectF(0, 0, 20, 10), QPointF(0, 0));
    if (systemClipboard == QLatin1String("picture")) {
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(picture);
    } else if (systemClipboard == QLatin1String("text")) {
        QGuiApplication::clipboard()->setText(QStringLiteral("words"));
    }
    const QStringList before = host.recorded();
    // Counts the children of the root item through Qt instead of page->childItems(), so hidden
    // children are included and a leftover invisible item would show up in the comparison.
    const int children = host.page->parentItem()->childItems().size();
    host.page->paste();
    if (!inserts) {
        QCOMPARE(host.stack.count(), 0);
        QCOMPARE(host.recorded(), before);
        QCOMPARE(host.page->parentItem()->childItems().size(), children);
        return;
    }
    // The system's picture becomes a picture item near the page centre, its
    // text a text item; one undo step.
    QCOMPARE(host.stack.count(), 1);
    QCOMPARE(host.page->parentItem()->childItems().size(), children + 1);
    // Qt lists children in stacking order, and among equal Z values the newest comes last, so the
    // last child is the pasted one.
    QGraphicsItem *pasted = host.page->parentItem()->childItems().last();
    QCOMPARE(pasted->type(), type);
    if (type == CustomItemTypeText)
        return;
    // The picture item takes the size of the image, 16 x 16. A text item has returned above, since
    // its size depends on the font.
    QCOMPARE(pasted->boundingRect().size(), QSizeF(16, 16));
    // (400, 300) is the middle of the 800 x 600 page. The random shift may move the item by up to
    // 199 in either direction on each axis.
    const QPointF offset = pasted->sceneBoundingRect().center() - QPointF(400, 300);
    QVERIFY(qAbs(offset.x()) <= 199 && qAbs(offset.y()) <= 199);
}

void TestItemOperations::cutCopiesAllAndRemovesTheUnlocked()
{
    PageFixture host(true);
    TestItem *a = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(0, 0), true);
    TestItem *locked = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(20, 0), true);
    locked->lock(true);
    locked->setSelected(true);
    host.page->cutSelectedItem();
    // Copying takes the whole selection, locked items included, while removal takes just the
    // unlocked ones. Hence two copies but one hidden item, and one remove command on the stack.
    QCOMPARE(WorkSpace::clipboardItems().size(), 2);
    QVERIFY(!a->isVisible());
    QVERIFY(locked->isVisible());
    QCOMPARE(host.stack.count(), 1);
    QCOMPARE(static_cast<const AbstractUndoCommand *>(host.stack.command(0))->type(), int(UndoCommandTypeRemoveItem));
    host.stack.undo();
    // The cut item was hidden, not destroyed, so the pointer is still good and undo shows the same
    // object. Qt deselects an item when it is hidden, which is why it has to be selected again for
    // the next part.
    QVERIFY(a->isVisible());

    // Nothing while the page is locked.
    a->setSelected(true);
    host.page->lock(true);
    // Emptied after the first cut, so that anything on the own clipboard at the end would have to
    // come from the cut on the locked page.
    WorkSpace::clearOwnClipboard();
    host.page->cutSelectedItem();
    QVERIFY(a->isVisible());
    QVERIFY(WorkSpace::clipboardItems().isEmpty());
}

void TestItemOperations::deleteAndClearLeaveLockedItems()
{
    PageFixture host(true);
    TestItem *a = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(0, 0), true);
    TestItem *b = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(20, 0));
    b->lock(true);
    a->lock(true);
    host.page->deleteSelectedItem();
    host.page->clearAllItems();
    QVERIFY(a->isVisible() && b->isVisible());
    // With nothing to remove, neither call may push a command; an empty one would give the user an
    // undo step without effect.
    QCOMPARE(host.stack.count(), 0);
    QVERIFY(host.recorded().filter(QStringLiteral("removeItem")).isEmpty());

    a->lock(false);
    a->setSelected(true);
    host.page->deleteSelectedItem();
    QVERIFY(!a->isVisible());
    host.stack.undo();
    // The delete above was undone, so its command is still on the stack as a redo step. Clearing
    // pushes a new command, and QUndoStack drops the undone one when that happens. That is why the
    // count below is 1 and not 2.
    host.page->clearAllItems();
    QVERIFY(!a->isVisible() && b->isVisible());
    QCOMPARE(host.stack.count(), 1);
}

void TestItemOperations::stacking_data()
{
    QTest::addColumn<QString>("zValues");  // per item a, b, c, d (bottom first)
    QTest::addColumn<QString>("selected"); // letters
    // The number handed to sortSelectedItem: 0 is top, 1 up, 2 down and 3 bottom. The last row
    // uses 4, which is none of these and moves nothing.
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("top") << "0000" << "a" << 0 << "bcda";
    QTest::newRow("up") << "0000" << "a" << 1 << "bacd";
    QTest::newRow("down") << "0000" << "d" << 2 << "abdc";
    QTest::newRow("bottom") << "0000" << "d" << 3 << "dabc";
    QTest::newRow("up on the topmost") << "0000" << "d" << 1 << "abcd";
    QTest::newRow("down on the lowest") << "0000" << "a" << 2 << "abcd";
    // Item c has Z 1 and is drawn above the others regardless. Among a, b and d, which share Z 0,
    // a moves to the end, giving b, d, a and then c.
    QTest::newRow("top passes equal z only") << "0010" << "a" << 0 << "bdac";
    // Item b has Z 1, so the next sibling that a can pass is c. The order within Z 0 goes from a,
    // c, d to c, a, d, with b listed last because of its higher Z.
    QTest::newRow("up skips other z") << "0100" << "a" << 1 << "cadb";
    // Here a, c and d share Z 0. Moving d to the bottom gives d, a, c, and b stays on top with Z
    // 1.
    QTest::newRow("bottom passes equal z only") << "0100" << "d" << 3 << "dacb";
    QTest::newRow("different z, nothing moves") << "0123" << "b" << 0 << "abcd";
    QTest::newRow("unknown order") << "0000" << "a" << 4 << "abcd";
    // clang-format on
}

void TestItemOperations::stacking()
{
    QFETCH(QString, zValues);
    QFETCH(QString, selected);
    QFETCH(int, order);
    QFETCH(QString, expected);
    PageFixture host;
    QList<TestItem *> items;
    for (int i = 0; i < 4; ++i) {
        items << addItem(host.page, QRectF(0, 0, 10, 10), QPointF(i * 20, 0));
        // Each digit of the row becomes the Z value of one item. Setting it before the selection
        // and the sort gives the page its final Z values to work with.
        items.last()->setZValue(zValues.at(i).digitValue());
    }
    for (QChar c : selected)
        items.at(c.unicode() - 'a')->setSelected(true);
    host.page->sortSelectedItem(order);

    // Stacking order among siblings, ties of Z resolved by that order.
    QString sameZOrder;
    // Qt sorts this list by Z first and then by the order among siblings, so one string shows
    // both. With equal Z values it is the sibling order alone.
    for (QGraphicsItem *child : host.page->parentItem()->childItems())
        sameZOrder += QChar('a' + items.indexOf(static_cast<TestItem *>(child)));
    QCOMPARE(sameZOrder, expected);
    // Restacking may change the order among siblings but not the Z values, as a changed Z would
    // also move an item past siblings of other levels.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(items.at(i)->zValue(), qreal(zValues.at(i).digitValue()));
    // Restacking is not an undoable step, so no command is expected.
    QCOMPARE(host.stack.count(), 0);
}

void TestItemOperations::stackingDoesNothingOnALockedPage()
{
    PageFixture host;
    QList<TestItem *> items{addItem(host.page, QRectF(0, 0, 10, 10), QPointF(0, 0), true),
                            addItem(host.page, QRectF(0, 0, 10, 10), QPointF(20, 0))};
    host.page->lock(true);
    host.page->topSelectedItem();
    QCOMPARE(stackText(host.page, items), QStringLiteral("ab"));
    host.page->lock(false);
    // The same call with the same selection works once the page is unlocked, which shows that the
    // lock was what stopped it before.
    host.page->topSelectedItem();
    QCOMPARE(stackText(host.page, items), QStringLiteral("ba"));
}

// The two flags mark the press and the release of the slider. The press remembers the current
// opacities, the values in between are applied at once, and the release pushes a single command
// that leads from the remembered opacities to the final one.
void TestItemOperations::transparencyDragIsOneCommand()
{
    PageFixture host;
    QList<TestItem *> items;
    // Three different start values, so that undo has to restore each item's own opacity and not
    // one common value.
    const QList<qreal> opacities{1.0, 0.8, 0.5};
    for (int i = 0; i < 3; ++i) {
        items << addItem(host.page, QRectF(0, 0, 10, 10), QPointF(i * 20, 0), true);
        items.last()->setOpacity(opacities.at(i));
    }
    // A value without a press acts on nothing.
    host.page->changeSelectedItemTransparency(10, false, false);
    QCOMPARE(items.first()->opacity(), 1.0);

    host.page->changeSelectedItemTransparency(100, true, false);
    // The press carries the value 100 but changes nothing yet: the item keeps 0.8. Otherwise
    // merely touching the slider would alter the items.
    QCOMPARE(items.at(1)->opacity(), 0.8);
    for (int value : {90, 70, 50})
        host.page->changeSelectedItemTransparency(value, false, false);
    host.page->changeSelectedItemTransparency(40, false, true);
    for (TestItem *item : items)
        QCOMPARE(item->opacity(), 0.4);
    // The value is a percentage, so 40 gives 0.4. Five calls made up the drag, and one command
    // results.
    QCOMPARE(host.stack.count(), 1);
    host.stack.undo();
    // Undo goes back to the opacities from before the press, 1.0, 0.8 and 0.5, not to the 0.5 that
    // the last intermediate value had set.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(items.at(i)->opacity(), opacities.at(i));
    host.stack.redo();
    QCOMPARE(items.at(2)->opacity(), 0.4);
    // The drag is over: later values without a press change nothing.
    host.page->changeSelectedItemTransparency(10, false, true);
    QCOMPARE(items.at(2)->opacity(), 0.4);
    QCOMPARE(host.stack.count(), 1);
}

void TestItemOperations::mirrorTwiceRestores()
{
    PageFixture host(true);
    TestItem *item = addItem(host.page, QRectF(0, 0, 40, 20), QPointF(100, 100), true);
    item->setTransform(QTransform().rotate(30));
    const QTransform start = item->transform();
    // Both top corners are noted in scene coordinates before the flip. The rotation by 30 degrees
    // makes the test tell a flip along the item's own axis from one along the page's axis.
    const QPointF topRight = item->mapToScene(QPointF(40, 0));
    const QPointF topLeft = item->mapToScene(QPointF(0, 0));

    host.page->mirrorSelectedItemLR();
    // Flipped in place: each corner lies where its mirror corner was.
    QCOMPARE(item->mapToScene(QPointF(0, 0)), topRight);
    QCOMPARE(item->mapToScene(QPointF(40, 0)), topLeft);
    const QTransform mirrored = item->transform();
    host.page->mirrorSelectedItemLR();
    // Fuzzy, because the rotation puts sine and cosine values into the matrix and each flip
    // multiplies it again, which can leave small rounding differences.
    QVERIFY(qFuzzyCompare(item->transform(), start));
    // The second flip cancels the first in effect, yet it is an undo step and a recorder entry of
    // its own.
    QCOMPARE(host.stack.count(), 2);
    QCOMPARE(host.recorded().filter(QStringLiteral("transformChanged")).size(), 2);
    host.stack.undo();
    QVERIFY(qFuzzyCompare(item->transform(), mirrored));
    host.stack.undo();
    QVERIFY(qFuzzyCompare(item->transform(), start));

    host.page->mirrorSelectedItemUD();
    // QTransform applies the last call first: move the centre (20, 10) to the origin, flip y, move
    // back, then apply the old rotation. The corner (0, 0) goes to (-20, -10), then (-20, 10),
    // then (0, 20), so top left lands on bottom left.
    const QTransform expected = QTransform(start).translate(20, 10).scale(1, -1).translate(-20, -10);
    QVERIFY(qFuzzyCompare(item->transform(), expected));
}

void TestItemOperations::groupingKeepsOnlyAcceptedMembers()
{
    PageFixture host(true);
    TestItem *a = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(0, 0), true);
    TestItem *locked = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(20, 0), true);
    TestItem *c = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(40, 0), true);
    locked->lock(true);
    locked->setSelected(true);
    // Has to be announced before the call that prints it. Qt Test also fails the test if the
    // message does not come, so this line checks that the locked item was offered to the group and
    // refused.
    QTest::ignoreMessage(QtWarningMsg, "CustomGroupItem::addToGroup: cannot add a locked item");
    host.page->addSelectedItemToGroup();

    // Without a group the parent would be the page's root item, and the cast would give null.
    // QVERIFY then ends the test before the pointer is used.
    auto *group = dynamic_cast<CustomGroupItem *>(a->parentItem());
    QVERIFY(group);
    QCOMPARE(group->childItems(), (QList<CustomAbstractItem *>{a, c}));
    QCOMPARE(locked->parentItem(), static_cast<QGraphicsItem *>(host.page->parentItem()));
    QVERIFY(group->isSelected());
    // The recorder entry must name the accepted members and the group. An entry that also named
    // the locked item would describe a group that does not exist on this page.
    const QString name = RecordingPageRecorder::name(group->id());
    QCOMPARE(host.recorded().filter(QStringLiteral("addToGroup")),
             QStringList{QStringLiteral("addToGroup %1,%2 %3")
                             .arg(RecordingPageRecorder::name(a->id()), RecordingPageRecorder::name(c->id()), name)});
    QCOMPARE(host.stack.count(), 1);
    host.stack.undo();
    QCOMPARE(locked->parentItem(), static_cast<QGraphicsItem *>(host.page->parentItem()));
    QCOMPARE(a->parentItem(), static_cast<QGraphicsItem *>(host.page->parentItem()));
    QCOMPARE(c->parentItem(), static_cast<QGraphicsItem *>(host.page->parentItem()));
}

void TestItemOperations::groupingWithOneAcceptedMemberMakesNoGroup()
{
    PageFixture host(true);
    TestItem *a = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(0, 0), true);
    TestItem *locked = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(20, 0), true);
    locked->lock(true);
    locked->setSelected(true);
    const int children = host.page->parentItem()->childItems().size();
    // Kept to show that the accepted item comes back to its exact place, even if it was inside a
    // group for a moment.
    const QPointF scenePos = a->scenePos();
    QTest::ignoreMessage(QtWarningMsg, "CustomGroupItem::addToGroup: cannot add a locked item");
    host.page->addSelectedItemToGroup();
    QCOMPARE(a->parentItem(), static_cast<QGraphicsItem *>(host.page->parentItem()));
    QCOMPARE(a->scenePos(), scenePos);
    // Hidden children count here too, so a group that was given up has to be gone from the root
    // item and not just made invisible.
    QCOMPARE(host.page->parentItem()->childItems().size(), children);
    QCOMPARE(host.stack.count(), 0);
    QVERIFY(host.recorded().filter(QStringLiteral("addToGroup")).isEmpty());
}

void TestItemOperations::ungroupGivesBackDirectMembers()
{
    PageFixture host(true);
    TestItem *a = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(0, 0), true);
    TestItem *b = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(20, 0), true);
    host.page->addSelectedItemToGroup();
    auto *inner = static_cast<CustomGroupItem *>(a->parentItem());
    TestItem *c = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(40, 0), true);
    // The new group is left selected after grouping. The next call relies on this: it groups the
    // selected inner group together with c.
    QVERIFY(inner->isSelected());
    host.page->addSelectedItemToGroup();
    auto *outer = static_cast<CustomGroupItem *>(c->parentItem());
    QCOMPARE(inner->parentItem(), static_cast<QGraphicsItem *>(outer));
    // The two groupings have already pushed commands, so the checks below count from here.
    const int commands = host.stack.count();

    host.page->removeSelectedItemFromGroup();
    QCOMPARE(inner->parentItem(), static_cast<QGraphicsItem *>(host.page->parentItem()));
    QCOMPARE(c->parentItem(), static_cast<QGraphicsItem *>(host.page->parentItem()));
    // Ungrouping opens one level. The inner group and c return to the page, while a and b stay
    // inside the inner group.
    QCOMPARE(a->parentItem(), static_cast<QGraphicsItem *>(inner));
    QCOMPARE(b->parentItem(), static_cast<QGraphicsItem *>(inner));
    // The emptied group is hidden and kept, so undo can put its members back into the same object.
    QVERIFY(!outer->isVisible());
    QCOMPARE(host.stack.count(), commands + 1);
    QCOMPARE(host.recorded().last(),
             QStringLiteral("removeFromGroup %1").arg(RecordingPageRecorder::name(outer->id())));
    host.stack.undo();
    QCOMPARE(c->parentItem(), static_cast<QGraphicsItem *>(outer));

    // Two selected items are no ungrouping.
    host.page->clearSelection();
    inner->setSelected(true);
    c->setSelected(true);
    host.page->removeSelectedItemFromGroup();
    QCOMPARE(host.stack.count(), commands + 1);
}

void TestItemOperations::lockAndUnlock()
{
    PageFixture host;
    TestItem *a = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(0, 0), true);
    TestItem *b = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(20, 0), true);
    b->lock(true);
    b->setSelected(true);
    host.page->lockSelectedItem();
    QVERIFY(a->locked());
    QCOMPARE(host.stack.count(), 1);
    // Both selected items are locked by now, so there is nothing to lock and no second command is
    // pushed.
    host.page->lockSelectedItem();
    QCOMPARE(host.stack.count(), 1);
    host.page->unlockSelectedItem();
    QVERIFY(!a->locked() && !b->locked());
    QCOMPARE(host.stack.count(), 2);
    host.stack.undo();
    // The unlock was one command for both items, so a single undo locks both again, including b,
    // which had been locked before the page's lock command.
    QVERIFY(a->locked() && b->locked());

    host.page->clearSelection();
    host.page->selectLockedItems();
    QCOMPARE(host.page->selectedItems().size(), 2);
    a->lock(false);
    host.page->selectLockedItems();
    // After a is unlocked, selecting the locked items leaves b alone selected, so an item that no
    // longer qualifies does not stay in the selection.
    QCOMPARE(host.page->selectedItems(), QList<CustomAbstractItem *>{b});
    host.page->selectAllItems();
    // Selecting everything takes locked and unlocked items alike: b is still locked, a is not.
    QCOMPARE(host.page->selectedItems().size(), 2);
}

void TestItemOperations::itemMenuEnabling_data()
{
    QTest::addColumn<bool>("clickedLocked");
    QTest::addColumn<int>("clickedType");
    // The kinds of the unlocked items that are selected, in addition to the clicked item. The list
    // length is what separates the rules for none, one and several.
    QTest::addColumn<QList<int>>("unlockedTypes");
    QTest::addColumn<QString>("disabled"); // everything else is enabled

    const QString figures = QStringLiteral("2d,incircle,excircle");
    const int plain = CustomItemTypePixmap;
    // What stays enabled for a locked item is clone, copy, paste, unlock and opening its link,
    // which leave the item's content and place as they are.
    QTest::newRow("locked item") << true << plain << QList<int>{}
                                 << "cut,delete,lock,group,ungroup,lr,ud,top,up,down,bottom,link,property,3d,3dexpand,"
                                        + figures;
    // The 3D actions follow the clicked item's kind even when it is locked, although the selected
    // unlocked item is a plain one.
    QTest::newRow("locked solid figure") << true << int(CustomItemTypeSolidFigure) << QList<int>{plain}
                                         << "cut,delete,lock,group,ungroup,lr,ud,top,up,down,bottom,link,property,"
                                                + figures;
    // With two items grouping becomes possible, while link, property and the 3D actions, which
    // need one definite item, are off.
    QTest::newRow("two unlocked") << false << plain << QList<int>{plain, plain}
                                  << "link,openlink,property,3d,3dexpand,ungroup," + figures;
    QTest::newRow("one plain") << false << plain << QList<int>{plain} << "group,3d,3dexpand,ungroup," + figures;
    QTest::newRow("one solid figure") << false << int(CustomItemTypeSolidFigure)
                                      << QList<int>{CustomItemTypeSolidFigure} << "group,ungroup," + figures;
    // A polygon gains the 2D action. Both circle actions stay off because this quadrilateral
    // offers neither circle.
    QTest::newRow("one polygon") << false << int(CustomItemTypePolygon) << QList<int>{CustomItemTypePolygon}
                                 << "group,3d,3dexpand,ungroup,incircle,excircle";
    QTest::newRow("one ellipse") << false << int(CustomItemTypeEllipse) << QList<int>{CustomItemTypeEllipse}
                                 << "group,3d,3dexpand,ungroup,incircle,excircle";
    // A single group is the case where ungroup is enabled; group is off since it needs more than
    // one item.
    QTest::newRow("one group") << false << int(CustomItemTypeGroup) << QList<int>{CustomItemTypeGroup}
                               << "group,3d,3dexpand," + figures;
    QTest::newRow("none unlocked selected") << false << plain << QList<int>{} << figures;
}

void TestItemOperations::itemMenuEnabling()
{
    QFETCH(bool, clickedLocked);
    QFETCH(int, clickedType);
    QFETCH(QList<int>, unlockedTypes);
    QFETCH(QString, disabled);
    PageFixture host;
    ItemMenu *menu = WorkSpace::itemMenu();
    QVERIFY(menu);
    // The page asks a polygon for its circles: a polygon is a real one, a
    // free quadrilateral that offers neither.
    const auto make = [&host](int type) -> CustomAbstractItem * {
        if (type != CustomItemTypePolygon)
            return new TypedItem(type, host.page->parentItem());
        auto *polygon = new CustomPolygonItem(PolygonTypeFree, host.page->parentItem());
        polygon->setPolygon(QPolygonF({QPointF(0, 0), QPointF(30, 0), QPointF(30, 20), QPointF(0, 20)}));
        return polygon;
    };
    // The clicked item is not selected, so its lock and kind can be varied apart from the number
    // and kinds of the selected items.
    CustomAbstractItem *clicked = make(clickedType);
    if (clickedLocked)
        clicked->lock(true);
    for (int type : unlockedTypes)
        make(type)->setSelected(true);
    // clang-format off
    const QMap<QString, QAction *> actions{
        {"clone", menu->cloneAction()},       {"cut", menu->cutAction()},
        {"copy", menu->copyAction()},         {"paste", menu->pasteAction()},
        {"delete", menu->deleteAction()},     {"lock", menu->lockAction()},
        {"unlock", menu->unlockAction()},     {"group", menu->groupAction()},
        {"ungroup", menu->ungroupAction()},   {"lr", menu->mirrorLRAction()},
        {"ud", menu->mirrorUDAction()},       {"top", menu->topAction()},
        {"up", menu->upAction()},             {"down", menu->downAction()},
        {"bottom", menu->bottomAction()},     {"3d", menu->show3DAction()},
        {"3dexpand", menu->show3DExpandAction()}, {"2d", menu->show2DSignalAction()},
        {"incircle", menu->showInCircleAction()}, {"excircle", menu->showExCircleAction()},
        {"link", menu->linkAction()},         {"openlink", menu->openLinkAction()},
        {"property", menu->propertyAction()}};
    // clang-format on
    // Everything off before, so that a rule that forgets to switch an
    // action back on shows.
    for (QAction *a : actions)
        a->setEnabled(false);
    host.page->popupItemMenu(clicked, QPoint(10, 10));
    // The popup does not block, so the test goes on and closes it. The enabled states set while
    // opening it stay readable afterwards.
    menu->hide();
    // Split into whole names, so that "3d" in the list is not taken for a match with "3dexpand".
    const QStringList off = disabled.split(QLatin1Char(','));
    for (auto it = actions.cbegin(); it != actions.cend(); ++it)
        QVERIFY2(it.value()->isEnabled() != off.contains(it.key()), qPrintable(it.key()));
}

void TestItemOperations::sharedMenusServeTheLastPage()
{
    PageFixture a;
    PageFixture b;
    TestItem *onA = addItem(a.page, QRectF(0, 0, 10, 10), QPointF(0, 0), true);
    TestItem *onB = addItem(b.page, QRectF(0, 0, 10, 10), QPointF(0, 0), true);
    a.page->popupItemMenu(onA, QPoint());
    b.page->popupItemMenu(onB, QPoint());
    WorkSpace::itemMenu()->hide();
    // The signal is emitted directly, as a click on the entry would do. The menu was opened on A
    // and then on B, so the deletion must reach B alone, although A also has a selected item.
    emit WorkSpace::itemMenu()->del();
    QVERIFY(onA->isVisible());
    QVERIFY(!onB->isVisible());

    QSignalSpy show3D(a.page, &WorkSpace::show3DModel);
    // Opening the menu on A again makes A its receiver once more. One signal on the spy means that
    // it was delivered a single time, despite the earlier connection to the same page.
    a.page->popupItemMenu(onA, QPoint());
    WorkSpace::itemMenu()->hide();
    emit WorkSpace::itemMenu()->show3D();
    QCOMPARE(show3D.count(), 1);

    // The empty-page menu: paste is offered only with something to paste.
    a.page->popupWorkspaceMenu(QPoint());
    WorkSpace::workspaceMenu()->hide();
    // The first entry is the paste action. Since the menu is shared, this pointer stays valid for
    // the popup on the other page below.
    QAction *paste = WorkSpace::workspaceMenu()->entries().first();
    QVERIFY(!paste->isEnabled());
    a.page->copySelectedItem();
    // Copying also puts a picture on the system clipboard. Clearing that leaves the own clipboard
    // as the one reason for paste to be enabled.
    QGuiApplication::clipboard()->clear();
    b.page->popupWorkspaceMenu(QPoint());
    WorkSpace::workspaceMenu()->hide();
    QVERIFY(paste->isEnabled());
    // The deleted item of page B stays hidden; the paste is the only one shown.
    paste->trigger();
    QCOMPARE(b.page->childItems().size(), 1);
    QVERIFY(b.page->childItems().first() != onB);
    QCOMPARE(a.page->childItems().size(), 1);
    emit WorkSpace::workspaceMenu()->selectAll();
    QCOMPARE(b.page->selectedItems(), b.page->childItems());
}

void TestItemOperations::links()
{
    QTemporaryDir dir;
    // A real file in a temporary folder, so the file link below has an existing target. The folder
    // is removed when dir goes out of scope.
    QFile doc(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(doc.open(QIODevice::WriteOnly));
    doc.write("notes");
    doc.close();

    PageFixture host;
    TestItem *item = addItem(host.page, QRectF(0, 0, 10, 10), QPointF(0, 0), true);
    QSignalSpy pageLinks(host.page, &WorkSpace::linkToPage);
    // Typed without a scheme and with capitals in the host. When opened, it has the http scheme in
    // front and a lower-case host, while the path is unchanged.
    host.page->setSelectedItemLink(QStringLiteral("WWW.Example.org/x"));
    QCOMPARE(item->linkType(), LinkTypeExternal);
    host.page->openSelectedItemLink();
    host.page->setSelectedItemLink(QStringLiteral("file://") + doc.fileName());
    host.page->openSelectedItemLink();
    QCOMPARE(m_opener.opened,
             (QList<QUrl>{QUrl(QStringLiteral("http://www.example.org/x")), QUrl::fromLocalFile(doc.fileName())}));

    item->setLink(QStringLiteral("3"), LinkTypePage);
    host.page->openSelectedItemLink();
    QCOMPARE(pageLinks.count(), 1);
    // A page link goes out as a signal with the page text and true, and the opener receives
    // nothing: it still holds the two earlier entries.
    QCOMPARE(pageLinks.first(), (QVariantList{QStringLiteral("3"), true}));
    QCOMPARE(m_opener.opened.size(), 2);

    // A locked item keeps its link, and exactly one item must be selected.
    item->lock(true);
    item->setSelected(true);
    host.page->setSelectedItemLink(QStringLiteral("http://other.example"));
    QCOMPARE(item->link(), QStringLiteral("3"));
    addItem(host.page, QRectF(0, 0, 10, 10), QPointF(20, 0), true);
    host.page->openSelectedItemLink();
    // Two items are selected now, so there is no single link to follow and the signal count stays
    // at 1.
    QCOMPARE(pageLinks.count(), 1);
}

void TestItemOperations::pageLinkSkipsTheNextItemTool()
{
    PageFixture host;
    QGraphicsView view(host.page);
    view.resize(800, 600);
    view.show();
    // The toolbar is placed relative to an item on the screen, so the test waits until the view's
    // window is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    ItemTool *tool = WorkSpace::itemTool();
    TestItem *item = addItem(host.page, QRectF(0, 0, 40, 40), QPointF(300, 300), true);
    item->setOpacity(0.555);

    // A page link followed through the item: the next toolbar call is swallowed.
    item->setLink(QStringLiteral("2"), LinkTypePage);
    host.page->showItemTool();
    QVERIFY(tool->isVisible());
    // This hides the toolbar and arms a skip that the next showItemTool() call uses up. The first
    // call after it shows nothing, the second shows the toolbar.
    host.page->emitlinkToPage(QStringLiteral("2"), true);
    QVERIFY(!tool->isVisible());
    host.page->showItemTool();
    QVERIFY(!tool->isVisible());
    host.page->showItemTool();
    QVERIFY(tool->isVisible());
    // 0.555 corresponds to 55.5 percent, and the slider shows 55: the value is cut off, where
    // rounding would give 56.
    QCOMPARE(tool->slider()->value(), 55);
    // Opening the link from the menu neither hides the toolbar nor skips.
    host.page->openSelectedItemLink();
    QVERIFY(tool->isVisible());
    host.page->clearSelection();
    host.page->showItemTool();
    // Without a selection, showItemTool() hides a toolbar that is already open.
    QVERIFY(!tool->isVisible());
}

void TestItemOperations::itemToolPlacement_data()
{
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<qreal>("height");
    QTest::addColumn<QPoint>("expected");
    // Toolbar 200 x 40 on a 1000 x 800 desktop.
    QTest::newRow("above") << QPoint(100, 400) << 50.0 << QPoint(100, 330);
    // There is too little room above, so the toolbar goes 20 below the item: 189 + 50.7 + 20 =
    // 259.7, cut to 259.
    QTest::newRow("near the top: below") << QPoint(100, 189) << 50.7 << QPoint(100, 259);
    // One pixel lower than the row before, and the toolbar fits above again: 190 - 40 - 30 = 120,
    // with 40 for its height and 30 for the gap.
    QTest::newRow("limit: above") << QPoint(100, 190) << 50.0 << QPoint(100, 120);
    // Starting at 900 the toolbar would end at 1100, so x is pulled back to 1000 - 200 = 800. The
    // height is not affected.
    QTest::newRow("right edge") << QPoint(900, 400) << 50.0 << QPoint(800, 330);
    QTest::newRow("left of the screen") << QPoint(-30, 400) << 50.0 << QPoint(0, 330);
}

void TestItemOperations::itemToolPlacement()
{
    QFETCH(QPoint, topLeft);
    QFETCH(qreal, height);
    QFETCH(QPoint, expected);
    // The sizes are passed in, so the result does not depend on the screen of the machine that
    // runs the test.
    QCOMPARE(ItemTool::placement(topLeft, height, QSize(200, 40), QSize(1000, 800)), expected);
}

void TestItemOperations::sliderPlacement_data()
{
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QPoint>("expected");
    // Bar 271 x 61 on a 1000 x 800 desktop.
    QTest::newRow("centred below") << QPoint(500, 300) << QPoint(365, 310);
    // Centring gives 950 - 135 = 815, and the bar would end at 1086, so x becomes 1000 - 271 =
    // 729. In the row above, 500 - 135 = 365 fits, with half of 271 cut to 135.
    QTest::newRow("right edge") << QPoint(950, 300) << QPoint(729, 310);
    // 10 below the anchor is 790, where a bar 61 high would end at 851. It is moved up to 800 - 61
    // = 739 and may then cover the anchor.
    QTest::newRow("bottom edge") << QPoint(500, 780) << QPoint(365, 739);
}

void TestItemOperations::sliderPlacement()
{
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, expected);
    QCOMPARE(Slider::placement(anchor, QSize(271, 61), QSize(1000, 800)), expected);
}

// A group may be dropped into a table unless it contains a kind that is refused, here a table or a
// text, at whatever depth these cases place it.
void TestItemOperations::groupDropIntoTable()
{
    PageFixture host;
    auto *outer = new CustomGroupItem(host.page->parentItem());
    auto *nested = new CustomGroupItem(host.page->parentItem());
    nested->addToGroup(new TypedItem(CustomItemTypePixmap, host.page->parentItem()));
    nested->addToGroup(new TypedItem(CustomItemTypePixmap, host.page->parentItem()));
    // Nested groups of pictures are accepted, so a group inside a group is no reason for refusal
    // by itself.
    outer->addToGroup(nested);
    QVERIFY(host.page->isGroupItemDrop2TableEnable(outer));
    outer->addToGroup(new TypedItem(CustomItemTypeTable, host.page->parentItem()));
    QVERIFY(!host.page->isGroupItemDrop2TableEnable(outer));
    auto *withText = new CustomGroupItem(host.page->parentItem());
    auto *deep = new CustomGroupItem(host.page->parentItem());
    deep->addToGroup(new TypedItem(CustomItemTypeText, host.page->parentItem()));
    // The text sits two levels down, so the check has to look into inner groups; testing the
    // direct members would find just a group.
    withText->addToGroup(deep);
    QVERIFY(!host.page->isGroupItemDrop2TableEnable(withText));
    // An empty group has no member that could be refused, so the answer is true.
    QVERIFY(host.page->isGroupItemDrop2TableEnable(new CustomGroupItem(host.page->parentItem())));
}

// Creates the application object before the tests run, which the clipboard, the menus and the view
// need. The moc output is included after it because the Q_OBJECT class is declared in a source
// file and not in a header.
QTEST_MAIN(TestItemOperations)
#include "tst_itemoperations.moc"
