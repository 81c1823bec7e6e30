/*
 * Checks the advanced settings dialog, from its geometry to what each way of leaving it stores.
 * Slider n is named slide_n and its value label label_n, and lists of six values follow slider
 * order, so entry n - 1 belongs to slider n. Settings pass through the global g_config: tests that
 * need special values write them before show() loads the sliders. Clicking OK writes the sliders
 * back, while Reset, Back, Cancel and Escape leave the stored settings alone.
 */
#include "ui/advancesettingdlg.h"

#include "tst_traysupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <cmath>

using TraySupport::Fixture;

namespace {

// Looks the slider up by object name and gives null if there is none, which form() checks before
// using it.
QSlider *slide(const QWidget &dialog, int n)
{
    return dialog.findChild<QSlider *>(QStringLiteral("slide_%1").arg(n));
}

// Numbers 1 to 6 are the changing value labels; the fixed captions use names from label_100
// upwards.
QLabel *valueLabel(const QWidget &dialog, int n)
{
    return dialog.findChild<QLabel *>(QStringLiteral("label_%1").arg(n));
}

QList<int> sliderValues(const QWidget &dialog)
{
    // The order is double click interval and range, right click interval and range, smooth level,
    // eraser width.
    QList<int> values;
    for (int n = 1; n <= 6; ++n)
        values << slide(dialog, n)->value();
    return values;
}

void click(const QWidget &dialog, const char *name)
{
    // Sends a real press and release to the named child, so the button's own event handling is
    // tested too. The child is writable although the dialog is const, because findChild returns a
    // plain pointer.
    QTest::mouseClick(dialog.findChild<QWidget *>(QLatin1String(name)), Qt::LeftButton);
}

// Pixels of the slider's filled groove (the highlight colour).
int filledPixels(const QImage &image, const QRect &rect)
{
    // Counts strongly coloured pixels in the blue hue range. Greys drop out on saturation, and
    // QColor gives them hue -1 as well.
    int count = 0;
    // The bounds are inclusive because QRect::bottom() and right() name the last row and column
    // inside the rectangle.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c(image.pixel(x, y));
            if (c.hslSaturation() > 100 && c.hslHue() >= 180 && c.hslHue() <= 230)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestAdvanceSettingDlg : public QObject
{
    Q_OBJECT
private slots:
    void form_data();
    void form();
    void layout();
    void showLoadsSliders_data();
    void showLoadsSliders();
    void resetStoresNothing();
    void okStores();
    void leaving_data();
    void leaving();
    void screenshot();
};

void TestAdvanceSettingDlg::form_data()
{
    QTest::addColumn<int>("n");
    // The top edge is the only coordinate that differs between rows, apart from the width of the
    // minimum label; the x positions are fixed in form().
    QTest::addColumn<int>("y");
    QTest::addColumn<QStringList>("names"); // name, minimum, maximum label
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("minWidth");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");

    QTest::newRow("double click interval")
        << 1 << 50 << QStringList {"label_100", "label_101", "label_102"}
        << QStringList {"Double Click Interval", "800", "1600 ms"} << 21 << 800 << 1600 << 800;
    QTest::newRow("double click range") << 2 << 90 << QStringList {"label_103", "label_104", "label_105"}
                                        << QStringList {"Double Click Range", "8", "20 mm"} << 21 << 8 << 20 << 8;
    QTest::newRow("right click interval")
        << 3 << 130
        << QStringList {"label_108", "label_106", "label_107"}
        // Designed 24 px wide, which cuts the last digit: grown to the text.
        << QStringList {"Right Click Interval", "1200", "3000 ms"} << 28 << 1200 << 3000 << 1200;
    // The label numbers do not follow the name, minimum, maximum order in each row, so they are
    // listed one by one.
    QTest::newRow("right click range") << 4 << 170 << QStringList {"label_110", "label_111", "label_109"}
                                       << QStringList {"Right Click Range", "5", "10 mm"} << 24 << 5 << 10 << 5;
    QTest::newRow("smooth level") << 5 << 210 << QStringList {"label_112", "label_113", "label_114"}
                                  << QStringList {"Smooth Level", "1", "7"} << 24 << 1 << 7 << 1;
    // Slider 6 sits above slider 1 on the form. It also starts at 40, where the other sliders
    // start at their minimum.
    QTest::newRow("eraser width, at the top") << 6 << 10 << QStringList {"label_115", "label_116", "label_117"}
                                              << QStringList {"Eraser Width", "10", "100 mm"} << 21 << 10 << 100 << 40;
}

void TestAdvanceSettingDlg::form()
{
    QFETCH(int, n);
    QFETCH(int, y);
    QFETCH(QStringList, names);
    QFETCH(QStringList, texts);
    QFETCH(int, minWidth);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);

    Fixture fixture;
    AdvanceSettingDlg dialog;
    // Caption, minimum and maximum label, from left to right. The widest minimum label, 28 px,
    // ends at x 177, just short of the slider at 180.
    const QRect geometries[3] = {QRect(10, y, 131, 20), QRect(150, y, minWidth, 20), QRect(530, y, 61, 20)};
    for (int i = 0; i < 3; ++i) {
        auto *label = dialog.findChild<QLabel *>(names[i]);
        // The name is added to the failure text, since the loop would not show which label is
        // absent.
        QVERIFY2(label, qPrintable(names[i]));
        QCOMPARE(label->parentWidget()->objectName(), QStringLiteral("groupBox"));
        QCOMPARE(label->geometry(), geometries[i]);
        QCOMPARE(label->text(), texts[i]);
    }
    QSlider *slider = slide(dialog, n);
    QVERIFY(slider);
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(slider->geometry(), QRect(180, y, 341, 20));
    QCOMPARE(slider->minimum(), minimum);
    QCOMPARE(slider->maximum(), maximum);
    QCOMPARE(slider->singleStep(), 1);
    // The dialog has not been shown, so this is the form's own value and not one from g_config.
    // The right click interval is 1200 here but 2000 once the default settings are loaded.
    QCOMPARE(slider->value(), value);
    QLabel *shown = valueLabel(dialog, n);
    QVERIFY(shown);
    // Rows are 40 px apart, so the value label fills the gap under its slider. The lowest one, at
    // y 230, still ends inside the 260 px box.
    QCOMPARE(shown->geometry(), QRect(320, y + 20, 41, 20));
    QCOMPARE(shown->text(), QString::number(value));
}

void TestAdvanceSettingDlg::layout()
{
    Fixture fixture;
    AdvanceSettingDlg dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("AdvanceSettingDlg"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Advance Setting"));
    QCOMPARE(dialog.size(), QSize(618, 327));
    // Not fixed, unlike the settings dialog.
    QVERIFY(dialog.maximumSize() != QSize(618, 327));
    QVERIFY(dialog.windowFlags() & Qt::CustomizeWindowHint);
    QVERIFY(dialog.windowFlags() & Qt::WindowTitleHint);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));

