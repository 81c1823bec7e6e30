/*
 * Validates a formula as XML with a math root, then measures it and draws it into an image with a
 * text engine. render runs check first, so the engine is not given text that failed it. Both use
 * the Check structure to report an error message and its place in the text. The engine is a
 * built-in one unless a replacement has been set, and that choice is shared by every call.
 */
#include "mathml/mathmlrenderer.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QPainter>
#include <cmath>

#include <qwt_mathml_text_engine.h>

namespace {

// Not owned: a replacement must stay alive until another engine or null is set.
const QwtTextEngine *s_replacement = nullptr;

const QwtTextEngine &engine()
{
    static const QwtMathMLTextEngine instance;
    return s_replacement ? *s_replacement : instance;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("MathMLRenderer", text);
}

} // namespace

bool MathMLRenderer::isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// The tests run from cheap to specific and the first failure returns; valid is set only after the
// last one.
MathMLRenderer::Check MathMLRenderer::check(const QString &text)
{
    Check result;
    if (isBlank(text)) {
        result.message = tr("The formula is empty");
        return result;
    }
    QDomDocument document;
    // On a syntax error the parser itself fills in the message, line and column.
    if (!document.setContent(text, &result.message, &result.line, &result.column))
        return result;
    if (!document.doctype().isNull() && !document.doctype().name().isEmpty()) {
        result.message = tr("A formula takes no document type declaration");
        result.line = 1;
        result.column = 1;
        return result;
    }
    const QDomElement root = document.documentElement();
    // Without namespace processing an element has no local name, so the tag name is compared,
    // including any prefix.
    const QString name = root.localName().isEmpty() ? root.tagName() : root.localName();
    if (name != QLatin1String("math")) {
        result.message = tr("The formula must be one <math> element");
        // Falls back to the first line when the parser gives no position.
        result.line = root.lineNumber() > 0 ? root.lineNumber() : 1;
        result.column = root.columnNumber() > 0 ? root.columnNumber() : 1;
        return result;
    }
    result.valid = true;
    return result;
}

// A null image has two meanings: with valid false the formula was refused or too large, with valid
// true it has nothing to draw. result may be null.
QImage MathMLRenderer::render(const QString &text, const QFont &font, Check *result)
{
    Check checked = check(text);
    QImage image;
    if (checked.valid) {
        const QSizeF size = engine().textSize(font, Qt::AlignLeft | Qt::AlignTop, text);
        // Rounded up to whole pixels, so a width of 40.2 takes 41 plus a margin on both sides.
        const double w = std::ceil(size.width()) + 2 * Margin;
        const double h = std::ceil(size.height()) + 2 * Margin;
        // Written as a negation so that a NaN size also counts as drawing nothing.
        const bool drawsNothing = !(size.width() > 0) || !(size.height() > 0);
        // The sides and the area are tested as doubles, before the conversion to int, so a huge or
        // infinite size cannot overflow.
        const bool fits = std::isfinite(w) && std::isfinite(h) && w <= MaxSide && h <= MaxSide
            && w * h <= double(MaxPixels);
        if (!drawsNothing && fits)
            image = QImage(int(w), int(h), QImage::Format_ARGB32);
        if (!drawsNothing && image.isNull()) {
            // Too large, or too large for the memory left.
            checked.valid = false;
            checked.message = tr("The formula is too large to show");
            checked.line = 0;
            checked.column = 0;
        } else if (!image.isNull()) {
            // A new QImage has undefined pixels, so it is filled with opaque white first.
            image.fill(0xFFFFFFFFu);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setFont(font);
            // The engine draws some lines (fraction bars, root bars) from the
            // painter's origin rather than the rectangle's corner; with the
            // origin on the corner they at least stay inside the picture.
            painter.setClipRect(image.rect());
            painter.translate(Margin, Margin);
            // Uses the font, flags and unrounded size of the measurement, so the drawing matches
            // the space reserved for it.
            engine().draw(&painter, QRectF(QPointF(0, 0), size), Qt::AlignLeft | Qt::AlignTop, text);
        }
    }
    if (result)
        *result = checked;
    return image;
}

// Null brings back the built-in engine. The returned pointer lets a caller restore the earlier
// one; it is null if the built-in engine was in use.
const QwtTextEngine *MathMLRenderer::setTextEngine(const QwtTextEngine *engine)
{
    const QwtTextEngine *previous = s_replacement;
    s_replacement = engine;
    return previous;
}
