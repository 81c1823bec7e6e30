/*
 * Drives the real settings dialog through its widgets, found by object name, and compares the
 * outcome with the shared record g_config, which a new Fixture sets up for each test. The tests
 * follow one cycle: values put into the record (and the frame's type into g_deviceInfo) are loaded
 * into the controls when the dialog is shown, edits stay in the controls, and OK or saveConfig()
 * writes them back and signals the change. Tests therefore prepare the record before showing the
 * dialog, and hide and show it again to make it load anew. The layout, the advanced dialog, the
 * file chooser and the drawn picture are checked against fixed expectations.
 */
#include "ui/advancesettingdlg.h"
#include "ui/settingdlg.h"

#include "tst_traysupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include <cmath>

using TraySupport::Fixture;

namespace {

// Searches all levels below the dialog for a widget with this name and type. A wrong name or type
// gives a warning and null, which callers use unchecked, so the warning tells which name to look
// for. Without a type it returns a plain QWidget, enough for clicks, geometry and enabled states.
template<typename T = QWidget>
T *child(const QWidget &dialog, const char *name)
{
    T *found = dialog.findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no widget %s", name);
    return found;
}

// Keeps the order of the box, so comparing the result checks the order of the entries as well as
// their texts.
QStringList items(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Shows the dialog and waits until it is on screen.
void showDialog(QWidget &dialog)
{
    // Showing is more than display here: it reloads the controls from the record, and edits made
    // before are lost.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
}

} // namespace

// In each test the Fixture is declared before the dialog: the record has to be ready when the
// dialog is built, and the dialog is destroyed first.
class TestSettingDlg : public QObject
{
    Q_OBJECT
private slots:
    void form_data();
    void form();
    void rangesAndFocusOrder();
    void showRulesByDevice_data();
    void showRulesByDevice();
    void showLoadsControls();
    void showDropsUnsavedEdits();
    void saveStoresControls();
    void saveLocationWay_data();
    void saveLocationWay();
    void saveKeepsOneOutputWhileDisconnected();
    void outputBoxesAreExclusive();
    void cancelStoresNothing();
    void setLog();
    void sliderLabels();
    void browse_data();
    void browse();
    void advance_data();
    void advance();
    void retranslateRestoresValueLabels();
    void screenshot();
};

// The whole form as a table, one row a widget, so a moved or renamed widget fails under its own
// name. Geometry is x, y, width and height inside the parent, and the texts are those of a dialog
// just built and not yet shown, such as "50" and "16" beside the sliders.
void TestSettingDlg::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");

