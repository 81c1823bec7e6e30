/*
 * Implements a plotter item that leaves the drawing to a FunctionPlot and takes its two texts from
 * child editors. The text setters feed the plot, and the x text decides between y = f(x) and a
 * parametric curve. A press picks a mode, dragTo() turns the moves into a new plot size or unit,
 * and the release restores the flags and rebuilds the rectangle. That rectangle is derived from
 * the plot's centre and size, so a new centre shows in it only after the next updateRect().
 * Records use one fixed field order for writing and reading, while replay copies the live item.
 */
#include "instruments/custommathfunctionitem.h"

#include "canvas/recording/playerbuildcontext.h"
#include "canvas/page/workspace.h"
#include "instruments/functionplot.h"
#include "instruments/instrumentgeometry.h"
#include "instruments/mathedit.h"
#include "items/customitemtype.h"
#include "items/paintguard.h"
#include "items/toolitemprivate.h"
#include "records/graphicseffect.h"
#include "records/inkrecord.h"
#include "records/recordreader.h"
#include "shapes/shapeitemsupport.h"

#include "content/text/texttool.h"
#include "records/itemkinds.h"

#include <QApplication>
#include <QDataStream>
#include <QGraphicsEffect>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <cmath>

using InstrumentGeometry::truncatedInt;

namespace {

// The creation record holds no content: the player copies the live plotter.
void writeCreation(QDataStream &, CustomMathFunctionItem *)
{
}

// The stream holds nothing, so the live plotter supplies the values. qobject_cast gives null for a
// missing source as well as for another type, and then nothing is built. The centre is set before
// the sizes, because only they rebuild the rectangle around it.
CustomAbstractItem *buildMathFunction(QDataStream &, PlayerBuildContext &context)
{
    auto *source = qobject_cast<CustomMathFunctionItem *>(context.liveSource());
    if (!source)
        return nullptr;
    auto *item = new CustomMathFunctionItem(source->functionType(), context.parent);
    item->setXcell(source->xcell());
    item->setYcell(source->ycell());
    item->setXstring(source->xstring());
    item->setYstring(source->ystring());
    item->setCenter(source->center());
    item->setWidth(source->width());
    item->setHeight(source->height());
    item->setMouseMode(source->mouseMode());
    return item;
}

// The inner lambda is called on the spot during static initialisation, so add() receives a
// finished kind with its creation writer and replay builder filled in.
const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomMathFunctionItem, readMathFunctionItem, writeMathFunctionItem>(
        CustomItemTypeMathFunction);
    kind.writeCreation = creationWriter<CustomMathFunctionItem, writeCreation>();
    kind.buildReplay = buildMathFunction;
    return kind;
}());

constexpr QGraphicsItem::GraphicsItemFlags PlotterFlags = QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                                                          | QGraphicsItem::ItemIsFocusable
                                                          | QGraphicsItem::ItemSendsGeometryChanges
                                                          | QGraphicsItem::ItemSendsScenePositionChanges;

QString withoutSpaces(const QString &text)
{
    // Only the space character goes; tabs and other blanks stay in the expression.
    QString t = text;
    t.remove(QLatin1Char(' '));
    return t;
}

int clampedSize(int size)
{
    return std::max(0, std::min(size, CustomMathFunctionItem::MaximumSize));
}

} // namespace

