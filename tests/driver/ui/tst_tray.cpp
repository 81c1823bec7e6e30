/*
 * Drives the tray menu and its icon from outside and checks what a user or the main widget would
 * notice: entry order and texts, enabled states, signals, language entries and the settings
 * dialog. Tests that need a tray first build a Fixture, which creates a new g_config and points
 * the paths at a temporary folder, then adjust g_config or the translations folder, and only then
 * construct the Tray. Being declared first, the Fixture also outlives the Tray when the test
 * returns. Slots ending in _data supply the rows for the slot of the same name, and the small
 * helpers at the top read menus by text, check mark or language code.
 */
#include "ui/settingdlg.h"
#include "ui/tray.h"

#include "tst_traysupport.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using TraySupport::Fixture;

namespace {

// Keeps the menu's own order, so comparing the result checks sorting as well as wording.
QStringList entryTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << a->text();
    return texts;
}

// Returns a list, not a single code, so that a test can tell no checked entry from one, and one
// from several.
QStringList checkedCodes(const QMenu *menu)
{
    QStringList codes;
    for (const QAction *a : menu->actions()) {
        if (a->isChecked())
            codes << a->data().toString();
    }
    return codes;
}

// Compares the whole code, so "pt" does not find "pt_BR". Gives nullptr when nothing matches; the
// callers here use the result at once, so they must ask for a code the menu is known to hold.
QAction *entryFor(const QMenu *menu, const QString &code)
{
    for (QAction *a : menu->actions()) {
        if (a->data().toString() == code)
            return a;
    }
    return nullptr;
}