    // Both flags have to match, as form() compares the whole alignment value. Rows with 0 belong
    // to widgets other than labels, whose alignment isn't compared.
    const int R = int(Qt::AlignRight | Qt::AlignVCenter);
    const int L = int(Qt::AlignLeft | Qt::AlignVCenter);
    auto row = [](const char *name, const char *cls, const char *parent, QRect g, const char *text, int a) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(cls) << QString::fromLatin1(parent) << g
                            << QString::fromUtf8(text) << a;
    };
    row("groupBox", "QGroupBox", "SettingDlg", {10, 40, 601, 141}, "", 0);
    row("label", "QLabel", "groupBox", {10, 37, 111, 21}, "Shortcut Width", R);
    row("label_22", "QLabel", "groupBox", {120, 37, 21, 21}, "0", R);
    row("shortcutWidthSlider", "QSlider", "groupBox", {160, 37, 351, 19}, "", 0);
    // "100 mm" needs more than the designed 41 px (which showed "00 mm"):
    // the label grows to the left into the gap after the slider.
    row("label_16", "QLabel", "groupBox", {515, 37, 46, 21}, "100 mm", R);
    row("label_1", "QLabel", "groupBox", {330, 52, 31, 21}, "50", L);
    row("label_26", "QLabel", "groupBox", {120, 70, 21, 21}, "0", R);
    row("label_31", "QLabel", "groupBox", {10, 70, 111, 21}, "Shortcut Height", R);
    row("shortcutHeightSlider", "QSlider", "groupBox", {160, 70, 351, 19}, "", 0);
    row("label_2", "QLabel", "groupBox", {330, 85, 31, 21}, "50", L);
    row("label_17", "QLabel", "groupBox", {515, 70, 46, 21}, "100 mm", R);
    row("enableLeftShortcut", "QCheckBox", "groupBox", {10, 10, 191, 16}, "Enable Left Shortcut", 0);
    row("enableRightShortcut", "QCheckBox", "groupBox", {210, 10, 201, 16}, "Enable Right Shortcut", 0);
    row("label_8", "QLabel", "groupBox", {10, 102, 111, 21}, "Shortcut Count", R);
    row("label_18", "QLabel", "groupBox", {520, 104, 20, 21}, "32", R);
    // The count starts at 1.
    row("label_29", "QLabel", "groupBox", {120, 104, 21, 21}, "1", R);
    row("shortcutCountSlider", "QSlider", "groupBox", {160, 104, 351, 19}, "", 0);
    row("label_3", "QLabel", "groupBox", {330, 120, 31, 21}, "16", L);
    row("enableShortcut", "QCheckBox", "SettingDlg", {10, 13, 201, 16}, "Enable Shortcut", 0);
    row("groupBox_2", "QGroupBox", "SettingDlg", {210, 190, 401, 71}, "", 0);
    // Combo boxes, spin boxes, sliders and line edits carry an empty text because form() compares
    // none for them.
    row("locateScreenMode", "QComboBox", "groupBox_2", {140, 4, 69, 22}, "", 0);
    row("label_11", "QLabel", "groupBox_2", {10, 4, 121, 21}, "Locate Screen Mode", R);
    row("sampleRate", "QSpinBox", "groupBox_2", {140, 40, 71, 22}, "", 0);
    row("label_12", "QLabel", "groupBox_2", {10, 40, 121, 21}, "Sample Rate", R);
    row("groupBox_4", "QGroupBox", "SettingDlg", {10, 320, 601, 81}, "", 0);
    row("browseEdit", "QLineEdit", "groupBox_4", {10, 40, 531, 27}, "", 0);
    row("browseButton", "QToolButton", "groupBox_4", {550, 40, 31, 27}, "...", 0);
    row("enableQuickStart", "QCheckBox", "groupBox_4", {10, 10, 311, 21}, "Enable Quick Start By Five Fingers Touch",
        0);
    // The three buttons are 75 wide with gaps of 15: Advance ends at 435, OK runs from 450 to 525,
    // and Cancel starts at 540.
    row("okButton", "QPushButton", "SettingDlg", {450, 410, 75, 23}, "OK", 0);
    row("cancelButton", "QPushButton", "SettingDlg", {540, 410, 75, 23}, "Cancel", 0);
    row("advanceButton", "QPushButton", "SettingDlg", {360, 410, 75, 23}, "Advance", 0);
    row("groupBox_5", "QGroupBox", "SettingDlg", {10, 190, 191, 71}, "", 0);
    row("enableGestureEraser", "QCheckBox", "groupBox_5", {10, 12, 171, 16}, "Enable Gesture Eraser", 0);
    row("groupBox_3", "QGroupBox", "SettingDlg", {10, 270, 601, 41}, "", 0);
    row("enableScreenTouch", "QCheckBox", "groupBox_3", {10, 10, 141, 16}, "Enable Screen Touch", 0);
    row("enableUsbMouse", "QCheckBox", "groupBox_3", {190, 10, 141, 16}, "Enable Usb Mouse", 0);
    row("enableLog", "QCheckBox", "groupBox_3", {350, 10, 141, 16}, "Enable Log File", 0);
}

void TestSettingDlg::form()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, alignment);

    Fixture fixture;
    SettingDlg dialog;
    QWidget *w = dialog.findChild<QWidget *>(name);
    QVERIFY(w);
    // The class name must match exactly; a cast would also accept a class derived from the
    // expected one.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    QCOMPARE(w->parentWidget()->objectName(), parentName);
    QCOMPARE(w->geometry(), geometry);
    // The casts pick the text to compare. QAbstractButton covers check boxes, push buttons and the
    // tool button alike, while a widget that matches none of the three has been checked for class,
    // parent and geometry only.
    if (auto *label = qobject_cast<QLabel *>(w)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(int(label->alignment()), alignment);
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        QCOMPARE(button->text(), text);
    } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
        QCOMPARE(box->title(), text);
    }
    // The font size is checked for this one label.
    if (name == QLatin1String("label_1"))
        QCOMPARE(w->font().pointSize(), 9);
}

