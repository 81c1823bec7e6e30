/*
 * Checks the values that a newly constructed Config holds before any settings file is read. One
 * table compares each setting with its expected default, and another checks positions in the
 * 16-point calibration table. A further test changes several values and expects setDefaults() to
 * bring them back, so construction and reset must agree. The last one checks that the built-in
 * report key is in force and passes the validity check. No test here loads or saves anything.
 */
#include "settings/config.h"

#include <QtTest>

class TestConfigDefaults : public QObject
{
    Q_OBJECT
private slots:
    void defaults_data();
    void defaults();
    void setDefaultsRestores();
    void locate16Serpentine_data();
    void locate16Serpentine();
    void reportKeyDefault();
};

void TestConfigDefaults::defaults_data()
{
    // Both columns are QVariant so that one table can hold bools, numbers and strings. A new
    // setting then needs just one more row and no further test function.
    QTest::addColumn<QVariant>("actual");
    QTest::addColumn<QVariant>("expected");
    // This object is gone by the time defaults() runs. That does no harm, because each row holds a
    // copy of the value.
    Config c;
    // group "general"
    QTest::newRow("enable_log") << QVariant(c.enable_log.load()) << QVariant(false);
    QTest::newRow("enable_shortcut") << QVariant(c.enable_shortcut.load()) << QVariant(false);
    // Expected values are written in the setting's own type, 80.0 for a floating-point one and 16
    // for an integer, so that both variants hold the same type.
    QTest::newRow("touch_maxspace_for_roam") << QVariant(c.touch_maxspace_for_roam.load()) << QVariant(80.0);
    QTest::newRow("touch_minspace_for_scale") << QVariant(c.touch_minspace_for_scale.load()) << QVariant(20.0);
    QTest::newRow("touch_maxspace_for_scale") << QVariant(c.touch_maxspace_for_scale.load()) << QVariant(90.0);
    QTest::newRow("locate_screen_points") << QVariant(c.locate_screen_points.load()) << QVariant(16);
    QTest::newRow("locate_sample_points") << QVariant(c.locate_sample_points.load()) << QVariant(100);
    QTest::newRow("enable_left_shortcut") << QVariant(c.enable_left_shortcut.load()) << QVariant(true);
    QTest::newRow("enable_right_shortcut") << QVariant(c.enable_right_shortcut.load()) << QVariant(true);
    QTest::newRow("shortcut_count") << QVariant(c.shortcut_count.load()) << QVariant(16);
    QTest::newRow("shortcut_phy_width") << QVariant(c.shortcut_phy_width.load()) << QVariant(50.0);
    QTest::newRow("shortcut_phy_height") << QVariant(c.shortcut_phy_height.load()) << QVariant(50.0);
    QTest::newRow("enable_quick_start") << QVariant(c.enable_quick_start.load()) << QVariant(false);
    // Empty on this platform: there is no bundled program to start.
    QTest::newRow("quick_start_path") << QVariant(c.quick_start_path) << QVariant(QString());
    QTest::newRow("whiteboard_path") << QVariant(c.whiteboard_path) << QVariant(QStringLiteral("KX4 Lumivox.exe"));
    QTest::newRow("language") << QVariant(c.language) << QVariant(QString());
    QTest::newRow("enable_multitouch_gesture") << QVariant(c.enable_multitouch_gesture.load()) << QVariant(true);
    QTest::newRow("enable_gesture_eraser") << QVariant(c.enable_gesture_eraser.load()) << QVariant(true);
    QTest::newRow("shortcut_index_for_locate") << QVariant(c.shortcut_index_for_locate.load()) << QVariant(14);
    QTest::newRow("touch_width_for_gesture") << QVariant(c.touch_width_for_gesture.load()) << QVariant(40.0);
    QTest::newRow("camera_flipv") << QVariant(c.camera_flipv.load()) << QVariant(false);
    QTest::newRow("location_way") << QVariant(c.location_way.load()) << QVariant(0);
    QTest::newRow("enable_screen_touch") << QVariant(c.enable_screen_touch.load()) << QVariant(false);
    QTest::newRow("enable_usb_mouse") << QVariant(c.enable_usb_mouse.load()) << QVariant(true);
    // group "important"
    QTest::newRow("read_packet_delay") << QVariant(c.read_packet_delay.load()) << QVariant(2000);
    QTest::newRow("click_phy_mistake") << QVariant(c.click_phy_mistake.load()) << QVariant(1.0);
    QTest::newRow("double_click_interval") << QVariant(c.double_click_interval.load()) << QVariant(800);
    QTest::newRow("double_click_phy_mistake") << QVariant(c.double_click_phy_mistake.load()) << QVariant(8.0);
    QTest::newRow("right_click_interval") << QVariant(c.right_click_interval.load()) << QVariant(2000);
    QTest::newRow("right_click_phy_mistake") << QVariant(c.right_click_phy_mistake.load()) << QVariant(8.0);
    QTest::newRow("smooth_level") << QVariant(c.smooth_level.load()) << QVariant(5);
    // run-time values without a key
    QTest::newRow("touchHeightForGesture") << QVariant(c.touchHeightForGesture.load()) << QVariant(40.0);
    QTest::newRow("shortcutGapMm") << QVariant(c.shortcutGapMm.load()) << QVariant(10.0);
    QTest::newRow("deviceConnected") << QVariant(c.deviceConnected.load()) << QVariant(false);
    QTest::newRow("touchOutputAvailable") << QVariant(c.touchOutputAvailable.load()) << QVariant(false);
    // report geometry
    QTest::newRow("inputPayloadLength") << QVariant(c.inputPayloadLength.load()) << QVariant(32);
    QTest::newRow("outputPayloadLength") << QVariant(c.outputPayloadLength.load()) << QVariant(8);
    // Converted to int so that the variant holds the same type as the expected 4.
    QTest::newRow("outputReportId") << QVariant(int(c.outputReportId.load())) << QVariant(4);
    // not defaults: 0 until set
    QTest::newRow("screenWidth") << QVariant(c.screenWidth.load()) << QVariant(0);
    QTest::newRow("screenHeight") << QVariant(c.screenHeight.load()) << QVariant(0);
    QTest::newRow("clickMistakeX") << QVariant(c.clickMistakeX.load()) << QVariant(0.0);
    QTest::newRow("shortcutWidth") << QVariant(c.shortcutWidth.load()) << QVariant(0.0);
    QTest::newRow("shortcutGap") << QVariant(c.shortcutGap.load()) << QVariant(0.0);
    QTest::newRow("serialNumber") << QVariant(c.serialNumber()) << QVariant(QString());
    // The size is converted to int to match the expected 0; a config that has loaded nothing has
    // no cells.
    QTest::newRow("locatorCells") << QVariant(int(c.locatorCells()->size())) << QVariant(0);
}

