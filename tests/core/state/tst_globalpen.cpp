/*
 * Drives GlobalPen through its static functions: tests write width, colour, line style and texture
 * into ten numbered slots, then read back the pens built from them. The eraser width, fill brush
 * and dash pattern are single values outside the slots. All of this lasts for the whole process,
 * so the test of the untouched state has to run first, and later tests set the values they rely
 * on.
 */
#include "state/globalpen.h"

#include <QtTest>

namespace {
int g_warnings = 0;
// The handler that was active before counting began. It receives the forwarded messages and is put
// back afterwards.
QtMessageHandler g_previous = nullptr;
// Counts warnings only, but passes every message on, so the test log still shows them.
void countWarnings(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (type == QtWarningMsg)
        ++g_warnings;
    if (g_previous)
        g_previous(type, ctx, msg);
}
} // namespace

class TestGlobalPen : public QObject
{
    Q_OBJECT
private slots:
    // Runs first: the slots are still as the library loaded them.
    void unsetSlotGivesInvisiblePen();
    void setterSlotRules_data();
    void setterSlotRules();
    void gettersFallBackToSlotZero_data();
    void gettersFallBackToSlotZero();
    void factoriesAreRound_data();
    void factoriesAreRound();
    void markingPenHasAlpha07();
    void texturePenUsesTextureNotColor();
    void initStoresNineDashValuesPenCarriesTen();
    void initSingleSlot();
    void fillBrushEraserAndFiles();
};

void TestGlobalPen::unsetSlotGivesInvisiblePen()
{
    for (int id = 0; id < 10; ++id) {
        QCOMPARE(GlobalPen::hardPen(id).width(), 0);
        // Width 0 alone would still draw, since Qt treats it as a cosmetic line one pixel wide.
        // NoPen is what makes the pen invisible.
        QCOMPARE(GlobalPen::hardPen(id).style(), Qt::NoPen);
    }
    QVERIFY(GlobalPen::customLineStyleDashPattern().isEmpty());
    QCOMPARE(GlobalPen::eraserWidth(), 0.0);
    QCOMPARE(GlobalPen::brush().style(), Qt::NoBrush);
}

void TestGlobalPen::setterSlotRules_data()
{
    QTest::addColumn<int>("id");
    // The slots that must take the new values; those not listed must keep the old ones. For
    // setters -1 means all slots, 0 to 9 one slot, and the other ids tried here do nothing.
    QTest::addColumn<QList<int>>("changed");
    QList<int> all;
    for (int i = 0; i < 10; ++i)
        all << i;
    QTest::newRow("-1 sets all") << -1 << all;
    QTest::newRow("0") << 0 << QList<int>{0};
    QTest::newRow("9") << 9 << QList<int>{9};
    QTest::newRow("10 ignored") << 10 << QList<int>{};
    QTest::newRow("12 ignored") << 12 << QList<int>{};
    QTest::newRow("-2 ignored") << -2 << QList<int>{};
}

void TestGlobalPen::setterSlotRules()
{
    QFETCH(int, id);
    QFETCH(QList<int>, changed);

    // Puts all ten slots back to known values before each row, so values written by an earlier row
    // cannot pass for a hit in this one.
    GlobalPen::setWidth(1, -1);
    GlobalPen::setColor(Qt::black, -1);
    GlobalPen::setLineStyle(Qt::SolidLine, -1);
    GlobalPen::setTextureFile(QString(), -1);
    GlobalPen::setImage(QImage(), -1);

    QImage img(2, 2, QImage::Format_ARGB32);
    img.fill(Qt::green);
    GlobalPen::setWidth(5, id);
    GlobalPen::setColor(Qt::red, id);
    GlobalPen::setLineStyle(Qt::DashLine, id);
    GlobalPen::setTextureFile(QStringLiteral("t.png"), id);
    GlobalPen::setImage(img, id);

    // Looks at every slot, not just the target, to catch a write that spills over. With id 9, slot
    // 9 must have width 5 and slots 0 to 8 must still have width 1.
    for (int slot = 0; slot < 10; ++slot) {
        const bool hit = changed.contains(slot);
        const QPen pen = GlobalPen::hardPen(slot);
        QCOMPARE(pen.width(), hit ? 5 : 1);
        QCOMPARE(pen.color(), hit ? QColor(Qt::red) : QColor(Qt::black));
        QCOMPARE(pen.style(), hit ? Qt::DashLine : Qt::SolidLine);
        QCOMPARE(GlobalPen::textureFile(slot), hit ? QStringLiteral("t.png") : QString());
        QCOMPARE(GlobalPen::image(slot).isNull(), !hit);
    }
}

