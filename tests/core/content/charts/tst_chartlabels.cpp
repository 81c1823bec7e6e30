// Every text of a chart can be read on a shown page: a bar's value above it
// and its name below it (flat and as a box, names wider than the bar
// included), the value axis, the title and the legend, and a pie's
// percentages, title and legend (a small pie with the lesson page's rows
// included).
#include "content/charts/customhistogramitem.h"
#include "content/charts/customhistogramitemelement.h"
#include "content/charts/custompiechartelement.h"
#include "content/charts/custompiechartitem.h"

#include "shownpage.h"
#include "textink.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QtTest>

namespace {

// A text as a chart draws it: its baseline in the chart's coordinates.
struct Text
{
    QString text;
    QPointF baseline;
};

QString number(double value)
{
    QString text;
    text.setNum(value, 'g', 6);
    return text;
}

QList<ChartData> rowsOf(const QStringList &names, const QList<double> &values)
{
    const QRgb colours[] = {0xff3366cc, 0xffdc3912, 0xffff9900, 0xff109618, 0xff990099};
    QList<ChartData> rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append({names.at(i), values.at(i), colours[i % 5]});
    return rows;
}

// The title centred at the top and the legend down the left side, placed
// by the whole-pixel metrics of the font they are drawn in.
QList<Text> descriptionTexts(const QFontMetrics &f, const QRectF &chart, const QString &title,
                             const QList<ChartData> &rows)
{
    QList<Text> texts;
    texts << Text{title, QPointF((chart.width() - f.horizontalAdvance(title)) * 0.5, f.height() + 5.0)};
    for (int i = 0; i < rows.size(); ++i)
        texts << Text{rows.at(i).name, QPointF(31.0, i * 16 + (i + 1) * 5 + f.height())};
    return texts;
}

// How much of each text shows in the view (0 to 1).
QList<QPair<QString, double>> shownShares(ShownPage &shown, const QGraphicsItem *chart, const QList<Text> &texts)
{
    const QImage shot = shown.view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Items draw into their cached pictures, pixmaps of the default dpi.
    const int dpi = QPixmap(1, 1).logicalDpiY();
    const QTransform toView = chart->sceneTransform() * shown.view.viewportTransform();
    QList<QPair<QString, double>> shares;
    for (const Text &t : texts) {
        shares << qMakePair(t.text,
                            TextInk::shown(shot, t.text, QApplication::font(), dpi, toView.map(t.baseline), Qt::black));
    }
    return shares;
}

QString hidden(const QList<QPair<QString, double>> &shares, double least = 0.9)
{
    QStringList hidden;
    for (const auto &share : shares) {
        if (share.second < least)
            hidden << QStringLiteral("\"%1\" %2").arg(share.first).arg(share.second, 0, 'f', 2);
    }
    return hidden.join(QStringLiteral(", "));
}

} // namespace

class TestChartLabels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void barChartTexts_data();
    void barChartTexts();
    void pieChartTexts_data();
    void pieChartTexts();
};

void TestChartLabels::initTestCase()
{
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
}

