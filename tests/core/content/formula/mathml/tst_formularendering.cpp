// Formulas drawn as maths is typeset, checked on the pixels of rendered
// pictures: the fraction bar between numerator and denominator and across
// their width, the root's bar over its radicand, scripts above and below the
// baseline, limits above and below a sum, a matrix inside parentheses as
// tall as its rows, a long row on one line, and sizes that follow the font.
// A contact sheet of the table goes to screenshots/formulas/.
#include "content/formula/mathml/mathmlrenderer.h"

#include <QDir>
#include <QPainter>
#include <QtTest>

namespace {

const QString Sum = QString(QChar(0x2211));

// The table of formulas: a name and its MathML.
const QList<QPair<QString, QString>> &table()
{
    // clang-format off
    static const QList<QPair<QString, QString>> formulas{
        {QStringLiteral("a/b"), QStringLiteral("<math><mfrac><mi>a</mi><mi>b</mi></mfrac></math>")},
        {QStringLiteral("nested fractions"),
         QStringLiteral("<math><mfrac><mfrac><mi>a</mi><mi>b</mi></mfrac><mfrac><mi>c</mi><mi>d</mi></mfrac></mfrac></math>")},
        {QStringLiteral("square root"), QStringLiteral("<math><msqrt><mi>x</mi></msqrt></math>")},
        {QStringLiteral("cube root"), QStringLiteral("<math><mroot><mi>x</mi><mn>3</mn></mroot></math>")},
        {QStringLiteral("x squared"), QStringLiteral("<math><msup><mi>x</mi><mn>2</mn></msup></math>")},
        {QStringLiteral("x index i"), QStringLiteral("<math><msub><mi>x</mi><mi>i</mi></msub></math>")},
        {QStringLiteral("sum with limits"),
         QStringLiteral("<math><munderover><mo>") + Sum
             + QStringLiteral("</mo><mrow><mi>i</mi><mo>=</mo><mn>1</mn></mrow><mi>n</mi></munderover></math>")},
        {QStringLiteral("2x2 matrix"),
         QStringLiteral("<math><mrow><mo>(</mo><mtable><mtr><mtd><mn>1</mn></mtd><mtd><mn>2</mn></mtd></mtr>"
                        "<mtr><mtd><mn>3</mn></mtd><mtd><mn>4</mn></mtd></mtr></mtable><mo>)</mo></mrow></math>")},
        {QStringLiteral("long row"),
         QStringLiteral("<math><mi>a</mi><mo>+</mo><mi>b</mi><mo>-</mo><mn>2</mn><mi>c</mi><mo>=</mo><mi>d</mi>"
                        "<mo>+</mo><mi>e</mi><mo>+</mo><mi>f</mi><mo>-</mo><mn>10</mn><mo>=</mo><mi>g</mi></math>")},
        {QStringLiteral("a/b + root x"),
         QStringLiteral("<math><mrow><mfrac><mi>a</mi><mi>b</mi></mfrac><mo>+</mo><msqrt><mi>x</mi></msqrt></mrow></math>")},
        {QStringLiteral("quadratic formula"),
         QStringLiteral("<math><mi>x</mi><mo>=</mo><mfrac><mrow><mo>-</mo><mi>b</mi><mo>&#xB1;</mo><msqrt><msup><mi>b</mi>"
                        "<mn>2</mn></msup><mo>-</mo><mn>4</mn><mi>a</mi><mi>c</mi></msqrt></mrow><mrow><mn>2</mn><mi>a</mi>"
                        "</mrow></mfrac></math>")},
    };
    // clang-format on
    return formulas;
}

QString formula(const QString &name)
{
    for (const auto &row : table()) {
        if (row.first == name)
            return row.second;
    }
    return QString();
}

QFont fontOf(int pixels)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(pixels);
    return font;
}

QImage render(const QString &mathML, int pixels = 32)
{
    return MathMLRenderer::render(mathML, fontOf(pixels));
}