CustomMathFunctionItem::CustomMathFunctionItem(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
    , m_plot(std::make_unique<FunctionPlot>())
{
    setFlags(PlotterFlags);
    // The editors must exist before setSize() places them and updateEditorVisibility() shows or
    // hides them.
    createEditors();
    setSize(400, 350);
    m_functionType = MathFunctionTypeSine;
    updateEditorVisibility();
}

CustomMathFunctionItem::CustomMathFunctionItem(int type, QGraphicsItem *parent)
    : CustomAbstractItem(parent)
    , m_plot(std::make_unique<FunctionPlot>())
    , m_functionType(type)
{
    setFlags(PlotterFlags);
    createEditors();
    // Sine and square leave the x text empty and so plot y = f(x); spiral and circle fill both
    // texts and become parametric. An unknown type starts with empty texts.
    switch (type) {
    case MathFunctionTypeSine:
        setYstring(QStringLiteral("sinx"));
        setXstring(QString());
        break;
    case MathFunctionTypeSquare:
        setYstring(QStringLiteral("x^2"));
        setXstring(QString());
        break;
    case MathFunctionTypeSpiral:
        setYstring(QStringLiteral("0.1*t*sint"));
        setXstring(QStringLiteral("0.1*t*cost"));
        break;
    case MathFunctionTypeCircle:
        setYstring(QStringLiteral("2*sint"));
        setXstring(QStringLiteral("2*cost"));
        break;
    default:
        setYstring(QString());
        setXstring(QString());
        break;
    }
    setSize(400, 350);
    updateEditorVisibility();
}

CustomMathFunctionItem::CustomMathFunctionItem(const CustomMathFunctionItem &other)
    : CustomAbstractItem(nullptr)
    , m_plot(std::make_unique<FunctionPlot>())
    , m_functionType(other.m_functionType)
{
    setFlags(PlotterFlags);
    createEditors();
    // setSize() places the editors and resets the units to 40 and 30, so it has to come before the
    // copied values. The centre precedes the sizes, whose updateRect() lays the rectangle around
    // it.
    setSize(400, 350);
    setCenter(other.center());
    setWidth(other.m_width);
    setHeight(other.m_height);
    setXcell(other.xcell());
    setYcell(other.ycell());
    setYstring(other.m_ystring);
    setXstring(other.m_xstring);
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_linkType = other.m_linkType;
    m_eraseRegion = other.m_eraseRegion;
    ShapeItemSupport::copyLook(this, other);
}

CustomMathFunctionItem::~CustomMathFunctionItem() = default;

void CustomMathFunctionItem::createEditors()
{
    // Child items, deleted with the plotter. Both must exist before either text is set, as each
    // setter also updates the visibility of both.
    m_yEdit = new MathEdit(this);
    m_xEdit = new MathEdit(this);
    m_yEdit->setMode(emMouseModeYEdit);
    m_xEdit->setMode(emMouseModeXEdit);
    connect(m_yEdit, &MathEdit::openKeyboard, this, &CustomMathFunctionItem::openKeyboard);
    connect(m_xEdit, &MathEdit::openKeyboard, this, &CustomMathFunctionItem::openKeyboard);
}

int CustomMathFunctionItem::type() const
{
    return CustomItemTypeMathFunction;
}

QGraphicsTextItem *CustomMathFunctionItem::yEditor() const
{
    return m_yEdit;
}

QGraphicsTextItem *CustomMathFunctionItem::xEditor() const
{
    return m_xEdit;
}

int CustomMathFunctionItem::plotType() const
{
    return m_plot->type();
}

void CustomMathFunctionItem::updateEditorVisibility()
{
    // Only when the kind can have changed: toggling it from paint() would
    // dirty the scene at every repaint.
    m_yEdit->setVisible(true);
    m_xEdit->setVisible(m_plot->type() != 0);
}

void CustomMathFunctionItem::setYstring(const QString &text)
{
    m_yEdit->setPlainText(text);
    m_ystring = text;
    m_plot->yExpression = withoutSpaces(text);
    // An x text of spaces alone counts as empty here, although xstring() still returns it as
    // typed.
    m_plot->setType(withoutSpaces(m_xstring).isEmpty() ? 0 : 1);
    updateEditorVisibility();
}

void CustomMathFunctionItem::setXstring(const QString &text)
{
    m_xEdit->setPlainText(text);
    m_xstring = text;
    m_plot->xExpression = withoutSpaces(text);
    m_plot->setType(m_plot->xExpression.isEmpty() ? 0 : 1);
    updateEditorVisibility();
}

// Walks the text once and brackets both sides of each * and /: "a*b" becomes "(a*(b))" and "1+2*x"
// becomes "1+(2*(x))". Only brackets are inserted, so each operator is met once and the loop ends.
// In "a*b*c" the first product is already bracketed when the second * is reached, which gives
// "((a*(b))*(c))".
QString CustomMathFunctionItem::editString(const QString &text)
{
    QString r = text;
    auto isSum = [](QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); };
    auto isOperator = [&](QChar c) { return isSum(c) || c == QLatin1Char('*') || c == QLatin1Char('/'); };
    for (int i = 0; i < r.size(); ++i) {
        if (r.at(i) != QLatin1Char('*') && r.at(i) != QLatin1Char('/'))
            continue;
        // Open the left operand.
        int open = 0;
        // A bracketed left operand is followed back to its matching bracket, with depth counting
        // the nested pairs.
        if (i > 0 && r.at(i - 1) == QLatin1Char(')')) {
            int depth = 1;
            for (int k = i - 2; k >= 0; --k) {
                if (r.at(k) == QLatin1Char(')'))
                    ++depth;
                else if (r.at(k) == QLatin1Char('(') && --depth == 0) {
                    open = k;
                    break;
                }
            }
        } else {
            for (int k = i - 1; k >= 0; --k) {
                if (isSum(r.at(k))) {
                    // The operand starts after the sign, but a sign at index 0 is taken in: "-a*b"
                    // becomes "(-a*(b))".
                    open = k > 0 ? k + 1 : 0;
                    break;
                }
            }
        }
        r.insert(open, QLatin1Char('('));
        // The new bracket pushed the operator one place to the right; without this step p would
        // point at the operator itself.
        ++i;
        // Close the right operand; the operator may be the last character.
        const int p = i + 1;
        // For "a*" p equals the size, so the test keeps at() in range and the other branch yields
        // "(a*())".
        if (p < r.size() && r.at(p) == QLatin1Char('(')) {
            int depth = 1;
            int close = -1;
            for (int k = p + 1; k < r.size(); ++k) {
                if (r.at(k) == QLatin1Char('('))
                    ++depth;
                else if (r.at(k) == QLatin1Char(')') && --depth == 0) {
                    close = k;
                    break;
                }
            }
            // An operand with its own brackets needs just the outer closing one: "a*(b+c)" becomes
            // "(a*(b+c))".
            if (close >= 0)
                r.insert(close, QLatin1Char(')'));
            else
                r.append(QLatin1Char(')'));
        } else {
            r.insert(p, QLatin1Char('('));
            int next = -1;
            for (int k = p + 1; k < r.size(); ++k) {
                if (isOperator(r.at(k))) {
                    next = k;
                    break;
                }
            }
            // One bracket closes the operand, the other the whole product, ahead of the next
            // operator if there is one.
            if (next >= 0)
                r.insert(next, QStringLiteral("))"));
            else
                r.append(QStringLiteral("))"));
        }
    }
    return r;
}

