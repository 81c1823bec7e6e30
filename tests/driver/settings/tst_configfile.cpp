/*
 * Exercises how a Config loads, corrects and saves config.ini, using real files in folders made
 * for the test. A typical load test puts bytes in the program folder or the home, runs
 * loadConfig() and compares fields. Save tests call writeConfig(), then either inspect the bytes
 * of the home file or load them into a second Config, so that the values must have passed through
 * the file. init() makes new folders before each test and data row, and cleanup() drops them
 * together with the global g_config that createConfig() fills, so tests do not depend on the order
 * they run in.
 */
#include "capturedlog.h"
#include "settings/config.h"
#include "platform/paths.h"
#include "tempsettingsdirs.h"
#include "testfixtures.h"

#include <QtTest>

#include <memory>

class TestConfigFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void noFileKeepsDefaults();
    void programFolderFirstThenHome();
    void generalSpellings_data();
    void generalSpellings();
    void generalGroupWinsOverTopLevel();
    void roundTrip();
    void writtenAsPercentGeneral();
    void writtenKeysExactly();
    void neverWritten();
    void locationWayForcesSixteen_data();
    void locationWayForcesSixteen();
    void eraserSliderRestart();
    void garbageValues();
    void truncatedFile();
    void binaryFile();
    void shortcutCountAtLeastOne_data();
    void shortcutCountAtLeastOne();
    void samplePointsAtLeastOne_data();
    void samplePointsAtLeastOne();
    void reportKeyRead();
    void reportKeyBesideTheProgram_data();
    void reportKeyBesideTheProgram();
    void reportKeyMalformed_data();
    void reportKeyMalformed();
    void createConfigMakesFolder();
    void createConfigFailureLogged();
    void releaseConfigWrites();

private:
    // QVERIFY returns from this helper alone: after a failed write the test is marked as failed,
    // but its body carries on.
    void putAppFile(const QByteArray &bytes) { QVERIFY(m_dirs->writeApp(kIni, bytes)); }
    void putHomeFile(const QByteArray &bytes) { QVERIFY(m_dirs->writeHome(kIni, bytes)); }
    // Raw bytes, so that tests can check line ends and section headers exactly.
    QByteArray homeFile() const { return m_dirs->readHome(kIni); }

    const QString kIni = QStringLiteral("config.ini");
    // Replaced in init() and released in cleanup(). The helpers above dereference it unchecked, so
    // they can be called only between the two.
    std::unique_ptr<TempSettingsDirs> m_dirs;
};

// Qt Test calls this before every test function and again before every data row, so no row sees a
// file that an earlier row wrote.
void TestConfigFile::init()
{
    m_dirs.reset(new TempSettingsDirs);
    QVERIFY(m_dirs->isValid());
}

// Runs after a failed test too. Tests that call createConfig() leave the global set; it is deleted
// and nulled here so that the next test starts without one. After releaseConfig() the pointer is
// already null and the delete does nothing.
void TestConfigFile::cleanup()
{
    delete g_config;
    g_config = nullptr;
    m_dirs.reset();
}

void TestConfigFile::noFileKeepsDefaults()
{
    Config c;
    c.loadConfig();
    // These literals pin the built-in defaults. Other tests lean on them, for example on 16
    // shortcuts and a packet delay of 2000, to tell a default from a value that was read.
    QCOMPARE(c.locate_screen_points.load(), 16);
    QCOMPARE(c.location_way.load(), 0);
    QCOMPARE(c.shortcut_count.load(), 16);
    QCOMPARE(c.touch_maxspace_for_roam.load(), 80.0);
    QCOMPARE(c.read_packet_delay.load(), 2000);
    QCOMPARE(c.whiteboard_path, QStringLiteral("KX4 Lumivox.exe"));
    QCOMPARE(c.locate16Points[12][0], 0.95);
    // Reading never creates a file.
    QVERIFY(!QFile::exists(Paths::writablePath(kIni)));
    QVERIFY(!QFile::exists(m_dirs->appDir() + QStringLiteral("/config.ini")));
}