// Resolves the path through Paths, so call it while a Fixture is alive. An unreadable file gives
// an empty array, which makes a later contains() check fail like any other mismatch.
QByteArray savedConfig()
{
    QFile f(Paths::writablePath(QStringLiteral("config.ini")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void touch(const QString &path)
{
    QFile f(path);
    // Opening for writing is enough to create the empty file. A failed QVERIFY marks the test as
    // failed but returns only from this helper, not from the calling test.
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

class TestTray : public QObject
{
    Q_OBJECT
private slots:
    void menuOrder();
    void pictures();
    void iconFollowsConnection();
    void actionsReachTheMainWidget_data();
    void actionsReachTheMainWidget();
    void enableRules_data();
    void enableRules();
    void languageMenu_data();
    void languageMenu();
    void missingFolderGivesEmptyMenu();
    void choosingLanguageRetranslates();
    void showTrayMenuTogglesOnClick();
    void runsWithoutSystemTray();
    void configOpensOneSettingDialog();
};

void TestTray::menuOrder()
{
    Fixture fixture;
    Tray tray;
    const QList<QAction *> entries = tray.trayMenu()->actions();
    // QCOMPARE leaves the function on a mismatch, so the fixed indexes below stay within the list.
    QCOMPARE(entries.size(), 10);
    QCOMPARE(entries[0], tray.startAction());
    QCOMPARE(entries[1], tray.locateScreenAction());
    QCOMPARE(entries[2], tray.locateShortcutAction());
    QVERIFY(entries[3]->isSeparator());
    // A submenu appears in its parent's action list as its menuAction().
    QCOMPARE(entries[4], tray.languageMenu()->menuAction());
    QCOMPARE(entries[5], tray.configAction());
    QVERIFY(entries[6]->isSeparator());
    QCOMPARE(entries[7], tray.aboutAction());
    QVERIFY(entries[8]->isSeparator());
    QCOMPARE(entries[9], tray.quitAction());

    // Lines up index by index with entries; the empty strings at 3, 6 and 8 belong to the
    // separators. The first text is "Stop" because a new tray counts as running.
    const QStringList texts = {QStringLiteral("Stop"),
                               QStringLiteral("Locate Screen"),
                               QStringLiteral("Locate Shortcut"),
                               QString(),
                               QStringLiteral("Language"),
                               QStringLiteral("Configure"),
                               QString(),
                               QStringLiteral("About"),
                               QString(),
                               QStringLiteral("Quit")};
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries[i]->text(), texts[i]);
        QVERIFY(entries[i]->isEnabled());
    }

    QCOMPARE(tray.trayIcon()->toolTip(), QStringLiteral("tacvane"));
    QCOMPARE(tray.trayIcon()->contextMenu(), tray.trayMenu());
    // QIcon has no equality operator. Copies of an icon share a cacheKey, so equal keys show that
    // the same icon is set.
    QCOMPARE(tray.trayIcon()->icon().cacheKey(), tray.disconnectedIcon().cacheKey());
}

void TestTray::pictures()
{
    const QImage connected(QStringLiteral(":/connect.png"));
    const QImage disconnected(QStringLiteral(":/disconnect.png"));
    // An image that fails to load has size 0 x 0, so these comparisons also catch a missing
    // resource.
    QCOMPARE(connected.size(), QSize(220, 220));
    QCOMPARE(disconnected.size(), QSize(223, 222));

    for (const QImage &image : {connected, disconnected}) {
        // Round: the corners are clear, the centre line is opaque.
        QCOMPARE(qAlpha(image.pixel(1, 1)), 0);
        // Mirrors pixel (1, 1) at the opposite corner: with a width of 220 the last column is 219,
        // and 218 lies one pixel inside it.
        QCOMPARE(qAlpha(image.pixel(image.width() - 2, image.height() - 2)), 0);
        QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
    }

    // The body of the badge (left of the mark, inside the white ring).
    const QColor orange = connected.pixelColor(50, 110);
    // Samples the middle row of each picture: 220 / 2 = 110 for the connected one, 222 / 2 = 111
    // for this one.
    const QColor blue = disconnected.pixelColor(50, 111);
    // Hue is in degrees, and a colourless pixel reports -1, so grey fails the range too. On
    // failure the colour's name is printed.
    QVERIFY2(orange.hue() >= 20 && orange.hue() <= 45, qPrintable(orange.name()));
    QVERIFY(orange.saturation() > 150);
    QVERIFY2(blue.hue() >= 190 && blue.hue() <= 215, qPrintable(blue.name()));
    QVERIFY(blue.lightness() > 140);
}

void TestTray::iconFollowsConnection()
{
    Fixture fixture;
    Tray tray;
    tray.setConnectedIcon(true);
    QCOMPARE(tray.trayIcon()->icon().cacheKey(), tray.connectedIcon().cacheKey());
    tray.setConnectedIcon(false);
    QCOMPARE(tray.trayIcon()->icon().cacheKey(), tray.disconnectedIcon().cacheKey());
    // Without this, the two checks above would also pass if both states shared one icon.
    QVERIFY(tray.connectedIcon().cacheKey() != tray.disconnectedIcon().cacheKey());
}

void TestTray::actionsReachTheMainWidget_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("signal");
    // The signal travels as a table value, so it is stored as the string SIGNAL() makes, a form
    // that QSignalSpy accepts.
    QTest::newRow("Stop/Start") << "start" << QByteArray(SIGNAL(startRequested()));
    QTest::newRow("Locate Screen") << "locateScreen" << QByteArray(SIGNAL(locateScreenRequested()));
    QTest::newRow("Locate Shortcut") << "locateShortcut" << QByteArray(SIGNAL(locateShortcutRequested()));
    QTest::newRow("Quit") << "quit" << QByteArray(SIGNAL(quitRequested()));
}

void TestTray::actionsReachTheMainWidget()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, signal);
    Fixture fixture;
    Tray tray;
    // The keys must match the names in the data rows: value() returns a null pointer for an
    // unknown key, and it is triggered directly.
    const QMap<QString, QAction *> actions = {{QStringLiteral("start"), tray.startAction()},
                                              {QStringLiteral("locateScreen"), tray.locateScreenAction()},
                                              {QStringLiteral("locateShortcut"), tray.locateShortcutAction()},
                                              {QStringLiteral("quit"), tray.quitAction()}};
    QSignalSpy wanted(&tray, signal.constData());
    // These two spies watch for stray signals. For "locateScreen" their sum must be 0; for "quit"
    // it is 0 + 1 = 1. In the "start" row this spy and wanted both count the same emission.
    QSignalSpy start(&tray, SIGNAL(startRequested()));
    QSignalSpy quit(&tray, SIGNAL(quitRequested()));
    actions.value(action)->trigger();
    QCOMPARE(wanted.count(), 1);
    // Nothing else fires.
    QCOMPARE(start.count() + quit.count(), action == QLatin1String("start") || action == QLatin1String("quit") ? 1 : 0);
}

