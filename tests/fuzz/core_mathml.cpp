// Formula text from pages of unknown origin, read and typeset as a formula
// item read from a record is: reading ends within its bounds, and a formula
// that reads lays out to a finite drawing, which paints, and renders to a
// picture no larger than the limits.
#include "content/formula/mathml/mathmldocument.h"
#include "content/formula/mathml/mathmlreader.h"
#include "content/formula/mathml/mathmlrenderer.h"
#include "content/formula/mathml/mathmltypesetter.h"

#include <QGuiApplication>
#include <QPainter>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool finite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// Fonts need a GUI application; the replay runner brings its own, a
// libFuzzer run does not. Made once and never deleted: at exit Qt's own
// globals may already be gone.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "fuzz_core_mathml";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
}

// Every node within the nesting bound, and each node's child count what
// its links give.
void checkTree(const MathMLDocument &document)
{
    QVector<QPair<int, int>> stack{{document.root(), 1}};
    int seen = 0;
    while (!stack.isEmpty()) {
        const QPair<int, int> top = stack.takeLast();
        check(top.second <= MathMLReader::MaxDepth);
        ++seen;
        const MathMLDocument::Node &node = document.node(top.first);
        int children = 0;
        for (int c = node.firstChild; c >= 0; c = document.node(c).nextSibling) {
            check(c > top.first && c < document.nodeCount());
            stack.append({c, top.second + 1});
            ++children;
        }
        check(children == node.childCount);
    }
    check(seen == document.nodeCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    MathMLDocument document;
    MathMLReader::Error error;
    const bool read = MathMLReader::read(text, &document, &error);
    if (!read) {
        check(document.isEmpty() && !error.message.isEmpty());
        check(MathMLRenderer::render(text, QFont()).isNull());
        return 0;
    }
    check(text.size() <= MathMLReader::MaxLength);
    check(document.nodeCount() >= 1 && document.nodeCount() <= MathMLReader::MaxElements);
    check(document.node(document.root()).kind == MathMLDocument::Math);
    checkTree(document);

    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(16);
    const MathMLDrawing drawing = MathMLTypesetter::typeset(document, font);
    const QSizeF frame = drawing.size();
    check(std::isfinite(frame.width()) && std::isfinite(frame.height()));
    check(frame.width() >= 0 && frame.height() >= 0);
    check(std::isfinite(drawing.baseline()));
    for (const MathMLDrawing::Item &item : drawing.items()) {
        check(std::isfinite(item.at.x()) && std::isfinite(item.at.y()));
        check(finite(item.rect) && finite(item.bounds) && finite(item.path.boundingRect()));
        check(std::isfinite(item.penWidth) && item.penWidth >= 0);
        check(item.kind != MathMLDrawing::Item::Glyphs || (item.font >= 0 && item.font < drawing.fonts().size()));
    }
    // A small picture paints whole; a larger one into a clipped corner.
    QImage canvas(std::min(256, int(frame.width()) + 2), std::min(256, int(frame.height()) + 2), QImage::Format_ARGB32);
    if (!canvas.isNull()) {
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        drawing.paint(&painter, QPointF(1, 1));
    }
    const QImage picture = MathMLRenderer::render(text, font);
    check(picture.isNull()
          || (picture.width() <= MathMLRenderer::MaxSide && picture.height() <= MathMLRenderer::MaxSide
              && qint64(picture.width()) * picture.height() <= MathMLRenderer::MaxPixels));
    return 0;
}