void TestGlobalPen::gettersFallBackToSlotZero_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("10") << 10;
    QTest::newRow("12") << 12;
    // To a setter -1 means all slots, but to a getter it is just another id out of range and reads
    // slot 0.
    QTest::newRow("-1") << -1;
    QTest::newRow("254") << 254;
}

void TestGlobalPen::gettersFallBackToSlotZero()
{
    QFETCH(int, id);
    GlobalPen::setWidth(1, -1);
    GlobalPen::setColor(Qt::black, -1);
    GlobalPen::setLineStyle(Qt::SolidLine, -1);
    // Slot 0 now differs from slots 1 to 9, width 7 against 1, so a fallback to another slot would
    // show.
    GlobalPen::setWidth(7, 0);
    GlobalPen::setColor(Qt::blue, 0);
    GlobalPen::setTextureFile(QStringLiteral("zero.png"), 0);

    QCOMPARE(GlobalPen::hardPen(id), GlobalPen::hardPen(0));
    QCOMPARE(GlobalPen::markingPen(id), GlobalPen::markingPen(0));
    QCOMPARE(GlobalPen::chineseBrushPen(id), GlobalPen::chineseBrushPen(0));
    QCOMPARE(GlobalPen::texturePen(id), GlobalPen::texturePen(0));
    QCOMPARE(GlobalPen::textureFile(id), QStringLiteral("zero.png"));
    QCOMPARE(GlobalPen::hardPen(id).width(), 7);
}

void TestGlobalPen::factoriesAreRound_data()
{
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<Qt::PenStyle>("style");
    // The rows below hold finished pens, not ids, so the slots must be filled before the first row
    // is built.
    GlobalPen::setWidth(3, -1);
    GlobalPen::setColor(Qt::red, -1);
    GlobalPen::setLineStyle(Qt::DotLine, -1);
    QTest::newRow("hard") << GlobalPen::hardPen(2) << Qt::DotLine;
    QTest::newRow("marking") << GlobalPen::markingPen(2) << Qt::DotLine;
    // Slot 2 holds DotLine, yet the brush and texture pens must come out solid; only the hard and
    // marking pens follow the slot's line style.
    QTest::newRow("chinese brush") << GlobalPen::chineseBrushPen(2) << Qt::SolidLine;
    QTest::newRow("texture") << GlobalPen::texturePen(2) << Qt::SolidLine;
}

void TestGlobalPen::factoriesAreRound()
{
    QFETCH(QPen, pen);
    QFETCH(Qt::PenStyle, style);
    QCOMPARE(pen.capStyle(), Qt::RoundCap);
    QCOMPARE(pen.joinStyle(), Qt::RoundJoin);
    QCOMPARE(pen.width(), 3);
    QCOMPARE(pen.style(), style);
}

void TestGlobalPen::markingPenHasAlpha07()
{
    GlobalPen::setColor(QColor(255, 0, 0), 4);
    GlobalPen::setWidth(12, 4);
    GlobalPen::setLineStyle(Qt::SolidLine, 4);
    const QPen pen = GlobalPen::markingPen(4);
    QCOMPARE(pen.width(), 12);
    QCOMPARE(pen.color().red(), 255);
    // The tolerance allows for alpha kept in 8 bits: 0.7 * 255 is 178.5, and the nearest step, 179
    // / 255, is about 0.702, which is 0.002 off.
    QVERIFY(qAbs(pen.color().alphaF() - 0.7) < 0.003);
    // The slot itself stays opaque.
    QCOMPARE(GlobalPen::hardPen(4).color().alpha(), 255);
}

void TestGlobalPen::texturePenUsesTextureNotColor()
{
    QImage tex(4, 4, QImage::Format_ARGB32);
    tex.fill(Qt::yellow);
    GlobalPen::setColor(Qt::red, 5);
    GlobalPen::setWidth(9, 5);
    GlobalPen::setTexture(tex, 5);
    const QPen pen = GlobalPen::texturePen(5);
    QCOMPARE(pen.brush().style(), Qt::TexturePattern);
    QCOMPARE(pen.brush().textureImage().pixelColor(0, 0), QColor(Qt::yellow));
    QVERIFY(pen.color() != QColor(Qt::red));
    QCOMPARE(pen.width(), 9);

    // A texture can also be given as a brush. The pen must carry that brush unchanged, even when
    // it is a plain pattern with no image.
    const QBrush brush(Qt::cyan, Qt::Dense3Pattern);
    GlobalPen::setTexture(brush, 5);
    QCOMPARE(GlobalPen::texturePen(5).brush(), brush);
}

