/*
 * Tests a Qt calibration widget by painting it off screen and reading the pixels back. The static
 * helpers for target positions, progress arc and shortcut marker are called as plain functions;
 * the widget is then put into a state with setState(), drawn by render() and probed at offsets
 * from those same positions. Data-driven cases take their rows from the slot of the same name
 * ending in _data. A fresh Config is made before a case and outlives the widgets built on it. The
 * last two cases leave painting aside and cover the Escape key, full-screen placement and focus.
 */
#include "calibration/calibrationwidget.h"
#include "settings/config.h"

#include <QtTest>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>

#include <memory>

namespace {

const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kRed = qRgb(255, 0, 0);

// Grabs the widget without showing it. The fixed RGB32 format gives opaque 32-bit pixels, so they
// compare equal to qRgb() values, whose alpha is also 0xff, and countColour() can read scan lines
// as QRgb.
QImage render(CalibrationWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether any pixel within radius of p has exactly this colour.
bool colourNear(const QImage &image, QPoint p, QRgb colour, int radius = 1)
{
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            // The bounds test comes first because QImage::pixel() gives no meaningful colour
            // outside the image.
            if (image.rect().contains(q) && image.pixel(q) == colour)
                return true;
        }
    }
    return false;
}

// Needs a 32-bit image such as render() returns. The match is exact, so blended edge pixels are
// not counted.
int countColour(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            n += line[x] == colour ? 1 : 0;
    }
    return n;
}

// Text is antialiased: count pixels that lean to red.
int countReddish(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The comparison binds tighter than the conditional, so a pixel adds 1 or 0. Grey and
            // white have equal red and green and add nothing.
            n += qRed(p) > qGreen(p) + 60 ? 1 : 0;
        }
    }
    return n;
}

} // namespace

class TestCalibrationWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void targetTables_data();
    void targetTables();
    void layoutsAreSerpentines_data();
    void layoutsAreSerpentines();
    void sixteenTargetsFromSettings();
    void unknownCountBecomesFourWhenPainted();

    void renderedTargets_data();
    void renderedTargets();
    void noCrossWhenEveryTargetIsDone();
    void ringSpan_data();
    void ringSpan();
    void progressRingIsDrawn();
    void shortcutPrompt_data();
    void shortcutPrompt();

    void escapeAsksToCancel();
    void fullScreenOnPrimaryWithFocus();

private:
    // Handed to the widgets as a raw pointer. They are locals of the test functions, so they are
    // gone before cleanup() deletes it.
    std::unique_ptr<Config> m_config;
};

// Runs before every case and every data row, so settings changed by one, such as the bad 16-point
// entries, do not reach the next.
void TestCalibrationWidget::init()
{
    m_config.reset(new Config);
    m_config->screenWidth = 800;
    m_config->screenHeight = 600;
    // With 100 samples a progress value reads almost as a percentage, which the ring checks rely
    // on: 49 or 50 is about half a turn.
    m_config->locate_sample_points = 100;
}

void TestCalibrationWidget::cleanup()
{
    m_config.reset();
}

