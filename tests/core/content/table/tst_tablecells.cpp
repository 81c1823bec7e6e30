// Filling a table on a shown page, as a teacher does: the grid lines show
// over the page, the cell editor is as tall as its text, and Tab, Backtab
// and Escape end an edit as they do in any item view.
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "content/table/customtableitem.h"
#include "content/table/customtablewidgetitem.h"
#include "content/table/spreadsheetitem.h"
#include "content/table/tablelineedit.h"
#include "boardinput.h"
#include "pagefixture.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

class TestTableCells : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void gridLinesShowOverThePage_data();
    void gridLinesShowOverThePage();
    void editorIsAsTallAsItsText_data();
    void editorIsAsTallAsItsText();
    void keysEndTheEdit_data();
    void keysEndTheEdit();
    void typingAndTabFillARow();

private:
    // Opens the editor of a cell as a click on a selected cell does.
    TableLineEdit *edit(int row, int column);
    TableLineEdit *openEditor() const;
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString &text);

    std::unique_ptr<PageFixture> m_fixture;
    std::unique_ptr<View> m_view;
    CustomTableItem *m_table = nullptr;
};

void TestTableCells::init()
{
    m_fixture = std::make_unique<PageFixture>();
    m_fixture->page->setBackgroundColor(Qt::white);
    m_view = std::make_unique<View>();
    QVERIFY(BoardInput::show(*m_view, m_fixture->page));
    QApplication::setActiveWindow(m_view.get());
    m_view->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    BoardInput::choose(ActionSelect);
    // Three rows of 40 and three columns of 120, as the board inserts them.
    m_table = CustomTableItem::createTable(3, 3, QRectF(100, 100, 360, 120), m_fixture->page->parentItem());
}

void TestTableCells::cleanup()
{
    m_view->setWorkspace(nullptr);
    m_view.reset();
    m_fixture.reset();
    m_table = nullptr;
}

TableLineEdit *TestTableCells::openEditor() const
{
    return m_table->tableWidget()->findChild<TableLineEdit *>(QStringLiteral("editor"));
}

TableLineEdit *TestTableCells::edit(int row, int column)
{
    CustomTableWidgetItem *grid = m_table->tableWidget();
    grid->setCurrentItem(grid->cell(row, column));
    grid->editItem(grid->cell(row, column));
    QCoreApplication::processEvents();
    // The page's focus goes to the table, whose proxy hands the keys on.
    m_table->setFocus();
    TableLineEdit *editor = openEditor();
    if (editor)
        editor->setFocus();
    return editor;
}

void TestTableCells::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Through the window, as the keyboard does: the View, the page, the
    // table's proxy, the editor.
    QTest::keyClick(m_view->windowHandle(), key, modifiers);
    QCoreApplication::processEvents();
}

void TestTableCells::type(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(m_view->windowHandle(), c.toLatin1());
    QCoreApplication::processEvents();
}

void TestTableCells::gridLinesShowOverThePage_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // The lines between the first two rows and columns.
    QTest::newRow("first cell") << 0 << 0;
    // The last column's right line and the last row's bottom line, which
    // close the grid: the cells fill the grid's viewport.
    QTest::newRow("last cell") << 2 << 2;
}

void TestTableCells::gridLinesShowOverThePage()
{
    QFETCH(int, row);
    QFETCH(int, column);
    CustomTableWidgetItem *grid = m_table->tableWidget();
    const QImage shown = m_view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect cell = grid->visualItemRect(grid->cell(row, column));
    QVERIFY2(QRect(QPoint(), grid->viewport()->size()).contains(cell),
             qPrintable(QStringLiteral("the cell ends at (%1, %2) in a viewport of %3 x %4")
                            .arg(cell.right())
                            .arg(cell.bottom())
                            .arg(grid->viewport()->width())
                            .arg(grid->viewport()->height())));
    // The cell's bottom and right lines, along the middle of the cell.
    const QPoint origin = m_view->mapFromScene(m_table->mapToScene(m_table->beginPos()))
                          + grid->viewport()->mapTo(grid, QPoint());
    int rowLine = 0;
    int columnLine = 0;
    for (int i = cell.left() + 10; i < cell.right() - 10; ++i)
        rowLine += qGray(shown.pixel(origin + QPoint(i, cell.bottom()))) < 230;
    for (int i = cell.top() + 5; i < cell.bottom() - 5; ++i)
        columnLine += qGray(shown.pixel(origin + QPoint(cell.right(), i))) < 230;
    QVERIFY2(rowLine >= cell.width() - 22, qPrintable(QString::number(rowLine)));
    QVERIFY2(columnLine >= cell.height() - 12, qPrintable(QString::number(columnLine)));
    // The cells themselves let the page show through.
    QCOMPARE(shown.pixelColor(origin + cell.center()), QColor(Qt::white));
}

