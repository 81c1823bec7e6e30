// The library's debug lines: silent unless the logging rules turn the
// "core" category on, and then written in that category.
#include "content/table/customtableitem.h"
#include "content/text/customtextitem.h"
#include "ink/customwritingitem.h"
#include "shapes/custompolygonitem.h"
#include "pagefixture.h"

#include <QtTest>
#include <functional>

using MakeItem = std::function<CustomAbstractItem *(QGraphicsItem *parent)>;
// Lets QVariant hold the factory type, which addColumn and QFETCH need to carry it from the data
// rows into the test. It stands outside the namespace because the macro specialises a Qt template.
Q_DECLARE_METATYPE(MakeItem)

namespace {
struct Line
{
    QtMsgType type;
    QString category;
    QString text;
};
QList<Line> lines;
QtMessageHandler previous = nullptr;

// Stands in for Qt's message handler while a row runs. It keeps messages of every type and
// category, so a stray warning from elsewhere also counts as a line. The category is copied into a
// QString because the context belongs to the logging call.
void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    lines.append({type, QString::fromLatin1(context.category), text});
}
} // namespace

class TestCoreLog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void destroyLines_data();
    void destroyLines();
};

void TestCoreLog::init()
{
    lines.clear();
    // The handler that was active is kept so that cleanup can put it back. Both run around each
    // data row.
    previous = qInstallMessageHandler(collect);
}

void TestCoreLog::cleanup()
{
    qInstallMessageHandler(previous);
    // Filter rules hold for the whole process. This replaces the one destroyLines sets, as the
    // next row starts by expecting silence.
    QLoggingCategory::setFilterRules(QString());
}

void TestCoreLog::destroyLines_data()
{
    QTest::addColumn<MakeItem>("make");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("writing stroke") << MakeItem([](QGraphicsItem *parent) -> CustomAbstractItem * {
        return new CustomWritingItem(parent);
    }) << QStringList{QStringLiteral("Destroy CustomWritingItem"), QStringLiteral("Destroy CustomAbstractItem")};
    QTest::newRow("polygon") << MakeItem([](QGraphicsItem *parent) -> CustomAbstractItem * {
        return new CustomPolygonItem(PolygonTypeRectangle, parent);
    }) << QStringList{QStringLiteral("Destroy CustomPolygonItem"), QStringLiteral("Destroy CustomAbstractItem")};
    QTest::newRow("text") << MakeItem([](QGraphicsItem *parent) -> CustomAbstractItem * {
        return new CustomTextItem(QStringLiteral("F = m a"), parent);
    }) << QStringList{QStringLiteral("Destroy CustomTextItem"), QStringLiteral("Destroy CustomAbstractItem")};
    QTest::newRow("table") << MakeItem([](QGraphicsItem *parent) -> CustomAbstractItem * {
        return CustomTableItem::createTable(2, 2, QRectF(0, 0, 200, 100), parent);
    })
                           << QStringList{QStringLiteral("Destroy CustomTableItem"),
                                          QStringLiteral("Destroy CustomProxyWidget"),
                                          QStringLiteral("Destroy CustomTableWidgetItem"),
                                          QStringLiteral("Destroy SpreadSheetItem"),
                                          QStringLiteral("Destroy CustomAbstractItem")};
}

// Makes and deletes the row's item twice, first under the default rules and then with debug output
// on. Each item is deleted while the fixture, and so its parent, is still alive.
void TestCoreLog::destroyLines()
{
    QFETCH(MakeItem, make);
    QFETCH(QStringList, expected);
    PageFixture fixture;

    // By default a board in use says nothing of it.
    delete make(fixture.page->parentItem());
    // The message is built even when the check passes, so first() has to be guarded against the
    // empty list.
    QVERIFY2(lines.isEmpty(), qPrintable(lines.isEmpty() ? QString() : lines.first().text));

    // Turned on, each line comes in the library's category as debug output.
    QLoggingCategory::setFilterRules(QStringLiteral("core.debug=true"));
    // The list is known to be empty here, so what it holds afterwards comes from this second item.
    delete make(fixture.page->parentItem());
    QStringList said;
    for (const Line &line : qAsConst(lines)) {
        QCOMPARE(line.type, QtDebugMsg);
        QCOMPARE(line.category, QStringLiteral("core"));
        said << line.text;
    }
    // Looks for each expected text anywhere in the output. Order and additional lines are not
    // checked.
    for (const QString &text : expected)
        QVERIFY2(said.contains(text), qPrintable(text + QStringLiteral(" not in: ") + said.join(QLatin1String("; "))));
}

QTEST_MAIN(TestCoreLog)
#include "tst_corelog.moc"
