/*
 * Drives CustomTextItem through the input it gets on a page and checks what the user would notice:
 * position, width, transform, text and painted pixels. Tests of plain state use an item on its
 * own, while tests of input put one on a fresh PageFixture, whose undo stack therefore starts
 * empty. Mouse and key events go straight to the item, and touch points are passed to touchEvent()
 * as press, move and release steps. The types and number of commands on the stack then tell a
 * finished drag or pinch from input that must leave no undo step.
 */
#include "canvas/page/workspace.h"
#include "commands/abstractundocommand.h"
#include "commands/undocommandtype.h"
#include "content/text/customtextitem.h"
#include "items/customitemtype.h"
#include "motionitem.h"
#include "pagefixture.h"
#include "scenemouse.h"

#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

// The rich text item on a page: geometry, how presses are shared between the
// frame, the text and the width handle, keys, the lock, touch and painting.
class TestTextItem : public QObject
{
    Q_OBJECT
private slots:
    void newItemState();
    void rectangleFollowsTheDocument_data();
    void rectangleFollowsTheDocument();
    void pressOnTheRingDragsTheItem();
    void pressInTheTextPlacesTheCursor();
    void widthHandleDrag_data();
    void widthHandleDrag();
    void disabledHandleDragsTheItem();
    void ignoredKeys_data();
    void ignoredKeys();
    void tabGoesIntoTheText();
    void lockedItemOnlySelects();
    void oneFingerDragIsUndoable();
    void pinchScalesAndSnapsOnce();
    void degeneratePinchIsSkipped();
    void threeFingersDrag();
    void verticalAlignmentToggles_data();
    void verticalAlignmentToggles();
    void copyClonesDocumentAndHtmlKind();
    void selectedItemShowsRingAndHandle_data();
    void selectedItemShowsRingAndHandle();
    void selectedTextFallsBackToTheWholeText();
    void emptyItemIsTakenOffItsPage();
};

namespace {

// Delivers the event to the item itself, whether or not it has the focus. The item must already be
// in a scene, since the event goes through item->scene().
void sendKey(CustomTextItem *item, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, k, modifiers, text);
    item->scene()->sendEvent(item, &press);
    QKeyEvent release(QEvent::KeyRelease, k, modifiers, text);
    item->scene()->sendEvent(item, &release);
}

// The new item is handed to the page's parent item and is not deleted by the tests. The default
// position of 100,100 is the start from which the drag tests count.
CustomTextItem *textOnPage(PageFixture &fixture, const QString &text, const QPointF &pos = QPointF(100, 100))
{
    auto *item = new CustomTextItem(fixture.page->parentItem());
    item->setPlainText(text);
    item->setPos(pos);
    return item;
}

// QLineF gives angles from 0 up to 360, counter-clockwise, so a slight clockwise turn reads as
// nearly 360 and not as a small negative number.
double topEdgeAngle(const QGraphicsItem &item)
{
    const QRectF r = item.boundingRect();
    return QLineF(item.mapToScene(r.topLeft()), item.mapToScene(r.topRight())).angle();
}

} // namespace

void TestTextItem::newItemState()
{
    CustomTextItem item;
    QCOMPARE(item.type(), int(CustomItemTypeText));
    // Qt uses -1 for a text without a fixed width.
    QCOMPARE(item.textWidth(), -1.0);
    QCOMPARE(item.font().pointSize(), 12);
    // The whole set is compared, so an extra flag fails the test as well as a missing one.
    const auto expected = QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                          | QGraphicsItem::ItemSendsGeometryChanges | QGraphicsItem::ItemSendsScenePositionChanges
                          | QGraphicsItem::ItemIsFocusable | QGraphicsItem::ItemAcceptsInputMethod;
    QCOMPARE(item.flags(), expected);
    QCOMPARE(item.textInteractionFlags(), Qt::TextEditorInteraction);
    QVERIFY(item.changeWidthEnabled());
    QVERIFY(!item.isHtmlType());
    QCOMPARE(item.cacheMode(), QGraphicsItem::NoCache);

    // No text interaction takes the focus flags away again.
    item.setTextInteractionFlags(Qt::NoTextInteraction);
    QVERIFY(!(item.flags() & (QGraphicsItem::ItemIsFocusable | QGraphicsItem::ItemAcceptsInputMethod)));
}