void TestTray::enableRules_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("enableShortcut");
    QTest::addColumn<bool>("screenEnabled");
    QTest::addColumn<bool>("shortcutEnabled");
    QTest::addColumn<QString>("startText");

    const QString stop = QStringLiteral("Stop");
    const QString start = QStringLiteral("Start");
    QTest::newRow("created") << QStringList() << false << true << true << stop;
    // Finding a device without a loss before it does not apply the shortcut option: the entry
    // stays enabled although the option is off. Compare the "lost, found, shortcuts off" row,
    // where the same option leaves it disabled.
    QTest::newRow("found, shortcuts off: left as it was") << QStringList {"found"} << false << true << true << stop;
    QTest::newRow("lost") << QStringList {"lost"} << true << false << false << stop;
    QTest::newRow("lost, found, shortcuts on") << QStringList {"lost", "found"} << true << true << true << stop;
    QTest::newRow("lost, found, shortcuts off") << QStringList {"lost", "found"} << false << true << false << stop;
    QTest::newRow("stopped") << QStringList {"stop"} << true << false << false << start;
    // The text returns to "Stop" at once, but both locate entries stay disabled until a device is
    // reported.
    QTest::newRow("stopped, started: waits for the device")
        << QStringList {"stop", "start"} << true << false << false << stop;
    QTest::newRow("stopped, started, found") << QStringList {"stop", "start", "found"} << true << true << true << stop;
    // Opening the menu applies the option, so the shortcut entry that "found" alone leaves enabled
    // is now disabled.
    QTest::newRow("menu while connected, shortcuts off")
        << QStringList {"found", "menu"} << false << true << false << stop;
    QTest::newRow("menu while connected, shortcuts on")
        << QStringList {"lost", "found", "menu"} << true << true << true << stop;
    QTest::newRow("menu while disconnected changes nothing")
        << QStringList {"lost", "menu"} << true << false << false << stop;
    // The steps never clear deviceConnected after "found", yet opening the menu must not enable
    // anything while the tray is stopped.
    QTest::newRow("menu while stopped changes nothing")
        << QStringList {"found", "stop", "menu"} << true << false << false << start;
}