void CustomMathFunctionItem::setSize(int width, int height)
{
    m_height = clampedSize(height);
    m_width = clampedSize(width);
    // The plot leaves 5 px above it and 55 px below, so its centre lies 25 px above the item's
    // middle. At position (0, 0), 400 x 350 gives the centre (200, 150) and a plot of 390 x 290.
    m_plot->setCenter(pos() + QPointF(m_width / 2, m_height / 2 - 25));
    m_plot->setWidth(m_width - 10);
    m_plot->setHeight(m_height - 60);
    m_plot->setXcell(40);
    m_plot->setYcell(30);
    // The scene has to hear of the change while the old rectangle still stands, or its index may
    // keep outdated bounds.
    prepareGeometryChange();
    *m_boundingRect = QRectF(0, 0, m_width, m_height);
    const QPointF c = m_plot->center();
    // Fixed offsets from the centre, here (50, 300) and (50, 320). paint() puts the labels 20 px
    // further left with the baseline 18 px below these tops, so the two places must change
    // together.
    m_yEdit->setPos(c + QPointF(-150, 150));
    m_xEdit->setPos(c + QPointF(-150, 170));
}

void CustomMathFunctionItem::updateRect()
{
    const QPointF c = m_plot->center();
    // Gives the same layout as setSize(): a plot of 390 x 290 around (200, 150) has halves of 195
    // and 145 and yields (0, 0, 400, 350). An unchanged result returns early and spares the scene
    // a geometry change.
    const int hw = m_plot->plotWidth / 2;
    const int hh = m_plot->plotHeight / 2;
    const QRectF rect(c.x() - hw - 5, c.y() - hh - 5, m_plot->plotWidth + 10, m_plot->plotHeight + 60);
    if (rect == *m_boundingRect)
        return;
    prepareGeometryChange();
    *m_boundingRect = rect;
}