void TestSettingDlg::rangesAndFocusOrder()
{
    Fixture fixture;
    SettingDlg dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("SettingDlg"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Setting"));
    QCOMPARE(dialog.size(), QSize(622, 443));
    // Minimum and maximum equal to the size make the dialog fixed, which the absolute positions in
    // form_data() count on.
    QCOMPARE(dialog.minimumSize(), QSize(622, 443));
    QCOMPARE(dialog.maximumSize(), QSize(622, 443));
    // The customize flag makes the window hints count exactly as given, so the dialog has a title
    // but no close button and is left through its own buttons.
    QVERIFY(dialog.windowFlags() & Qt::CustomizeWindowHint);
    QVERIFY(dialog.windowFlags() & Qt::WindowTitleHint);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));

    auto *width = child<QSlider>(dialog, "shortcutWidthSlider");
    auto *height = child<QSlider>(dialog, "shortcutHeightSlider");
    auto *count = child<QSlider>(dialog, "shortcutCountSlider");
    auto *rate = child<QSpinBox>(dialog, "sampleRate");
    QCOMPARE(width->orientation(), Qt::Horizontal);
    QCOMPARE(width->minimum(), 0);
    QCOMPARE(width->maximum(), 100);
    QCOMPARE(height->minimum(), 0);
    QCOMPARE(height->maximum(), 100);
    // Zero zones would divide the edge by zero.
    QCOMPARE(count->minimum(), 1);
    QCOMPARE(count->maximum(), 32);
    QCOMPARE(rate->minimum(), 1);
    QCOMPARE(rate->maximum(), 200);

    // Focus moves in the order the widgets were created.
    const QStringList expected = {"shortcutWidthSlider", "shortcutHeightSlider", "enableLeftShortcut",
                                  "enableRightShortcut", "shortcutCountSlider",  "enableShortcut",
                                  "locateScreenMode",    "sampleRate",           "browseEdit",
                                  "browseButton",        "enableQuickStart",     "okButton",
                                  "cancelButton",        "advanceButton",        "enableGestureEraser",
                                  "enableScreenTouch",   "enableUsbMouse",       "enableLog"};
    QStringList chain;
    // The focus chain is a ring, so the walk starts behind the dialog and ends on coming back to
    // it.
    for (QWidget *w = dialog.nextInFocusChain(); w != &dialog; w = w->nextInFocusChain()) {
        // Keeps widgets reachable by Tab that are in the expected list, which drops inner parts
        // such as the spin box's line edit. Hidden widgets stay in the chain, so enableLog is
        // found although the user never sees it.
        if (w->focusPolicy() & Qt::TabFocus && expected.contains(w->objectName()))
            chain << w->objectName();
    }
    QCOMPARE(chain, expected);
}

// The rows show two rules. The mouse box is enabled while a device is connected, and the touch box
// needs touch output as well. The list of layouts depends on the device type, and a stored layout
// that isn't in the list leaves the first entry selected.
void TestSettingDlg::showRulesByDevice_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("touchAvailable");
    QTest::addColumn<int>("points");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("groupsEnabled");
    QTest::addColumn<bool>("touchEnabled");
    QTest::addColumn<bool>("mouseEnabled");

    const QStringList standard = {"4", "9", "12", "15", "20"};
    QTest::newRow("disconnected") << 0 << false << true << 9 << standard << "9" << true << false << false;
    QTest::newRow("connected, touch output") << 0 << true << true << 20 << standard << "20" << true << true << true;
    QTest::newRow("connected, no touch output")
        << 0 << true << false << 12 << standard << "12" << true << false << true;
    // 16 points is not among the standard layouts, so the first entry, "4", is selected.
    QTest::newRow("stored layout not listed") << 17 << true << true << 16 << standard << "4" << true << true << true;
    QTest::newRow("type 16: no eraser, no quick start")
        << 16 << true << true << 15 << standard << "15" << false << true << true;
    // Types 33 and 64 offer a single layout, so "16" is selected whatever the record holds, here 9
    // and then 4.
    QTest::newRow("type 33") << 33 << true << true << 9 << QStringList {"16"} << "16" << true << true << true;
    QTest::newRow("type 64") << 64 << true << false << 4 << QStringList {"16"} << "16" << true << false << true;
    QTest::newRow("type 34, 9 stored") << 34 << true << true << 9 << QStringList {"16", "4"} << "16" << true << true
                                       << true;
    // "4" is in the list and stored, yet "16" is selected: for type 34 the stored number of points
    // doesn't decide the choice.
    QTest::newRow("type 34, 4 stored") << 34 << true << true << 4 << QStringList {"16", "4"} << "16" << true << true
                                       << true;
    QTest::newRow("type 34, 16 stored") << 34 << false << true << 16 << QStringList {"16", "4"} << "16" << true << false
                                        << false;
}

void TestSettingDlg::showRulesByDevice()
{
    QFETCH(int, deviceType);
    QFETCH(bool, connected);
    QFETCH(bool, touchAvailable);
    QFETCH(int, points);
    QFETCH(QStringList, list);
    QFETCH(QString, selected);
    QFETCH(bool, groupsEnabled);
    QFETCH(bool, touchEnabled);
    QFETCH(bool, mouseEnabled);

    Fixture fixture;
    // Type, connection and layout are set before the dialog is built and shown, since that is when
    // the rules are applied.
    g_deviceInfo.deviceType = quint8(deviceType);
    g_config->deviceConnected = connected;
    g_config->touchOutputAvailable = touchAvailable;
    g_config->locate_screen_points = points;
    g_config->location_way = 0;

    SettingDlg dialog;
    showDialog(dialog);
    auto *mode = child<QComboBox>(dialog, "locateScreenMode");
    QCOMPARE(items(mode), list);
    QCOMPARE(mode->currentText(), selected);
    QCOMPARE(child(dialog, "groupBox_5")->isEnabled(), groupsEnabled);
    QCOMPARE(child(dialog, "groupBox_4")->isEnabled(), groupsEnabled);
    QCOMPARE(child(dialog, "enableScreenTouch")->isEnabled(), touchEnabled);
    QCOMPARE(child(dialog, "enableUsbMouse")->isEnabled(), mouseEnabled);
    // Showing never changes the record; only OK does.
    QCOMPARE(int(g_config->locate_screen_points), points);
    // This holds even for the rows that select "16", where saving would turn the value into 1.
    QCOMPARE(int(g_config->location_way), 0);
}

