// The print tool through a real View, printing to a PDF through
// PrintService: the dragged part fills the output, a cancelled dialog or a
// click prints nothing, the frame goes and the tool before comes back.
#include "canvas/input/printtool.h"
#include "content/table/customtableitem.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "platform/printservice.h"
#include "boardinput.h"
#include "pagefixture.h"
#include "state/useraction.h"
#include "testitem.h"

#include <QFile>
#include <QGraphicsRectItem>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The functions given to PrintService are free functions, so they exchange paths and results with
// the tests through these variables.
QString pdfPath;
int prepared = 0;
int askedResolution = 0;
QPageSize askedSize;

bool toPdf(QPrinter &printer)
{
    ++prepared;
    // Size and resolution are read before the output format changes, so they are the values the
    // printer arrived with.
    askedSize = printer.pageLayout().pageSize();
    askedResolution = printer.resolution();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    // True lets the printing go on, as accepting the dialog would.
    return true;
}

QStringList warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Other message types are dropped while this handler is installed, so it should be in place
    // only as long as needed.
    if (type == QtWarningMsg)
        warnings << text;
}

bool cancel(QPrinter &)
{
    // Counted here as well, so a test can tell a cancelled dialog from one that was never asked
    // for.
    ++prepared;
    return false;
}
} // namespace

// Replaces the print dialog with toPdf() or cancel(), drags out a part of the page and checks the
// file, the number of dialogs, the leftover frames and the tool that is current afterwards. One
// test instead calls PrintTool::printPart directly on an image, where single pixels can be checked
// more easily than in a PDF.
class TestPrintTool : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dragPrintsToPdf();
    void cancelledDialogPrintsNothing();
    void clickPrintsNothing();
    void frameFollowsThePointer();
    void partFillsTheOutput();
    void widgetOutsideThePartIsNotDrawn();

private:
    void drag(const QPointF &from, const QPointF &to);
    int frames() const;
    QPoint at(const QPointF &p) const { return BoardInput::windowPoint(*m_view, p); }

    // Lives as long as the test object, so all tests share one folder and one file name.
    QTemporaryDir m_dir;
    std::unique_ptr<View> m_view;
    std::unique_ptr<PageFixture> m_fixture;
};

void TestPrintTool::init()
{
    QVERIFY(m_dir.isValid());
    pdfPath = m_dir.filePath(QStringLiteral("part.pdf"));
    // A PDF left by an earlier test would otherwise spoil the checks that nothing was printed.
    QFile::remove(pdfPath);
    prepared = 0;
    PrintService::setPrepareFunction(toPdf);
    m_fixture = std::make_unique<PageFixture>();
    m_view = std::make_unique<View>();
    QVERIFY(BoardInput::show(*m_view, m_fixture->page));
    // The print tool hands back to the tool that was current before it.
    BoardInput::choose(ActionHardPen);
    BoardInput::choose(ActionGrabPartAndPrint);
}

void TestPrintTool::cleanup()
{
    // The replacement function is taken out first, so it does not stay installed beyond the test.
    PrintService::setPrepareFunction(nullptr);
    m_view.reset();
    m_fixture.reset();
    BoardInput::choose(ActionNone);
}

void TestPrintTool::drag(const QPointF &from, const QPointF &to)
{
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(from));
    if (to != from) {
        QTest::mouseMove(window, at((from + to) / 2));
        QTest::mouseMove(window, at(to));
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(to));
    // Runs pending events so that work queued at the release, such as the return to the earlier
    // tool, is done before the caller checks it.
    QCoreApplication::processEvents();
}

int TestPrintTool::frames() const
{
    int count = 0;
    // Adds 1 for each rectangle item other than the page's own parent item. Hidden items count
    // too, so 0 means the frame is gone and not merely invisible.
    for (QGraphicsItem *item : m_fixture->page->items())
        count += item->type() == QGraphicsRectItem::Type && item != m_fixture->page->parentItem();
    return count;
}

void TestPrintTool::dragPrintsToPdf()
{
    auto *item = new TestItem(QRectF(0, 0, 100, 50), m_fixture->page->parentItem());
    // The item covers (150, 150) to (250, 200), inside the dragged part, so there is something to
    // print.
    item->setPos(150, 150);
    drag({100, 100}, {300, 250});

    QCOMPARE(prepared, 1);
    // Screen resolution, not the printer's own.
    QVERIFY(askedResolution != QPrinter(QPrinter::HighResolution).resolution());
    QCOMPARE(askedSize.id(), QPageSize::A4);
    QFile pdf(pdfPath);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    // The page tree of a PDF holds its page count, so this checks that the part went onto one
    // page.
    QVERIFY(bytes.contains("/Count 1"));
    QCOMPARE(frames(), 0);
    QCOMPARE(UserAction::currentAction(), ActionHardPen);
}

