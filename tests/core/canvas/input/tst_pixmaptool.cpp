// The clipboard picture tool through a real View: a click at natural size,
// drags stretched while moving and unmirrored at the release, one clipboard
// read per drag, an empty clipboard, and the record and undo step.
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "commands/additemcommand.h"
#include "content/media/custompixmapitem.h"
#include "boardinput.h"
#include "pagefixture.h"
#include "state/useraction.h"
#include "toolrecorder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QtTest>

namespace {
// 40 x 20: left half red, right half blue, so a mirror shows.
QPixmap halves()
{
    // Red fills x from 0 to 19 and blue x from 20 to 39, so each half keeps its colour when
    // stretched and the halves swap when mirrored.
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 20, Qt::red);
    // Painting ends before the image is converted, so the pixmap is made from the finished
    // picture.
    painter.end();
    return QPixmap::fromImage(image);
}
} // namespace

// Puts a known two-coloured picture on the clipboard, places it with the mouse and compares
// position, pixels, record and undo steps. Page and view are rebuilt for each test by init and
// cleanup. A picture still being dragged is reached through touchItem(0) on the page, a finished
// one through onlyPicture().
class TestPixmapTool : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void placement_data();
    void placement();
    void stretchedWhileDragging();
    void clipboardReadOncePerDrag();
    void emptyClipboardMakesNothing();
    void recordedAndUndoable();

private:
    CustomPixmapItem *onlyPicture() const;
    QPoint at(const QPointF &p) const { return BoardInput::windowPoint(*m_view, p); }

    std::unique_ptr<View> m_view;
    std::unique_ptr<PageFixture> m_fixture;
    ToolRecorder *m_log = nullptr;
};

void TestPixmapTool::init()
{
    // The clipboard outlives a single test and some tests replace or clear it, so it is filled
    // again each time, before the tool is chosen.
    QGuiApplication::clipboard()->setPixmap(halves());
    m_fixture = std::make_unique<PageFixture>();
    m_log = new ToolRecorder(m_fixture->page->id());
    m_fixture->page->setRecorder(m_log);
    m_view = std::make_unique<View>();
    QVERIFY(BoardInput::show(*m_view, m_fixture->page));
    BoardInput::choose(ActionDrawPixmap);
}

void TestPixmapTool::cleanup()
{
    // The view is released before its page. The declaration order alone would free them the other
    // way round.
    m_view.reset();
    m_fixture.reset();
    BoardInput::choose(ActionNone);
}

CustomPixmapItem *TestPixmapTool::onlyPicture() const
{
    const QList<CustomAbstractItem *> items = m_fixture->page->childItems();
    // Stricter than a search by type: any second item on the page, whatever its kind, gives null,
    // and so does a single item that is not a picture.
    return items.size() == 1 ? dynamic_cast<CustomPixmapItem *>(items.first()) : nullptr;
}

void TestPixmapTool::placement_data()
{
    QTest::addColumn<QList<QPointF>>("track");
    QTest::addColumn<QRectF>("sceneRect");

    QTest::newRow("click") << QList<QPointF>{{100, 100}} << QRectF(100, 100, 40, 20);
    QTest::newRow("down right") << QList<QPointF>{{100, 100}, {150, 120}, {200, 180}} << QRectF(100, 100, 100, 80);
    // The rectangle is normalised: the end (220, 250) becomes the top left corner, and the size is
    // 300 - 220 = 80 by 300 - 250 = 50.
    QTest::newRow("up left") << QList<QPointF>{{300, 300}, {250, 280}, {220, 250}} << QRectF(220, 250, 80, 50);
    QTest::newRow("down left") << QList<QPointF>{{300, 300}, {280, 350}, {240, 360}} << QRectF(240, 300, 60, 60);
    // A flat drag spans no area: the picture is placed as it is.
    QTest::newRow("flat") << QList<QPointF>{{300, 300}, {350, 320}, {380, 300}} << QRectF(300, 300, 40, 20);
}