void TestSettingDlg::showLoadsControls()
{
    Fixture fixture;
    Config &c = *g_config;
    c.enable_shortcut = false;
    c.enable_left_shortcut = false;
    c.enable_right_shortcut = true;
    c.enable_gesture_eraser = false;
    c.enable_quick_start = false;
    c.enable_screen_touch = true;
    c.enable_usb_mouse = false;
    // The fraction is cut off, not rounded: 37.9 shows as 37 and 12.2 as 12.
    c.shortcut_phy_width = 37.9;
    c.shortcut_phy_height = 12.2;
    c.shortcut_count = 0; // as an unchecked config.ini could hold
    c.locate_sample_points = 42;
    c.quick_start_path = QStringLiteral("/usr/bin/board");

    SettingDlg dialog;
    showDialog(dialog);
    // The values set above differ between neighbouring boxes, left off and right on, touch on and
    // mouse off, so controls wired to each other's setting would be noticed.
    QVERIFY(!child<QCheckBox>(dialog, "enableShortcut")->isChecked());
    QVERIFY(!child(dialog, "groupBox")->isEnabled());
    QVERIFY(!child<QCheckBox>(dialog, "enableLeftShortcut")->isChecked());
    QVERIFY(child<QCheckBox>(dialog, "enableRightShortcut")->isChecked());
    QVERIFY(!child<QCheckBox>(dialog, "enableGestureEraser")->isChecked());
    // The quick-start box shows the setting.
    QVERIFY(!child<QCheckBox>(dialog, "enableQuickStart")->isChecked());
    // Disabled while disconnected, yet showing the stored choice.
    QVERIFY(child<QCheckBox>(dialog, "enableScreenTouch")->isChecked());
    QVERIFY(!child<QCheckBox>(dialog, "enableUsbMouse")->isChecked());
    QCOMPARE(child<QSlider>(dialog, "shortcutWidthSlider")->value(), 37);
    QCOMPARE(child<QSlider>(dialog, "shortcutHeightSlider")->value(), 12);
    // The stored 0 is below the slider's minimum and is raised to 1; the label follows the value
    // shown, not the one stored.
    QCOMPARE(child<QSlider>(dialog, "shortcutCountSlider")->value(), 1);
    QCOMPARE(child<QLabel>(dialog, "label_1")->text(), QStringLiteral("37"));
    QCOMPARE(child<QLabel>(dialog, "label_2")->text(), QStringLiteral("12"));
    QCOMPARE(child<QLabel>(dialog, "label_3")->text(), QStringLiteral("1"));
    QCOMPARE(child<QSpinBox>(dialog, "sampleRate")->value(), 42);
    QCOMPARE(child<QLineEdit>(dialog, "browseEdit")->text(), QStringLiteral("/usr/bin/board"));
    // isHidden() tells that the box itself was hidden; a false isVisible() could also come from a
    // hidden parent.
    QVERIFY(child(dialog, "enableLog")->isHidden());

    // The record is changed while the dialog is hidden, and the second show has to pick up the new
    // values.
    dialog.hide();
    c.enable_shortcut = true;
    c.enable_quick_start = true;
    // Turning NaN into an int is undefined in C++, so it has to be caught before the conversion;
    // the slider then shows 0.
    c.shortcut_phy_width = std::nan("");
    // Above the spin box's maximum, so it ends up as 200.
    c.locate_sample_points = 5000;
    showDialog(dialog);
    QVERIFY(child(dialog, "groupBox")->isEnabled());
    QVERIFY(child<QCheckBox>(dialog, "enableQuickStart")->isChecked());
    QCOMPARE(child<QSlider>(dialog, "shortcutWidthSlider")->value(), 0);
    QCOMPARE(child<QSpinBox>(dialog, "sampleRate")->value(), 200);
}