void TestTableCells::editorIsAsTallAsItsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("row");
    QTest::newRow("one line") << QStringLiteral("Force") << 12 << 1;
    QTest::newRow("large letters") << QStringLiteral("Mass") << 20 << 1;
    QTest::newRow("three lines") << QStringLiteral("F\nm\na") << 12 << 0;
    // In the last row the editor ends with the grid; the text scrolls.
    QTest::newRow("three lines in the last row") << QStringLiteral("F\nm\na") << 12 << 2;
}

void TestTableCells::editorIsAsTallAsItsText()
{
    QFETCH(QString, text);
    QFETCH(int, pointSize);
    QFETCH(int, row);
    QFont font = m_table->font();
    font.setPointSize(pointSize);
    m_table->setFont(font);
    TableLineEdit *editor = edit(row, 1);
    QVERIFY(editor);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            key(Qt::Key_Return);
        type(lines.at(i));
    }
    QCOMPARE(editor->toPlainText(), text);
    // Everything typed shows: the text's height fits the editor's view of
    // it, and the editor starts at its cell.
    CustomTableWidgetItem *grid = m_table->tableWidget();
    const QRect cell = grid->visualItemRect(grid->cell(row, 1));
    QCOMPARE(editor->geometry().topLeft(), cell.topLeft());
    QVERIFY(editor->height() >= cell.height());
    const int room = grid->viewport()->height() - cell.top();
    const qreal needed = editor->document()->documentLayout()->documentSize().height();
    if (needed <= room) {
        QVERIFY2(editor->viewport()->height() >= needed,
                 qPrintable(QStringLiteral("%1 < %2").arg(editor->viewport()->height()).arg(needed)));
    } else {
        QCOMPARE(editor->geometry().bottom(), qMax(cell.bottom(), grid->viewport()->height() - 1));
        QVERIFY(editor->verticalScrollBar()->maximum() > 0);
    }
}

void TestTableCells::keysEndTheEdit_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("nextColumn");
    QTest::addColumn<bool>("editing");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << QStringLiteral("10 N") << 1 << 2 << true;
    QTest::newRow("Backtab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << QStringLiteral("10 N") << 1 << 0
                             << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << QStringLiteral("old") << 1 << 1 << false;
}

void TestTableCells::keysEndTheEdit()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, kept);
    QFETCH(int, nextRow);
    QFETCH(int, nextColumn);
    QFETCH(bool, editing);
    CustomTableWidgetItem *grid = m_table->tableWidget();
    grid->cell(1, 1)->setText(QStringLiteral("old"));
    TableLineEdit *editor = edit(1, 1);
    QVERIFY(editor);
    QTest::keyClick(m_view->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("10 N"));
    this->key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(grid->cell(1, 1)->text(), kept);
    QCOMPARE(grid->currentRow(), nextRow);
    QCOMPARE(grid->currentColumn(), nextColumn);
    QTRY_COMPARE(bool(openEditor()), editing);
}

void TestTableCells::typingAndTabFillARow()
{
    CustomTableWidgetItem *grid = m_table->tableWidget();
    QVERIFY(edit(0, 0));
    const QStringList row = {QStringLiteral("Force"), QStringLiteral("Mass"), QStringLiteral("a"),
                             QStringLiteral("10 N")};
    for (const QString &text : row) {
        type(text);
        key(Qt::Key_Tab);
    }
    QCOMPARE(grid->cell(0, 0)->text(), row.at(0));
    QCOMPARE(grid->cell(0, 1)->text(), row.at(1));
    QCOMPARE(grid->cell(0, 2)->text(), row.at(2));
    // Tab from the last cell of a row goes on with the next row.
    QCOMPARE(grid->cell(1, 0)->text(), row.at(3));
    QCOMPARE(grid->currentRow(), 1);
    QCOMPARE(grid->currentColumn(), 1);
}

QTEST_MAIN(TestTableCells)
#include "tst_tablecells.moc"