void TestTextItem::rectangleFollowsTheDocument_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::newRow("empty") << QString() << -1.0;
    QTest::newRow("one line") << QStringLiteral("Hello board") << -1.0;
    QTest::newRow("wrapped") << QStringLiteral("many words that wrap inside a narrow box") << 80.0;
    QTest::newRow("paragraphs") << QStringLiteral("one\ntwo\nthree") << 200.0;
}

void TestTextItem::rectangleFollowsTheDocument()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    CustomTextItem item;
    item.setPlainText(text);
    item.setTextWidth(width);
    // Expected rectangles are derived from the laid-out document, so they hold for whatever font
    // the machine provides.
    const QSizeF doc = item.document()->size();
    QCOMPARE(item.textRect(), QRectF(QPointF(0, 0), doc));
    // The frame adds 10 on every side: a document of 80 by 40 gives a rectangle from -10,-10 that
    // is 100 by 60.
    QCOMPARE(item.boundingRect(), QRectF(-10, -10, doc.width() + 20, doc.height() + 20));
    QCOMPARE(item.shape().boundingRect(), item.boundingRect());
    // The handle is a 10 by 10 square that starts at the text's right edge, so it fills the width
    // of the ring there and is centred on half the height.
    QCOMPARE(item.widthHandleRect(), QRectF(doc.width(), doc.height() / 2 - 5, 10, 10));
    // The ring is the band between the two rectangles.
    QVERIFY(item.frameRing().contains(QPointF(-5, doc.height() / 2)));
    QVERIFY(item.frameRing().contains(QPointF(doc.width() + 5, doc.height() / 2)));
    QVERIFY(!item.frameRing().contains(QPointF(doc.width() / 2, doc.height() / 2)));
    // A point in the corner of the frame belongs to the item although it lies outside the text;
    // one unit beyond the margin no longer does.
    QVERIFY(item.contains(QPointF(-9, -9)));
    QVERIFY(!item.contains(QPointF(-11, 0)));
}

void TestTextItem::pressOnTheRingDragsTheItem()
{
    PageFixture fixture;
    CustomTextItem *item = textOnPage(fixture, QStringLiteral("drag me"));
    // The press at x = -5 is in the left band of the ring. The pointer travels 40,20, which takes
    // the item from 100,100 to 140,120.
    sendDrag(item, QPointF(-5, 5), QPointF(35, 25));
    QCOMPARE(item->pos(), QPointF(140, 120));
    // The whole drag must end as one undo step, however many move events it took.
    QCOMPARE(commandTypes(fixture.stack), QStringList{QStringLiteral("move")});
    QCOMPARE(item->toPlainText(), QStringLiteral("drag me"));
}

void TestTextItem::pressInTheTextPlacesTheCursor()
{
    PageFixture fixture;
    CustomTextItem *item = textOnPage(fixture, QStringLiteral("abcdefghij"));
    QTextCursor start = item->textCursor();
    // Starting from position 0 makes sure that a late cursor position can only come from the
    // press.
    start.setPosition(0);
    item->setTextCursor(start);
    const QRectF text = item->textRect();
    // Six units in from the right edge is still inside the text and not on the ring, where a press
    // would drag the item.
    const QPointF end(text.right() - 6, text.center().y());
    sendMouse(item, QEvent::GraphicsSceneMousePress, end, end);
    sendMouse(item, QEvent::GraphicsSceneMouseRelease, end, end, Qt::NoButton);
    // The exact position depends on the font, so anything from 8 to the end at 10 passes.
    QVERIFY2(item->textCursor().position() >= 8, qPrintable(QString::number(item->textCursor().position())));
    QCOMPARE(item->pos(), QPointF(100, 100));
    QCOMPARE(fixture.stack.count(), 0);
}