// Follows one setting through both places. With no home copy the program's 7 is read, and saving
// puts 7 in the home. From then on the home copy decides, whatever the program folder holds.
void TestConfigFile::programFolderFirstThenHome()
{
    putAppFile("[%General]\nshortcut_count=7\n");
    {
        Config c;
        c.loadConfig();
        QCOMPARE(c.shortcut_count.load(), 7);
        c.writeConfig();
    }
    // The first save went home; the program folder's file is untouched.
    QVERIFY(homeFile().contains("shortcut_count=7"));
    // The two copies now differ, 9 here and 7 at home, so the value loaded next tells which file
    // was read.
    putAppFile("[%General]\nshortcut_count=9\n");
    {
        Config c;
        c.loadConfig();
        QCOMPARE(c.shortcut_count.load(), 7);
    }
    // A changed home file is picked up as well: 5 can come from nowhere else.
    putHomeFile("[%General]\nshortcut_count=5\n");
    {
        Config c;
        c.loadConfig();
        QCOMPARE(c.shortcut_count.load(), 5);
    }
    // Compared byte for byte: the loads and the save above must leave the program's copy exactly
    // as it was last put there.
    QCOMPARE(m_dirs->readApp(kIni), QByteArray("[%General]\nshortcut_count=9\n"));
}

// The three fixtures differ in how the general section is spelled; the same expected values apply
// to all of them.
void TestConfigFile::generalSpellings_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("[%General]") << QStringLiteral("config/general_percent.ini");
    QTest::newRow("[General]") << QStringLiteral("config/general_plain.ini");
    QTest::newRow("[general]") << QStringLiteral("config/general_lower.ini");
}

void TestConfigFile::generalSpellings()
{
    QFETCH(QString, fixture);
    const QByteArray bytes = TestFixtures::read(fixture);
    // An empty fixture would load as plain defaults and fail further down with a misleading
    // message, so it is caught here.
    QVERIFY(!bytes.isEmpty());
    putAppFile(bytes);

    Config c;
    c.loadConfig();
    // Most expected values differ from the defaults, for example 12 shortcuts instead of 16, so a
    // section that was skipped would show up.
    QCOMPARE(c.enable_shortcut.load(), true);
    QCOMPARE(c.touch_maxspace_for_roam.load(), 75.5);
    QCOMPARE(c.locate_screen_points.load(), 9);
    QCOMPARE(c.shortcut_count.load(), 12);
    QCOMPARE(c.shortcut_phy_width.load(), 42.25);
    QCOMPARE(c.enable_quick_start.load(), true);
    QCOMPARE(c.quick_start_path, QStringLiteral("/opt/board/bin/board"));
    QCOMPARE(c.language, QStringLiteral("pt_BR"));
    QCOMPARE(c.enable_gesture_eraser.load(), false);
    QCOMPARE(c.shortcut_index_for_locate.load(), 3);
    QCOMPARE(c.touch_width_for_gesture.load(), 60.0);
    QCOMPARE(c.enable_screen_touch.load(), true);
    QCOMPARE(c.enable_usb_mouse.load(), false);
    // Keys absent from the file keep their defaults.
    QCOMPARE(c.touch_minspace_for_scale.load(), 20.0);
    QCOMPARE(c.enable_right_shortcut.load(), true);
    QCOMPARE(c.read_packet_delay.load(), 1500);
    QCOMPARE(c.click_phy_mistake.load(), 2.5);
    QCOMPARE(c.smooth_level.load(), 7);
    QCOMPARE(c.double_click_interval.load(), 800);
    QCOMPARE(c.locate16Points[0][0], 0.1);
    QCOMPARE(c.locate16Points[0][1], 0.12);
    QCOMPARE(c.locate16Points[15][1], 0.9);
    QCOMPARE(c.locate16Points[15][0], 0.05);

    // Whatever the spelling read, the saved file reads back the same.
    c.writeConfig();
    // A second object, because c still holds the values in memory. The save went to the home, so
    // this load reads the new file and not the fixture in the program folder.
    Config back;
    back.loadConfig();
    QCOMPARE(back.shortcut_count.load(), 12);
    QCOMPARE(back.quick_start_path, QStringLiteral("/opt/board/bin/board"));
    QCOMPARE(back.enable_usb_mouse.load(), false);
    QCOMPARE(back.read_packet_delay.load(), 1500);
}