bool dark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// The dark pixels inside area.
QRect inkIn(const QImage &image, const QRect &area)
{
    QRect box;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (dark(image, x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QRect ink(const QImage &image)
{
    return inkIn(image, image.rect());
}

// The longest run of dark pixels in row y: its first column and length.
QPair<int, int> longestRun(const QImage &image, int y)
{
    QPair<int, int> best(0, 0);
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
        const bool on = x < image.width() && dark(image, x, y);
        if (on && start < 0)
            start = x;
        if (!on && start >= 0) {
            if (x - start > best.second)
                best = {start, x - start};
            start = -1;
        }
    }
    return best;
}

// Groups of rows (Qt::Horizontal: of columns) with ink, split by blank
// ones, inside area: each as its first and last row (column).
QVector<QPair<int, int>> bands(const QImage &image, Qt::Orientation orientation, const QRect &area)
{
    QVector<QPair<int, int>> found;
    const QRect inside = area & image.rect();
    const bool rows = orientation == Qt::Vertical;
    const int from = rows ? inside.top() : inside.left();
    const int to = rows ? inside.bottom() : inside.right();
    int start = -1;
    for (int i = from; i <= to + 1; ++i) {
        bool any = false;
        if (i <= to) {
            const QRect line = rows ? QRect(inside.left(), i, inside.width(), 1)
                                    : QRect(i, inside.top(), 1, inside.height());
            any = !inkIn(image, line).isNull();
        }
        if (any && start < 0)
            start = i;
        if (!any && start >= 0) {
            found.append({start, i - 1});
            start = -1;
        }
    }
    return found;
}

// The rows of the widest bar at or below row from: first row, last row and
// the run of the first.
struct Bar
{
    int top = -1;
    int bottom = -1;
    int left = 0;
    int length = 0;
};

Bar widestBar(const QImage &image, int from = 0, int to = -1)
{
    Bar bar;
    if (to < 0)
        to = image.height() - 1;
    for (int y = from; y <= to; ++y) {
        const QPair<int, int> run = longestRun(image, y);
        if (run.second > bar.length) {
            bar = {y, y, run.first, run.second};
        } else if (run.second >= bar.length - 1 && y == bar.bottom + 1 && bar.length > 0) {
            bar.bottom = y;
        }
    }
    return bar;
}

// The first row from the top whose longest run is at least length.
Bar topBar(const QImage &image, int length)
{
    Bar bar;
    for (int y = 0; y < image.height(); ++y) {
        const QPair<int, int> run = longestRun(image, y);
        if (run.second >= length) {
            if (bar.top < 0)
                bar = {y, y, run.first, run.second};
            else if (y == bar.bottom + 1)
                bar.bottom = y;
            else
                break;
        } else if (bar.top >= 0) {
            break;
        }
    }
    return bar;
}

QString describe(const QRect &r)
{
    return QStringLiteral("(%1, %2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestFormulaRendering : public QObject
{
    Q_OBJECT
private slots:
    void fractionBarLiesBetweenNumeratorAndDenominator_data();
    void fractionBarLiesBetweenNumeratorAndDenominator();
    void nestedFractionsHaveTheirOwnBars();
    void rootBarCoversTheRadicand_data();
    void rootBarCoversTheRadicand();
    void scriptsSitAboveAndBelowTheBaseline_data();
    void scriptsSitAboveAndBelowTheBaseline();
    void sumLimitsSitAboveAndBelow();
    void matrixRowsSitInsideParentheses();
    void longRowStaysOnOneLine();
    void sizeGrowsWithTheFont_data();
    void sizeGrowsWithTheFont();
    void contactSheet();
};

void TestFormulaRendering::fractionBarLiesBetweenNumeratorAndDenominator_data()
{
    QTest::addColumn<QString>("mathML");
    QTest::addColumn<int>("pixels");
    QTest::newRow("a/b") << formula(QStringLiteral("a/b")) << 32;
    QTest::newRow("a/b small") << formula(QStringLiteral("a/b")) << 12;
    QTest::newRow("wide numerator") << QStringLiteral(
        "<math><mfrac><mrow><mi>x</mi><mo>+</mo><mn>1</mn></mrow><mn>2</mn></mfrac></math>")
                                    << 32;
    QTest::newRow("wide denominator") << QStringLiteral(
        "<math><mfrac><mn>1</mn><mrow><mn>2</mn><mi>y</mi><mo>-</mo><mn>3</mn></mrow></mfrac></math>")
                                      << 24;
    QTest::newRow("inline") << QStringLiteral("<math display=\"inline\"><mfrac><mi>p</mi><mi>q</mi></mfrac></math>")
                            << 32;
}

void TestFormulaRendering::fractionBarLiesBetweenNumeratorAndDenominator()
{
    QFETCH(QString, mathML);
    QFETCH(int, pixels);
    const QImage image = render(mathML, pixels);
    QVERIFY(!image.isNull());
    const QRect all = ink(image);
    const Bar bar = widestBar(image);
    // The bar spans the whole fraction.
    QVERIFY2(bar.length >= all.width() - 2, qPrintable(QString::number(bar.length) + describe(all)));
    const QRect above = inkIn(image, QRect(0, 0, image.width(), bar.top));
    const QRect below = inkIn(image, QRect(0, bar.bottom + 1, image.width(), image.height()));
    QVERIFY2(!above.isNull() && !below.isNull(), qPrintable(describe(above) + describe(below)));
    // Blank rows part the bar from both.
    QVERIFY2(above.bottom() < bar.top - 1, qPrintable(describe(above) + QString::number(bar.top)));
    QVERIFY2(below.top() > bar.bottom + 1, qPrintable(describe(below) + QString::number(bar.bottom)));
    // The bar covers both across their width.
    const int barRight = bar.left + bar.length - 1;
    QVERIFY(bar.left <= above.left() && barRight >= above.right());
    QVERIFY(bar.left <= below.left() && barRight >= below.right());
    // Not a line at the picture's top: it lies below the numerator.
    QVERIFY(bar.top > MathMLRenderer::Margin + above.height() - 1);
    // The bar is thin.
    QVERIFY(bar.bottom - bar.top <= std::max(2, pixels / 10));
}

void TestFormulaRendering::nestedFractionsHaveTheirOwnBars()
{
    const QImage image = render(formula(QStringLiteral("nested fractions")));
    const Bar main = widestBar(image);
    const int right = main.left + main.length - 1;
    // Above the main bar and below it a fraction of its own: a shorter bar
    // inside the main bar's span, with ink over and under it in its half.
    const QList<QPair<int, int>> halves{{0, main.top - 1}, {main.bottom + 1, image.height() - 1}};
    for (const auto &half : halves) {
        const Bar inner = widestBar(image, half.first, half.second);
        QVERIFY(inner.length > 0 && inner.length < main.length);
        QVERIFY(inner.left > main.left && inner.left + inner.length - 1 < right);
        const QRect over = inkIn(image, QRect(0, half.first, image.width(), inner.top - 1 - half.first));
        const QRect under = inkIn(image, QRect(0, inner.bottom + 2, image.width(), half.second - inner.bottom - 1));
        QVERIFY2(!over.isNull() && !under.isNull(), qPrintable(describe(over) + describe(under)));
        QVERIFY(over.left() >= inner.left && over.right() < inner.left + inner.length);
        QVERIFY(under.left() >= inner.left && under.right() < inner.left + inner.length);
    }
}

void TestFormulaRendering::rootBarCoversTheRadicand_data()
{
    QTest::addColumn<QString>("mathML");
    QTest::addColumn<bool>("hasIndex");
    QTest::newRow("square root") << formula(QStringLiteral("square root")) << false;
    QTest::newRow("cube root") << formula(QStringLiteral("cube root")) << true;
    QTest::newRow("root of a sum") << QStringLiteral(
        "<math><msqrt><msup><mi>b</mi><mn>2</mn></msup><mo>-</mo><mn>4</mn><mi>a</mi><mi>c</mi></msqrt></math>")
                                   << false;
    QTest::newRow("tall radicand") << QStringLiteral("<math><msqrt><mfrac><mn>1</mn><mi>x</mi></mfrac></msqrt></math>")
                                   << false;
}

void TestFormulaRendering::rootBarCoversTheRadicand()
{
    QFETCH(QString, mathML);
    QFETCH(bool, hasIndex);
    const QImage image = render(mathML);
    QVERIFY(!image.isNull());
    const QRect all = ink(image);
    const Bar bar = topBar(image, all.width() / 2);
    QVERIFY2(bar.top >= 0, "no root bar");
    // The bar is the top of the sign and of what it covers, and thin.
    QVERIFY(inkIn(image, QRect(bar.left, 0, image.width(), image.height())).top() >= bar.top);
    QVERIFY(bar.bottom - bar.top <= 3);
    const int barRight = bar.left + bar.length - 1;
    // The radicand: ink under the bar, right of where the sign meets it.
    const QRect radicand = inkIn(image, QRect(bar.left + 3, bar.bottom + 1, image.width(), image.height()));
    QVERIFY(!radicand.isNull());
    QVERIFY2(radicand.right() <= barRight, qPrintable(describe(radicand) + QString::number(barRight)));
    QVERIFY2(radicand.top() > bar.bottom + 1, qPrintable(describe(radicand) + QString::number(bar.bottom)));
    // The sign: ink left of the bar, reaching down past the radicand's top.
    const QRect sign = inkIn(image, QRect(0, 0, bar.left, image.height()));
    QVERIFY(!sign.isNull());
    QVERIFY(sign.bottom() > radicand.center().y());
    // An index sits high on the left, over the sign's tick.
    const int topRows = (all.height() * 35) / 100;
    const QRect index = inkIn(image, QRect(0, all.top(), all.left() + (bar.left - all.left()) / 2, topRows));
    QCOMPARE(!index.isNull(), hasIndex);
}

void TestFormulaRendering::scriptsSitAboveAndBelowTheBaseline_data()
{
    QTest::addColumn<QString>("mathML");
    QTest::addColumn<bool>("raised");
    QTest::addColumn<bool>("lowered");
    QTest::newRow("x squared") << formula(QStringLiteral("x squared")) << true << false;
    QTest::newRow("x index i") << formula(QStringLiteral("x index i")) << false << true;
    QTest::newRow("both") << QStringLiteral("<math><msubsup><mi>x</mi><mi>i</mi><mn>2</mn></msubsup></math>") << true
                          << true;
}

void TestFormulaRendering::scriptsSitAboveAndBelowTheBaseline()
{
    QFETCH(QString, mathML);
    QFETCH(bool, raised);
    QFETCH(bool, lowered);
    const QFont font = fontOf(32);
    const QImage image = MathMLRenderer::render(mathML, font);
    const int baseline = MathMLRenderer::Margin + int(std::round(MathMLRenderer::layout(mathML, font).baseline()));
    // The base alone tells which columns are the base's, and that its ink
    // stands on the baseline.
    const QString x = QStringLiteral("<math><mi>x</mi></math>");
    const QRect baseInk = ink(MathMLRenderer::render(x, font));
    QVERIFY(!baseInk.isNull());
    const int baseBaseline = MathMLRenderer::Margin + int(std::round(MathMLRenderer::layout(x, font).baseline()));
    QVERIFY(std::abs(baseInk.bottom() + 1 - baseBaseline) <= 1);
    const QRect scripts = inkIn(image, QRect(baseInk.right() + 2, 0, image.width(), image.height()));
    QVERIFY(!scripts.isNull());
    const QRect inBase = inkIn(image, QRect(0, 0, baseInk.right() + 1, image.height()));
    // With both scripts, the first tier of ink is the superscript and the
    // rest (an i's dot and stem) the subscript.
    const QVector<QPair<int, int>> tiers = bands(image, Qt::Vertical,
                                                 QRect(scripts.left(), 0, image.width(), image.height()));
    QVERIFY(tiers.size() >= (raised && lowered ? 2 : 1));
    const QPair<int, int> up{tiers.first().first, raised && lowered ? tiers.first().second : tiers.last().second};
    const QPair<int, int> down{raised && lowered ? tiers.at(1).first : tiers.first().first, tiers.last().second};
    if (raised) {
        // Wholly above the baseline, its top above the base's top, and
        // smaller than the base.
        QVERIFY2(up.second < baseline, qPrintable(QStringLiteral("%1 %2").arg(up.second).arg(baseline)));
        QVERIFY(up.first < inBase.top());
        QVERIFY(up.second - up.first < inBase.height());
    }
    if (lowered) {
        // Reaching below the baseline, its top below the base's top.
        QVERIFY2(down.second > baseline + 1, qPrintable(QStringLiteral("%1 %2").arg(down.second).arg(baseline)));
        QVERIFY(down.first > inBase.top());
        QVERIFY(down.second - down.first < inBase.height() + inBase.height() / 2);
    }
}

void TestFormulaRendering::sumLimitsSitAboveAndBelow()
{
    const QImage image = render(formula(QStringLiteral("sum with limits")));
    const QVector<QPair<int, int>> rows = bands(image, Qt::Vertical, image.rect());
    // n, the sign, i = 1: three tiers.
    QCOMPARE(rows.size(), 3);
    const QRect top = inkIn(image, QRect(0, rows.at(0).first, image.width(), rows.at(0).second - rows.at(0).first + 1));
    const QRect sign = inkIn(image,
                             QRect(0, rows.at(1).first, image.width(), rows.at(1).second - rows.at(1).first + 1));
    const QRect bottom = inkIn(image,
                               QRect(0, rows.at(2).first, image.width(), rows.at(2).second - rows.at(2).first + 1));
    QVERIFY(sign.height() > top.height() && sign.height() > bottom.height());
    QVERIFY(top.width() < sign.width());
    // All three centred on one another.
    QVERIFY2(std::abs(top.center().x() - sign.center().x()) <= 3, qPrintable(describe(top) + describe(sign)));
    QVERIFY2(std::abs(bottom.center().x() - sign.center().x()) <= 3, qPrintable(describe(bottom) + describe(sign)));
    // The sign is larger than the letters beside it would be.
    const QRect letter = ink(render(QStringLiteral("<math><mi>i</mi></math>")));
    QVERIFY(sign.height() > letter.height());
}

void TestFormulaRendering::matrixRowsSitInsideParentheses()
{
    const QImage image = render(formula(QStringLiteral("2x2 matrix")));
    const QRect all = ink(image);
    const QVector<QPair<int, int>> columns = bands(image, Qt::Horizontal, image.rect());
    // (, the first column, the second column, ).
    QCOMPARE(columns.size(), 4);
    const QRect open = inkIn(
        image, QRect(columns.first().first, 0, columns.first().second - columns.first().first + 1, image.height()));
    const QRect close = inkIn(
        image, QRect(columns.last().first, 0, columns.last().second - columns.last().first + 1, image.height()));
    // Both parentheses reach from the top of the matrix to its bottom.
    QVERIFY(open.height() >= all.height() - 2);
    QVERIFY(close.height() >= all.height() - 2);
    // Inside: two rows of two entries each.
    const QRect inside(columns.at(1).first, 0, columns.at(2).second - columns.at(1).first + 1, image.height());
    const QVector<QPair<int, int>> rows = bands(image, Qt::Vertical, inside);
    QCOMPARE(rows.size(), 2);
    for (const auto &row : rows) {
        const QVector<QPair<int, int>> entries = bands(
            image, Qt::Horizontal, QRect(inside.left(), row.first, inside.width(), row.second - row.first + 1));
        QCOMPARE(entries.size(), 2);
        // Each entry lies within the parentheses' height.
        QVERIFY(row.first > open.top() && row.second < open.bottom());
    }
}

void TestFormulaRendering::longRowStaysOnOneLine()
{
    const QString row = formula(QStringLiteral("long row"));
    const QImage image = render(row);
    const QRect all = ink(image);
    // One line of glyphs, much wider than high.
    QCOMPARE(bands(image, Qt::Vertical, image.rect()).size(), 1);
    QVERIFY(all.width() > 8 * all.height());
    // Twice the terms, about twice the width.
    QString twice = row;
    twice.replace(QStringLiteral("</math>"), row.mid(6));
    const QRect doubled = ink(render(twice));
    QVERIFY2(doubled.width() > 1.8 * all.width() && doubled.width() < 2.3 * all.width(),
             qPrintable(describe(doubled) + describe(all)));
    QCOMPARE(doubled.height(), all.height());
    // Operators stand apart from their operands: more glyph groups than
    // there are terms.
    QVERIFY(bands(image, Qt::Horizontal, image.rect()).size() >= 14);
}

void TestFormulaRendering::sizeGrowsWithTheFont_data()
{
    QTest::addColumn<QString>("mathML");
    for (const auto &row : table())
        QTest::newRow(qPrintable(row.first)) << row.second;
}

void TestFormulaRendering::sizeGrowsWithTheFont()
{
    QFETCH(QString, mathML);
    QSize previous;
    QRect previousInk;
    for (int pixels : {10, 20, 40}) {
        const QImage image = render(mathML, pixels);
        QVERIFY(!image.isNull());
        const QRect now = ink(image);
        QCOMPARE(MathMLRenderer::layout(mathML, fontOf(pixels)).size().toSize()
                     + 2 * QSize(MathMLRenderer::Margin, MathMLRenderer::Margin),
                 image.size());
        if (previous.isValid()) {
            QVERIFY(image.width() > previous.width() && image.height() > previous.height());
            // Twice the font, close to twice the ink.
            QVERIFY2(now.width() >= 1.6 * previousInk.width() && now.width() <= 2.5 * previousInk.width(),
                     qPrintable(describe(now) + describe(previousInk)));
            QVERIFY2(now.height() >= 1.6 * previousInk.height() && now.height() <= 2.5 * previousInk.height(),
                     qPrintable(describe(now) + describe(previousInk)));
        }
        previous = image.size();
        previousInk = now;
    }
    // Point sizes too.
    QFont small(QStringLiteral("DejaVu Serif"));
    small.setPointSize(10);
    QFont large = small;
    large.setPointSize(40);
    const QImage a = MathMLRenderer::render(mathML, small);
    const QImage b = MathMLRenderer::render(mathML, large);
    QVERIFY(b.width() > 3 * (a.width() - 2 * MathMLRenderer::Margin));
}

void TestFormulaRendering::contactSheet()
{
    const QList<int> sizes{16, 32, 48};
    const int labelWidth = 200;
    QList<QList<QImage>> pictures;
    int width = labelWidth;
    QList<int> widths;
    for (int i = 0; i < sizes.size(); ++i)
        widths << 0;
    int height = 10;
    for (const auto &row : table()) {
        QList<QImage> line;
        int tallest = 0;
        for (int i = 0; i < sizes.size(); ++i) {
            const QImage image = render(row.second, sizes.at(i));
            QVERIFY2(!image.isNull(), qPrintable(row.first));
            widths[i] = std::max(widths.at(i), image.width());
            tallest = std::max(tallest, image.height());
            line << image;
        }
        pictures << line;
        height += tallest + 10;
    }
    for (int w : widths)
        width += w + 20;
    QImage sheet(width, height, QImage::Format_ARGB32);
    sheet.fill(QColor(235, 240, 250));
    QPainter painter(&sheet);
    QFont label(QStringLiteral("DejaVu Sans"));
    label.setPixelSize(14);
    painter.setFont(label);
    int y = 10;
    for (int r = 0; r < pictures.size(); ++r) {
        int tallest = 0;
        for (const QImage &image : pictures.at(r))
            tallest = std::max(tallest, image.height());
        painter.setPen(QColor(60, 60, 60));
        painter.drawText(QRect(10, y, labelWidth - 20, tallest), Qt::AlignVCenter | Qt::AlignLeft, table().at(r).first);
        int x = labelWidth;
        for (int i = 0; i < pictures.at(r).size(); ++i) {
            painter.drawImage(x, y + (tallest - pictures.at(r).at(i).height()) / 2, pictures.at(r).at(i));
            x += widths.at(i) + 20;
        }
        y += tallest + 10;
    }
    painter.end();
    const QString dir = QStringLiteral(QT_TESTCASE_BUILDDIR "/screenshots/formulas");
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(sheet.save(dir + QStringLiteral("/formulas.png")));
}

QTEST_MAIN(TestFormulaRendering)
#include "tst_formularendering.moc"