    auto *box = dialog.findChild<QGroupBox *>(QStringLiteral("groupBox"));
    QVERIFY(box);
    QVERIFY(box->title().isEmpty());
    // The box has a fixed size although the dialog does not, so extra space goes to the spacers.
    QCOMPARE(box->minimumSize(), QSize(600, 260));
    QCOMPARE(box->maximumSize(), QSize(600, 260));

    auto *vertical = dialog.findChild<QLayout *>(QStringLiteral("verticalLayout"));
    auto *row = dialog.findChild<QLayout *>(QStringLiteral("horizontalLayout_2"));
    auto *buttons = dialog.findChild<QLayout *>(QStringLiteral("horizontalLayout"));
    // The pointers are checked before use; a failed QVERIFY leaves the function.
    QVERIFY(vertical && row && buttons);
    // The nesting is what places the buttons: the spacer under the box pushes the row down, and
    // the one at the row's start pushes Reset and the inner button layout to the right.
    QCOMPARE(dialog.layout(), vertical);
    QCOMPARE(vertical->count(), 3);
    QCOMPARE(vertical->itemAt(0)->widget(), box);
    QVERIFY(vertical->itemAt(1)->spacerItem());
    QCOMPARE(vertical->itemAt(2)->layout(), row);
    QCOMPARE(row->count(), 3);
    QVERIFY(row->itemAt(0)->spacerItem());
    QCOMPARE(row->itemAt(1)->widget()->objectName(), QStringLiteral("resetBtn"));
    QCOMPARE(row->itemAt(2)->layout(), buttons);
    const QStringList names = {"backBtn", "okBtn", "cancelBtn"};
    const QStringList texts = {"Back", "OK", "Cancel"};
    for (int i = 0; i < 3; ++i) {
        auto *button = qobject_cast<QPushButton *>(buttons->itemAt(i)->widget());
        QVERIFY(button);
        QCOMPARE(button->objectName(), names[i]);
        QCOMPARE(button->text(), texts[i]);
    }
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("resetBtn"))->text(), QStringLiteral("Reset"));
    // A dialog that was never run reports Cancel, so callers do not mistake it for an accepted
    // one.
    QCOMPARE(dialog.resultCode(), int(AdvanceSettingDlg::Cancel));
}