void TestConfigDefaults::defaults()
{
    QFETCH(QVariant, actual);
    QFETCH(QVariant, expected);
    QCOMPARE(actual, expected);
}

void TestConfigDefaults::setDefaultsRestores()
{
    Config c;
    // One value of each kind is changed: an integer, a floating-point number, a string, an entry
    // in the point table and a report length. Each new value differs from its default, otherwise a
    // reset that does nothing would pass.
    c.shortcut_count = 3;
    c.touchHeightForGesture = 60.0;
    c.quick_start_path = QStringLiteral("/usr/bin/true");
    // Index 5 is target 6, in the second row of the table, whose y is 0.25.
    c.locate16Points[5][1] = 0.5;
    c.inputPayloadLength = 64;
    c.setDefaults();
    QCOMPARE(c.shortcut_count.load(), 16);
    QCOMPARE(c.touchHeightForGesture.load(), 40.0);
    QVERIFY(c.quick_start_path.isEmpty());
    QCOMPARE(c.locate16Points[5][1], 0.25);
    QCOMPARE(c.inputPayloadLength.load(), 32);
}

void TestConfigDefaults::locate16Serpentine_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // Columns are at x 0.05, 0.3, 0.7 and 0.95, rows at y 0.05, 0.25, 0.75 and 0.95. Targets 1 to
    // 4 run left to right, 5 to 8 right to left, and so on in turn. Target 7 is therefore the
    // third from the right in the second row: x 0.3, y 0.25.
    QTest::newRow("1") << 1 << 0.05 << 0.05;
    QTest::newRow("2") << 2 << 0.3 << 0.05;
    QTest::newRow("4") << 4 << 0.95 << 0.05;
    // Target 5 stays at the x of target 4 and only moves down. The step from 8 to 9 does the same
    // on the left side.
    QTest::newRow("5") << 5 << 0.95 << 0.25;
    QTest::newRow("7") << 7 << 0.3 << 0.25;
    QTest::newRow("8") << 8 << 0.05 << 0.25;
    QTest::newRow("9") << 9 << 0.05 << 0.75;
    QTest::newRow("11") << 11 << 0.7 << 0.75;
    QTest::newRow("13") << 13 << 0.95 << 0.95;
    QTest::newRow("14") << 14 << 0.7 << 0.95;
    QTest::newRow("16") << 16 << 0.05 << 0.95;
}

void TestConfigDefaults::locate16Serpentine()
{
    QFETCH(int, target);
    QFETCH(double, x);
    QFETCH(double, y);
    Config c;
    // Targets count from 1 and the table from 0; element 0 of an entry is x and element 1 is y,
    // both as fractions of the screen.
    QCOMPARE(c.locate16Points[target - 1][0], x);
    QCOMPARE(c.locate16Points[target - 1][1], y);
}

void TestConfigDefaults::reportKeyDefault()
{
    Config c;
    // With no key set, reportKey() must return the built-in one. The length and validity checks
    // below therefore cover the built-in key as well.
    QCOMPARE(c.reportKey(), Config::builtInReportKey());
    QCOMPARE(c.reportKey().size(), 68);
    // The key is kept as bytes, while the check takes a QString, hence the conversion.
    QVERIFY(Config::isValidReportKey(QString::fromLatin1(c.reportKey())));
}

// No GUI application is needed: a new Config does not ask for the screen, and its screen size
// stays 0 until it is set.
QTEST_GUILESS_MAIN(TestConfigDefaults)
#include "tst_configdefaults.moc"
