// What a formula costs to show: reading and laying out its MathML, painting
// the laid-out formula, and the whole picture as the editor's preview and a
// formula item read from a page make it. Sizes are counted in MathML
// elements; 50 is a long school formula.
#include "content/formula/mathml/mathmldrawing.h"
#include "content/formula/mathml/mathmlrenderer.h"

#include <QApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

namespace {

// Pieces of formulas: a quadratic formula's right side, a sum with limits
// and an index, a 2 x 2 matrix, and operators between them.
const char *const Pieces[] = {
    "<mfrac><mrow><mo>-</mo><mi>b</mi><mo>&#xB1;</mo><msqrt><msup><mi>b</mi><mn>2</mn></msup><mo>-</mo><mn>4</mn>"
    "<mi>a</mi><mi>c</mi></msqrt></mrow><mrow><mn>2</mn><mi>a</mi></mrow></mfrac>",
    "<mo>+</mo>",
    "<munderover><mo>&#x2211;</mo><mrow><mi>i</mi><mo>=</mo><mn>1</mn></mrow><mi>n</mi></munderover>"
    "<msub><mi>x</mi><mi>i</mi></msub>",
    "<mo>=</mo>",
    "<mrow><mo>(</mo><mtable><mtr><mtd><mn>1</mn></mtd><mtd><mn>0</mn></mtd></mtr><mtr><mtd><mn>0</mn></mtd>"
    "<mtd><mn>1</mn></mtd></mtr></mtable><mo>)</mo></mrow>",
};

int elementsIn(const QString &mathML)
{
    return mathML.count(QRegularExpression(QStringLiteral("<[a-z]")));
}

// A formula of exactly elements elements, <math> included.
QString formulaOf(int elements)
{
    QString text = QStringLiteral("<math>");
    for (int i = 0;; ++i) {
        const QString piece = QString::fromLatin1(Pieces[i % (sizeof(Pieces) / sizeof(Pieces[0]))]);
        if (elementsIn(text) + elementsIn(piece) > elements)
            break;
        text += piece;
    }
    while (elementsIn(text) < elements)
        text += QStringLiteral("<mi>y</mi>");
    return text + QStringLiteral("</math>");
}

QFont formulaFont()
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(24);
    return font;
}

void BM_FormulaLayout(benchmark::State &state)
{
    const QString text = formulaOf(int(state.range(0)));
    const QFont font = formulaFont();
    if (elementsIn(text) != state.range(0)) {
        state.SkipWithError("the formula has the wrong size");
        return;
    }
    for (auto _ : state) {
        const MathMLDrawing drawing = MathMLRenderer::layout(text, font);
        benchmark::DoNotOptimize(drawing.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FormulaLayout)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_FormulaPaint(benchmark::State &state)
{
    const MathMLDrawing drawing = MathMLRenderer::layout(formulaOf(int(state.range(0))), formulaFont());
    QImage image(drawing.size().toSize() + QSize(8, 8), QImage::Format_ARGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawing.paint(&painter, QPointF(4, 4));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FormulaPaint)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// Read, laid out and painted into a new picture: what a preview or a
// formula read from a page costs.
void BM_FormulaRender(benchmark::State &state)
{
    const QString text = formulaOf(int(state.range(0)));
    const QFont font = formulaFont();
    for (auto _ : state) {
        const QImage image = MathMLRenderer::render(text, font);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FormulaRender)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
