/*
 * Compares the bytes that PageRecorder adds to its file on createItem with bytes built field by
 * field through makeCoreStream, once for a pie chart and once for a histogram. Both tests load the
 * chart through fill(), so writeFields can spell out the shared fields for the two of them. Each
 * test then adds its own tail: sector ids and a false flag for the pie, the effect field for the
 * histogram.
 */
#include "canvas/recording/pagerecorder.h"
#include "content/charts/customhistogramitem.h"
#include "content/charts/custompiechartelement.h"
#include "content/charts/custompiechartitem.h"
#include "items/customitemtype.h"
#include "platform/coreplatform.h"
#include "records/graphicseffect.h"

#include <QFile>
#include <QFileInfo>
#include <QGraphicsEffect>
#include <QtTest>
#include <functional>

// What the page recorder writes when a chart appears on the page.
class TestChartCreationRecord : public QObject
{
    Q_OBJECT
private slots:
    void pieHasNoZAndOneIdPerSector();
    void barHasNoZAndEndsWithTheEffect();
};

namespace {

const QList<ChartData> Rows{{QStringLiteral("a"), 20, 0xffff0000},
                            {QStringLiteral("b"), 30, 0xff00ff00},
                            {QStringLiteral("c"), 50, 0x800000ff}};

QByteArray recorded(QGraphicsItem *item)
{
    PageRecorder recorder(QUuid::createUuid());
    const QString path = recorder.recorderFilePath();
    // Whatever the recorder writes first stays out of the comparison.
    recorder.flushBuffer();
    // The size after the first flush marks where the item's bytes begin; without that flush,
    // earlier buffered bytes would land behind the mark and be compared too.
    const qint64 head = QFileInfo(path).size();
    recorder.createItem(item);
    recorder.flushBuffer();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().mid(int(head));
}

QByteArray oracle(const std::function<void(QDataStream &)> &write)
{
    QByteArray bytes;
    auto s = makeCoreStream(&bytes, QIODevice::WriteOnly);
    write(*s);
    return bytes;
}

template<class Chart>
void fill(Chart *chart)
{
    chart->setEnable3D(true);
    chart->setTitle(QStringLiteral("Votes"));
    chart->setRect(QRectF(0, 0, 360, 300));
    chart->setBackgroundColor(QColor(250, 240, 230));
    chart->setPos(7, 8);
    chart->setZValue(4); // not recorded
    chart->setChartData(Rows);
}

void writeFields(QDataStream &s, CustomChartItem *chart)
{
    // These constants must stay equal to what fill() sets. After type and id come position, 3D
    // flag, title, rectangle, background and the row count.
    s << qint32(RecordOpCreateItem) << qint32(chart->type()) << chart->id() << QPointF(7, 8) << true
      << QStringLiteral("Votes") << QRectF(0, 0, 360, 300) << QColor(250, 240, 230) << qint32(3);
    for (const ChartData &row : Rows)
        s << row.name << row.value << qint32(row.colour);
}

} // namespace

void TestChartCreationRecord::pieHasNoZAndOneIdPerSector()
{
    CustomPieChartItem chart;
    fill(&chart);
    const QByteArray expected = oracle([&](QDataStream &s) {
        writeFields(s, &chart);
        // The ids are read from the chart under test, in row order.
        for (CustomPieChartElement *sector : chart.elementList())
            s << sector->id();
        s << false;
    });
    QCOMPARE(recorded(&chart).toHex(), expected.toHex());
}

void TestChartCreationRecord::barHasNoZAndEndsWithTheEffect()
{
    CustomHistogramItem chart;
    fill(&chart);
    auto *effect = new QGraphicsOpacityEffect;
    effect->setOpacity(0.5);
    chart.setGraphicsEffect(effect);
    QByteArray effectRecord;
    {
        // The inner block destroys the stream before its bytes are appended to the expected
        // record.
        auto s = makeCoreStream(&effectRecord, QIODevice::WriteOnly);
        writeGraphicsEffectField(*s, effect);
    }
    const QByteArray expected = oracle([&](QDataStream &s) { writeFields(s, &chart); }) + effectRecord;
    QCOMPARE(recorded(&chart).toHex(), expected.toHex());
}

QTEST_MAIN(TestChartCreationRecord)
#include "tst_chartcreationrecord.moc"
