// Strokes shown for the first time, as on a page just opened: a paint makes
// pictures only while it has time, the strokes it leaves follow from the
// event loop, and once they have, the View shows every stroke as a whole
// paint of it does. Strokes that go away while they wait are skipped.
#include "canvas/page/workspace.h"
#include "ink/custominkitem.h"
#include "ink/inksettle.h"
#include "finishedstroke.h"
#include "shownpage.h"
#include "viewpixels.h"

#include <QGraphicsScene>
#include <QPixmapCache>
#include <QScreen>
#include <QtTest>

namespace {

// count short words in rows over a page of 800 x 600, never shown yet.
struct WordsPage : ShownPage
{
    explicit WordsPage(int count)
        : ShownPage(QSize(800, 600))
    {
        page->setBackgroundBrush(Qt::white);
        for (int i = 0; i < count; ++i) {
            const QPointF origin(10 + (i % 9) * 86, 10 + (i / 9 % 30) * 19 + (i / 270) * 3);
            strokes << finishedStroke(page->parentItem(), StrokeInk::Pen, wavyWord(origin, 10), 2);
        }
    }
    // Paints the View once, as its first show does.
    bool firstPaint()
    {
        if (!QTest::qWaitForWindowExposed(&view))
            return false;
        view.viewport()->repaint();
        return true;
    }
    int withPicture() const
    {
        int count = 0;
        for (const CustomInkItem *stroke : strokes)
            count += stroke->hasPicture();
        return count;
    }
    QList<CustomInkItem *> strokes;
};

} // namespace

class TestInkFirstPaint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyStrokeShowsOnceSettled_data();
    void everyStrokeShowsOnceSettled();
    void strokesGoneWhileWaitingAreSkipped();
    void strokesOnShowAreNeverLeftBlank_data();
    void strokesOnShowAreNeverLeftBlank();
    void aCacheTooSmallForTheViewStillSettles();
};

void TestInkFirstPaint::initTestCase()
{
    // The board's cache: every picture of the page fits.
    QPixmapCache::setCacheLimit(256 * 1024);
}

void TestInkFirstPaint::everyStrokeShowsOnceSettled_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("a few") << 12;
    QTest::newRow("as many as a paint always makes") << int(InkSettle::MinPicturesPerPaint);
    QTest::newRow("more than a frame's time") << 1500;
}

void TestInkFirstPaint::everyStrokeShowsOnceSettled()
{
    QFETCH(int, count);
    WordsPage host(count);
    QVERIFY(host.firstPaint());
    // However slow the machine, the first strokes are painted at once.
    QVERIFY(host.withPicture() >= qMin(count, int(InkSettle::MinPicturesPerPaint)));
    if (count <= InkSettle::MinPicturesPerPaint)
        QVERIFY(InkSettle::isSettled());

    QVERIFY(waitForSettledInk());
    QCOMPARE(host.withPicture(), count);
    // What the window shows after the piecewise repaints is a whole paint.
    QCOMPARE(differingFromWholePaint(host.view, 0), 0);
    const QImage shown = grabSettled(host.view);
    for (const CustomInkItem *stroke : qAsConst(host.strokes)) {
        const QRect area = host.view.mapFromScene(stroke->sceneBoundingRect()).boundingRect();
        QVERIFY2(inkedPixels(shown, area) > 0, "a stroke never showed");
    }
}

void TestInkFirstPaint::strokesGoneWhileWaitingAreSkipped()
{
    WordsPage host(1500);
    QVERIFY(host.firstPaint());
    // Whatever the paint left: strokes deleted or taken off the page before
    // their turn. A stroke taken off while it waited gets no picture.
    QList<CustomInkItem *> taken, takenWaiting;
    for (int i = 0; i < host.strokes.size(); i += 3)
        delete host.strokes.at(i);
    for (int i = 1; i < host.strokes.size(); i += 3) {
        CustomInkItem *stroke = host.strokes.at(i);
        if (!stroke->hasPicture())
            takenWaiting << stroke;
        host.page->removeItem(stroke);
        taken << stroke;
    }
    QVERIFY(waitForSettledInk());
    QVERIFY(InkSettle::isSettled());
    for (const CustomInkItem *stroke : qAsConst(takenWaiting))
        QVERIFY(!stroke->hasPicture());
    qDeleteAll(taken);
    // The strokes left on the page show as a whole paint shows them.
    QCOMPARE(differingFromWholePaint(host.view, 0), 0);
}

void TestInkFirstPaint::strokesOnShowAreNeverLeftBlank_data()
{
    QTest::addColumn<bool>("erase");
    QTest::newRow("pictures dropped") << false;
    QTest::newRow("every stroke erased in part") << true;
}

// Only a first showing waits: strokes already on show whose pictures go
// all at once are painted in the very next frame, however many they are.
void TestInkFirstPaint::strokesOnShowAreNeverLeftBlank()
{
    QFETCH(bool, erase);
    WordsPage host(1500);
    QVERIFY(host.firstPaint());
    QVERIFY(waitForSettledInk());
    QCOMPARE(host.withPicture(), host.strokes.size());

    for (CustomInkItem *stroke : qAsConst(host.strokes)) {
        if (erase)
            stroke->erase(QRegion(stroke->boundingRect().toAlignedRect().adjusted(0, 0, -40, 0)));
        else
            stroke->clearCacheItem();
    }
    host.view.viewport()->repaint();
    QVERIFY(InkSettle::isSettled());
    QCOMPARE(host.withPicture(), host.strokes.size());
    const QImage shown = host.view.screen()->grabWindow(host.view.winId()).toImage();
    for (const CustomInkItem *stroke : qAsConst(host.strokes)) {
        const QRect area = host.view.mapFromScene(stroke->sceneBoundingRect()).boundingRect();
        QVERIFY2(inkedPixels(shown, area) > 0, "a stroke on show was left blank");
    }
    QCOMPARE(differingFromWholePaint(host.view, 0), 0);
}

// The cache drops pictures the settle pass made before the View shows
// them: the strokes still all show, and the pass comes to an end.
void TestInkFirstPaint::aCacheTooSmallForTheViewStillSettles()
{
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(256);
    WordsPage host(1500);
    QVERIFY(host.firstPaint());
    const bool settled = waitForSettledInk();
    const QImage shown = host.view.screen()->grabWindow(host.view.winId()).toImage();
    QPixmapCache::setCacheLimit(256 * 1024);
    QVERIFY(settled);
    for (const CustomInkItem *stroke : qAsConst(host.strokes)) {
        const QRect area = host.view.mapFromScene(stroke->sceneBoundingRect()).boundingRect();
        QVERIFY2(inkedPixels(shown, area) > 0, "a stroke never showed");
    }
}

QTEST_MAIN(TestInkFirstPaint)
#include "tst_inkfirstpaint.moc"