// shortcut_count is in both sections and the group's 6 beats the top-level 4. language is only at
// top level and still arrives, so the choice is made key by key, not section by section.
void TestConfigFile::generalGroupWinsOverTopLevel()
{
    // A [General] section holds top-level keys; [%General] is the group.
    putAppFile("[General]\nshortcut_count=4\nlanguage=de\n\n[%General]\nshortcut_count=6\n");
    Config c;
    c.loadConfig();
    QCOMPARE(c.shortcut_count.load(), 6);
    QCOMPARE(c.language, QStringLiteral("de"));
}

// Sets the saved fields to values that mostly differ from the defaults, saves, and loads into a
// fresh Config. A field missing from either the write list or the read list would come back as its
// default. A new saved setting belongs in both halves of this test.
void TestConfigFile::roundTrip()
{
    Config c;
    c.enable_shortcut = true;
    c.touch_maxspace_for_roam = 81.125;
    c.touch_minspace_for_scale = 0.1;
    // Has no exact decimal form. QCOMPARE on doubles allows a relative difference of about 1e-12,
    // so a value saved with six digits, 0.333333, would fail.
    c.touch_maxspace_for_scale = 1.0 / 3.0;
    c.locate_screen_points = 20;
    c.locate_sample_points = 50;
    c.enable_left_shortcut = false;
    c.enable_right_shortcut = false;
    c.shortcut_count = 8;
    c.shortcut_phy_width = 12.5;
    c.shortcut_phy_height = 13.75;
    c.enable_quick_start = true;
    // The space and the comma are deliberate: an INI reader that splits unquoted values at commas
    // would return a list instead of this path.
    c.quick_start_path = QStringLiteral("/home/u/My Board, v2/board");
    c.whiteboard_path = QStringLiteral("board");
    c.language = QStringLiteral("zh_CN");
    c.enable_multitouch_gesture = false;
    c.enable_gesture_eraser = false;
    c.shortcut_index_for_locate = 2;
    c.touch_width_for_gesture = 37.0;
    c.camera_flipv = true;
    c.location_way = 1;
    c.enable_screen_touch = true;
    c.enable_usb_mouse = false;
    c.read_packet_delay = 100;
    c.click_phy_mistake = 0.5;
    c.double_click_interval = 450;
    c.double_click_phy_mistake = 6.5;
    c.right_click_interval = 1200;
    c.right_click_phy_mistake = 9.5;
    // Zero has to survive as a real value and not be taken for a missing one.
    c.smooth_level = 0;
    c.writeConfig();

    Config b;
    b.loadConfig();
    QCOMPARE(b.enable_shortcut.load(), true);
    QCOMPARE(b.touch_maxspace_for_roam.load(), 81.125);
    QCOMPARE(b.touch_minspace_for_scale.load(), 0.1);
    QCOMPARE(b.touch_maxspace_for_scale.load(), 1.0 / 3.0);
    QCOMPARE(b.locate_screen_points.load(), 16); // way 1 forces 16
    QCOMPARE(b.locate_sample_points.load(), 50);
    QCOMPARE(b.enable_left_shortcut.load(), false);
    QCOMPARE(b.enable_right_shortcut.load(), false);
    QCOMPARE(b.shortcut_count.load(), 8);
    QCOMPARE(b.shortcut_phy_width.load(), 12.5);
    QCOMPARE(b.shortcut_phy_height.load(), 13.75);
    QCOMPARE(b.enable_quick_start.load(), true);
    QCOMPARE(b.quick_start_path, c.quick_start_path);
    QCOMPARE(b.whiteboard_path, QStringLiteral("board"));
    QCOMPARE(b.language, QStringLiteral("zh_CN"));
    QCOMPARE(b.enable_multitouch_gesture.load(), false);
    QCOMPARE(b.enable_gesture_eraser.load(), false);
    QCOMPARE(b.shortcut_index_for_locate.load(), 2);
    QCOMPARE(b.touch_width_for_gesture.load(), 37.0);
    QCOMPARE(b.camera_flipv.load(), true);
    QCOMPARE(b.location_way.load(), 1);
    QCOMPARE(b.enable_screen_touch.load(), true);
    QCOMPARE(b.enable_usb_mouse.load(), false);
    QCOMPARE(b.read_packet_delay.load(), 100);
    QCOMPARE(b.click_phy_mistake.load(), 0.5);
    QCOMPARE(b.double_click_interval.load(), 450);
    QCOMPARE(b.double_click_phy_mistake.load(), 6.5);
    QCOMPARE(b.right_click_interval.load(), 1200);
    QCOMPARE(b.right_click_phy_mistake.load(), 9.5);
    QCOMPARE(b.smooth_level.load(), 0);
}