void TestCalibrationWidget::targetTables_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("target"); // 1-based
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("4: 1") << 4 << 1920 << 1080 << 1 << QPoint(100, 100);
    QTest::newRow("4: 2") << 4 << 1920 << 1080 << 2 << QPoint(1820, 100);
    QTest::newRow("4: 3") << 4 << 1920 << 1080 << 3 << QPoint(1820, 980);
    QTest::newRow("4: 4") << 4 << 1920 << 1080 << 4 << QPoint(100, 980);
    QTest::newRow("9: 4") << 9 << 1920 << 1080 << 4 << QPoint(1820, 540);
    QTest::newRow("9: 7") << 9 << 1920 << 1080 << 7 << QPoint(100, 980);
    QTest::newRow("9: 5, odd size") << 9 << 1367 << 767 << 5 << QPoint(683, 383);
    QTest::newRow("12: 5") << 12 << 1920 << 1080 << 5 << QPoint(1820, 540);
    // The four columns are not evenly spaced: target 7 is second from the left in a row that runs
    // right to left, and sits at 300 where equal steps would give 673.
    QTest::newRow("12: 7") << 12 << 1920 << 1080 << 7 << QPoint(300, 540);
    QTest::newRow("12: 12") << 12 << 1920 << 1080 << 12 << QPoint(1820, 980);
    QTest::newRow("15: 3") << 15 << 1920 << 1080 << 3 << QPoint(960, 100);
    QTest::newRow("15: 10") << 15 << 1920 << 1080 << 10 << QPoint(100, 540);
    QTest::newRow("15: 15") << 15 << 1920 << 1080 << 15 << QPoint(1820, 980);
    // The two middle rows of the 20-point layout lie 150 pixels above and below half the height:
    // 540 - 150 = 390, 540 + 150 = 690, and 383 - 150 = 233 on the odd size.
    QTest::newRow("20: 6") << 20 << 1920 << 1080 << 6 << QPoint(1820, 390);
    QTest::newRow("20: 11") << 20 << 1920 << 1080 << 11 << QPoint(100, 690);
    QTest::newRow("20: 16") << 20 << 1920 << 1080 << 16 << QPoint(1820, 980);
    QTest::newRow("20: 20") << 20 << 1920 << 1080 << 20 << QPoint(100, 980);
    QTest::newRow("20: 8, odd size") << 20 << 1367 << 767 << 8 << QPoint(683, 233);
}

void TestCalibrationWidget::targetTables()
{
    QFETCH(int, points);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, target);
    QFETCH(QPoint, expected);
    const QVector<QPoint> layout = CalibrationWidget::targets(points, width, height, m_config->locate16Points);
    // A failed QCOMPARE returns from the function, so at() is not reached with an index beyond a
    // short layout.
    QCOMPARE(layout.size(), points);
    QCOMPARE(layout.at(target - 1), expected);
}

void TestCalibrationWidget::layoutsAreSerpentines_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("perRow");
    QTest::newRow("9") << 9 << 3;
    QTest::newRow("12") << 12 << 4;
    QTest::newRow("15") << 15 << 5;
    QTest::newRow("20") << 20 << 5;
}

void TestCalibrationWidget::layoutsAreSerpentines()
{
    QFETCH(int, points);
    QFETCH(int, perRow);
    const QVector<QPoint> layout = CalibrationWidget::targets(points, 1920, 1080, m_config->locate16Points);
    QCOMPARE(layout.size(), points);
    // Compares neighbours, so it holds for uneven spacing too. With 5 per row, i = 5 opens row 1
    // and must share its x with i = 4, while i = 7 continues that row and must lie left of i = 6.
    for (int i = 1; i < points; ++i) {
        const int row = i / perRow;
        if (i % perRow == 0) {
            // A new row starts straight below the end of the last one.
            QCOMPARE(layout[i].x(), layout[i - 1].x());
            QVERIFY(layout[i].y() > layout[i - 1].y());
        } else {
            QCOMPARE(layout[i].y(), layout[i - 1].y());
            QVERIFY(row % 2 == 0 ? layout[i].x() > layout[i - 1].x() : layout[i].x() < layout[i - 1].x());
        }
    }
    // No layout has a count that names none.
    QVERIFY(CalibrationWidget::targets(7, 1920, 1080, m_config->locate16Points).isEmpty());
}