void TestTray::enableRules()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, enableShortcut);
    QFETCH(bool, screenEnabled);
    QFETCH(bool, shortcutEnabled);
    QFETCH(QString, startText);

    Fixture fixture;
    // Set after the Fixture has created g_config and before the Tray exists, so the constructor
    // already sees the row's value.
    g_config->enable_shortcut = enableShortcut;
    Tray tray;
    for (const QString &step : steps) {
        if (step == QLatin1String("found")) {
            // The flag changes before the tray is told, so the two agree when the tray updates its
            // entries.
            g_config->deviceConnected = true;
            tray.deviceFound();
        } else if (step == QLatin1String("lost")) {
            g_config->deviceConnected = false;
            tray.deviceLost();
        } else if (step == QLatin1String("stop")) {
            tray.setRunning(false);
        } else if (step == QLatin1String("start")) {
            tray.setRunning(true);
        } else if (step == QLatin1String("menu")) {
            // popup() returns at once, unlike exec(), and the spy proves that aboutToShow really
            // fired; otherwise the menu rows could pass without testing anything.
            QSignalSpy shown(tray.trayMenu(), &QMenu::aboutToShow);
            tray.trayMenu()->popup(QPoint(10, 10));
            QCOMPARE(shown.count(), 1);
            tray.trayMenu()->hide();
        }
    }
    QCOMPARE(tray.locateScreenAction()->isEnabled(), screenEnabled);
    QCOMPARE(tray.locateShortcutAction()->isEnabled(), shortcutEnabled);
    QCOMPARE(tray.startAction()->text(), startText);
    // Whatever the steps, these four entries must stay usable.
    QVERIFY(tray.startAction()->isEnabled());
    QVERIFY(tray.configAction()->isEnabled());
    QVERIFY(tray.aboutAction()->isEnabled());
    QVERIFY(tray.quitAction()->isEnabled());
}

void TestTray::languageMenu_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("checked");
    QTest::newRow("exact code") << "pt_BR" << QStringList {"pt_BR"};
    QTest::newRow("code without a catalogue") << "xx" << QStringList {"xx"};
    QTest::newRow("prefix of a code is no match") << "pt" << QStringList();
    // The opposite case to "pt": here the listed code zh_CN is a prefix of the configured one.
    QTest::newRow("longer code is no match") << "zh_CN_x" << QStringList();
    QTest::newRow("empty") << "" << QStringList();
}

void TestTray::languageMenu()
{
    QFETCH(QString, language);
    QFETCH(QStringList, checked);
    Fixture fixture;
    const QString dir = fixture.translationsDir();
    QDir().mkpath(dir);
    // Only the first three names count: "tacvane_pt_BR.qm" yields the code pt_BR. A different
    // prefix, a .ts ending or an upper-case prefix keeps a file out. The files are empty, so the
    // entries must come from the names alone.
    for (const char *name : {"tacvane_pt_BR.qm", "tacvane_xx.qm", "tacvane_zh_CN.qm", "qt_de.qm", "qt_pt_BR.qm",
                             "tacvane_de.ts", "notes.txt", "TACVANE_fr.qm"})
        touch(dir + QLatin1Char('/') + QLatin1String(name));
    g_config->language = language;

    Tray tray;
    // Entries are ordered by code, not by label: "xx" comes before "Simplified-Chinese" because xx
    // sorts before zh_CN. A code without a known name is shown bare.
    QCOMPARE(entryTexts(tray.languageMenu()),
             (QStringList {QStringLiteral("Portuguese - Brazil (pt_BR)"), QStringLiteral("xx"),
                           QStringLiteral("Simplified-Chinese (zh_CN)")}));
    QCOMPARE(entryFor(tray.languageMenu(), QStringLiteral("pt_BR"))->data().toString(), QStringLiteral("pt_BR"));
    for (const QAction *a : tray.languageMenu()->actions())
        QVERIFY(a->isCheckable());
    QCOMPARE(checkedCodes(tray.languageMenu()), checked);
}

void TestTray::missingFolderGivesEmptyMenu()
{
    // The Fixture creates the program folder but not its translations subfolder, which is the case
    // wanted here.
    Fixture fixture;
    Tray tray;
    QVERIFY(tray.languageMenu()->actions().isEmpty());
    QCOMPARE(tray.languageMenu()->title(), QStringLiteral("Language"));
}