// Checks the layout as text, since a load could not tell the spellings apart. The general group
// must open the file, lines end in a bare line feed, and a value with a space is written without
// quotes.
void TestConfigFile::writtenAsPercentGeneral()
{
    Config c;
    c.writeConfig();
    const QByteArray text = homeFile();
    QVERIFY(text.startsWith("[%General]\n"));
    QVERIFY(text.contains("\n[important]\n"));
    QVERIFY(text.contains("shortcut_count=16\n"));
    QVERIFY(text.contains("enable_usb_mouse=true\n"));
    QVERIFY(text.contains("whiteboard_path=KX4 Lumivox.exe\n"));
}

void TestConfigFile::writtenKeysExactly()
{
    // The write list and nothing else: 23 keys under "General", the seven
    // of "important"; no enable_log, no report_key, no locate16.
    Config c;
    c.enable_log = true;
    c.writeConfig();
    // The whole file is compared, so a changed default, key order or number format means updating
    // the fixture along with the code.
    QCOMPARE(homeFile(), TestFixtures::read(QStringLiteral("config/defaults_written.ini")));
}

// Gives each unsaved field a value that is easy to recognise, then searches the saved text for
// both the key names and the values. The search by value also catches a field written under
// another name.
void TestConfigFile::neverWritten()
{
    Config c;
    c.enable_log = true;
    c.locate16Points[0][0] = 0.2;
    c.setReportKey(QByteArray(68, 'Q'));
    c.touchHeightForGesture = 55.0;
    c.writeConfig();
    const QByteArray text = homeFile();
    // An empty file would pass every check below.
    QVERIFY(!text.isEmpty());
    QVERIFY(!text.contains("enable_log"));
    QVERIFY(!text.contains("locate16"));
    QVERIFY(!text.contains("point_"));
    QVERIFY(!text.contains("report_key"));
    QVERIFY(!text.contains("QQQQQQQQ"));
    QVERIFY(!text.contains(Config::builtInReportKey()));
    // Matches these two digits anywhere in the file, so it holds only while no saved default
    // contains them.
    QVERIFY(!text.contains("55"));
}

// The first two rows put the keys in opposite order: the rule must work on the finished values,
// not while lines are being read. Ways 0 and 2 leave the count from the file alone.
void TestConfigFile::locationWayForcesSixteen_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("points");
    QTest::newRow("way 1, 9 points") << QByteArray("[%General]\nlocate_screen_points=9\nlocation_way=1\n") << 16;
    QTest::newRow("way 1 before points") << QByteArray("[%General]\nlocation_way=1\nlocate_screen_points=20\n") << 16;
    QTest::newRow("way 0, 9 points") << QByteArray("[%General]\nlocate_screen_points=9\nlocation_way=0\n") << 9;
    QTest::newRow("way 2, 12 points") << QByteArray("[%General]\nlocate_screen_points=12\nlocation_way=2\n") << 12;
}