void TestCalibrationWidget::sixteenTargetsFromSettings()
{
    m_config->locate16Points[5][0] = 0.3333;
    m_config->locate16Points[5][1] = 0.999;
    // Converting NaN or an out-of-range double to int is undefined in C++, so targets() has to
    // bound the value first.
    m_config->locate16Points[6][0] = qQNaN();
    m_config->locate16Points[6][1] = 1e300;
    const QVector<QPoint> layout = CalibrationWidget::targets(16, 1367, 767, m_config->locate16Points);
    QCOMPARE(layout.size(), 16);
    QCOMPARE(layout.at(0), QPoint(int(0.05 * 1367), int(0.05 * 767)));
    // 0.3333 * 1367 = 455.62 and 0.999 * 767 = 766.23; rounding would give 456 for the first.
    QCOMPARE(layout.at(5), QPoint(455, 766)); // truncated toward zero
    QCOMPARE(layout.at(6).x(), 0);            // bad settings never overflow
    QCOMPARE(layout.at(6).y(), 1000000);
    // The table is a serpentine: the last row runs right to left.
    QCOMPARE(layout.at(12), QPoint(int(0.95 * 1367), int(0.95 * 767)));
    QCOMPARE(layout.at(15), QPoint(int(0.05 * 1367), int(0.95 * 767)));
}

void TestCalibrationWidget::unknownCountBecomesFourWhenPainted()
{
    m_config->locate_screen_points = 7;
    CalibrationWidget w(m_config.get());
    w.resize(800, 600);
    // The shortcut prompt goes first to show that it leaves the unsupported count alone. The
    // screen prompt then puts 4 into the settings themselves, not just into the drawing.
    w.setState(CalibrationWidget::ShortcutKind, 0, 0);
    render(w);
    QCOMPARE(int(m_config->locate_screen_points), 7); // only a screen run changes it
    w.setState(CalibrationWidget::ScreenKind, 1, 0);
    const QImage image = render(w);
    QCOMPARE(int(m_config->locate_screen_points), 4);
    QVERIFY(colourNear(image, QPoint(700, 100), kBlue, 0)); // 4-point target 2
}

void TestCalibrationWidget::renderedTargets_data()
{
    QTest::addColumn<int>("points");
    QTest::newRow("9 targets") << 9;
    QTest::newRow("20 targets") << 20;
}

void TestCalibrationWidget::renderedTargets()
{
    QFETCH(int, points);
    m_config->locate_screen_points = points;
    CalibrationWidget w(m_config.get());
    w.resize(800, 600);
    const QVector<QPoint> layout = CalibrationWidget::targets(points, 800, 600, m_config->locate16Points);
    for (int i = 0; i < points; ++i) {
        w.setState(CalibrationWidget::ScreenKind, i, 0);
        const QImage image = render(w);
        const QPoint t = layout.at(i);
        // The cross: centre, both arm ends, 3 pixels wide, nothing beyond.
        QCOMPARE(image.pixel(t), kBlue);
        for (const QPoint &d : {QPoint(50, 0), QPoint(-50, 0), QPoint(0, 50), QPoint(0, -50)})
            QVERIFY2(image.pixel(t + d) == kBlue, qPrintable(QStringLiteral("target %1 arm").arg(i + 1)));
        // One pixel off the axis is inside the 3-pixel line and three pixels off is clear of it;
        // 53 is clear of the arm's end at 50.
        QCOMPARE(image.pixel(t + QPoint(20, 1)), kBlue);
        QVERIFY(image.pixel(t + QPoint(20, 3)) != kBlue);
        QVERIFY(image.pixel(t + QPoint(53, 0)) != kBlue);
        QVERIFY(image.pixel(t + QPoint(20, 20)) != kBlue);
        // Only the current target: about 2 × 101 × 3 blue pixels.
        const int blue = countColour(image, kBlue);
        // The bars overlap in a 3 by 3 square, so the ideal count is 2 * 303 - 9 = 597. The range
        // leaves room for the line ends, yet a second cross would about double the count.
        QVERIFY2(blue > 550 && blue < 650, qPrintable(QString::number(blue)));
        for (int k = 0; k < points; ++k) {
            // With 20 targets at 800 x 600 the rows lie at y = 100, 150, 450 and 500, so a
            // neighbour's centre can fall on the end of the current cross's arm, exactly 50 away.
            // Such pairs are left out.
            if (k != i && (layout.at(k) - t).manhattanLength() > 50)
                QVERIFY(image.pixel(layout.at(k)) != kBlue);
        }
    }
}