void TestGlobalPen::initStoresNineDashValuesPenCarriesTen()
{
    const QVector<qreal> stored{1, 4, 3, 4, 9, 4, 27, 4, 9};
    QImage tex(2, 2, QImage::Format_ARGB32);
    tex.fill(Qt::magenta);

    // QPen pads the odd pattern and warns; that happens once, not per pen.
    g_warnings = 0;
    g_previous = qInstallMessageHandler(countWarnings);
    GlobalPen::init(Qt::darkGreen, tex, QStringLiteral("tex.png"), 4, Qt::CustomDashLine, -1);
    // Splits the warnings of init from those of the five pen requests below. If each hardPen call
    // set the odd pattern anew, the count would grow past this value.
    const int afterInit = g_warnings;
    QPen pen;
    for (int i = 0; i < 5; ++i)
        pen = GlobalPen::hardPen(i);
    // Put back before the checks, because a failing check returns at once and would leave the
    // counting handler installed.
    qInstallMessageHandler(g_previous);
    QVERIFY(afterInit <= 1);
    QCOMPARE(g_warnings, afterInit);

    QCOMPARE(GlobalPen::customLineStyleDashPattern(), stored);
    QCOMPARE(pen.style(), Qt::CustomDashLine);
    // The pattern is read in pairs of dash and gap. Nine values leave the last dash of 9 without a
    // gap, so QPen appends 1, while GlobalPen still reports the nine it stores.
    QCOMPARE(pen.dashPattern(), (QVector<qreal>{1, 4, 3, 4, 9, 4, 27, 4, 9, 1}));
    QCOMPARE(GlobalPen::markingPen(3).dashPattern().size(), 10);

    for (int id = 0; id < 10; ++id) {
        QCOMPARE(GlobalPen::hardPen(id).color(), QColor(Qt::darkGreen));
        QCOMPARE(GlobalPen::hardPen(id).width(), 4);
        QCOMPARE(GlobalPen::textureFile(id), QStringLiteral("tex.png"));
        QCOMPARE(GlobalPen::texturePen(id).brush().textureImage().pixelColor(0, 0), QColor(Qt::magenta));
    }
}

void TestGlobalPen::initSingleSlot()
{
    // Gives all slots a common base, so the second call can be seen to touch slot 6 alone: its
    // neighbour 5 keeps width 2 and slot 7 keeps the empty file name.
    GlobalPen::init(Qt::black, QImage(), QString(), 2, Qt::SolidLine, -1);
    GlobalPen::init(Qt::red, QImage(), QStringLiteral("x"), 8, Qt::DashLine, 6);
    QCOMPARE(GlobalPen::hardPen(6).width(), 8);
    QCOMPARE(GlobalPen::hardPen(6).style(), Qt::DashLine);
    QCOMPARE(GlobalPen::hardPen(5).width(), 2);
    QCOMPARE(GlobalPen::textureFile(7), QString());
    // An id the setters ignore changes no slot, but the pattern is reset.
    GlobalPen::setCustomLineStyleDashPattern({2, 2});
    GlobalPen::init(Qt::blue, QImage(), QString(), 30, Qt::SolidLine, 42);
    // Still 2, not 30: an id out of range is dropped when writing, not redirected to slot 0 as it
    // is when reading.
    QCOMPARE(GlobalPen::hardPen(0).width(), 2);
    QCOMPARE(GlobalPen::customLineStyleDashPattern().size(), 9);
}

void TestGlobalPen::fillBrushEraserAndFiles()
{
    GlobalPen::setEraserWidth(12.5);
    QCOMPARE(GlobalPen::eraserWidth(), 12.5);
    GlobalPen::setBrush(QBrush(Qt::red));
    QCOMPARE(GlobalPen::brush(), QBrush(Qt::red));
    GlobalPen::setBrushFile(QStringLiteral("fill.png"));
    QCOMPARE(GlobalPen::brushFile(), QStringLiteral("fill.png"));
    GlobalPen::setCustomLineStyleDashPattern({5, 5});
    QCOMPARE(GlobalPen::customLineStyleDashPattern(), (QVector<qreal>{5, 5}));
    GlobalPen::setLineStyle(Qt::CustomDashLine, 1);
    // An even pattern needs no padding, so the pen returns the same two values.
    QCOMPARE(GlobalPen::hardPen(1).dashPattern(), (QVector<qreal>{5, 5}));
}

QTEST_GUILESS_MAIN(TestGlobalPen)
#include "tst_globalpen.moc"