void TestSettingDlg::showDropsUnsavedEdits()
{
    Fixture fixture;
    SettingDlg dialog;
    showDialog(dialog);
    // One edit each on a slider, a check box and a text field; none of them may survive Cancel and
    // a second show.
    child<QSlider>(dialog, "shortcutWidthSlider")->setValue(80);
    child<QCheckBox>(dialog, "enableGestureEraser")->setChecked(false);
    child<QLineEdit>(dialog, "browseEdit")->setText(QStringLiteral("/tmp/x"));
    QTest::mouseClick(child(dialog, "cancelButton"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    showDialog(dialog);
    // The values of the fixture's record: width 50, eraser on, no path.
    QCOMPARE(child<QSlider>(dialog, "shortcutWidthSlider")->value(), 50);
    QVERIFY(child<QCheckBox>(dialog, "enableGestureEraser")->isChecked());
    QVERIFY(child<QLineEdit>(dialog, "browseEdit")->text().isEmpty());
}

void TestSettingDlg::saveStoresControls()
{
    Fixture fixture;
    // Both are needed for the click on the touch box further down, because a disabled widget
    // ignores clicks.
    g_config->deviceConnected = true;
    g_config->touchOutputAvailable = true;
    // Nobody moves the width slider in this test. It still loads as 37 and is saved as 37.0, so
    // pressing OK drops the fraction even of an untouched value.
    g_config->shortcut_phy_width = 37.9;
    g_config->enable_quick_start = false;
    g_config->locate_screen_points = 9;

    SettingDlg dialog;
    // Both signals write into one list, which shows their order as well as their number.
    QStringList order;
    connect(&dialog, &SettingDlg::mouseModeChanged, this,
            [&order](bool mouse) { order << (mouse ? QStringLiteral("mouse") : QStringLiteral("touch")); });
    // The checks in this lambda return from the lambda alone, but they still mark the test as
    // failed. A listener may read the whole record as soon as the signal arrives, so it must not
    // be sent before the last value is stored.
    connect(&dialog, &SettingDlg::configChanged, this, [&order, &dialog]() {
        // The dialog is already hidden and the record complete.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(g_config->enable_screen_touch.load(), true);
        order << QStringLiteral("changed");
    });
    showDialog(dialog);

    // The fixture starts with shortcuts off, so this click turns them on and enables the group at
    // once, before anything is saved.
    QTest::mouseClick(child(dialog, "enableShortcut"), Qt::LeftButton);
    QVERIFY(child(dialog, "groupBox")->isEnabled());
    child<QCheckBox>(dialog, "enableLeftShortcut")->setChecked(false);
    child<QSlider>(dialog, "shortcutHeightSlider")->setValue(64);
    child<QSlider>(dialog, "shortcutCountSlider")->setValue(20);
    child<QSpinBox>(dialog, "sampleRate")->setValue(150);
    // Index 3 of 4, 9, 12, 15, 20 is "15", the number of points expected below.
    child<QComboBox>(dialog, "locateScreenMode")->setCurrentIndex(3);
    child<QLineEdit>(dialog, "browseEdit")->setText(QStringLiteral("/opt/board/run"));
    child<QCheckBox>(dialog, "enableGestureEraser")->setChecked(false);
    // Switches from mouse to touch; the mouse box isn't touched, yet its setting has to be off
    // after saving.
    QTest::mouseClick(child(dialog, "enableScreenTouch"), Qt::LeftButton);
    QTest::mouseClick(child(dialog, "okButton"), Qt::LeftButton);

    const Config &c = *g_config;
    QVERIFY(c.enable_shortcut);
    QVERIFY(!c.enable_left_shortcut);
    QVERIFY(c.enable_right_shortcut);
    QCOMPARE(c.shortcut_phy_width.load(), 37.0);
    QCOMPARE(c.shortcut_phy_height.load(), 64.0);
    QCOMPARE(c.shortcut_count.load(), 20);
    QCOMPARE(c.locate_sample_points.load(), 150);
    QCOMPARE(c.locate_screen_points.load(), 15);
    QCOMPARE(c.location_way.load(), 0);
    QCOMPARE(c.quick_start_path, QStringLiteral("/opt/board/run"));
    // Never switched on by pressing OK.
    QVERIFY(!c.enable_quick_start);
    QVERIFY(!c.enable_gesture_eraser);
    QVERIFY(c.enable_screen_touch);
    QVERIFY(!c.enable_usb_mouse);
    // The mode comes first, then the general change, each exactly once. The extra parentheses keep
    // the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(order, (QStringList {QStringLiteral("touch"), QStringLiteral("changed")}));
    QVERIFY(!dialog.isVisible());
}

// The way is 1 when 16 points are chosen and 0 for the other layouts; type 34, which offers both,
// shows that the choice decides and not the type.
void TestSettingDlg::saveLocationWay_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("way");
    QTest::newRow("33, 16 points") << 33 << "16" << 16 << 1;
    QTest::newRow("64, 16 points") << 64 << "16" << 16 << 1;
    QTest::newRow("34, 16 points") << 34 << "16" << 16 << 1;
    QTest::newRow("34, 4 points") << 34 << "4" << 4 << 0;
    QTest::newRow("other type, 4 points") << 0 << "4" << 4 << 0;
    QTest::newRow("other type, 20 points") << 16 << "20" << 20 << 0;
}

void TestSettingDlg::saveLocationWay()
{
    QFETCH(int, deviceType);
    QFETCH(QString, choice);
    QFETCH(int, points);
    QFETCH(int, way);
    Fixture fixture;
    g_deviceInfo.deviceType = quint8(deviceType);
    // Starts from the opposite value, so the test can't pass when saving leaves the field alone.
    g_config->location_way = 1 - way;
    SettingDlg dialog;
    showDialog(dialog);
    auto *mode = child<QComboBox>(dialog, "locateScreenMode");
    // findText() gives -1 when the entry is absent, which would mean that the list doesn't fit the
    // device type.
    const int index = mode->findText(choice);
    QVERIFY(index >= 0);
    mode->setCurrentIndex(index);
    // Called directly instead of through OK, so this test depends on the storing alone.
    dialog.saveConfig();
    QCOMPARE(g_config->locate_screen_points.load(), points);
    QCOMPARE(g_config->location_way.load(), way);
}

void TestSettingDlg::saveKeepsOneOutputWhileDisconnected()
{
    // Runs for both outputs, each with a fresh fixture and dialog, so that a fixed default can't
    // pass for a kept choice.
    for (bool mouse : {true, false}) {
        Fixture fixture;
        g_config->enable_usb_mouse = mouse;
        g_config->enable_screen_touch = !mouse;
        SettingDlg dialog;
        QSignalSpy mode(&dialog, &SettingDlg::mouseModeChanged);
        showDialog(dialog);
        // Makes sure that the box really is disabled, the case in question: its checked state must
        // be saved all the same.
        QVERIFY(!child(dialog, "enableUsbMouse")->isEnabled());
        dialog.saveConfig();
        QCOMPARE(g_config->enable_usb_mouse.load(), mouse);
        QCOMPARE(g_config->enable_screen_touch.load(), !mouse);
        // The signal is sent on saving even though the mode didn't change, and just once although
        // two boxes take part.
        QCOMPARE(mode.count(), 1);
        QCOMPARE(mode.first().first().toBool(), mouse);
    }
}

void TestSettingDlg::outputBoxesAreExclusive()
{
    Fixture fixture;
    g_config->deviceConnected = true;
    g_config->touchOutputAvailable = true;
    SettingDlg dialog;
    showDialog(dialog);
    auto *touch = child<QCheckBox>(dialog, "enableScreenTouch");
    auto *mouse = child<QCheckBox>(dialog, "enableUsbMouse");
    // The mouse is the starting choice of the fixture's record.
    QVERIFY(mouse->isChecked());
    QVERIFY(!touch->isChecked());
    // Clicking the checked one leaves it checked.
    QTest::mouseClick(mouse, Qt::LeftButton);
    QVERIFY(mouse->isChecked());
    QVERIFY(!touch->isChecked());
    QTest::mouseClick(touch, Qt::LeftButton);
    QVERIFY(touch->isChecked());
    QVERIFY(!mouse->isChecked());
    // A second click on the touch box must not clear it either, as that would leave no output
    // chosen.
    QTest::mouseClick(touch, Qt::LeftButton);
    QVERIFY(touch->isChecked());
    QTest::mouseClick(mouse, Qt::LeftButton);
    QVERIFY(mouse->isChecked());
    QVERIFY(!touch->isChecked());
}

void TestSettingDlg::cancelStoresNothing()
{
    Fixture fixture;
    SettingDlg dialog;
    QSignalSpy changed(&dialog, &SettingDlg::configChanged);
    showDialog(dialog);
    child<QSlider>(dialog, "shortcutCountSlider")->setValue(3);
    // The first entry is "4"; had Cancel stored it, the record would read 4 instead of 16.
    child<QComboBox>(dialog, "locateScreenMode")->setCurrentIndex(0);
    QTest::mouseClick(child(dialog, "cancelButton"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(g_config->shortcut_count.load(), 16);
    QCOMPARE(g_config->locate_screen_points.load(), 16);
}

// Works on a dialog that was never shown. The setting is written at once, without OK, unlike the
// other controls.
void TestSettingDlg::setLog()
{
    Fixture fixture;
    SettingDlg dialog;
    auto *box = child<QCheckBox>(dialog, "enableLog");
    dialog.setLog(Qt::Checked);
    QVERIFY(g_config->enable_log);
    QVERIFY(box->isChecked());
    // A partly checked state counts as on, so just Unchecked switches the log off.
    dialog.setLog(Qt::PartiallyChecked);
    QVERIFY(g_config->enable_log);
    QVERIFY(box->isChecked());
    dialog.setLog(Qt::Unchecked);
    QVERIFY(!g_config->enable_log);
    QVERIFY(!box->isChecked());
    // The box itself drives the setting too.
    box->setChecked(true);
    QVERIFY(g_config->enable_log);
}

void TestSettingDlg::sliderLabels()
{
    Fixture fixture;
    SettingDlg dialog;
    // Each slider gets a different value, so a label updated by the wrong slider would be noticed.
    child<QSlider>(dialog, "shortcutWidthSlider")->setValue(7);
    child<QSlider>(dialog, "shortcutHeightSlider")->setValue(93);
    child<QSlider>(dialog, "shortcutCountSlider")->setValue(32);
    QCOMPARE(child<QLabel>(dialog, "label_1")->text(), QStringLiteral("7"));
    QCOMPARE(child<QLabel>(dialog, "label_2")->text(), QStringLiteral("93"));
    QCOMPARE(child<QLabel>(dialog, "label_3")->text(), QStringLiteral("32"));
    // A call that no slider sent changes no label.
    dialog.sliderValueChanged(5);
    QCOMPARE(child<QLabel>(dialog, "label_1")->text(), QStringLiteral("7"));
}

void TestSettingDlg::browse_data()
{
    QTest::addColumn<bool>("choose");
    QTest::newRow("file chosen") << true;
    QTest::newRow("cancelled") << false;
}

void TestSettingDlg::browse()
{
    QFETCH(bool, choose);
    Fixture fixture;
    const QString program = fixture.appDir() + QStringLiteral("/board");
    {
        // An empty file is enough: the chooser needs an existing one to select. The inner block
        // closes it before the dialog opens.
        QFile f(program);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    g_config->quick_start_path = QStringLiteral("/old/path");
    SettingDlg dialog;
    showDialog(dialog);

    QString caption;
    QString folder;
    QStringList filters;
    // Has to be set up before the click, because the click doesn't return until the chooser is
    // closed. For the same reason the lambda may safely refer to local variables.
    TraySupport::whenVisible<QFileDialog>([&](QFileDialog *chooser) {
        caption = chooser->windowTitle();
        folder = chooser->directory().absolutePath();
        filters = chooser->nameFilters();
        if (choose) {
            chooser->selectFile(program);
            // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
            // through the base class still runs the file dialog's own version.
            static_cast<QDialog *>(chooser)->accept();
        } else {
            chooser->reject();
        }
    });
    QTest::mouseClick(child(dialog, "browseButton"), Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("Select File"));
    // The chooser opens in the program's folder, not in that of the stored path, /old.
    QCOMPARE(folder, QDir(fixture.appDir()).absolutePath());
    // Programs here seldom have a dot in their names.
    QCOMPARE(filters, QStringList {"*"});
    QCOMPARE(child<QLineEdit>(dialog, "browseEdit")->text(), choose ? program : QStringLiteral("/old/path"));
    // A chosen file changes the text field alone; the record keeps the old path because OK wasn't
    // pressed.
    QCOMPARE(g_config->quick_start_path, QStringLiteral("/old/path"));
}

// Back is the one way that returns to the settings, and OK the one that stores. Escape acts like
// Cancel: both dialogs are gone and nothing is kept.
void TestSettingDlg::advance_data()
{
    QTest::addColumn<QString>("leave");
    QTest::addColumn<bool>("settingsShown");
    QTest::addColumn<bool>("stored");
    QTest::newRow("Back") << "backBtn" << true << false;
    QTest::newRow("OK") << "okBtn" << false << true;
    QTest::newRow("Cancel") << "cancelBtn" << false << false;
    QTest::newRow("Escape") << "escape" << false << false;
}

void TestSettingDlg::advance()
{
    QFETCH(QString, leave);
    QFETCH(bool, settingsShown);
    QFETCH(bool, stored);
    Fixture fixture;
    SettingDlg dialog;
    QSignalSpy changed(&dialog, &SettingDlg::configChanged);
    showDialog(dialog);
    // An edit made before pressing Advance.
    child<QSlider>(dialog, "shortcutWidthSlider")->setValue(77);

    // Set from inside the callback, so it also stays false when the advanced dialog never appears,
    // and the check after the click then fails.
    bool settingsHiddenMeanwhile = false;
    // Prepared before the click that opens the dialog, since that click returns only when the
    // advanced dialog has been left.
    TraySupport::whenVisible<AdvanceSettingDlg>([&](AdvanceSettingDlg *advanced) {
        settingsHiddenMeanwhile = !dialog.isVisible();
        QVERIFY(advanced->isModal());
        // Moved away from 2000 so that the reset on the next line has something to undo.
        advanced->findChild<QSlider *>(QStringLiteral("slide_1"))->setValue(1500);
        QTest::mouseClick(advanced->findChild<QWidget *>(QStringLiteral("resetBtn")), Qt::LeftButton);
        // Set after the reset, which would otherwise wipe it out; this is the value that shows
        // whether the dialog was stored.
        advanced->findChild<QSlider *>(QStringLiteral("slide_5"))->setValue(2);
        if (leave == QLatin1String("escape"))
            QTest::keyClick(advanced, Qt::Key_Escape);
        else
            QTest::mouseClick(advanced->findChild<QWidget *>(leave), Qt::LeftButton);
    });
    QTest::mouseClick(child(dialog, "advanceButton"), Qt::LeftButton);

    QVERIFY(settingsHiddenMeanwhile);
    QCOMPARE(dialog.isVisible(), settingsShown);
    QCOMPARE(changed.count(), stored ? 1 : 0);
    // OK in the advanced dialog also saves the edit made in the settings before it opened, 77; the
    // other three ways leave 50.
    QCOMPARE(g_config->shortcut_phy_width.load(), stored ? 77.0 : 50.0);
    QCOMPARE(g_config->smooth_level.load(), stored ? 2 : 5);
    // The same in all four cases: either nothing was stored, or the reset had put the slider back
    // to 2000 before OK.
    QCOMPARE(g_config->right_click_interval.load(), 2000);
    // The advanced dialog is gone.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<AdvanceSettingDlg *>(w));
    if (settingsShown) {
        // Shown again from the record: the edit before Advance is gone.
        QCOMPARE(child<QSlider>(dialog, "shortcutWidthSlider")->value(), 50);
    }
}

// Setting the texts again also resets the value labels to the form's "50" and "16", although the
// sliders keep 7 and 3. Whoever retranslates a visible dialog has to bring the labels up to date
// afterwards.
void TestSettingDlg::retranslateRestoresValueLabels()
{
    Fixture fixture;
    SettingDlg dialog;
    child<QSlider>(dialog, "shortcutWidthSlider")->setValue(7);
    child<QSlider>(dialog, "shortcutCountSlider")->setValue(3);
    // Changed first, so the title checked below can only have come from retranslate().
    dialog.setWindowTitle(QStringLiteral("changed"));
    dialog.retranslate();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Setting"));
    QCOMPARE(child<QLabel>(dialog, "label_1")->text(), QStringLiteral("50"));
    QCOMPARE(child<QLabel>(dialog, "label_3")->text(), QStringLiteral("16"));
    QCOMPARE(child<QSlider>(dialog, "shortcutWidthSlider")->value(), 7);
}

void TestSettingDlg::screenshot()
{
    using TraySupport::darkPixels;
    using TraySupport::inWindow;
    Fixture fixture;
    // Switched on for the picture, so the box has a check mark that can be taken away further
    // down.
    g_config->enable_shortcut = true;
    SettingDlg dialog;
    showDialog(dialog);
    const QImage shot = dialog.grab().toImage();
    // One pixel of the picture stands for one unit of the form, so the rectangles below can be
    // used on it unscaled.
    QCOMPARE(shot.size(), QSize(622, 443));

    // Labels and box texts are drawn where the form puts them.
    auto *enable = child<QCheckBox>(dialog, "enableShortcut");
    const QRect enableRect = inWindow(enable);
    // The indicator is taken as a square as high as the box at its left end, 16 by 16 here; the
    // text area starts 2 pixels behind it, 18 from the edge.
    const QRect indicator(enableRect.topLeft(), QSize(enableRect.height(), enableRect.height()));
    const QRect enableText = enableRect.adjusted(enableRect.height() + 2, 0, 0, 0);
    QVERIFY(darkPixels(shot, enableText) > 20);
    QVERIFY(darkPixels(shot, inWindow(child(dialog, "label_11"))) > 20);
    // Trimming 20 at the sides and 4 above and below leaves 35 by 15 pixels of the button, so its
    // frame isn't counted as text.
    QVERIFY(darkPixels(shot, inWindow(child(dialog, "okButton")).adjusted(20, 4, -20, -4)) > 5);
    // The hidden log box leaves its place empty.
    QCOMPARE(darkPixels(shot, inWindow(child(dialog, "enableLog"))), 0);

    // The check mark shows the setting.
    enable->setChecked(false);
    const QImage unchecked = dialog.grab().toImage();
    // Compares the indicator squares alone, as other parts of the dialog change too when the
    // shortcut group is disabled.
    QVERIFY(shot.copy(indicator) != unchecked.copy(indicator));

    // A type-16 frame greys out the eraser group: its text turns lighter.
    const QRect eraserText = inWindow(child(dialog, "enableGestureEraser")).adjusted(20, 0, 0, 0);
    // Finds the lowest lightness in the area, from 0 for black to 255 for white. bottom() and
    // right() are the last pixels inside the rectangle, hence the <= in both loops.
    auto darkest = [](const QImage &image, const QRect &r) {
        int least = 255;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                least = qMin(least, QColor(image.pixel(x, y)).lightness());
        return least;
    };
    const int enabledInk = darkest(shot, eraserText);
    // The rules for the device type are applied on showing, so the dialog is hidden, the type
    // changed, and the dialog shown again.
    dialog.hide();
    g_deviceInfo.deviceType = 16;
    showDialog(dialog);
    const int disabledInk = darkest(dialog.grab().toImage(), eraserText);
    // The margin of 40 sets greyed text apart from small drawing differences: with black text at
    // 0, the disabled text has to be at 41 or lighter.
    QVERIFY2(disabledInk > enabledInk + 40, qPrintable(QStringLiteral("%1 vs %2").arg(disabledInk).arg(enabledInk)));
}

QTEST_MAIN(TestSettingDlg)
#include "tst_settingdlg.moc"