void TestCalibrationWidget::noCrossWhenEveryTargetIsDone()
{
    m_config->locate_screen_points = 9;
    CalibrationWidget w(m_config.get());
    w.resize(800, 600);
    // Index 9 is one past the last of the nine targets. The progress is not zero, so a leftover
    // sample count must not bring a cross back either.
    w.setState(CalibrationWidget::ScreenKind, 9, 5);
    QCOMPARE(countColour(render(w), kBlue), 0);
    w.setState(-1, 0, 0);
    QCOMPARE(countColour(render(w), kBlue), 0);
}

// Spans are in QPainter's sixteenths of a degree: 5760 is a full turn and negative runs clockwise.
// 1 of 100 expects 11520 / 100 = 115 after integer division, about 7 degrees; 5 of 7 expects 28800
// / 7 = 4114.
void TestCalibrationWidget::ringSpan_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("span");
    QTest::newRow("first of 100 shows two") << 1 << 100 << -(2 * 5760 / 100);
    QTest::newRow("99 of 100 is full") << 99 << 100 << -5760;
    QTest::newRow("5 of 7") << 5 << 7 << -(5 * 5760 / 7);
    QTest::newRow("7 of 7") << 7 << 7 << -5760;
    QTest::newRow("no samples asked for") << 3 << 0 << 0;
}

void TestCalibrationWidget::ringSpan()
{
    QFETCH(int, progress);
    QFETCH(int, samples);
    QFETCH(int, span);
    QCOMPARE(CalibrationWidget::ringSpan(progress, samples), span);
}

void TestCalibrationWidget::progressRingIsDrawn()
{
    m_config->locate_screen_points = 9;
    CalibrationWidget w(m_config.get());
    w.resize(800, 600);
    w.setState(CalibrationWidget::ScreenKind, 4, 0);
    const QImage before = render(w);
    const QPoint t(400, 300); // 9-point target 5
    // Half-way: the pie runs clockwise from 12 o'clock to just past 6.
    w.setState(CalibrationWidget::ScreenKind, 4, 49);
    const QImage image = render(w);
    // Seen from the centre, (25, 15) is about 121 degrees clockwise from 12 o'clock, inside the
    // half-filled pie, while (-25, -15) is at about 301 degrees and must not change. Both points
    // avoid the cross.
    const QRgb background = before.pixel(t + QPoint(25, 15));
    const QRgb filled = image.pixel(t + QPoint(25, 15));
    QVERIFY(filled != background);
    QVERIFY(qBlue(filled) > qRed(filled)); // the ring's blue over the background
    QCOMPARE(image.pixel(t + QPoint(-25, -15)), before.pixel(t + QPoint(-25, -15)));
    // The circle itself, all round.
    QVERIFY(image.pixel(t + QPoint(-49, 10)) != before.pixel(t + QPoint(-49, 10)));
    // (-49, 10) is 50.01 pixels from the centre and so on the circle; (-55, 10) is about 56 away,
    // outside it.
    QCOMPARE(image.pixel(t + QPoint(-55, 10)), before.pixel(t + QPoint(-55, 10)));
    // The ring is drawn over the cross.
    QVERIFY(image.pixel(t + QPoint(20, 0)) != kBlue);
}

// Steps 0 and 1 are the top and bottom keys of the left strip, 2 and 3 those of the right. The
// frame is 600 by 400 and centred: (1024 - 600) / 2 = 212 and (768 - 400) / 2 = 184.
void TestCalibrationWidget::shortcutPrompt_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QPoint>("marker");
    QTest::addColumn<QPoint>("keyLine");
    // Widget 1024 x 768: the frame's corner is (212, 184).
    QTest::newRow("point 1") << 0 << QPoint(212 + 65, 184 + 55) << QPoint(212 + 65, 184 + 65);
    QTest::newRow("point 2") << 1 << QPoint(212 + 65, 184 + 327) << QPoint(212 + 65, 184 + 315);
    QTest::newRow("point 3") << 2 << QPoint(212 + 515, 184 + 55) << QPoint(212 + 515, 184 + 65);
    QTest::newRow("point 4") << 3 << QPoint(212 + 515, 184 + 327) << QPoint(212 + 515, 184 + 315);
}