void TestAdvanceSettingDlg::showLoadsSliders_data()
{
    QTest::addColumn<int>("doubleInterval");
    QTest::addColumn<double>("doubleRange");
    QTest::addColumn<int>("rightInterval");
    QTest::addColumn<double>("rightRange");
    QTest::addColumn<int>("smooth");
    QTest::addColumn<double>("eraser");
    QTest::addColumn<QList<int>>("values");

    QTest::newRow("defaults") << 800 << 8.0 << 2000 << 8.0 << 5 << 40.0 << QList<int> {800, 8, 2000, 8, 5, 40};
    // Fractions are cut off, not rounded: 12.9 loads as 12 and 9.99 as 9, where rounding would
    // give 13 and 10.
    QTest::newRow("fractions truncated") << 1234 << 12.9 << 2500 << 9.99 << 7 << 55.5
                                         << QList<int> {1234, 12, 2500, 9, 7, 55};
    // Each value moves to the nearer end of its slider: 100 rises to 800, 50.0 drops to 20 and
    // 400.0 drops to 100.
    QTest::newRow("out of range clamped")
        << 100 << 50.0 << 5000 << 2.5 << 0 << 400.0 << QList<int> {800, 20, 3000, 5, 1, 100};
    // Values that are not finite load as the slider's minimum. That holds for positive infinity
    // too: the right click range becomes 5, not its maximum of 10.
    QTest::newRow("not finite") << 800 << std::nan("") << 2000 << std::numeric_limits<double>::infinity() << 5
                                << -std::numeric_limits<double>::infinity() << QList<int> {800, 8, 2000, 5, 5, 10};
}

void TestAdvanceSettingDlg::showLoadsSliders()
{
    QFETCH(int, doubleInterval);
    QFETCH(double, doubleRange);
    QFETCH(int, rightInterval);
    QFETCH(double, rightRange);
    QFETCH(int, smooth);
    QFETCH(double, eraser);
    QFETCH(QList<int>, values);

    Fixture fixture;
    // The settings must be in place before show(), which is when the sliders take them over.
    g_config->double_click_interval = doubleInterval;
    g_config->double_click_phy_mistake = doubleRange;
    g_config->right_click_interval = rightInterval;
    g_config->right_click_phy_mistake = rightRange;
    g_config->smooth_level = smooth;
    g_config->touch_width_for_gesture = eraser;
    AdvanceSettingDlg dialog;
    dialog.show();
    QCOMPARE(sliderValues(dialog), values);
    // The label shows the slider's value and not the stored setting, so 12.9 reads "12".
    for (int n = 1; n <= 6; ++n)
        QCOMPARE(valueLabel(dialog, n)->text(), QString::number(values[n - 1]));
}

void TestAdvanceSettingDlg::resetStoresNothing()
{
    Fixture fixture;
    // Three settings are moved off their defaults, so both the sliders going back and the settings
    // staying put can be seen.
    g_config->double_click_interval = 1500;
    g_config->right_click_phy_mistake = 6.0;
    g_config->smooth_level = 2;
    AdvanceSettingDlg dialog;
    dialog.show();
    click(dialog, "resetBtn");
    // Reset returns to the default settings and not to the form's starting values: the right click
    // interval becomes 2000, not 1200.
    QCOMPARE(sliderValues(dialog), (QList<int> {800, 8, 2000, 8, 5, 40}));
    QVERIFY(dialog.isVisible());
    QCOMPARE(g_config->double_click_interval.load(), 1500);
    QCOMPARE(g_config->right_click_phy_mistake.load(), 6.0);
    QCOMPARE(g_config->smooth_level.load(), 2);
}

void TestAdvanceSettingDlg::okStores()
{
    Fixture fixture;
    AdvanceSettingDlg dialog;
    dialog.show();
    // Every entry differs from its default, so a setting that OK failed to write would show. The
    // sliders are moved after show(), which would otherwise overwrite them.
    const QList<int> chosen = {1100, 15, 2700, 7, 3, 65};
    for (int n = 1; n <= 6; ++n)
        slide(dialog, n)->setValue(chosen[n - 1]);
    click(dialog, "okBtn");
    QCOMPARE(dialog.resultCode(), int(AdvanceSettingDlg::Ok));
    QVERIFY(!dialog.isVisible());
    const Config &c = *g_config;
    QCOMPARE(c.double_click_interval.load(), 1100);
    // The ranges and the eraser width are stored as doubles although the sliders hold whole
    // numbers.
    QCOMPARE(c.double_click_phy_mistake.load(), 15.0);
    QCOMPARE(c.right_click_interval.load(), 2700);
    QCOMPARE(c.right_click_phy_mistake.load(), 7.0);
    QCOMPARE(c.smooth_level.load(), 3);
    QCOMPARE(c.touch_width_for_gesture.load(), 65.0);
    // The palm height threshold follows the width.
    QCOMPARE(c.touchHeightForGesture.load(), 65.0);
}

