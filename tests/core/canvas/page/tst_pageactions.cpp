// The page's actions: each entry makes one undo step that undoes to the page
// as it was and redoes to the page it made, and records exactly the records
// the change wrote before there was one entry for it.
#include "canvas/page/pageactions.h"
#include "canvas/recording/pagerecorder.h"
#include "canvas/page/workspace.h"
#include "content/custommaskitem.h"
#include "finishedstroke.h"
#include "ink/custominkitem.h"
#include "items/customgroupitem.h"
#include "items/customitemtype.h"
#include "pagefixture.h"
#include "records/variant.h"
#include "shapes/customellipseitem.h"

#include <QFile>
#include <QFileInfo>
#include <QUndoStack>
#include <QtTest>
#include <functional>

namespace {

// A page with two filled ellipses, a stroke and a mask on it, recording.
struct Rig
{
    PageFixture fixture{true};
    // Members are built in the order they are declared, so fixture has to stay above page, which
    // is read out of it.
    WorkSpace *page = fixture.page;
    CustomEllipseItem *a = nullptr;
    CustomEllipseItem *b = nullptr;
    CustomInkItem *stroke = nullptr;
    CustomMaskItem *mask = nullptr;
    // What a row made on the way.
    CustomAbstractItem *made = nullptr;
    // Set by groupAB only. The ungroup row still asks it for its id after the group was dissolved,
    // so the object has to outlive its own undo step.
    CustomGroupItem *group = nullptr;
    // One stack of regions for each erased item, in the order of the item list handed to erased().
    QList<QStack<QRegion>> eraseBefore;
    QPointF from;
    // The zoom asked for, kept apart from the scale the page ends up with.
    double requested = 1.0;
    // An invalid colour stands for a page that had no background colour.
    QColor colourBefore;
    QImage pictureBefore;

    Rig()
    {
        // Everything hangs under the page's root item, so it roams and zooms with the page. The
        // shapes are spaced apart: a spans x 100 to 220, b 300 to 390 and the mask 450 to 600, so
        // a change to one can't hide behind another.
        QGraphicsItem *root = page->parentItem();
        a = new CustomEllipseItem(QRectF(0, 0, 120, 80), root);
        a->setPos(100, 100);
        a->setBrush(QBrush(Qt::red));
        b = new CustomEllipseItem(QRectF(0, 0, 90, 90), root);
        b->setPos(300, 120);
        b->setBrush(QBrush(Qt::blue));
        stroke = finishedStroke(root, StrokeInk::Pen, wavyWord(QPointF(100, 350), 24), 12);
        mask = new CustomMaskItem(root);
        mask->setPos(450, 300);
        mask->setRect(QRectF(0, 0, 150, 80));
        mask->setBrush(QBrush(Qt::darkGreen));
    }