void TestCalibrationWidget::shortcutPrompt()
{
    QFETCH(int, step);
    QFETCH(QPoint, marker);
    QFETCH(QPoint, keyLine);
    CalibrationWidget w(m_config.get());
    w.resize(1024, 768);
    w.setState(CalibrationWidget::ShortcutKind, step, 0);
    QCOMPARE(CalibrationWidget::shortcutMarker(step, 1024, 768), marker);
    const QImage image = render(w);
    // The frame's corners.
    QVERIFY(colourNear(image, QPoint(212, 184), kRed));
    QVERIFY(colourNear(image, QPoint(812, 584), kRed));
    // The key line and the marker circle around the key.
    QCOMPARE(image.pixel(keyLine), kRed);
    QVERIFY(colourNear(image, marker + QPoint(10, 0), kRed));
    QVERIFY(colourNear(image, marker - QPoint(10, 0), kRed));
    // This point is inside the circle of radius 10, so the marker has to be an outline, not a
    // filled disc.
    QVERIFY(image.pixel(marker + QPoint(4, -4)) != kRed);
    // Only the asked-for strip is drawn.
    const int otherStripX = step < 2 ? 212 + 500 + 15 : 212 + 50 + 15;
    QVERIFY(image.pixel(otherStripX, 184 + 40) != kRed);
    // The text goes above the frame for the first key, below the strip for
    // the last (bands clear of the frame's sides).
    const QRect above(215, 150, 590, 30);
    // The frame spans y 184 to 584, so this band at 529 to 553 lies inside it, while the other
    // ends at 179. Both keep x within 215 to 804, between the sides at 212 and 812, whose red
    // would spoil the zero count.
    const QRect below(215, 184 + 345, 590, 25);
    const QRect textBand = step % 2 == 0 ? above : below;
    QVERIFY(countReddish(image.copy(textBand)) > 20);
    const QRect otherBand = step % 2 == 0 ? below : above;
    QCOMPARE(countReddish(image.copy(otherBand)), 0);

    // The progress ring round the marker.
    w.setState(CalibrationWidget::ShortcutKind, step, 50);
    const QImage ring = render(w);
    // (4, 3) is about 127 degrees clockwise from the top, inside the half turn that 50 of 100
    // samples fill.
    QVERIFY(ring.pixel(marker + QPoint(4, 3)) != image.pixel(marker + QPoint(4, 3)));
}

void TestCalibrationWidget::escapeAsksToCancel()
{
    CalibrationWidget w(m_config.get());
    QSignalSpy cancel(&w, &CalibrationWidget::cancelRequested);
    QTest::keyClick(&w, Qt::Key_A);
    QTest::keyClick(&w, Qt::Key_Return);
    QTest::keyClick(&w, Qt::Key_Space);
    QCOMPARE(cancel.count(), 0);
    QTest::keyClick(&w, Qt::Key_Escape);
    QCOMPARE(cancel.count(), 1);
}

void TestCalibrationWidget::fullScreenOnPrimaryWithFocus()
{
    CalibrationWidget w(m_config.get());
    w.showOnPrimaryScreen();
    // The window system settles a shown window with a delay, so the state and geometry checks wait
    // for exposure, and the focus check waits for activation as well.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.isFullScreen());
    QVERIFY(w.windowHandle());
    QCOMPARE(w.windowHandle()->screen(), QGuiApplication::primaryScreen());
    QCOMPARE(w.geometry(), QGuiApplication::primaryScreen()->geometry());
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), &w);

    // Escape reaches it through the application, as a real key press would.
    QSignalSpy cancel(&w, &CalibrationWidget::cancelRequested);
    QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
    QCOMPARE(cancel.count(), 1);
}

// Creates a QApplication, which widgets require.
QTEST_MAIN(TestCalibrationWidget)
#include "tst_calibrationwidget.moc"