void TestAdvanceSettingDlg::leaving_data()
{
    // A comma-separated list of steps, with one modal run of the same dialog for each step.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("code");
    QTest::newRow("Back") << "backBtn" << int(AdvanceSettingDlg::Back);
    QTest::newRow("Cancel") << "cancelBtn" << int(AdvanceSettingDlg::Cancel);
    QTest::newRow("Escape acts as Cancel") << "escape" << int(AdvanceSettingDlg::Cancel);
    // The second run must replace the Ok left by the first, so a reused dialog does not report a
    // stale result.
    QTest::newRow("Back after OK") << "okBtn,backBtn" << int(AdvanceSettingDlg::Back);
}

void TestAdvanceSettingDlg::leaving()
{
    QFETCH(QString, how);
    QFETCH(int, code);
    Fixture fixture;
    AdvanceSettingDlg dialog;
    const QStringList steps = how.split(QLatin1Char(','));
    // Lives outside the handler and is captured by reference, so each run takes the next step.
    int step = 0;
    std::function<void(AdvanceSettingDlg *)> act = [&](AdvanceSettingDlg *shown) {
        // The slider is moved first, so that leaving without OK has a change to discard.
        shown->findChild<QSlider *>(QStringLiteral("slide_2"))->setValue(19);
        const QString name = steps[step++];
        if (name == QLatin1String("escape"))
            QTest::keyClick(shown, Qt::Key_Escape);
        else
            click(*shown, name.toLatin1().constData());
    };
    for (int i = 0; i < steps.size(); ++i) {
        // Registered again for each run and before exec(), which does not return until the handler
        // has closed the dialog.
        TraySupport::whenVisible<AdvanceSettingDlg>(act);
        dialog.exec();
        QVERIFY(!dialog.isVisible());
    }
    // Shows that the handler acted once per run.
    QCOMPARE(step, steps.size());
    QCOMPARE(dialog.resultCode(), code);
    // After OK the 19 is stored, so the check applies to the other rows. There, 8.0 shows that the
    // moved slider was ignored.
    if (!steps.contains(QStringLiteral("okBtn")))
        QCOMPARE(g_config->double_click_phy_mistake.load(), 8.0);
}

void TestAdvanceSettingDlg::screenshot()
{
    Fixture fixture;
    g_config->double_click_interval = 800; // slide_1 at its minimum
    g_config->smooth_level = 7;            // slide_5 at its maximum
    AdvanceSettingDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // grab() paints the whole dialog, so the rectangles below come from inWindow() and not from
    // geometry(), which is relative to the parent, here often the group box.
    const QImage shot = dialog.grab().toImage();
    QCOMPARE(shot.size(), QSize(618, 327));

    using TraySupport::inWindow;
    // Value labels and names are drawn.
    QVERIFY(TraySupport::darkPixels(shot, inWindow(valueLabel(dialog, 1))) > 10);
    QVERIFY(TraySupport::darkPixels(shot, inWindow(dialog.findChild<QWidget *>(QStringLiteral("label_115")))) > 20);
    // The eraser row stands above the double-click row.
    QVERIFY(inWindow(slide(dialog, 6)).bottom() < inWindow(slide(dialog, 1)).top());
    // The sliders show their positions: an empty groove at the minimum, a
    // filled one at the maximum.
    const int empty = filledPixels(shot, inWindow(slide(dialog, 1)));
    const int full = filledPixels(shot, inWindow(slide(dialog, 5)));
    // The filled groove needs more than 200 matching pixels and more than ten times the empty
    // one's count: with 30 stray pixels in the empty groove, over 310. Adding 1 keeps the ratio
    // usable when the empty count is 0, and both counts are printed on failure.
    QVERIFY2(full > 200 && full > 10 * (empty + 1), qPrintable(QStringLiteral("%1 %2").arg(empty).arg(full)));
    // The buttons sit at the bottom right.
    const QRect ok = inWindow(dialog.findChild<QWidget *>(QStringLiteral("okBtn")));
    // The button's lower edge must lie below y 287, within the last 40 px, and its left edge
    // beyond the middle at x 309.
    QVERIFY(ok.bottom() > 327 - 40);
    QVERIFY(ok.left() > 618 / 2);
}

// QTEST_MAIN creates the QApplication that widgets need. The moc include after it supplies the
// meta-object code for a Q_OBJECT class declared in a source file.
QTEST_MAIN(TestAdvanceSettingDlg)
#include "tst_advancesettingdlg.moc"