void TestTray::choosingLanguageRetranslates()
{
    Fixture fixture;
    const QString dir = fixture.translationsDir();
    // Real catalogues are needed because translated texts are compared. The copy fails, and the
    // test with it, if the built catalogues are absent.
    QVERIFY(TraySupport::copyCatalogue(QStringLiteral("tacvane_de.qm"), dir, QStringLiteral("tacvane_de.qm")));
    QVERIFY(TraySupport::copyCatalogue(QStringLiteral("tacvane_zh_CN.qm"), dir, QStringLiteral("tacvane_zh_CN.qm")));
    QVERIFY(TraySupport::copyCatalogue(QStringLiteral("tacvane_en_US.qm"), dir, QStringLiteral("tacvane_en_US.qm")));
    g_config->language = QStringLiteral("en_US");

    Tray tray;
    QCOMPARE(entryTexts(tray.languageMenu()),
             (QStringList {QStringLiteral("German (de)"), QStringLiteral("English (en_US)"),
                           QStringLiteral("Simplified-Chinese (zh_CN)")}));
    QCOMPARE(checkedCodes(tray.languageMenu()), QStringList {"en_US"});
    // Opened before any language change, so the same live dialog has to change its title each
    // time.
    tray.config();
    SettingDlg *settings = tray.settingDlg();
    QVERIFY(settings);
    QCOMPARE(settings->windowTitle(), QStringLiteral("Setting"));

    // Stopped: the Start text must keep its meaning through the change.
    tray.setRunning(false);
    // Retranslating must only change the text of the start entry, not act as if it had been
    // chosen.
    QSignalSpy signalsFired(&tray, &Tray::startRequested);
    entryFor(tray.languageMenu(), QStringLiteral("de"))->trigger();
    QCOMPARE(signalsFired.count(), 0);
    QCOMPARE(g_config->language, QStringLiteral("de"));
    // The choice is on disk at once, not only at Quit.
    QVERIFY(savedConfig().contains("language=de\n"));
    QCOMPARE(tray.startAction()->text(), QStringLiteral("Starten"));
    QCOMPARE(tray.locateScreenAction()->text(), QStringLiteral("Bildschirm kalibrieren"));
    QCOMPARE(tray.locateShortcutAction()->text(), QStringLiteral("Tastenleisten kalibrieren"));
    QCOMPARE(tray.configAction()->text(), QStringLiteral("Einstellungen"));
    QCOMPARE(tray.aboutAction()->text(), QStringLiteral("Info"));
    QCOMPARE(tray.quitAction()->text(), QStringLiteral("Beenden"));
    QCOMPARE(tray.languageMenu()->title(), QStringLiteral("Sprache"));
    QCOMPARE(settings->windowTitle(), QStringLiteral("Einstellungen"));
    // The submenu is rebuilt with the names the German catalogue gives.
    QCOMPARE(entryTexts(tray.languageMenu()),
             (QStringList {QStringLiteral("Deutsch (de)"), QStringLiteral("Englisch (en_US)"),
                           QStringLiteral("Chinesisch (vereinfacht) (zh_CN)")}));
    QCOMPARE(checkedCodes(tray.languageMenu()), QStringList {"de"});
    // The entry must now take its running text from the German catalogue, not fall back to "Stop".
    tray.setRunning(true);
    QCOMPARE(tray.startAction()->text(), QStringLiteral("Anhalten"));

    // The old entries were released; the new ones work the same way.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Looked up again by code, because the rebuild replaced the earlier QAction objects and
    // pointers to them are no longer valid.
    entryFor(tray.languageMenu(), QStringLiteral("zh_CN"))->trigger();
    QVERIFY(savedConfig().contains("language=zh_CN\n"));
    QCOMPARE(tray.startAction()->text(), QStringLiteral("\u505c\u6b62"));
    QCOMPARE(tray.languageMenu()->title(), QStringLiteral("\u8bed\u8a00"));
    QCOMPARE(entryFor(tray.languageMenu(), QStringLiteral("zh_CN"))->text(),
             QStringLiteral("\u7b80\u4f53\u4e2d\u6587 (zh_CN)"));
    QCOMPARE(settings->windowTitle(), QStringLiteral("\u8bbe\u7f6e"));

    // Back to the source language.
    entryFor(tray.languageMenu(), QStringLiteral("en_US"))->trigger();
    QCOMPARE(tray.startAction()->text(), QStringLiteral("Stop"));
    QCOMPARE(tray.configAction()->text(), QStringLiteral("Configure"));
    QCOMPARE(checkedCodes(tray.languageMenu()), QStringList {"en_US"});
    // Each rebuild must replace the entries: if three language changes had appended instead, there
    // would be 3 + 3 * 3 = 12.
    QCOMPARE(tray.languageMenu()->actions().size(), 3);
}