    PageActions &actions() { return page->actions(); }
};

// Writes one line per item and ends it with a newline, which lets a caller cut a single item out
// again. Numbers are printed with six significant digits, so rounding noise from an undo doesn't
// count as a difference.
QString itemState(const QString &name, CustomAbstractItem *item)
{
    const QTransform t = item->transform();
    // Each arg() fills the lowest marker still open, so the values must follow in the order of the
    // numbers %1 to %13.
    return QStringLiteral("%1:%2 pos %3,%4 op %5 lock %6 in %7 t %8 %9 %10 %11 brush %12 erased %13\n")
        .arg(name)
        .arg(item->isVisible() ? "shown" : "hidden")
        .arg(item->pos().x())
        .arg(item->pos().y())
        .arg(item->opacity())
        .arg(item->locked())
        .arg(item->parentItem() && item->parentItem()->type() == CustomItemTypeGroup ? "group" : "root")
        .arg(t.m11())
        .arg(t.m22())
        .arg(t.dx())
        .arg(t.dy())
        .arg(item->brush().color().name())
        .arg(item->eraseRegion().size());
}

// What a user could tell apart of the page besides its pixels.
QString pageState(const Rig &rig)
{
    // The items are read after remove and after undo as well, so an item taken off the page must
    // still exist as an object.
    QString state = itemState("a", rig.a) + itemState("b", rig.b) + itemState("stroke", rig.stroke)
                    + itemState("mask", rig.mask);
    // The pointer is null until a row's change has run, so a state taken before that has no "made"
    // line.
    if (rig.made)
        state += itemState("made", rig.made);
    // A null picture prints as 0x0 and "-", since it has no pixel at 0,0 to read. One pixel is
    // enough otherwise, because the picture used here is a single colour: 80x60 with #00ffff.
    const QImage picture = rig.page->backgroundImage();
    state += QStringLiteral("mask rect %1x%2 zoom %3 roam %4,%5 background %6 picture %7x%8 %9\n")
                 .arg(rig.mask->rect().width())
                 .arg(rig.mask->rect().height())
                 .arg(rig.page->scaleRatio())
                 .arg(rig.page->parentItem()->pos().x())
                 .arg(rig.page->parentItem()->pos().y())
                 .arg(rig.page->backgroundBrush().style() == Qt::NoBrush ? QStringLiteral("none")
                                                                         : rig.page->backgroundBrush().color().name())
                 .arg(picture.width())
                 .arg(picture.height())
                 .arg(picture.isNull() ? QStringLiteral("-") : QColor(picture.pixel(0, 0)).name());
    return state;
}

// The size on disk serves as a mark for recordedSince(). Without the flush, records still in the
// buffer would be missing from it and turn up later as if they were written after the mark.
qint64 recordedSize(PageRecorder *recorder)
{
    recorder->flushBuffer();
    return QFileInfo(recorder->recorderFilePath()).size();
}

// Returns the bytes written after the mark, which are none if nothing was recorded since. A file
// that can't be opened gives an empty array too.
QByteArray recordedSince(PageRecorder *recorder, qint64 mark)
{
    recorder->flushBuffer();
    QFile file(recorder->recorderFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll().mid(mark);
}

QList<QPointF> acrossA()
{
    // A level line through the middle of a (y 100 + 80 / 2 = 140). It starts 10 left of the
    // ellipse and ends 20 past its right edge at 220, well short of b at 300.
    return {QPointF(90, 140), QPointF(160, 140), QPointF(240, 140)};
}

// Flips left to right around the item's own centre, on top of the transform it already has. The
// calls apply to a point last one first: with the centre at x 60 and no earlier transform, x 0
// goes to -60, then 60, then 120, which leaves m11 at -1 and dx at 120.
QTransform mirroredLR(CustomAbstractItem *item)
{
    const QPointF c = item->boundingRect().center();
    QTransform t = item->transform();
    t.translate(c.x(), c.y());
    t.scale(-1, 1);
    t.translate(-c.x(), -c.y());
    return t;
}

// One entry: what exists before the page is looked at, what the user did
// before the entry (a drag, a roam), the entry, and the records the change
// wrote by hand before it had one entry.
struct Entry
{
    // Runs before the first snapshot, so what it makes belongs to the state that undo must return
    // to.
    std::function<void(Rig &)> setUp;
    // Runs after the snapshot but before the record mark, so undo has to take it back while its
    // own records aren't compared.
    std::function<void(Rig &)> change;
    // The call under test: the one undo step and the compared records must both come from here.
    std::function<void(Rig &)> act;
    // Runs after act and before undo, on a recorder of its own, so it reads ids, transforms and
    // rects as act left them.
    std::function<void(Rig &, PageRecorder &)> expected;
};

// Builds the table on the first call and hands out the same map afterwards. Both tests take their
// row names and their functions from it, so a new row here is run with and without an undo stack.
QMap<QString, Entry> &entries()
{
    // clang-format off
    static QMap<QString, Entry> all;
    if (!all.isEmpty())
        return all;
    // The lambdas capture nothing and are copied into the map, so the static table keeps no
    // reference to these locals.
    const auto nothing = [](Rig &) {};
    const auto recordsNothing = [](Rig &, PageRecorder &) {};
    // The ellipse gets its parent here, so it is already on the page when addNew() is told about
    // it.
    const auto newEllipse = [](Rig &rig) {
        auto *item = new CustomEllipseItem(QRectF(0, 0, 60, 60), rig.page->parentItem());
        item->setPos(600, 80);
        item->setBrush(QBrush(Qt::magenta));
        rig.made = item;
    };
    // The three addNew rows differ only in the report: a creation record, a copy record, or no
    // record at all. Each of them still has to make its undo step.
    all.insert("addNew creation", {nothing, newEllipse,
                                   [](Rig &rig) { rig.actions().addNew({rig.made}, PageActions::Report::Creation); },
                                   [](Rig &rig, PageRecorder &r) { r.createItem(rig.made); }});
    all.insert("addNew copies", {nothing, newEllipse,
                                 [](Rig &rig) { rig.actions().addNew({rig.made}, PageActions::Report::Copies); },
                                 [](Rig &rig, PageRecorder &r) { r.copyItems({rig.made}, true); }});
    all.insert("addNew nothing", {nothing, newEllipse,
                                  [](Rig &rig) { rig.actions().addNew({rig.made}, PageActions::Report::Nothing); },
                                  recordsNothing});
    all.insert("remove", {nothing, nothing, [](Rig &rig) { rig.actions().remove({rig.a, rig.stroke}); },
                          [](Rig &rig, PageRecorder &r) {
                              // Both removals sit inside one begin and end pair, in the order of
                              // the list passed to remove(). Another order would give other bytes.
                              r.beginAddRemoveItem();
                              r.removeItem(rig.a->id());
                              r.removeItem(rig.stroke->id());
                              r.endAddRemoveItem();
                          }});
    all.insert("setLocked", {nothing, nothing, [](Rig &rig) { rig.actions().setLocked({rig.a, rig.b}, true); },
                             recordsNothing});
    all.insert("moved", {nothing,
                         [](Rig &rig) {
                             // The old position has to be kept before the move, as the drag is
                             // over when moved() is called: here from 100,100 to 250,300.
                             rig.from = rig.a->pos();
                             rig.a->setPos(rig.from + QPointF(150, 200));
                         },
                         [](Rig &rig) { rig.actions().moved({rig.a}, rig.from, rig.a->pos()); }, recordsNothing});
    all.insert("transform", {nothing, nothing,
                             [](Rig &rig) {
                                 // The three lists run in parallel: item, transform before and
                                 // transform after share an index.
                                 rig.actions().transform({rig.a, rig.mask}, {rig.a->transform(), rig.mask->transform()},
                                                         {mirroredLR(rig.a), mirroredLR(rig.mask)}, true);
                             },
                             [](Rig &rig, PageRecorder &r) {
                                 // The transforms are read back from the items, so these records
                                 // hold the mirrored values that act has set by now.
                                 r.transformChanged(rig.a->id(), rig.a->transform());
                                 r.transformChanged(rig.mask->id(), rig.mask->transform());
                             }});
    // The new opacity is passed in percent, the old ones as fractions: 30 goes with the 0.3
    // already set, and {1.0} is what undo restores.
    all.insert("opacity", {nothing, [](Rig &rig) { rig.a->setOpacity(0.3); },
                           [](Rig &rig) { rig.actions().opacity({rig.a}, 30, {1.0}); }, recordsNothing});
    // This is the change in "grouped" but the set-up in "ungroup", where the group must already be
    // there in the state that undo returns to.
    const auto groupAB = [](Rig &rig) {
        rig.group = new CustomGroupItem(rig.page->parentItem());
        rig.group->installToolItem();
        rig.group->addToGroup(rig.a);
        rig.group->addToGroup(rig.b);
    };
    all.insert("grouped", {nothing, groupAB,
                           [](Rig &rig) {
                               rig.actions().grouped(rig.group, {rig.a, rig.b}, {rig.a->id(), rig.b->id()});
                           },
                           [](Rig &rig, PageRecorder &r) { r.addToGroup({rig.a->id(), rig.b->id()}, rig.group->id()); }});
    all.insert("ungroup", {groupAB, nothing, [](Rig &rig) { rig.actions().ungroup(rig.group); },
                           [](Rig &rig, PageRecorder &r) { r.removeFromGroup(rig.group->id()); }});
    all.insert("changeShape", {nothing, [](Rig &rig) { rig.mask->setRect(QRectF(0, 0, 260, 140)); },
                               [](Rig &rig) {
                                   // The mask was resized before the call, so the old rect is
                                   // given as a literal. It has to match the one set in Rig, or
                                   // undo would not lead back to the first snapshot.
                                   rig.actions().changeShape(rig.mask, Variant(VariantKindRect, QRectF(0, 0, 150, 80)),
                                                             Variant(VariantKindRect, rig.mask->rect()), true);
                               },
                               [](Rig &rig, PageRecorder &r) {
                                   r.beginChangeShape();
                                   r.changeShape(rig.mask->id(), Variant(VariantKindRect, rig.mask->rect()));
                                   r.endChangeShape();
                               }});
    // The same resize from 150x80 to 260x140 with the last argument false: the step is still made,
    // but nothing is recorded.
    all.insert("changeShape by touch", {nothing, [](Rig &rig) { rig.mask->setRect(QRectF(0, 0, 260, 140)); },
                                        [](Rig &rig) {
                                            rig.actions().changeShape(rig.mask,
                                                                      Variant(VariantKindRect, QRectF(0, 0, 150, 80)),
                                                                      Variant(VariantKindRect, rig.mask->rect()), false);
                                        },
                                        recordsNothing});
    all.insert("fill", {nothing, nothing, [](Rig &rig) { rig.actions().fill(rig.a, QBrush(Qt::green), QString()); },
                        [](Rig &rig, PageRecorder &r) { r.fillColor(rig.a->id(), QBrush(Qt::green)); }});
    all.insert("erased", {nothing,
                          [](Rig &rig) {
                              // Taken before erase() adds to the regions, since undo has only this
                              // list to go back to.
                              rig.eraseBefore = {rig.a->eraseRegion()};
                              rig.a->erase(acrossA(), 30);
                          },
                          [](Rig &rig) { rig.actions().erased({rig.a}, acrossA(), 30, rig.eraseBefore); },
                          [](Rig &rig, PageRecorder &r) { r.erasePixel(30, acrossA(), {rig.a->id()}); }});
    // Both calls take the distance moved, not a position, and the two must agree for undo to land
    // on the old place.
    all.insert("roamed", {nothing, [](Rig &rig) { rig.page->roam(QPointF(-60, -40)); },
                          [](Rig &rig) { rig.actions().roamed(QPointF(-60, -40)); }, recordsNothing});
    // As the zoom tool does: one step in, the command given what was asked.
    all.insert("zoomed", {nothing,
                          [](Rig &rig) {
                              // From a scale of 1 this asks for 1 / 0.8 = 1.25.
                              rig.requested = rig.page->scaleRatio() / 0.8;
                              rig.page->scale(rig.requested);
                          },
                          [](Rig &rig) { rig.actions().zoomed(QPointF(), rig.requested, ScaleTypeZoomIn); },
                          recordsNothing});
    all.insert("backgroundColour", {nothing,
                                    [](Rig &rig) {
                                        const QBrush brush = rig.page->backgroundBrush();
                                        // A brush without a style still reports black as its
                                        // colour, so it is turned into an invalid colour here.
                                        // Otherwise undo would leave a black page.
                                        rig.colourBefore = brush.style() == Qt::NoBrush ? QColor() : brush.color();
                                        rig.page->setBackgroundColor(Qt::yellow);
                                    },
                                    [](Rig &rig) { rig.actions().backgroundColour(rig.colourBefore, Qt::yellow); },
                                    recordsNothing});
    all.insert("backgroundPicture", {nothing,
                                     [](Rig &rig) {
                                         rig.pictureBefore = rig.page->backgroundImage();
                                         QImage picture(80, 60, QImage::Format_ARGB32);
                                         picture.fill(Qt::cyan);
                                         rig.page->setBackgroundImage(picture, 0);
                                     },
                                     [](Rig &rig) {
                                         // The new picture is read back from the page, so the step
                                         // holds what the page really kept.
                                         rig.actions().backgroundPicture(rig.pictureBefore,
                                                                         rig.page->backgroundImage(), 0);
                                     },
                                     recordsNothing});
    return all;
    // clang-format on
}

} // namespace

class TestPageActions : public QObject
{
    Q_OBJECT

private slots:
    void oneStepThatUndoesAndRedoes_data();
    void oneStepThatUndoesAndRedoes();
    void withoutStackRecordsTheSameAndMakesNoStep_data();
    void withoutStackRecordsTheSameAndMakesNoStep();
};

void TestPageActions::oneStepThatUndoesAndRedoes_data()
{
    QTest::addColumn<QString>("entry");
    // The map keeps its keys sorted, so the rows run in alphabetical order and not in the order
    // they were inserted.
    for (const QString &name : entries().keys())
        QTest::newRow(qPrintable(name)) << name;
}

void TestPageActions::oneStepThatUndoesAndRedoes()
{
    QFETCH(QString, entry);
    // value() returns a copy, which the const reference keeps alive to the end of the test. An
    // unknown name would give an entry with empty functions, and calling one of those throws.
    const Entry &e = entries().value(entry);
    Rig rig;
    e.setUp(rig);
    const QImage before = renderPage(*rig.page);
    const QString stateBefore = pageState(rig);
    const int steps = rig.fixture.stack.count();
    e.change(rig);
    // Marked after the change and directly before the entry, so that records made by the change
    // itself stay out of the comparison.
    const qint64 mark = recordedSize(rig.page->recorder());
    e.act(rig);
    QCOMPARE(rig.fixture.stack.count(), steps + 1);

    // A recorder apart from the page's, with a mark of its own, so whatever it writes on creation
    // is left out. It must be filled before the undo below, because expected() reads the items as
    // they are now.
    PageRecorder reference{QUuid::createUuid()};
    const qint64 referenceMark = recordedSize(&reference);
    e.expected(rig, reference);
    QCOMPARE(recordedSince(rig.page->recorder(), mark).toHex(), recordedSince(&reference, referenceMark).toHex());

    const QImage after = renderPage(*rig.page);
    const QString stateAfter = pageState(rig);
    // Guards the checks after undo: if the change did nothing, comparing with the old state would
    // prove nothing.
    QVERIFY(stateAfter != stateBefore);
    // Locking and grouping change no pixel.
    if (entry != QLatin1String("setLocked") && entry != QLatin1String("grouped") && entry != QLatin1String("ungroup"))
        QVERIFY2(after != before, "the change shows on the page");

    rig.fixture.stack.undo();
    QCOMPARE(renderPage(*rig.page), before);
    QString undone = pageState(rig);
    if (rig.made) {
        // Made for the entry, the new item is only taken off.
        QVERIFY(!rig.made->isVisible());
        // The first state was taken before the item was made and has no such line. The pattern
        // takes the whole line with its newline, so the other lines still match exactly.
        undone.remove(QRegularExpression(QStringLiteral("made:[^\n]*\n")));
    }
    QCOMPARE(undone, stateBefore);

    rig.fixture.stack.redo();
    QCOMPARE(renderPage(*rig.page), after);
    // The whole state is compared this time, including the line of a new item, which must be shown
    // again.
    QCOMPARE(pageState(rig), stateAfter);
}

void TestPageActions::withoutStackRecordsTheSameAndMakesNoStep_data()
{
    oneStepThatUndoesAndRedoes_data();
}

void TestPageActions::withoutStackRecordsTheSameAndMakesNoStep()
{
    QFETCH(QString, entry);
    const Entry &e = entries().value(entry);
    Rig rig;
    // Taken away before anything else runs, so neither the set-up nor the change can leave a step
    // behind.
    rig.page->setUndoStack(nullptr);
    e.setUp(rig);
    e.change(rig);
    const qint64 mark = recordedSize(rig.page->recorder());
    e.act(rig);
    // The fixture's stack still exists and is only cut off from the page, so a step that reached
    // it by another way would be counted here.
    QCOMPARE(rig.fixture.stack.count(), 0);
    PageRecorder reference{QUuid::createUuid()};
    const qint64 referenceMark = recordedSize(&reference);
    e.expected(rig, reference);
    QCOMPARE(recordedSince(rig.page->recorder(), mark).toHex(), recordedSince(&reference, referenceMark).toHex());
}

QTEST_MAIN(TestPageActions)
#include "tst_pageactions.moc"