void TestTextItem::widthHandleDrag_data()
{
    QTest::addColumn<double>("startWidth");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("expected");
    QTest::newRow("fixed width, right 30") << 200.0 << 30.0 << 230.0;
    QTest::newRow("fixed width, left 50") << 200.0 << -50.0 << 150.0;
    // Past the left edge the width stays a fixed, tiny one.
    QTest::newRow("fixed width, past the edge") << 200.0 << -400.0 << 1.0;
}

// The new width is the start width plus the horizontal travel, 200 + 30 = 230, with a lower limit
// of 1. Without the limit, 200 - 400 would give -200, on the side of zero where Qt keeps -1 for
// "no fixed width".
void TestTextItem::widthHandleDrag()
{
    QFETCH(double, startWidth);
    QFETCH(double, dx);
    QFETCH(double, expected);
    PageFixture fixture;
    CustomTextItem *item = textOnPage(fixture, QStringLiteral("some text to wrap"));
    item->setTextWidth(startWidth);
    const QPointF handle = item->widthHandleRect().center();
    sendDrag(item, handle, handle + QPointF(dx, 0));
    QCOMPARE(item->textWidth(), expected);
    QCOMPARE(item->pos(), QPointF(100, 100));
    // Changing the width by the handle puts nothing on the undo stack, unlike dragging the item.
    QCOMPARE(fixture.stack.count(), 0);
}

void TestTextItem::disabledHandleDragsTheItem()
{
    PageFixture fixture;
    CustomTextItem *item = textOnPage(fixture, QStringLiteral("text"));
    item->setTextWidth(120);
    // With the handle switched off, its square is ordinary ring again, so the same drag moves the
    // item by 30 and leaves the width at 120.
    item->enableChangeWidth(false);
    const QPointF handle = item->widthHandleRect().center();
    sendDrag(item, handle, handle + QPointF(30, 0));
    QCOMPARE(item->textWidth(), 120.0);
    QCOMPARE(item->pos(), QPointF(130, 100));

    // An item without a fixed width starts the handle drag from its shown width.
    CustomTextItem *free = textOnPage(fixture, QStringLiteral("free"), QPointF(300, 300));
    // Read before the drag, because the drag fixes the width. textWidth() is still -1 here, so
    // counting from it would end at 29 and not at the shown width plus 30.
    const double shown = free->textRect().width();
    const QPointF h = free->widthHandleRect().center();
    sendDrag(free, h, h + QPointF(30, 0));
    QCOMPARE(free->textWidth(), shown + 30);
}

void TestTextItem::ignoredKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The number of paragraphs expected after the key: Return splits "ab" into two but leaves an
    // empty item at one.
    QTest::addColumn<int>("blocks");
    QTest::addColumn<bool>("selection");
    QTest::newRow("Return in an empty item") << QString() << int(Qt::Key_Return) << 0 << 1 << false;
    QTest::newRow("Enter in an empty item") << QString() << int(Qt::Key_Enter) << 0 << 1 << false;
    QTest::newRow("Return in text") << QStringLiteral("ab") << int(Qt::Key_Return) << 0 << 2 << false;
    QTest::newRow("Ctrl+A") << QStringLiteral("ab") << int(Qt::Key_A) << int(Qt::ControlModifier) << 1 << false;
    QTest::newRow("Shift+Left selects") << QStringLiteral("ab") << int(Qt::Key_Left) << int(Qt::ShiftModifier) << 1
                                        << true;
}