void TestPrintTool::cancelledDialogPrintsNothing()
{
    PrintService::setPrepareFunction(cancel);
    drag({100, 100}, {300, 250});
    // The dialog was asked for once and refused, so the missing file below comes from the cancel
    // and not from a drag that was ignored.
    QCOMPARE(prepared, 1);
    QVERIFY(!QFile::exists(pdfPath));
    QCOMPARE(frames(), 0);
    QCOMPARE(UserAction::currentAction(), ActionHardPen);
}

void TestPrintTool::clickPrintsNothing()
{
    // A click frames nothing: no dialog, not the whole page.
    drag({100, 100}, {100, 100});
    QCOMPARE(prepared, 0);
    QVERIFY(!QFile::exists(pdfPath));
    QCOMPARE(frames(), 0);
    QCOMPARE(UserAction::currentAction(), ActionHardPen);
}

void TestPrintTool::frameFollowsThePointer()
{
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({300, 300}));
    QTest::mouseMove(window, at({250, 260}));
    QTest::mouseMove(window, at({200, 220}));
    QCOMPARE(frames(), 1);
    QGraphicsRectItem *frame = nullptr;
    for (QGraphicsItem *item : m_fixture->page->items()) {
        if (item->type() == QGraphicsRectItem::Type && item != m_fixture->page->parentItem())
            frame = static_cast<QGraphicsRectItem *>(item);
    }
    QVERIFY(frame);
    // The rectangle is in the frame's own coordinates, starting at the press: 200 - 300 = -100 and
    // 220 - 300 = -80. It is not normalised while dragging.
    QCOMPARE(frame->rect(), QRectF(0, 0, -100, -80));
    QCOMPARE(frame->zValue(), 3.0);
    QCOMPARE(frame->pen().style(), Qt::DotLine);
    // A cosmetic pen keeps its width on screen whatever the zoom.
    QVERIFY(frame->pen().isCosmetic());
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({200, 220}));
    QCoreApplication::processEvents();
    // Dragged backwards, the part is the normalised box.
    QCOMPARE(prepared, 1);
    QVERIFY(QFile(pdfPath).size() > 0);
    QCOMPARE(frames(), 0);
}

void TestPrintTool::partFillsTheOutput()
{
    auto *item = new TestItem(QRectF(0, 0, 100, 100), m_fixture->page->parentItem());
    item->setPos(100, 100);
    QImage sheet(400, 400, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    // The left half of the part is the red item, the right half empty.
    PrintTool::printPart(m_fixture->page, &painter, QRectF(100, 100, 200, 100));
    painter.end();
    // Fitted keeping its 2:1 ratio: 400 x 200 from the top left of the sheet.
    QCOMPARE(sheet.pixelColor(100, 50), QColor(Qt::red));
    QCOMPARE(sheet.pixelColor(100, 150), QColor(Qt::red));
    QCOMPARE(sheet.pixelColor(300, 100), QColor(Qt::white));
    // Below the 200 high output, so the sheet keeps its white fill: the part is neither centred
    // nor stretched to the full height.
    QCOMPARE(sheet.pixelColor(100, 300), QColor(Qt::white));
}

void TestPrintTool::widgetOutsideThePartIsNotDrawn()
{
    // A table is a widget on the page; away from the printed part it must
    // not be asked to draw into the printer.
    CustomTableItem *table = CustomTableItem::createTable(3, 3, QRectF(900, 500, 300, 200),
                                                          m_fixture->page->parentItem());
    QVERIFY(table);
    auto *item = new TestItem(QRectF(0, 0, 100, 50), m_fixture->page->parentItem());
    item->setPos(150, 150);
    warnings.clear();
    // Installed around the drag alone and restored before the checks, because a failing check
    // returns at once and would leave the handler in place.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    drag({100, 100}, {300, 250});
    qInstallMessageHandler(previous);
    // Shows that a print really took place, so an empty warning list is not just the result of
    // nothing being drawn.
    QCOMPARE(prepared, 1);
    QVERIFY(QFile(pdfPath).size() > 0);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestPrintTool)
#include "tst_printtool.moc"
