// Pen strokes through a zoom of the page they are shown on: the first frame
// after a zoom step lays each stroke's old picture stretched to its new
// place, and once the pictures settle the View shows exactly what a page
// first shown at that zoom shows; renderings of the page never take the
// stretched picture.
#include "canvas/page/workspace.h"
#include "ink/custominkitem.h"
#include "ink/inksettle.h"
#include "finishedstroke.h"
#include "shownpage.h"
#include "viewpixels.h"

#include <QtTest>

namespace {

// Three rows of short words over the middle of the page, shown once at
// the page's first scale (or zoomed by steps before it is first shown).
struct WrittenPage : ShownPage
{
    explicit WrittenPage(const QList<qreal> &stepsBeforeShown = {})
    {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 5; ++column) {
                const QPointF origin(90 + column * 95, 130 + row * 70);
                strokes << finishedStroke(page->parentItem(), StrokeInk::Pen, wavyWord(origin), 3);
            }
        }
        for (qreal step : stepsBeforeShown)
            page->partScale(step);
    }
    bool shown()
    {
        if (!QTest::qWaitForWindowExposed(&view))
            return false;
        view.viewport()->repaint();
        for (const CustomInkItem *stroke : qAsConst(strokes)) {
            if (!stroke->hasPicture())
                return false;
        }
        return true;
    }
    QRect onView(const CustomInkItem *stroke) const
    {
        return view.mapFromScene(stroke->sceneBoundingRect()).boundingRect() & view.viewport()->rect();
    }
    QList<CustomInkItem *> strokes;
};

QImage viewPicture(QGraphicsView &view)
{
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestInkZoom : public QObject
{
    Q_OBJECT
private slots:
    void firstFrameStandsInThenSettles_data();
    void firstFrameStandsInThenSettles();
    void renderingsTakeTheExactInk_data();
    void renderingsTakeTheExactInk();
};

void TestInkZoom::firstFrameStandsInThenSettles_data()
{
    QTest::addColumn<QList<qreal>>("steps");
    QTest::newRow("in") << QList<qreal>{1.25};
    QTest::newRow("out") << QList<qreal>{0.8};
    QTest::newRow("two steps in before the pictures settle") << QList<qreal>{1.25, 1.25};
    QTest::newRow("in and out again") << QList<qreal>{1.25, 0.8};
}

void TestInkZoom::firstFrameStandsInThenSettles()
{
    QFETCH(QList<qreal>, steps);
    WrittenPage host;
    QVERIFY(host.shown());
    QVERIFY(waitForSettledInk());

    QImage first;
    for (qreal step : steps) {
        host.page->partScale(step);
        first = viewPicture(host.view);
    }
    // Every stroke was laid from a stand-in, and waits for its own picture.
    QVERIFY(!InkSettle::isSettled());
    QVERIFY(waitForSettledInk());
    const QImage settled = viewPicture(host.view);

    // The first frame shows each stroke where the settled one lies, with
    // about as much ink.
    for (const CustomInkItem *stroke : qAsConst(host.strokes)) {
        const QRect area = host.onView(stroke);
        const int exact = inkedPixels(settled, area);
        QVERIFY(exact > 0);
        const int standIn = inkedPixels(first, area);
        QVERIFY2(standIn > exact * 3 / 4 && standIn < exact * 4 / 3,
                 qPrintable(QStringLiteral("%1 inked pixels against %2").arg(standIn).arg(exact)));
    }

    WrittenPage fresh(steps);
    QVERIFY(fresh.shown());
    QCOMPARE(settled, viewPicture(fresh.view));
}

void TestInkZoom::renderingsTakeTheExactInk_data()
{
    firstFrameStandsInThenSettles_data();
}

void TestInkZoom::renderingsTakeTheExactInk()
{
    QFETCH(QList<qreal>, steps);
    WrittenPage host;
    QVERIFY(host.shown());
    for (qreal step : steps) {
        host.page->partScale(step);
        host.view.viewport()->repaint();
    }
    QVERIFY(!InkSettle::isSettled());
    const QImage rendered = renderPage(*host.page);

    WrittenPage fresh(steps);
    QCOMPARE(rendered, renderPage(*fresh.page));
    QVERIFY(waitForSettledInk());
}

QTEST_MAIN(TestInkZoom)
#include "tst_inkzoom.moc"
