// The shared floating widgets: the item toolbar's buttons, auto-hide and
// fade; the recycle bin's placement and hit box; the slide-to-confirm bar's
// threshold and sweep. Each is also rendered once into the build folder for
// review by eye; sizes and positions are asserted here.
#include "canvas/menus/itemtool.h"
#include "canvas/menus/recyclebin.h"
#include "canvas/menus/slider.h"
#include "platform/screeninfo.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
// Delivers one mouse event straight to the widget, bypassing the window system. sendEvent() runs
// the handler before it returns, so callers can check the result at once.
void sendMouse(QWidget *w, QEvent::Type type, int globalX, Qt::MouseButton button)
{
    // The local point stays fixed and the global x carries the movement, so a drag made here is
    // measured in global coordinates.
    const QPoint local(10, 10);
    // This follows Qt's own convention: button() names the button that caused the event, so a move
    // has none, while buttons() gives the state after it, so a release leaves none held.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, local, QPoint(globalX, 100), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Slides the knob by dx from its start and releases it.
void slideKnob(Slider &s, int dx, Qt::MouseButton button = Qt::LeftButton)
{
    // Pressing at global x 100 makes dx the distance dragged. The button is still down after the
    // move, so the knob can be inspected mid-drag, and callers send the release themselves at the
    // matching global x.
    sendMouse(s.knob(), QEvent::MouseButtonPress, 100, button);
    sendMouse(s.knob(), QEvent::MouseMove, 100 + dx, button);
}

void saveForReview(QWidget *w, const QString &name)
{
    // grab() renders the widget into a pixmap without reading the screen. The result of save() is
    // not checked, so the picture has no bearing on whether a test passes.
    w->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/floatingtool_") + name
                   + QStringLiteral(".png"));
}
} // namespace