void TestConfigFile::locationWayForcesSixteen()
{
    QFETCH(QByteArray, file);
    QFETCH(int, points);
    putHomeFile(file);
    Config c;
    c.loadConfig();
    QCOMPARE(c.locate_screen_points.load(), points);
}

// The width is saved and the height is not. Both are set to 60, and after the reload the width is
// still 60 while the height is back at 40.
void TestConfigFile::eraserSliderRestart()
{
    Config c;
    c.touch_width_for_gesture = 60.0;
    c.touchHeightForGesture = 60.0;
    c.writeConfig();
    Config b;
    b.loadConfig();
    QCOMPARE(b.touch_width_for_gesture.load(), 60.0);
    QCOMPARE(b.touchHeightForGesture.load(), 40.0);
}

// Unreadable numbers fall back to the field's default, such as 80.0 or 2000. shortcut_count is the
// exception here: it ends at its lower limit of 1, not at the default 16.
void TestConfigFile::garbageValues()
{
    putHomeFile(TestFixtures::read(QStringLiteral("config/garbage.ini")));
    Config c;
    c.loadConfig();
    QCOMPARE(c.enable_shortcut.load(), false);
    QCOMPARE(c.touch_maxspace_for_roam.load(), 80.0);
    QCOMPARE(c.touch_minspace_for_scale.load(), 20.0);
    QCOMPARE(c.touch_maxspace_for_scale.load(), 90.0);
    QCOMPARE(c.locate_screen_points.load(), 16);
    QCOMPARE(c.locate_sample_points.load(), 100);
    QCOMPARE(c.shortcut_count.load(), 1);
    QCOMPARE(c.shortcut_phy_width.load(), 50.0);
    QCOMPARE(c.enable_left_shortcut.load(), true);
    QCOMPARE(c.location_way.load(), 0);
    QCOMPARE(c.read_packet_delay.load(), 2000);
    QCOMPARE(c.click_phy_mistake.load(), 1.0);
    QCOMPARE(c.locate16Points[0][0], 0.05);
    QCOMPARE(c.locate16Points[1][1], 0.05);
    // Readable values next to the garbage are taken.
    QCOMPARE(c.shortcut_phy_height.load(), 33.5);
    QCOMPARE(c.enable_usb_mouse.load(), false);
    QCOMPARE(c.smooth_level.load(), 3);
    QCOMPARE(c.locate16Points[2][0], 0.33);
}

// Settings that can still be read from the cut file are taken, such as 5 shortcuts and a width of
// 55. The packet delay stays at its default of 2000. The rule that way 1 means 16 points applies
// here too.
void TestConfigFile::truncatedFile()
{
    putHomeFile(TestFixtures::read(QStringLiteral("config/truncated.ini")));
    Config c;
    c.loadConfig();
    QCOMPARE(c.enable_shortcut.load(), true);
    QCOMPARE(c.shortcut_count.load(), 5);
    QCOMPARE(c.touch_width_for_gesture.load(), 55.0);
    QCOMPARE(c.location_way.load(), 1);
    QCOMPARE(c.locate_screen_points.load(), 16);
    QCOMPARE(c.enable_usb_mouse.load(), true);
    QCOMPARE(c.read_packet_delay.load(), 2000);
}

void TestConfigFile::binaryFile()
{
    putHomeFile(TestFixtures::read(QStringLiteral("config/binary.ini")));
    Config c;
    c.loadConfig();
    // Only the lower limit is checked, so the test does not depend on how the bytes happen to be
    // parsed.
    QVERIFY(c.shortcut_count.load() >= 1);
    QCOMPARE(c.locate_screen_points.load(), 16);
    QCOMPARE(c.read_packet_delay.load(), 2000);
    // The next save still produces a readable file.
    c.shortcut_count = 3;
    c.writeConfig();
    Config b;
    b.loadConfig();
    QCOMPARE(b.shortcut_count.load(), 3);
}

