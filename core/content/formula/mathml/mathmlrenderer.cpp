/*
 * Turns formula text into a verdict, a laid-out drawing or a picture. The text goes through one
 * local read(), which refuses blank text itself and leaves the rest to MathMLReader, so check(),
 * layout() and render() agree on what is valid. layout() hands a valid document to
 * MathMLTypesetter, and render() paints the drawing that layout() returns. Nothing is kept between
 * calls except the family name that formulaFont() looks up once.
 */
#include "mathml/mathmlrenderer.h"

#include "mathml/mathmldocument.h"
#include "mathml/mathmlreader.h"
#include "mathml/mathmltypesetter.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("MathMLRenderer", text);
}

// Reads text into document; the check's verdict.
MathMLRenderer::Check read(const QString &text, MathMLDocument *document)
{
    MathMLRenderer::Check result;
    if (MathMLRenderer::isBlank(text)) {
        result.message = tr("The formula is empty");
        return result;
    }
    MathMLReader::Error error;
    result.valid = MathMLReader::read(text, document, &error);
    if (!result.valid) {
        result.message = error.message;
        result.line = error.line;
        result.column = error.column;
    }
    return result;
}

} // namespace

bool MathMLRenderer::isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

MathMLRenderer::Check MathMLRenderer::check(const QString &text)
{
    MathMLDocument document;
    return read(text, &document);
}

MathMLDrawing MathMLRenderer::layout(const QString &text, const QFont &font, Check *result)
{
    MathMLDocument document;
    const Check checked = read(text, &document);
    if (result)
        *result = checked;
    return checked.valid ? MathMLTypesetter::typeset(document, font) : MathMLDrawing();
}

QImage MathMLRenderer::render(const QString &text, const QFont &font, Check *result)
{
    Check checked;
    const MathMLDrawing drawing = layout(text, font, &checked);
    QImage image;
    // A valid formula with an empty drawing skips this block and returns a null picture with valid
    // still true, so callers must test the picture as well as the verdict.
    if (checked.valid && !drawing.isEmpty()) {
        // The sides stay floating point until the limits have passed, since converting an infinite
        // or huge value to int is undefined. A drawing 100.2 wide gives 101 + 8 = 109 pixels.
        const double w = std::ceil(drawing.size().width()) + 2 * Margin;
        const double h = std::ceil(drawing.size().height()) + 2 * Margin;
        const bool fits = std::isfinite(w) && std::isfinite(h) && w <= MaxSide && h <= MaxSide
                          && w * h <= double(MaxPixels);
        if (fits)
            image = QImage(int(w), int(h), QImage::Format_ARGB32);
        if (image.isNull()) {
            // Too large, or too large for the memory left.
            checked.valid = false;
            checked.message = tr("The formula is too large to show");
            checked.line = 0;
            checked.column = 0;
        } else {
            // A new QImage holds undefined pixels, so it must be filled before anything is
            // painted.
            image.fill(0xFFFFFFFFu);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            drawing.paint(&painter, QPointF(Margin, Margin));
        }
    }
    if (result)
        *result = checked;
    return image;
}

QFont MathMLRenderer::formulaFont()
{
    // Listing the font families is slow, so the answer is kept for the life of the process. The
    // application font below is read afresh on each call.
    static const QString family = [] {
        const QString serif = QStringLiteral("DejaVu Serif");
        return QFontDatabase().families().contains(serif) ? serif : QString();
    }();
    QFont font = QGuiApplication::font();
    if (!family.isEmpty())
        font.setFamily(family);
    font.setStyleHint(QFont::Serif);
    font.setItalic(false);
    font.setBold(false);
    return font;
}