void TestTray::showTrayMenuTogglesOnClick()
{
    Fixture fixture;
    Tray tray;
    QMenu *menu = tray.trayMenu();
    QVERIFY(!menu->isVisible());
    // The activation signals are emitted by hand, so no real tray icon is needed. Only Trigger may
    // open the menu; Context and DoubleClick leave it closed.
    emit tray.trayIcon()->activated(QSystemTrayIcon::Context);
    QVERIFY(!menu->isVisible());
    emit tray.trayIcon()->activated(QSystemTrayIcon::DoubleClick);
    QVERIFY(!menu->isVisible());
    emit tray.trayIcon()->activated(QSystemTrayIcon::Trigger);
    QVERIFY(menu->isVisible());
    emit tray.trayIcon()->activated(QSystemTrayIcon::Trigger);
    QVERIFY(!menu->isVisible());
    // Calling the slot directly must act like the signal, here opening the menu that the previous
    // click closed.
    tray.showTrayMenu(QSystemTrayIcon::Trigger);
    QVERIFY(menu->isVisible());
    menu->hide();
}

void TestTray::runsWithoutSystemTray()
{
    // A precondition of the test: it fails on a platform that offers a system tray.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    Fixture fixture;
    // Must come before the Tray is built, since construction prints the message. QtTest fails the
    // test if an announced message never arrives, so this also checks the exact wording.
    QTest::ignoreMessage(QtDebugMsg, "Tray: no system tray available, running without a tray icon (on GNOME: "
                                     "install gnome-shell-extension-appindicator, enable it and log in again)");
    Tray tray;
    QVERIFY(!tray.trayIcon()->isVisible());
    QSignalSpy quit(&tray, &Tray::quitRequested);
    tray.quitAction()->trigger();
    QCOMPARE(quit.count(), 1);
}

void TestTray::configOpensOneSettingDialog()
{
    Fixture fixture;
    Tray tray;
    // The dialog is created on first use; until then the accessor returns null.
    QVERIFY(!tray.settingDlg());
    tray.configAction()->trigger();
    SettingDlg *first = tray.settingDlg();
    QVERIFY(first);
    QVERIFY(!first->parent());
    QVERIFY(first->isVisible());
    QVERIFY(!first->isModal());
    // Hiding must not destroy the dialog: the second trigger has to show the same object again.
    first->hide();
    tray.configAction()->trigger();
    QCOMPARE(tray.settingDlg(), first);
    QVERIFY(first->isVisible());

    // OK in the dialog reaches the main widget through the tray, mouse mode
    // first.
    QStringList order;
    // Both signals append to one list, which records their relative order; two separate spies
    // would give only counts. "mouse" stands for an argument of true.
    connect(&tray, &Tray::mouseModeChanged, this,
            [&order](bool mouse) { order << (mouse ? QStringLiteral("mouse") : QStringLiteral("touch")); });
    connect(&tray, &Tray::configChanged, this, [&order]() { order << QStringLiteral("changed"); });
    // The button is found by its object name, so renaming it in the dialog breaks this lookup.
    first->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    QCOMPARE(order, (QStringList {QStringLiteral("mouse"), QStringLiteral("changed")}));
    QVERIFY(!first->isVisible());
}

// Supplies main() with an application object and runs the private slots. The moc file is included
// after it because a Q_OBJECT class defined in a .cpp file needs its generated code in the same
// file.
QTEST_MAIN(TestTray)
#include "tst_tray.moc"