void TestTextItem::ignoredKeys()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, blocks);
    QFETCH(bool, selection);
    PageFixture fixture;
    CustomTextItem *item = textOnPage(fixture, text);
    // The cursor goes to the end so that Shift+Left has a character to select, the "b" of "ab".
    QTextCursor end = item->textCursor();
    end.movePosition(QTextCursor::End);
    item->setTextCursor(end);
    // Created after the cursor was placed, so that the setup itself is not counted.
    QSignalSpy moved(item, &CustomTextItem::cursorPositionChanged);
    sendKey(item, key, Qt::KeyboardModifiers(modifiers),
            key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r") : QString());
    QCOMPARE(item->document()->blockCount(), blocks);
    QCOMPARE(item->textCursor().hasSelection(), selection);
    // Keys that reach the text report the cursor; ignored ones do not.
    const bool reached = blocks == 2 || selection;
    QCOMPARE(moved.count(), reached ? 1 : 0);
}

void TestTextItem::tabGoesIntoTheText()
{
    PageFixture fixture;
    CustomTextItem *item = textOnPage(fixture, QStringLiteral("a"));
    QTextCursor end = item->textCursor();
    end.movePosition(QTextCursor::End);
    item->setTextCursor(end);
    // Tab often moves the focus to the next item; here it has to end up as a character behind the
    // "a".
    sendKey(item, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCOMPARE(item->toPlainText(), QStringLiteral("a\t"));
}

void TestTextItem::lockedItemOnlySelects()
{
    PageFixture fixture;
    CustomTextItem *item = textOnPage(fixture, QStringLiteral("fixed"));
    item->lock(true);
    // The same drag moves an unlocked item to 140,120. Here it may only select.
    sendDrag(item, QPointF(-5, 5), QPointF(35, 25));
    QCOMPARE(item->pos(), QPointF(100, 100));
    QVERIFY(item->isSelected());
    // The key is delivered without regard to focus, so it is the lock that has to keep the letter
    // out.
    sendKey(item, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCOMPARE(item->toPlainText(), QStringLiteral("fixed"));
    // It refuses the focus, so it never shows a text cursor.
    item->setFocus(Qt::MouseFocusReason);
    QVERIFY(!item->hasFocus());
    // Touch takes another path than the mouse, so the lock is checked there too. The point 95,105
    // is -5,5 in the item, on the ring.
    item->touchEvent({touchPoint(0, Qt::TouchPointPressed, QPointF(95, 105), QPointF(95, 105))});
    item->touchEvent({touchPoint(0, Qt::TouchPointMoved, QPointF(95, 105), QPointF(135, 105))});
    QCOMPARE(item->pos(), QPointF(100, 100));
    QCOMPARE(fixture.stack.count(), 0);
}

void TestTextItem::oneFingerDragIsUndoable()
{
    PageFixture fixture(true);
    CustomTextItem *item = textOnPage(fixture, QStringLiteral("touch"));
    // Touch points are given in scene coordinates, so the spot on the ring is mapped first, to
    // 95,105.
    const QPointF band = item->mapToScene(QPointF(-5, 5));
    item->touchEvent({touchPoint(0, Qt::TouchPointPressed, band, band)});
    // A touch point carries its last and its current position; the difference, 40,10, is what
    // moves the item.
    item->touchEvent({touchPoint(0, Qt::TouchPointMoved, band, band + QPointF(40, 10))});
    item->touchEvent({touchPoint(0, Qt::TouchPointReleased, band + QPointF(40, 10), band + QPointF(40, 10))});
    QCOMPARE(item->pos(), QPointF(140, 110));
    QCOMPARE(commandTypes(fixture.stack), QStringList{QStringLiteral("move")});
    // Going back to 100,100 shows that the command kept the position from before the first move.
    fixture.stack.undo();
    QCOMPARE(item->pos(), QPointF(100, 100));
    // One finger is the mouse: no touch report of its own.
    QVERIFY(!fixture.recorded().join(QLatin1Char('\n')).contains(QStringLiteral("selectItemWithTouch")));
}

void TestTextItem::pinchScalesAndSnapsOnce()
{
    PageFixture fixture(true);
    CustomTextItem *item = textOnPage(fixture, QStringLiteral("pinch"), QPointF(300, 300));
    // This test sends no touch press, so the position before the move is set by hand.
    item->setPosBeforeMoved(item->pos());
    // The pinch must scale and turn around the middle of the item, so this scene point has to stay
    // where it is.
    const QPointF centre = item->mapToScene(item->boundingRect().center());
    // The distance doubles: 1 + 0.7 x (2 - 1).
    item->touchEvent({touchPoint(0, Qt::TouchPointMoved, QPointF(100, 100), QPointF(50, 100)),
                      touchPoint(1, Qt::TouchPointMoved, QPointF(200, 100), QPointF(250, 100))});
    // Both finger lines are horizontal, so there is no turn yet and m11 is the plain scale factor.
    // The tolerance allows for rounding in the matrix product.
    QVERIFY(qAbs(item->transform().m11() - 1.7) < 1e-12);
    QVERIFY(QLineF(item->mapToScene(item->boundingRect().center()), centre).length() < 1e-9);
    // With the fingers still down, nothing is on the undo stack yet.
    QCOMPARE(fixture.stack.count(), 0);

    // A small turn, within the snap range, then one finger lifts.
    item->touchEvent({touchPoint(0, Qt::TouchPointStationary, QPointF(50, 100), QPointF(50, 100)),
                      touchPoint(1, Qt::TouchPointMoved, QPointF(250, 100), QPointF(250, 110))});
    // The item must still be visibly tilted here, which shows that snapping waits until a finger
    // lifts.
    QVERIFY(qAbs(topEdgeAngle(*item)) > 1);
    item->touchEvent({touchPoint(0, Qt::TouchPointReleased, QPointF(50, 100), QPointF(50, 100))});
    // The remainder is the signed distance to the nearest multiple of 90, so 359.9999999 counts as
    // straight just as 0 does.
    QVERIFY(qAbs(std::remainder(topEdgeAngle(*item), 90.0)) < 1e-6);
    // Scaling, turning and snapping together make one command, and a single undo below brings back
    // the untouched transform.
    QCOMPARE(commandTypes(fixture.stack), QStringList{QStringLiteral("transform")});
    QVERIFY(fixture.recorded().join(QLatin1Char('\n')).contains(QStringLiteral("selectItemWithTouch")));
    fixture.stack.undo();
    QCOMPARE(item->transform(), QTransform());
}

void TestTextItem::degeneratePinchIsSkipped()
{
    PageFixture fixture;
    CustomTextItem *item = textOnPage(fixture, QStringLiteral("pinch"));
    item->setPosBeforeMoved(item->pos());
    // Both fingers were on one spot: no scale and no turn can be computed.
    item->touchEvent({touchPoint(0, Qt::TouchPointMoved, QPointF(50, 50), QPointF(50, 50)),
                      touchPoint(1, Qt::TouchPointMoved, QPointF(50, 50), QPointF(80, 60))});
    QCOMPARE(item->transform(), QTransform());
    item->touchEvent({touchPoint(0, Qt::TouchPointReleased, QPointF(50, 50), QPointF(50, 50))});
    // The release of a pinch that changed nothing must not leave an empty undo step.
    QCOMPARE(fixture.stack.count(), 0);
}

void TestTextItem::threeFingersDrag()
{
    PageFixture fixture(true);
    CustomTextItem *item = textOnPage(fixture, QStringLiteral("three"));
    // Only the first finger gets real positions; the other two are stationary and present just to
    // make the count three.
    auto three = [](Qt::TouchPointState state, const QPointF &last, const QPointF &now) {
        return QList<QTouchEvent::TouchPoint>{touchPoint(0, state, last, now),
                                              touchPoint(1, Qt::TouchPointStationary, QPointF(), QPointF()),
                                              touchPoint(2, Qt::TouchPointStationary, QPointF(), QPointF())};
    };
    // The point is 10,10 in the item, inside the text: with three fingers the drag does not need
    // the ring.
    item->touchEvent(three(Qt::TouchPointPressed, QPointF(110, 110), QPointF(110, 110)));
    item->touchEvent(three(Qt::TouchPointMoved, QPointF(110, 110), QPointF(160, 130)));
    item->touchEvent(three(Qt::TouchPointReleased, QPointF(160, 130), QPointF(160, 130)));
    // The item follows the first finger's full travel of 50,20. Averaging over three fingers would
    // move it by only about a third of that.
    QCOMPARE(item->pos(), QPointF(150, 120));
    QCOMPARE(commandTypes(fixture.stack), QStringList{QStringLiteral("move")});
    // Each of the three calls is reported, while the one-finger drag reports none.
    QCOMPARE(fixture.recorded().filter(QStringLiteral("selectItemWithTouch")).size(), 3);
}

void TestTextItem::verticalAlignmentToggles_data()
{
    QTest::addColumn<int>("alignment");
    QTest::newRow("superscript") << int(QTextCharFormat::AlignSuperScript);
    QTest::newRow("subscript") << int(QTextCharFormat::AlignSubScript);
}

void TestTextItem::verticalAlignmentToggles()
{
    QFETCH(int, alignment);
    CustomTextItem item;
    item.setPlainText(QStringLiteral("x"));
    // The cursor sits behind the "x" with nothing selected, so the format is changed and read back
    // at the cursor.
    QTextCursor end = item.textCursor();
    end.movePosition(QTextCursor::End);
    item.setTextCursor(end);
    item.changeVerticalAligment(alignment);
    QCOMPARE(item.textCursor().charFormat().intProperty(QTextFormat::TextVerticalAlignment), alignment);
    // Asking for the same alignment a second time takes it off again; 0 is Qt's normal alignment.
    item.changeVerticalAligment(alignment);
    QCOMPARE(item.textCursor().charFormat().intProperty(QTextFormat::TextVerticalAlignment), 0);
}

void TestTextItem::copyClonesDocumentAndHtmlKind()
{
    CustomTextItem item;
    item.setHtml(QStringLiteral("<p><b>bold</b> plain</p><p>second</p>"));
    // The width, lock and handle settings differ from those of a new item, so a copy that merely
    // kept its defaults would fail.
    item.setTextWidth(150);
    item.setPos(12, 34);
    item.setZValue(3);
    item.setTransform(QTransform().rotate(30));
    item.setDefaultTextColor(Qt::red);
    item.lock(true);
    item.enableChangeWidth(false);

    CustomTextItem copy(item);
    QVERIFY(copy.id() != item.id());
    // A shared document would let an edit of one item change the other, which the last check of
    // this block tries out.
    QVERIFY(copy.document() != item.document());
    QCOMPARE(copy.toHtml(), item.toHtml());
    QCOMPARE(copy.textWidth(), 150.0);
    QCOMPARE(copy.pos(), QPointF(12, 34));
    QCOMPARE(copy.zValue(), 3.0);
    QCOMPARE(copy.transform(), item.transform());
    QCOMPARE(copy.defaultTextColor(), QColor(Qt::red));
    QVERIFY(copy.locked());
    QVERIFY(!copy.changeWidthEnabled());
    QCOMPARE(copy.boundingRect(), item.boundingRect());
    // Editing the copy leaves the original alone.
    copy.setPlainText(QStringLiteral("changed"));
    QVERIFY(item.toPlainText().startsWith(QStringLiteral("bold")));

    // The HTML kind, name and path are extra state beside the document, so they are checked on an
    // item of their own.
    CustomTextItem page;
    page.setHtml(QStringLiteral("<h1>Lesson</h1>"));
    page.setHtmlType();
    page.setHtmlName(QStringLiteral("index.html"));
    page.setHtmlPath(QStringLiteral("/lessons/one"));
    CustomTextItem pageCopy(page);
    QVERIFY(pageCopy.isHtmlType());
    QCOMPARE(pageCopy.getHtmlName(), QStringLiteral("index.html"));
    QCOMPARE(pageCopy.getHtmlPath(), QStringLiteral("/lessons/one"));
    QCOMPARE(pageCopy.toPlainText(), QStringLiteral("Lesson"));
}

void TestTextItem::selectedItemShowsRingAndHandle_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("handle");
    QTest::newRow("not selected") << false << true;
    QTest::newRow("selected") << true << true;
    QTest::newRow("selected, no handle") << true << false;
}

void TestTextItem::selectedItemShowsRingAndHandle()
{
    QFETCH(bool, selected);
    QFETCH(bool, handle);
    PageFixture fixture;
    CustomTextItem *item = textOnPage(fixture, QStringLiteral("ring"), QPointF(100, 100));
    // The fixed width keeps the text area the same size whatever the font, so the places probed
    // below are predictable.
    item->setTextWidth(100);
    item->enableChangeWidth(handle);
    item->setSelected(selected);
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        // Source and target rectangles are equal, so one pixel is one scene unit and scene
        // positions can be used as pixel positions.
        fixture.page->render(&painter, QRectF(0, 0, 400, 300), QRectF(0, 0, 400, 300));
    }
    const QRectF text = item->textRect();
    // The top band holds black dots of the dense pattern when selected.
    int dark = 0;
    // The item is at 100,100 and its top band covers y 90 to 100; rows 91 to 98 keep clear of both
    // edges of the band.
    for (int x = 100; x < 100 + int(text.width()); ++x)
        for (int y = 91; y < 99; ++y)
            dark += qGray(image.pixel(x, y)) < 64;
    QCOMPARE(dark > 0, selected);
    // The rightmost point of the handle circle.
    const QPoint rim(qRound(100 + text.right() + 10), qRound(100 + text.center().y()));
    bool green = false;
    // Rounding and smoothing can shift the rim by a pixel, so one green pixel among these six is
    // enough.
    for (int dx = -1; dx <= 0; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const QColor c = image.pixelColor(rim + QPoint(dx, dy));
            // Green must clearly outweigh red and blue, which rules out white, black and grey
            // pixels.
            green = green || (c.green() > c.red() + 40 && c.green() > c.blue() + 40);
        }
    // An enabled handle is still not drawn while the item is unselected.
    QCOMPARE(green, selected && handle);
}

void TestTextItem::selectedTextFallsBackToTheWholeText()
{
    CustomTextItem item;
    item.setPlainText(QStringLiteral("read me aloud"));
    QCOMPARE(item.selectedText(), QStringLiteral("read me aloud"));
    QTextCursor cursor = item.textCursor();
    // The first call sets the anchor at 5, behind "read ", and the second moves only the position
    // to 7, which selects "me".
    cursor.setPosition(5);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    item.setTextCursor(cursor);
    QCOMPARE(item.selectedText(), QStringLiteral("me"));
}

void TestTextItem::emptyItemIsTakenOffItsPage()
{
    PageFixture fixture;
    CustomTextItem *empty = textOnPage(fixture, QString());
    CustomTextItem *full = textOnPage(fixture, QStringLiteral("stays"));
    // Both items get the same call, so only their content decides which one goes.
    empty->autoRemoveFromWorkspace();
    full->autoRemoveFromWorkspace();
    // The item is hidden but still exists after the call, so the pointer can be used here.
    QVERIFY(!empty->isVisible());
    QVERIFY(full->isVisible());
}

QTEST_MAIN(TestTextItem)
#include "tst_textitem.moc"