void TestPixmapTool::placement()
{
    QFETCH(QList<QPointF>, track);
    QFETCH(QRectF, sceneRect);

    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(track.first()));
    for (int i = 1; i < track.size(); ++i)
        QTest::mouseMove(window, at(track.at(i)));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(track.last()));

    CustomPixmapItem *picture = onlyPicture();
    QVERIFY(picture);
    // An identity transform together with the image size below shows that the pixels themselves
    // were scaled, and that no stretch or mirror remains on the item.
    QVERIFY(picture->transform().isIdentity());
    QCOMPARE(picture->sceneBoundingRect(), sceneRect);
    QCOMPARE(picture->image().size(), sceneRect.size().toSize());
    QCOMPARE(picture->zValue(), 0.0);
    // Never mirrored at the end: red stays on the left.
    const QImage page = renderPage(*m_fixture->page);
    // Samples near the left and right edges at mid height. For the rectangle (100, 100, 100, 80)
    // these are (102, 140) and (197, 140), well inside the red and the blue half.
    QCOMPARE(page.pixelColor((sceneRect.topLeft() + QPointF(2, sceneRect.height() / 2)).toPoint()), QColor(Qt::red));
    QCOMPARE(page.pixelColor((sceneRect.topRight() + QPointF(-3, sceneRect.height() / 2)).toPoint()), QColor(Qt::blue));
    QCOMPARE(m_fixture->page->touchItem(0), nullptr);
    QCoreApplication::processEvents();
    QCOMPARE(UserAction::currentAction(), ActionSelect);
}

void TestPixmapTool::stretchedWhileDragging()
{
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({300, 300}));
    QTest::mouseMove(window, at({380, 340}));
    // Taken from the page's touch slot, as the picture is still held. The same pointer is used
    // after the release, so the tool must keep this item and not swap it for a new one.
    auto *picture = dynamic_cast<CustomPixmapItem *>(m_fixture->page->touchItem(0));
    QVERIFY(picture);
    QCOMPARE(picture->sceneBoundingRect(), QRectF(300, 300, 80, 40));
    // Left of and above the press the picture is mirrored both ways.
    QTest::mouseMove(window, at({260, 280}));
    // Mirrored about the press point, the picture extends left and up from it: x from 300 - 40 =
    // 260 and y from 300 - 20 = 280.
    QCOMPARE(picture->transform(), QTransform().scale(-1, -1));
    QCOMPARE(picture->sceneBoundingRect(), QRectF(260, 280, 40, 20));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({260, 280}));
    QVERIFY(picture->transform().isIdentity());
}

void TestPixmapTool::clipboardReadOncePerDrag()
{
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    QPixmap other(10, 10);
    other.fill(Qt::green);
    // Swapped between press and move, so a tool that read the clipboard again while dragging would
    // pick up the green picture.
    QGuiApplication::clipboard()->setPixmap(other);
    QTest::mouseMove(window, at({140, 120}));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({140, 120}));

    CustomPixmapItem *picture = onlyPicture();
    QVERIFY(picture);
    // The drag spans 40 x 20, the natural size, so (5, 10) lies in the left half: red from the
    // first picture, green if the second had been read.
    QCOMPARE(picture->image().pixelColor(5, 10), QColor(Qt::red));
}

void TestPixmapTool::emptyClipboardMakesNothing()
{
    QGuiApplication::clipboard()->clear();
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    QTest::mouseMove(window, at({140, 120}));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({140, 120}));

    QVERIFY(m_fixture->page->childItems().isEmpty());
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_log->log.isEmpty());
    QCoreApplication::processEvents();
    // With nothing to place the tool still ends and hands over to select, as after a successful
    // drag.
    QCOMPARE(UserAction::currentAction(), ActionSelect);
}

void TestPixmapTool::recordedAndUndoable()
{
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    QTest::mouseMove(window, at({180, 160}));
    // Moves must not push commands; the single step appears at the release.
    QCOMPARE(m_fixture->stack.count(), 0);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({180, 160}));

    CustomPixmapItem *picture = onlyPicture();
    QVERIFY(picture);
    // Comparing the full list also rules out further entries from the moves.
    QCOMPARE(m_log->log, QStringList{QStringLiteral("createItem 18 %1").arg(ToolRecorder::name(picture->id()))});
    QCOMPARE(m_fixture->stack.count(), 1);
    QVERIFY(dynamic_cast<const AddItemCommand *>(m_fixture->stack.command(0)));
    m_fixture->stack.undo();
    // The item stays alive while undone, as the pointer is read here and made visible again by the
    // redo.
    QVERIFY(!picture->isVisible());
    m_fixture->stack.redo();
    QVERIFY(picture->isVisible());
}

QTEST_MAIN(TestPixmapTool)
#include "tst_pixmaptool.moc"