void CustomMathFunctionItem::setWidth(int width)
{
    m_width = clampedSize(width);
    m_plot->setWidth(m_width - 10);
    updateRect();
}

void CustomMathFunctionItem::setHeight(int height)
{
    m_height = clampedSize(height);
    m_plot->setHeight(m_height - 60);
    updateRect();
}

int CustomMathFunctionItem::xcell() const
{
    return m_plot->xcell;
}

int CustomMathFunctionItem::ycell() const
{
    return m_plot->ycell;
}

void CustomMathFunctionItem::setXcell(int cell)
{
    // A unit of 0 would divide by zero in every paint.
    m_plot->setXcell(std::max(1, cell));
}

void CustomMathFunctionItem::setYcell(int cell)
{
    m_plot->setYcell(std::max(1, cell));
}

QPointF CustomMathFunctionItem::center() const
{
    return m_plot->center();
}

void CustomMathFunctionItem::setCenter(const QPointF &center)
{
    m_plot->setCenter(center);
}

void CustomMathFunctionItem::changeShape(const QList<QVariant> &values)
{
    if (values.isEmpty())
        return;
    const QRectF before = *m_boundingRect;
    // The rectangle is a carrier for four numbers, not a place: QRect(40, 30, 400, 350) means
    // units of 40 and 30 and an item of 400 x 350.
    const QRect r = values.last().toRect();
    setXcell(r.left());
    setYcell(r.top());
    setWidth(r.width());
    setHeight(r.height());
    const QRectF after = *m_boundingRect;
    // If the new rectangle covers the old one it is repainted, otherwise the old one is, to wipe
    // what was drawn outside a smaller item.
    const QRectF area = after.contains(before) ? after : before;
    if (QGraphicsScene *s = scene())
        s->update(mapToScene(area).boundingRect());
}

QRectF CustomMathFunctionItem::boundingRect() const
{
    return *m_boundingRect;
}

void CustomMathFunctionItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    painter->setPen(QColor(Qt::blue));
    m_plot->drawPlotAxes(painter);
    // The path is rebuilt at every paint, so the setters have no cached path to invalidate, but a
    // costly expression is paid for each time.
    m_plot->buildPlotPath();
    m_plot->drawPlotGraph(painter);
    painter->setPen(QColor(Qt::black));
    painter->setFont(QFont(QApplication::font().family(), 11));
    const QPointF c = m_plot->center();
    painter->drawText(QPoint(truncatedInt(c.x() - 170), truncatedInt(c.y() + 168)), QStringLiteral("y:"));
    if (m_plot->type() == 1)
        painter->drawText(QPoint(truncatedInt(c.x() - 170), truncatedInt(c.y() + 188)), QStringLiteral("x:"));
}

void CustomMathFunctionItem::openKeyboard()
{
    // The shared text tool passes the request on to the host.
    QObject *tool = WorkSpace::textTool();
    // indexOfMethod() needs the full signature, invokeMethod() the bare name. The test spares a
    // warning when the tool has no such slot.
    if (tool && tool->metaObject()->indexOfMethod("openKeyboardSlot()") >= 0)
        QMetaObject::invokeMethod(tool, "openKeyboardSlot");
}

emMouseMode CustomMathFunctionItem::hitMode(const QPointF &p) const
{
    const int mode = m_plot->plotHitTest(p);
    // The x editor is hidden while the plot is y = f(x), so a press on its place moves the item
    // instead.
    if (mode == emMouseModeXEdit && m_plot->type() == 0)
        return emMouseModeMove;
    return emMouseMode(mode);
}