// The widgets live on the stack of the test that uses them. Timer slots are mostly called directly
// instead of waited for, which keeps the fade and sweep checks quick and independent of the clock.
class TestFloatingTools : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this after each test function and each data row, also after a failure, so the
    // screen size set by the recycle bin test can't leak into another test.
    void cleanup() { ScreenInfo::resetOverride(); }

    void itemToolButtonsEmit()
    {
        ItemTool tool;
        QSignalSpy cut(&tool, &ItemTool::cut);
        QSignalSpy copy(&tool, &ItemTool::copy);
        QSignalSpy paste(&tool, &ItemTool::paste);
        QSignalSpy lock(&tool, &ItemTool::lock);
        QSignalSpy unlock(&tool, &ItemTool::unlock);
        QSignalSpy ungroup(&tool, &ItemTool::ungroup);
        // Paste is switched off first so that finding it enabled after the cut can only be the
        // effect of the cut.
        tool.setPasteEnable(false);
        tool.cutButton()->click();
        QCOMPARE(cut.count(), 1);
        QVERIFY(tool.pasteButton()->isEnabled()); // the first cut enables Paste itself
        tool.setPasteEnable(false);
        tool.copyButton()->click();
        QCOMPARE(copy.count(), 1);
        QVERIFY(!tool.pasteButton()->isEnabled()); // afterwards the page decides
        // click() does nothing on a disabled button, so Paste has to be enabled again before its
        // signal can be counted.
        tool.setPasteEnable(true);
        tool.pasteButton()->click();
        QCOMPARE(paste.count(), 1);

        // Lock and Unlock exclude each other: clicking one disables it and enables the other. The
        // order matters, as the Unlock click relies on the Lock click having enabled that button.
        tool.lockButton()->click();
        QCOMPARE(lock.count(), 1);
        QVERIFY(!tool.lockButton()->isEnabled());
        QVERIFY(tool.unlockButton()->isEnabled());
        tool.unlockButton()->click();
        QCOMPARE(unlock.count(), 1);
        QVERIFY(tool.lockButton()->isEnabled());
        QVERIFY(!tool.unlockButton()->isEnabled());

        tool.ungroupButton()->click();
        QCOMPARE(ungroup.count(), 1);
        QVERIFY(!tool.ungroupButton()->isEnabled());

        // Just before this call Lock was enabled and Unlock disabled, so the checks below show
        // that the call reversed both and also switched Paste off.
        tool.setuseable(false, true, false);
        QVERIFY(!tool.pasteButton()->isEnabled());
        QVERIFY(tool.unlockButton()->isEnabled());
        QVERIFY(!tool.lockButton()->isEnabled());
        QCOMPARE(tool.cutButton()->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
        QCOMPARE(tool.unlockButton()->shortcut(), QKeySequence(QStringLiteral("Ctrl+J")));
        // InstantPopup opens the button's menu on press, with no separate click action.
        QCOMPARE(tool.transparencyButton()->popupMode(), QToolButton::InstantPopup);
    }

    void itemToolAutoHidesAndFades()
    {
        ItemTool tool;
        QVERIFY(!tool.isVisible());
        tool.show();
        QVERIFY(tool.isVisible());
        QVERIFY(tool.autoHideTimer()->isActive());
        QVERIFY(tool.autoHideTimer()->isSingleShot());
        QCOMPARE(tool.autoHideTimer()->interval(), 2000);

        // Calling the slot by hand stands in for the timer's timeout and starts the fade. Each
        // setTransparency() call below is then one tick of the fade timer.
        tool.autoHideWidget(); // the 2 s have passed
        QVERIFY(tool.fadeTimer()->isActive());
        QCOMPARE(tool.fadeTimer()->interval(), 100);
        tool.setTransparency();
        QVERIFY(qAbs(tool.windowOpacity() - 0.95) < 0.01);
        int steps = 1;
        // The cap of 100 ends the loop if the toolbar fails to hide, so that case shows up as a
        // failed check below and not as a hang.
        while (tool.isVisible() && steps < 100) {
            tool.setTransparency();
            ++steps;
        }
        QVERIFY(!tool.isVisible());
        // From 1.0 down in steps of 0.05 makes 20 steps in theory. Rounding to 1/255 at each step
        // can shift the end slightly, hence the range.
        QVERIFY(steps >= 19 && steps <= 22); // 0.05 a step, as the platform stores opacity in 1/255
        QVERIFY(!tool.fadeTimer()->isActive());
        // Opacity is restored once the toolbar is hidden; otherwise the next show() would bring it
        // back nearly transparent.
        QCOMPARE(tool.windowOpacity(), 1.0);

        // Pointer over a fading toolbar: back to full opacity, kept shown.
        tool.show();
        tool.autoHideWidget();
        // Two steps put the opacity clearly below 1.0, so the check after the enter event proves
        // that it was restored.
        tool.setTransparency();
        tool.setTransparency();
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(&tool, &enter);
        QVERIFY(!tool.fadeTimer()->isActive());
        QVERIFY(!tool.autoHideTimer()->isActive());
        QCOMPARE(tool.windowOpacity(), 1.0);
        QVERIFY(tool.isVisible());
        // Leaving arms the auto-hide countdown again; without it a toolbar once hovered would stay
        // on screen.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&tool, &leave);
        QVERIFY(tool.autoHideTimer()->isActive());
    }

    // Switching the toolbar off does two things: it hides a visible one at once, and it makes
    // later show() calls ineffective until it is switched on again.
    void itemToolShowSwitch()
    {
        ItemTool tool;
        tool.show();
        tool.setItemToolShow(false);
        QVERIFY(!tool.isVisible());
        tool.show();
        QVERIFY(!tool.isVisible());
        tool.setItemToolShow(true);
        tool.show();
        QVERIFY(tool.isVisible());
        tool.setItemToolShow(false);
        QVERIFY(!tool.isVisible());
    }

    void itemToolTransparencySlider()
    {
        ItemTool tool;
        tool.show();
        QSignalSpy spy(&tool, &ItemTool::transparencyValue);
        QCOMPARE(tool.slider()->minimum(), 1);
        QCOMPARE(tool.slider()->maximum(), 100);
        QCOMPARE(tool.slider()->value(), 100);
        // The signal carries the value and two flags. The press sends 100 with the first flag set,
        // the change to 40 sends both flags clear, and the release sends 40 with the second flag
        // set, so a receiver can tell where a drag starts and ends.
        tool.sliderPress();
        QVERIFY(tool.valueLabel()->isVisible());
        tool.slider()->setValue(40);
        QCOMPARE(tool.valueLabel()->text(), QStringLiteral("40"));
        tool.sliderRelease();
        QVERIFY(!tool.valueLabel()->isVisible());
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0), QVariantList({100, true, false}));
        QCOMPARE(spy.at(1), QVariantList({40, false, false}));
        QCOMPARE(spy.at(2), QVariantList({40, false, true}));
        // Setting the value from outside has to move the slider and update the label together,
        // even though the label is hidden by now.
        tool.setSliderValue(70);
        QCOMPARE(tool.slider()->value(), 70);
        QCOMPARE(tool.valueLabel()->text(), QStringLiteral("70"));
    }

    void itemToolLayout()
    {
        ItemTool tool;
        // The button width depends on the style and font in use, so it is measured and not written
        // as a number. With a width of 32 the toolbar would be 7 * 32 + 6 * 10 = 284 wide.
        const int button = tool.cutButton()->sizeHint().width();
        QCOMPARE(tool.width(), 7 * button + 6 * 10);
        QCOMPARE(tool.cutButton()->iconSize(), QSize(24, 24));
        QCOMPARE(tool.transparencyButton()->toolTip(), QStringLiteral("Transparency"));
        QVERIFY(tool.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(tool.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(tool.valueLabel()->width() == 25);
        tool.show();
        const QImage picture = tool.grab().toImage();
        QCOMPARE(picture.pixelColor(0, 0), QColor(150, 150, 150)); // the outline
        QCOMPARE(picture.pixelColor(picture.width() - 1, picture.height() - 1), QColor(150, 150, 150));
        saveForReview(&tool, QStringLiteral("itemtool"));
    }

    void recycleBinPlacementAndHitBox()
    {
        // The override has to be in place before the bin is constructed, as its position is
        // checked without another call in between.
        ScreenInfo::setOverride(QRect(0, 0, 1920, 1080));
        RecycleBin bin(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
        // On a 1920 x 1080 screen this leaves 1920 - 1810 - 60 = 50 pixels to the right of the bin
        // and 1080 - 880 - 80 = 120 below it.
        QCOMPARE(bin.pos(), QPoint(1810, 880));
        QCOMPARE(bin.size(), QSize(60, 80));
        QVERIFY(!bin.contains(bin.pos())); // hidden
        bin.show();
        const QPoint p = bin.pos();
        QVERIFY(bin.contains(p));
        // The hit box is in global coordinates and excludes its far edges: with a size of 60 x 80,
        // offset (59, 79) is the last point inside, while x 60 and y 80 are outside.
        QVERIFY(bin.contains(p + QPoint(59, 79)));
        QVERIFY(!bin.contains(p + QPoint(60, 0)));
        QVERIFY(!bin.contains(p + QPoint(0, 80)));
        QVERIFY(!bin.contains(p - QPoint(1, 0)));
        // Rounding to whole percent absorbs the platform's opacity steps: both 178/255 and 179/255
        // come out as 70.
        QCOMPARE(qRound(bin.windowOpacity() * 100), 70);
        QVERIFY(bin.acceptDrops());
        QVERIFY(!bin.mask().isEmpty());
        saveForReview(&bin, QStringLiteral("recyclebin"));
        // A hidden bin must not catch drops, so the point that was inside a moment ago no longer
        // counts.
        bin.hide();
        QVERIFY(!bin.contains(p));
    }

    void sliderThreshold_data()
    {
        QTest::addColumn<int>("knobX");
        QTest::addColumn<bool>("finished");
        QTest::newRow("171 falls short") << 171 << false;
        QTest::newRow("172 counts") << 172 << true;
        // 197 leaves a 60 wide knob ending at 257 in a 261 wide track, the same margin of 4 as at
        // the start.
        QTest::newRow("end of the track") << 197 << true;
        QTest::newRow("barely moved") << 10 << false;
    }
    void sliderThreshold()
    {
        QFETCH(int, knobX);
        QFETCH(bool, finished);
        Slider slider;
        slider.show();
        QSignalSpy spy(&slider, &Slider::finished);
        QCOMPARE(slider.knob()->x(), 4);
        // The knob starts at 4, so the drag is 4 less than the target: for 172 it moves by 168,
        // from global x 100 to 268, and the release is sent at 268 too.
        slideKnob(slider, knobX - 4);
        QCOMPARE(slider.knob()->x(), knobX);
        sendMouse(slider.knob(), QEvent::MouseButtonRelease, 100 + knobX - 4, Qt::LeftButton);
        QCOMPARE(spy.count(), finished ? 1 : 0);
        // Finishing hides the bar, while falling short leaves it shown for another try. In both
        // cases the knob returns to 4.
        QCOMPARE(slider.isVisible(), !finished);
        QCOMPARE(slider.knob()->x(), 4);
    }

    void sliderKnobLimitsAndRightButton()
    {
        Slider slider;
        slider.show();
        // The knob is not clamped to the end of the track: a move that would go past it is ignored
        // and the knob stays where it was.
        slideKnob(slider, 500); // past the end: refused
        QCOMPARE(slider.knob()->x(), 4);
        sendMouse(slider.knob(), QEvent::MouseMove, 150, Qt::LeftButton); // left of the start: refused too
        sendMouse(slider.knob(), QEvent::MouseButtonRelease, 150, Qt::LeftButton);
        QCOMPARE(slider.knob()->x(), 4);

        QSignalSpy spy(&slider, &Slider::finished);
        // With the left button this drag would end at 184, past the threshold of 172, so the
        // missing signal is due to the button alone.
        slideKnob(slider, 180, Qt::RightButton);
        QCOMPARE(slider.knob()->x(), 4);
        sendMouse(slider.knob(), QEvent::MouseButtonRelease, 280, Qt::RightButton);
        QCOMPARE(spy.count(), 0);
    }

    void sliderFormAndSweep()
    {
        Slider slider;
        QCOMPARE(slider.size(), QSize(270, 61));
        QCOMPARE(slider.background()->geometry(), QRect(4, 8, 261, 47));
        QCOMPARE(slider.knob()->geometry(), QRect(4, 4, 60, 39));
        QCOMPARE(slider.label()->geometry(), QRect(70, 8, 184, 31));
        QCOMPARE(slider.label()->text(), QStringLiteral("Move To Group Item"));
        QCOMPARE(slider.shimmer()->geometry(), QRect(0, 0, 261, 47));
        QCOMPARE(slider.shimmerTimer()->interval(), 50);
        QVERIFY(!slider.shimmerTimer()->isActive());
        // 70 matches the label's left edge and 261 the shimmer's width, so the sweep begins at
        // about 0.268 of the width, where the text starts.
        const double start = 70.0 / 261.0;
        QCOMPARE(slider.shimmerPosition(), start);
        QCOMPARE(Slider::shimmerStyleSheet(0.5),
                 QStringLiteral("background: qradialgradient(spread:pad, cx:0.5, cy:0.5, radius:0.3, fx:0.5, "
                                "fy:0.5, stop:0.280682 rgba(65, 65, 65, 0), stop:0.670455 rgba(65, 65, 65, 150)); "
                                "\n border-style: none;"));

        slider.show();
        QVERIFY(slider.shimmerTimer()->isActive());
        slider.attentionGatter();
        // QCOMPARE compares doubles with a small relative tolerance, so rounding in the sum does
        // no harm.
        QCOMPARE(slider.shimmerPosition(), start + 0.03);
        QCOMPARE(slider.shimmer()->styleSheet(), Slider::shimmerStyleSheet(start + 0.03));
        int ticks = 1;
        // At 0.03 a tick the position passes 1.0 after 25 ticks, at about 1.018. The cap again
        // turns an endless sweep into a failure.
        while (slider.shimmerPosition() < 1.0 && ticks < 100) {
            slider.attentionGatter();
            ++ticks;
        }
        slider.attentionGatter(); // the sweep reached the end: pause and start over
        // The position is set one step before the start, so that the first tick after the pause
        // lands exactly on it.
        QCOMPARE(slider.shimmerPosition(), start - 0.03);
        QCOMPARE(slider.shimmer()->styleSheet(), QStringLiteral("background: rgba(65, 65, 65, 150);"));
        QVERIFY(!slider.shimmerTimer()->isActive());
        // This macro runs the event loop while it polls, which the pause needs in order to end;
        // the 3 seconds leave room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(slider.shimmerTimer()->isActive(), 3000); // after the one-second pause
        saveForReview(&slider, QStringLiteral("slider"));
        slider.hide();
        QVERIFY(!slider.shimmerTimer()->isActive());
        slider.setText(QStringLiteral("Move To Unlock Page"));
        QCOMPARE(slider.label()->text(), QStringLiteral("Move To Unlock Page"));
    }
};

// The macro supplies main() with an application object and runs the private slots as tests. The
// class is declared in a source file, so its moc output has to be included below it.
QTEST_MAIN(TestFloatingTools)
#include "tst_floatingtools.moc"
