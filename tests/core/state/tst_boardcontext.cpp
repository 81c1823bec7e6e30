// The process-wide board context: instruments listed in the order of their
// kinds whatever order they were made in, and the own clipboard handed over
// whole.
#include "instruments/customcaliperitem.h"
#include "instruments/customprotractoritem.h"
#include "instruments/customruleritem.h"
#include "instruments/measuretooltype.h"
#include "items/customabstractitem.h"
#include "state/boardcontext.h"

#include <QtTest>

class TestBoardContext : public QObject
{
    Q_OBJECT
private slots:
    void instrumentsInTheOrderOfTheirKinds();
    void clipboardIsTakenWhole();
};

void TestBoardContext::instrumentsInTheOrderOfTheirKinds()
{
    BoardContext &context = BoardContext::instance();
    // The context is shared by the whole process, so this holds only if nothing registered an
    // instrument earlier and left it there.
    QVERIFY(context.instruments().isEmpty());
    CustomProtractorItem protractor;
    CustomRulerItem ruler;
    CustomCaliperItem caliper;
    // Registered as protractor, ruler, caliper but listed below as ruler, caliper, protractor, so
    // a list kept in order of insertion would fail.
    context.setInstrument(MeasureToolTypeProtractor, &protractor);
    context.setInstrument(MeasureToolTypeRuler, &ruler);
    context.setInstrument(MeasureToolTypeCaliper, &caliper);
    QCOMPARE(context.instrument(MeasureToolTypeRuler), &ruler);
    QVERIFY(!context.instrument(MeasureToolTypeCompasses));
    QCOMPARE(context.instruments(), (QList<CustomMeasureToolItem *>{&ruler, &caliper, &protractor}));

    // Null forgets a kind without deleting its instrument.
    context.setInstrument(MeasureToolTypeCaliper, nullptr);
    QCOMPARE(context.instruments(), (QList<CustomMeasureToolItem *>{&ruler, &protractor}));
    // The instruments live on this function's stack while the context outlives it. Every kind must
    // be cleared before returning, or the context would keep dangling pointers.
    context.setInstrument(MeasureToolTypeRuler, nullptr);
    context.setInstrument(MeasureToolTypeProtractor, nullptr);
    QVERIFY(context.instruments().isEmpty());
}

void TestBoardContext::clipboardIsTakenWhole()
{
    BoardContext &context = BoardContext::instance();
    // Made-up addresses are enough because the pointers are only stored and compared. Nothing on
    // this path may dereference or delete them.
    auto *first = reinterpret_cast<CustomAbstractItem *>(quintptr(0x10));
    auto *second = reinterpret_cast<CustomAbstractItem *>(quintptr(0x20));
    context.setClipboard({first, second});
    QCOMPARE(context.clipboard(), (QList<CustomAbstractItem *>{first, second}));
    QCOMPARE(context.takeClipboard(), (QList<CustomAbstractItem *>{first, second}));
    // Taking hands over the list and leaves the clipboard empty, so a second take gives an empty
    // list rather than the same items again.
    QVERIFY(context.clipboard().isEmpty());
    QVERIFY(context.takeClipboard().isEmpty());
}

QTEST_MAIN(TestBoardContext)
#include "tst_boardcontext.moc"