bool CustomMathFunctionItem::dragTo(const QPointF &p)
{
    const QPointF c = m_plot->center();
    double dx = 0;
    double dy = 0;
    switch (m_mouseMode) {
    case emMouseModeXAxisEnd: {
        const double d = p.x() - c.x();
        // The axis end stays at least 200 px from the centre and 10 px beyond the unit tick. A
        // refused move returns before m_lastPos changes, so the next accepted one measures its
        // growth from the last accepted point.
        if (d < 200 || m_plot->xcell > d - 10)
            return false;
        // The plot grows on both sides, hence 2 * d: with the centre at x = 200, a drag from 395
        // to 420 gives d = 220, a plot 440 wide, an item 450 wide and dx = 25. The limit is
        // applied before the cast, so a huge coordinate cannot overflow int.
        m_plot->setWidth(int(std::min(std::trunc(2 * d), double(MaximumSize - 10))));
        m_width = m_plot->plotWidth + 10;
        dx = std::trunc(p.x() - m_lastPos.x());
        break;
    }
    case emMouseModeYAxisEnd: {
        const double d = c.y() - p.y();
        // As for the x axis, with a minimum of 150 px; the distance counts upwards, against the
        // direction of y.
        if (d < 150 || m_plot->ycell > d - 10)
            return false;
        m_plot->setHeight(int(std::min(std::trunc(2 * d), double(MaximumSize - 60))));
        m_height = m_plot->plotHeight + 60;
        dy = std::trunc(m_lastPos.y() - p.y());
        break;
    }
    case emMouseModeXUnit:
        // With a plot 390 wide the unit can go from 20 up to, but not including, 185. A point
        // outside keeps the old unit, yet the move still counts as handled.
        if (p.x() >= c.x() + 20 && p.x() - c.x() < m_plot->plotWidth / 2 - 10)
            m_plot->setXcell(int(std::trunc(p.x() - c.x())));
        break;
    case emMouseModeYUnit:
        if (p.y() <= c.y() - 20 && c.y() - p.y() < m_plot->plotHeight / 2 - 10)
            m_plot->setYcell(int(std::trunc(c.y() - p.y())));
        break;
    default:
        break;
    }
    prepareGeometryChange();
    // Both sides move by dx: in the example above a rectangle from x = 0, 400 wide, becomes one
    // from -25, 450 wide, as updateRect() would give.
    const QRectF r = *m_boundingRect;
    *m_boundingRect = QRectF(r.x() - dx, r.y() - dy, r.width() + 2 * dx, r.height() + 2 * dy);
    if (m_toolItemInstalled && m_toolItemPrivate)
        m_toolItemPrivate->layoutToolItems();
    update();
    m_lastPos = p;
    return true;
}

void CustomMathFunctionItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    CustomAbstractItem::mousePressEvent(event);
    m_lastPos = event->pos();
    m_mouseMode = hitMode(event->pos());
    // Saved before the movable flag is cleared, for the release to restore. The range test depends
    // on the enum's order: a mode between these two bounds must not drag the whole item along.
    m_pressFlags = flags();
    if (m_mouseMode >= emMouseModeXAxisEnd && m_mouseMode <= emMouseModeYEdit)
        setFlag(ItemIsMovable, false);
}

void CustomMathFunctionItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // A move that dragTo() refuses is kept from the base class too.
    if (dragTo(event->pos()))
        CustomAbstractItem::mouseMoveEvent(event);
}

void CustomMathFunctionItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    setFlags(m_pressFlags);
    // An editor mode outlasts the release and ends in focusOutEvent().
    if (m_mouseMode != emMouseModeXEdit && m_mouseMode != emMouseModeYEdit)
        m_mouseMode = emMouseModeNone;
    update();
    // dragTo() adds truncated steps to the rectangle; rebuilding it from the plot removes the
    // rounding differences they leave.
    updateRect();
    CustomAbstractItem::mouseReleaseEvent(event);
}