void TestChartLabels::barChartTexts_data()
{
    QTest::addColumn<bool>("threeD");
    QTest::addColumn<QStringList>("names");
    const QStringList shortNames{QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar")};
    const QStringList longNames{QStringLiteral("Rainfall in January"), QStringLiteral("February"),
                                QStringLiteral("Rainfall in March")};
    QTest::newRow("flat") << false << shortNames;
    QTest::newRow("box") << true << shortNames;
    QTest::newRow("flat, names wider than the bars") << false << longNames;
    QTest::newRow("box, names wider than the bars") << true << longNames;
}

void TestChartLabels::barChartTexts()
{
    QFETCH(bool, threeD);
    QFETCH(QStringList, names);
    ShownPage shown(QSize(760, 520));
    const QList<ChartData> rows = rowsOf(names, {30, 45, 25});
    auto *chart = new CustomHistogramItem(shown.page->parentItem());
    chart->setEnable3D(threeD);
    chart->setTitle(QStringLiteral("Rainfall"));
    chart->setRect(QRectF(0, 0, 540, 360));
    chart->setBackgroundColor(Qt::white);
    chart->setPos(100, 60);
    chart->setChartData(rows);

    QPixmap device(1, 1);
    const QFontMetricsF f(QApplication::font(), &device);
    QList<Text> texts = descriptionTexts(QFontMetrics(QApplication::font(), &device), QRectF(0, 0, 540, 360),
                                         QStringLiteral("Rainfall"), rows);
    // The value axis: ten numbers left of it, each level with its step,
    // set back by their width in the application font.
    const QRectF axis = chart->frontAxisRect();
    const QFontMetrics application(QApplication::font());
    for (int i = 1; i <= 10; ++i) {
        const QString text = number(i * chart->axisMaximum() / 10);
        texts << Text{text, QPointF(axis.x() - application.horizontalAdvance(text) - 5.0,
                                    axis.y() + axis.height() - i * axis.height() / 10)};
    }
    // Each bar's value stands on its top face, centred over the front; its
    // name hangs one line under the bar, centred.
    for (CustomHistogramItemElement *bar : chart->elementList()) {
        const QRectF front = bar->frontRect();
        const QString value = number(bar->value());
        const QPointF top = threeD ? bar->backRect().topLeft() : front.topLeft();
        texts << Text{value, QPointF(top.x() + (front.width() - f.horizontalAdvance(value)) * 0.5, top.y())};
        texts << Text{bar->description(),
                      QPointF(front.x() + (front.width() - f.horizontalAdvance(bar->description())) * 0.5,
                              front.bottom() + f.height())};
    }
    const QList<QPair<QString, double>> shares = shownShares(shown, chart, texts);
    QVERIFY2(hidden(shares).isEmpty(), qPrintable(hidden(shares)));
}

void TestChartLabels::pieChartTexts_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<bool>("threeD");
    QTest::addColumn<QStringList>("names");
    const QStringList soil{QStringLiteral("Sand"), QStringLiteral("Clay"), QStringLiteral("Humus")};
    QTest::newRow("inserted size, flat") << QRectF(0, 0, 360, 360) << false << soil;
    QTest::newRow("inserted size, 3D") << QRectF(0, 0, 360, 360) << true << soil;
    // The lesson page's pie: its legend reaches into the pie's box.
    QTest::newRow("small, flat") << QRectF(0, 0, 200, 200) << false << soil;
    QTest::newRow("small, 3D") << QRectF(0, 0, 200, 200) << true << soil;
    QTest::newRow("long names") << QRectF(0, 0, 360, 360) << false
                                << QStringList{QStringLiteral("Sand and gravel"), QStringLiteral("Clay minerals"),
                                               QStringLiteral("Humus and roots")};
}

void TestChartLabels::pieChartTexts()
{
    QFETCH(QRectF, rect);
    QFETCH(bool, threeD);
    QFETCH(QStringList, names);
    ShownPage shown(QSize(600, 520));
    const QList<ChartData> rows = rowsOf(names, {50, 30, 20});
    auto *chart = new CustomPieChartItem(shown.page->parentItem());
    chart->setEnable3D(threeD);
    chart->setTitle(QStringLiteral("Soil"));
    chart->setRect(rect);
    chart->setBackgroundColor(Qt::white);
    chart->setPos(100, 60);
    chart->setChartData(rows);

    QPixmap device(1, 1);
    const QFontMetricsF f(QApplication::font(), &device);
    QList<Text> texts = descriptionTexts(QFontMetrics(QApplication::font(), &device), rect, QStringLiteral("Soil"),
                                         rows);
    const QList<QPair<QString, double>> legend = shownShares(shown, chart, texts);
    QVERIFY2(hidden(legend).isEmpty(), qPrintable(hidden(legend)));

    // Each percentage in the middle of its sector's halving radius; the
    // sectors are the chart's children in place.
    QList<Text> percentages;
    for (CustomPieChartElement *sector : chart->elementList()) {
        QRectF ellipse = sector->pieRect();
        if (threeD)
            ellipse = QRectF(ellipse.x(), ellipse.y() + ellipse.height() / 6, std::trunc(ellipse.width()),
                             std::trunc(ellipse.height() * 2 / 3));
        QPainterPath path(sector->pieRect().center());
        path.arcTo(ellipse, sector->startAngle(), sector->spanAngle() * 0.5);
        const QPointF middle = (sector->pieRect().center() + path.currentPosition()) * 0.5;
        const double half = std::trunc(f.horizontalAdvance(sector->label()) / 2);
        percentages << Text{sector->label(), middle - QPointF(half, 0)};
    }
    QCOMPARE(percentages.size(), 3);
    // A percentage wider than its sector reaches into the next one, whose
    // fill is drawn after it and may take a few of its pixels.
    const QList<QPair<QString, double>> shares = shownShares(shown, chart, percentages);
    QVERIFY2(hidden(shares, 0.75).isEmpty(), qPrintable(hidden(shares, 0.75)));
}

QTEST_MAIN(TestChartLabels)
#include "tst_chartlabels.moc"
