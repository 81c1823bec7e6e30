/*
 * Shows a formula as a picture and keeps the MathML text it stands for, so that the picture can be
 * rendered again. Text and picture are set separately: setText() only stores, setPixmap() replaces
 * the image and the bounding rectangle, and renderFromText() makes a new picture from the stored
 * text. Loading and replay set both stored values first and render last, so a text that cannot be
 * rendered still shows the stored picture.
 */
#include "content/formula/custommathformulaitem.h"

#include "canvas/recording/playerbuildcontext.h"
#include "content/formula/formulatoreditor.h"
#include "items/customitemtype.h"
#include "items/paintguard.h"
#include "mathml/mathmlrenderer.h"
#include "records/graphicseffect.h"
#include "records/inkrecord.h"
#include "records/recordreader.h"
#include "shapes/shapeitemsupport.h"
#include "records/itemkinds.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsEffect>
#include <QLoggingCategory>
#include <QPainter>
#include <memory>

using namespace RecordReader;

namespace {

Q_LOGGING_CATEGORY(lcFormula, "core.content.formula", QtInfoMsg)

// The creation record: the MathML text and the picture.
void createMathFormulaItem(QDataStream &stream, CustomMathFormulaItem *item)
{
    // The pixmap is streamed as an image, which is how buildMathFormulaItem() reads it back.
    stream << item->text() << item->pixmap();
}

CustomAbstractItem *buildMathFormulaItem(QDataStream &stream, PlayerBuildContext &context)
{
    QString text;
    QImage image;
    if (!readQtValue(stream, text) || !readImage(stream, image))
        return nullptr;
    auto *item = new CustomMathFormulaItem(context.parent);
    item->setText(text);
    item->setPixmap(QPixmap::fromImage(image));
    // The result can be ignored: on failure the picture set just above stays.
    item->renderFromText();
    return item;
}

const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomMathFormulaItem, readMathFormulaItem, writeMathFormulaItem>(
        CustomItemTypeMathFormula);
    kind.writeCreation = creationWriter<CustomMathFormulaItem, createMathFormulaItem>();
    kind.buildReplay = buildMathFormulaItem;
    return kind;
}());

} // namespace

CustomMathFormulaItem::CustomMathFormulaItem(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    setFlags(ShapeItemSupport::ItemFlags);
    // The picture is drawn as it is; a cache would only hold a second copy.
    setCacheMode(NoCache);
}

// Takes over the picture as it is, without rendering the text again, so the copy looks the same
// even if the text cannot be rendered.
CustomMathFormulaItem::CustomMathFormulaItem(const CustomMathFormulaItem &other)
    : CustomAbstractItem(nullptr)
{
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_linkType = other.m_linkType;
    m_text = other.m_text;
    setFlags(other.flags());
    setCacheMode(other.cacheMode());
    setPixmap(other.pixmap());
    InkRecord::copyPlacement(this, other);
}

CustomMathFormulaItem::~CustomMathFormulaItem() = default;

// Trusts the caller that the picture belongs to the text; nothing is rendered here. The tool item
// is installed last, when the bounding rectangle already has the picture's size.
CustomMathFormulaItem *CustomMathFormulaItem::create(const QString &mathML, const QPixmap &picture, const QPointF &pos,
                                                     QGraphicsItem *parent)
{
    auto *item = new CustomMathFormulaItem(parent);
    item->setPos(pos);
    item->setText(mathML);
    item->setPixmap(picture);
    item->installToolItem();
    return item;
}

void CustomMathFormulaItem::setText(const QString &text)
{
    m_text = text;
}

QPixmap CustomMathFormulaItem::pixmap() const
{
    return QPixmap::fromImage(m_image);
}

// The item is as large as the picture in pixels, from its origin: a 120 by 40 picture gives the
// rectangle (0, 0, 120, 40), and a null one gives an empty rectangle.
void CustomMathFormulaItem::setPixmap(const QPixmap &pixmap)
{
    prepareGeometryChange();
    m_image = pixmap.toImage();
    *m_boundingRect = QRectF(0, 0, m_image.width(), m_image.height());
    update();
}

// Renders without touching an item. A null pixmap means that the text gave no picture.
QPixmap CustomMathFormulaItem::renderPicture(const QString &mathML)
{
    const QImage picture = FormulatorEditor::whiteToTransparent(
        MathMLRenderer::render(mathML, MathMLRenderer::formulaFont()));
    return picture.isNull() ? QPixmap() : QPixmap::fromImage(picture);
}

// Returns true only if the picture was replaced. A blank text is no error and returns false
// without a warning; a failed rendering logs where the text went wrong. Text and picture stay
// unchanged in both cases.
bool CustomMathFormulaItem::renderFromText()
{
    if (MathMLRenderer::isBlank(m_text))
        return false;
    MathMLRenderer::Check checked;
    const QImage picture = FormulatorEditor::whiteToTransparent(
        MathMLRenderer::render(m_text, MathMLRenderer::formulaFont(), &checked));
    if (picture.isNull()) {
        qCWarning(lcFormula) << "formula" << id() << "keeps its stored picture:" << checked.message << "at line"
                             << checked.line << "column" << checked.column;
        return false;
    }
    setPixmap(QPixmap::fromImage(picture));
    return true;
}

QRectF CustomMathFormulaItem::boundingRect() const
{
    return *m_boundingRect;
}

void CustomMathFormulaItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    if (!should_paint_item(workSpace(), this) || !painter->isActive())
        return;
    // Matters when the item is scaled or rotated, as the picture has a fixed resolution.
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QPointF(0, 0), m_image);
}

int CustomMathFormulaItem::type() const
{
    return CustomItemTypeMathFormula;
}

QDataStream &writeMathFormulaItem(QDataStream &stream, CustomMathFormulaItem *item)
{
    stream << item->id() << double(item->zValue()) << item->pos() << double(item->opacity()) << item->transform()
           << item->text() << item->image();
    return writeGraphicsEffectField(stream, item->graphicsEffect());
}

// The fields come in the order writeMathFormulaItem() wrote them and are held in local values
// until the stream has proved good, so a broken record leaves the item unchanged.
QDataStream &readMathFormulaItem(QDataStream &stream, CustomMathFormulaItem *item)
{
    QUuid id;
    double z = 0;
    QPointF pos;
    double opacity = 1;
    QTransform transform;
    QString text;
    QImage image;
    if (!readQtValue(stream, id) || !readReal(stream, z) || !readPoint(stream, pos) || !readReal(stream, opacity)
        || !readTransform(stream, transform) || !readQtValue(stream, text) || !readImage(stream, image))
        return stream;
    std::unique_ptr<QGraphicsEffect> effect;
    readGraphicsEffectField(stream, effect);
    if (!ok(stream))
        return stream;
    item->setId(id);
    item->setZValue(z);
    item->setPos(pos);
    item->setText(text);
    item->setPixmap(QPixmap::fromImage(image));
    // Needs the text and the stored picture in place. If a stored 120 by 40 picture renders as 130
    // by 42 here, the item takes the new size; if rendering fails, it keeps 120 by 40.
    item->renderFromText();
    item->setOpacity(opacity);
    item->setTransform(transform);
    if (effect)
        item->setGraphicsEffect(effect.release());
    return stream;
}