void CustomMathFunctionItem::touchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    if (points.size() > 1) {
        CustomAbstractItem::touchEvent(points);
        return;
    }
    if (points.isEmpty())
        return;
    const QTouchEvent::TouchPoint &point = points.first();
    const QPointF p = mapFromScene(point.scenePos());
    // Taken before the switch, so it tells the mode set by the press that began the gesture. The
    // press branch picks a new mode and has to test that one instead.
    const bool whole = m_mouseMode == emMouseModeNone || m_mouseMode == emMouseModeMove;
    switch (point.state()) {
    case Qt::TouchPointPressed:
        m_mouseMode = hitMode(p);
        m_pressFlags = flags();
        if (m_mouseMode == emMouseModeNone || m_mouseMode == emMouseModeMove)
            CustomAbstractItem::touchEvent(points);
        else
            setFlag(ItemIsMovable, false);
        m_lastPos = p;
        break;
    case Qt::TouchPointMoved:
        if (whole)
            CustomAbstractItem::touchEvent(points);
        dragTo(p);
        break;
    case Qt::TouchPointReleased:
        setFlags(m_pressFlags);
        if (whole)
            CustomAbstractItem::touchEvent(points);
        updateRect();
        // Unlike the mouse release, this ends an editor mode as well.
        m_mouseMode = emMouseModeNone;
        break;
    default:
        break;
    }
}

void CustomMathFunctionItem::focusInEvent(QFocusEvent *event)
{
    QGraphicsItem::focusInEvent(event);
}

void CustomMathFunctionItem::focusOutEvent(QFocusEvent *event)
{
    QGraphicsItem::focusOutEvent(event);
    m_mouseMode = emMouseModeNone;
}

QDataStream &writeMathFunctionItem(QDataStream &stream, CustomMathFunctionItem *item)
{
    // readMathFunctionItem() expects the same fields in the same order, so both must change
    // together. The integers go out as qint32 to fix their width in the stream.
    stream << item->id() << qint32(item->functionType()) << item->pos() << item->zValue() << item->transform()
           << qint32(item->xcell()) << qint32(item->ycell()) << item->xstring() << item->ystring()
           << qint32(item->width()) << qint32(item->height()) << item->center() << qint32(item->mouseMode());
    InkRecord::writeEraseStack(stream, item->eraseRegion());
    return writeGraphicsEffectField(stream, item->graphicsEffect());
}

QDataStream &readMathFunctionItem(QDataStream &stream, CustomMathFunctionItem *item)
{
    using namespace RecordReader;
    QUuid id;
    qint32 type = 0;
    QPointF pos;
    double z = 0;
    QTransform transform;
    qint32 xcell = 0;
    qint32 ycell = 0;
    QString xText;
    QString yText;
    qint32 width = 0;
    qint32 height = 0;
    QPointF centre;
    qint32 mode = 0;
    QStack<QRegion> erased;
    // Read as the last field, so no later one can fail and leave a created effect without an
    // owner.
    QGraphicsEffect *effect = nullptr;
    // The centre is bounded like a stroke point: the graph is computed around
    // it at every paint.
    if (!readQtValue(stream, id) || !readQtValue(stream, type) || !readPoint(stream, pos) || !readReal(stream, z)
        || !readTransform(stream, transform) || !readQtValue(stream, xcell) || !readQtValue(stream, ycell)
        || !readQtValue(stream, xText) || !readQtValue(stream, yText) || !readQtValue(stream, width)
        || !readQtValue(stream, height) || !readStrokePoint(stream, centre) || !readQtValue(stream, mode)
        || !InkRecord::readEraseStack(stream, erased) || !check(readGraphicsEffectField(stream, effect)))
        return stream;

    item->setId(id);
    // Stores the kind alone; the texts come from the record, not from the kind's presets.
    item->setFunctionType(type);
    item->setZValue(z);
    item->setPos(pos);
    item->setXcell(xcell);
    item->setYcell(ycell);
    item->setXstring(xText);
    item->setYstring(yText);
    // The centre first, so that the sizes lay the rectangle out around it.
    item->setCenter(centre);
    item->setWidth(width);
    item->setHeight(height);
    item->setMouseMode(emMouseMode(mode));
    item->setTransform(transform);
    item->setEraseRegion(erased);
    // The item takes ownership of the effect here.
    if (effect)
        item->setGraphicsEffect(effect);
    return stream;
}