// Also serves as the data for the sample point test. The smallest int is included because negating
// it would overflow, so the limit has to be applied by comparing. 32 shows that larger counts pass
// unchanged.
void TestConfigFile::shortcutCountAtLeastOne_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("count");
    QTest::newRow("0") << QByteArray("0") << 1;
    QTest::newRow("-5") << QByteArray("-5") << 1;
    QTest::newRow("min int") << QByteArray("-2147483648") << 1;
    QTest::newRow("1") << QByteArray("1") << 1;
    QTest::newRow("32") << QByteArray("32") << 32;
}

void TestConfigFile::shortcutCountAtLeastOne()
{
    QFETCH(QByteArray, value);
    QFETCH(int, count);
    putHomeFile("[%General]\nshortcut_count=" + value + "\n");
    Config c;
    c.loadConfig();
    QCOMPARE(c.shortcut_count.load(), count);
}

void TestConfigFile::samplePointsAtLeastOne_data()
{
    // Both keys have the same lower limit, so a row added there tests both.
    shortcutCountAtLeastOne_data();
}

// A target completes only after its samples were taken: with no samples to
// take, a calibration could never end.
void TestConfigFile::samplePointsAtLeastOne()
{
    QFETCH(QByteArray, value);
    QFETCH(int, count);
    putHomeFile("[%General]\nlocate_sample_points=" + value + "\n");
    Config c;
    c.loadConfig();
    QCOMPARE(c.locate_sample_points.load(), count);
}

// A valid key is 68 characters long, here capitals and underscores. It must reach reportKey()
// unchanged without showing up in the log.
void TestConfigFile::reportKeyRead()
{
    const QByteArray key("ABCDEFGHIJKLMNOPQRSTUVWXYZ_ZYXWVUTSRQPONMLKJIHGFEDCBA_QWERTYUIOPASDF");
    QCOMPARE(key.size(), 68);
    putHomeFile("[important]\nreport_key=" + key + "\n");
    // Created before loadConfig() so that the lines logged while reading are captured.
    CapturedLog log;
    Config c;
    c.loadConfig();
    QCOMPARE(c.reportKey(), key);
    // Looks for ten letters from the middle of the key, which also finds a copy that lost its
    // start or its end.
    for (const QString &line : CapturedLog::lines())
        QVERIFY2(!line.contains(QLatin1String("ZYXWVUTSRQ")), qPrintable(line));
    // Saving keeps the key out of the file but leaves the installer's entry.
    c.writeConfig();
    Config b;
    b.loadConfig();
    QCOMPARE(b.reportKey(), key);
}

// The home column is a complete file, or empty for no file at all; the program column is just the
// key value. A key at home comes first, then the one beside the program, then the built-in one. In
// the last row SHORT has 5 characters and is rejected, which leaves the built-in key.
void TestConfigFile::reportKeyBesideTheProgram_data()
{
    const QByteArray a("ABCDEFGHIJKLMNOPQRSTUVWXYZ_ZYXWVUTSRQPONMLKJIHGFEDCBA_QWERTYUIOPASDF");
    const QByteArray b("QWERTYUIOPASDFGHJKLZXCVBNM_MNBVCXZLKJHGFDSAPOIUYTREWQ_ABCDEFGHIJKLMN");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("program folder only") << QByteArray() << a << a;
    QTest::newRow("home settings without key") << QByteArray("[important]\nsmooth_level=3\n") << a << a;
    QTest::newRow("home key wins") << QByteArray("[important]\nreport_key=" + b + "\n") << a << b;
    QTest::newRow("malformed beside the program") << QByteArray() << QByteArray("SHORT") << Config::builtInReportKey();
}

void TestConfigFile::reportKeyBesideTheProgram()
{
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, program);
    QFETCH(QByteArray, expected);
    putAppFile("[General]\nenable_shortcut=true\n[important]\nreport_key=" + program + "\n");
    if (!home.isEmpty())
        putHomeFile(home);
    CapturedLog log;
    Config c;
    c.loadConfig();
    QCOMPARE(c.reportKey(), expected);
    // The first save writes the home copy without the key; the next start
    // reads that copy and still finds the key beside the program.
    c.writeConfig();
    QVERIFY(QFile::exists(Paths::writablePath(kIni)));
    // Limited to rows that started without a home file, because a report_key entry already in the
    // home file survives a save.
    if (home.isEmpty())
        QVERIFY(!homeFile().contains("report_key"));
    Config next;
    next.loadConfig();
    QCOMPARE(next.reportKey(), expected);
    // Covers both loads. The first 20 characters are enough to recognise a key, and for SHORT,
    // left(20) is the whole value. The expected key is checked too, so the built-in one must not
    // be logged either.
    for (const QString &line : CapturedLog::lines()) {
        QVERIFY2(!line.contains(QString::fromLatin1(program.left(20))), qPrintable(line));
        QVERIFY2(!line.contains(QString::fromLatin1(expected.left(20))), qPrintable(line));
    }
}

// Each row breaks one rule. The lower case and digit rows have the right length, 64 + 4 and 60 + 8
// characters, so only their letters can be at fault. The 69-character row uses valid letters and
// is one too long.
void TestConfigFile::reportKeyMalformed_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("short") << QByteArray("SECRETKEYSECRETKEY");
    QTest::newRow("lower case") << QByteArray(64, 'A') + "secr";
    QTest::newRow("69 chars") << QByteArray(61, 'A') + "SECRETKE";
    QTest::newRow("digit") << QByteArray(60, 'A') + "SECRETK9";
    QTest::newRow("empty") << QByteArray();
}

void TestConfigFile::reportKeyMalformed()
{
    QFETCH(QByteArray, value);
    putHomeFile("[important]\nreport_key=" + value + "\nsmooth_level=2\n");
    CapturedLog log;
    Config c;
    c.loadConfig();
    QCOMPARE(c.reportKey(), Config::builtInReportKey());
    // The entry after the bad key is still read, so a rejected key does not stop the load.
    QCOMPARE(c.smooth_level.load(), 2);
    // Exactly one line, for the empty value as well, and it names the setting without quoting it.
    QCOMPARE(CapturedLog::lines().size(), 1);
    QVERIFY(CapturedLog::lines().first().contains(QLatin1String("report_key")));
    // Checks the end of the value because the long rows begin with a run of A; for the digit row
    // this looks for CRETK9. The empty row is left out since every string contains the empty
    // string.
    if (!value.isEmpty())
        QVERIFY(!CapturedLog::lines().first().contains(QString::fromLatin1(value.right(6))));
}

void TestConfigFile::createConfigMakesFolder()
{
    // The folder has to be gone first, otherwise its presence afterwards would prove nothing.
    QVERIFY(QDir(Paths::settingsDir()).removeRecursively());
    createConfig();
    QVERIFY(g_config);
    QVERIFY(QFileInfo(Paths::settingsDir()).isDir());
}

void TestConfigFile::createConfigFailureLogged()
{
    // A home that is a plain file: the folder cannot be made.
    const QString blocked = m_dirs->home() + QStringLiteral("/not-a-folder");
    QFile f(blocked);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    Paths::setHome(blocked);
    // Also an assertion: Qt Test fails the test if this exact message is not logged.
    QTest::ignoreMessage(QtDebugMsg, "create config dir .quorinboard failed");
    createConfig();
    // The program still gets a usable Config, holding its settings in memory, when the folder
    // cannot be made.
    QVERIFY(g_config);
    // Writing then fails silently.
    g_config->writeConfig();
    QVERIFY(!QFile::exists(blocked + QStringLiteral("/.quorinboard/config.ini")));
}

// Releasing is what saves here: the test never calls writeConfig() itself, yet 11 must be in the
// home file. The global is null afterwards.
void TestConfigFile::releaseConfigWrites()
{
    createConfig();
    g_config->shortcut_count = 11;
    releaseConfig();
    QVERIFY(!g_config);
    QVERIFY(homeFile().contains("shortcut_count=11"));
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
