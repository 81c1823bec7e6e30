// The three shared context menus: their entries, what each emits, and which
// entries setActionsEnabled touches.
#include "canvas/menus/itemmenu.h"
#include "content/table/tablemenu.h"
#include "canvas/menus/workspacemenu.h"

#include <QAction>
#include <QSignalSpy>
#include <QtTest>

// Entries are looked up by their visible text, submenus included, so a renamed entry fails here.
// The tests trigger the actions directly and don't need to pop a menu up.
class TestMenus : public QObject
{
    Q_OBJECT
private slots:
    // Signals are stored as SIGNAL() strings so that one table can hold them. The compiler doesn't
    // check such a string: a misspelled one gives an invalid spy that counts nothing, and the row
    // fails.
    void itemMenuEntriesEmitTheirSignals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("clone") << "Clone" << QByteArray(SIGNAL(clone()));
        QTest::newRow("cut") << "Cut" << QByteArray(SIGNAL(cut()));
        QTest::newRow("copy") << "Copy" << QByteArray(SIGNAL(copy()));
        QTest::newRow("paste") << "Paste" << QByteArray(SIGNAL(paste()));
        QTest::newRow("delete") << "Delete" << QByteArray(SIGNAL(del()));
        QTest::newRow("lock") << "Lock" << QByteArray(SIGNAL(lock()));
        QTest::newRow("unlock") << "Unlock" << QByteArray(SIGNAL(unlock()));
        QTest::newRow("group") << "Group" << QByteArray(SIGNAL(group()));
        QTest::newRow("ungroup") << "Ungroup" << QByteArray(SIGNAL(ungroup()));
        QTest::newRow("mirror lr") << "Left/Right" << QByteArray(SIGNAL(mirrorLR()));
        QTest::newRow("mirror ud") << "Up/Down" << QByteArray(SIGNAL(mirrorUD()));
        QTest::newRow("3d") << "Show 3D" << QByteArray(SIGNAL(show3D()));
        QTest::newRow("3d expand") << "Show 3D Expand" << QByteArray(SIGNAL(show3DExpand()));
        QTest::newRow("2d signal") << "Show 2DSignal" << QByteArray(SIGNAL(show2DSignal()));
        QTest::newRow("incircle") << "Show Incircle" << QByteArray(SIGNAL(showInCirclr()));
        QTest::newRow("excircle") << "Show Excircle" << QByteArray(SIGNAL(showExCirclr()));
        QTest::newRow("link") << "Link..." << QByteArray(SIGNAL(link()));
        QTest::newRow("open link") << "Open Link" << QByteArray(SIGNAL(openLink()));
        QTest::newRow("property") << "Property..." << QByteArray(SIGNAL(property()));
    }
    void itemMenuEntriesEmitTheirSignals()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, signal);
        ItemMenu menu;
        QAction *action = findAction(&menu, text);
        // QVERIFY2 leaves the function on failure, so a missing entry is reported by its text
        // before the pointer is used.
        QVERIFY2(action, qPrintable(text));
        QSignalSpy spy(&menu, signal.constData());
        // The second spy makes sure that an ordinary entry doesn't also raise sort(), the signal
        // shared by the order entries.
        QSignalSpy sorts(&menu, &ItemMenu::sort);
        action->trigger();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(sorts.count(), 0);
    }

    // The four order entries share one signal and differ just in the number they pass, from 0 for
    // Top to 3 for Bottom. Receivers depend on these numbers, so moving an entry must not renumber
    // it.
    void orderEntriesSortByTheirData_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("order");
        QTest::newRow("top") << "Top" << 0;
        QTest::newRow("up") << "Up" << 1;
        QTest::newRow("down") << "Down" << 2;
        QTest::newRow("bottom") << "Bottom" << 3;
    }
    void orderEntriesSortByTheirData()
    {
        QFETCH(QString, text);
        QFETCH(int, order);
        ItemMenu menu;
        QSignalSpy spy(&menu, &ItemMenu::sort);
        findAction(&menu, text)->trigger();
        QCOMPARE(spy.count(), 1);
        // at(0).at(0) is the first argument of the first emission.
        QCOMPARE(spy.at(0).at(0).toInt(), order);
    }

    void backgroundSlotsEmitTheirType()
    {
        ItemMenu menu;
        QSignalSpy center(&menu, &ItemMenu::backgroundCenter);
        QSignalSpy tile(&menu, &ItemMenu::backgroundTile);
        QSignalSpy stretch(&menu, &ItemMenu::backgroundStrech);
        menu.setBackgroundCenter();
        menu.setBackgroundTile();
        menu.setBackgroundStrech();
        // value() yields an empty default when nothing was emitted, so a missing signal can't
        // crash the test. It would read as 0, though, which is just what the first check expects;
        // the total of 3 below catches that case.
        QCOMPARE(center.value(0).value(0).toInt(), 0);
        QCOMPARE(tile.value(0).value(0).toInt(), 1);
        QCOMPARE(stretch.value(0).value(0).toInt(), 2);
        QCOMPARE(center.count() + tile.count() + stretch.count(), 3);
    }

    void itemMenuEnablingLeavesFigureTogglesAlone()
    {
        ItemMenu menu;
        // The three toggles get a mixed pattern of on, off and on, so a blanket change in either
        // direction would alter at least one of them.
        menu.show2DSignalAction()->setEnabled(true);
        menu.showInCircleAction()->setEnabled(false);
        menu.showExCircleAction()->setEnabled(true);
        menu.setActionsEnabled(false);
        for (QAction *a : allActions(&menu)) {
            // These three depend on the clicked figure, so setActionsEnabled() has to leave them
            // as they were set above.
            if (a == menu.show2DSignalAction() || a == menu.showInCircleAction() || a == menu.showExCircleAction())
                continue;
            if (a->menu()) {
                // A disabled submenu title could not be opened. The titles therefore stay enabled
                // and their entries are disabled one by one; allActions() lists those entries too,
                // so the loop reaches them.
                QVERIFY2(a->isEnabled(), qPrintable(a->text())); // the submenus stay enabled
                continue;
            }
            if (!a->isSeparator())
                QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        }
        QVERIFY(menu.show2DSignalAction()->isEnabled());
        QVERIFY(!menu.showInCircleAction()->isEnabled());
        QVERIFY(menu.showExCircleAction()->isEnabled());
        // The opposite direction: enabling must reach entries inside submenus, such as Bottom, and
        // still must not switch the incircle toggle on.
        menu.setActionsEnabled(true);
        QVERIFY(menu.cloneAction()->isEnabled());
        QVERIFY(menu.bottomAction()->isEnabled());
        QVERIFY(!menu.showInCircleAction()->isEnabled());
    }

    void itemMenuLayout()
    {
        ItemMenu menu;
        QStringList top;
        // Separators have no text of their own, so a dash marks their place and the comparison
        // covers the grouping as well as the order.
        for (QAction *a : menu.actions())
            top << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // This is the top level alone. Unlock, Ungroup, Left/Right and the order entries are
        // missing from the list because they sit in submenus.
        QCOMPARE(top, QStringList(
                          {"Clone",     "Cut",           "Copy",          "Paste",         "Delete",  "-",
                           "Lock",      "Group",         "Invert",        "Order",         "Show 3D", "Show 3D Expand",
                           "-",         "Show 2DSignal", "Show Incircle", "Show Excircle", "-",       "Link...",
                           "Open Link", "Property..."}));
        QVERIFY(!menu.cloneAction()->icon().isNull());
        QVERIFY(!menu.bottomAction()->icon().isNull());
        QVERIFY(menu.linkAction()->icon().isNull());
    }

    void workSpaceMenuEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("paste") << "Paste" << QByteArray(SIGNAL(paste()));
        QTest::newRow("select all") << "Select All" << QByteArray(SIGNAL(selectAll()));
        QTest::newRow("clear") << "Clear" << QByteArray(SIGNAL(clear()));
        QTest::newRow("color") << "Set Background Color" << QByteArray(SIGNAL(setBackgroundColor()));
        QTest::newRow("choose image") << "Choose Background Image" << QByteArray(SIGNAL(chooseBackgroundImage()));
        QTest::newRow("clear image") << "Clear Background Image" << QByteArray(SIGNAL(clearBackgroundImage()));
        QTest::newRow("choose texture") << "Choose Background Texture" << QByteArray(SIGNAL(chooseTextureImage()));
        QTest::newRow("clear texture") << "Clear Background Texture" << QByteArray(SIGNAL(clearTextureImage()));
    }
    // Each row triggers one entry and then switches the whole menu off and on again, so between
    // them the rows check that setActionsEnabled() reaches every entry in the table.
    void workSpaceMenuEntries()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, signal);
        WorkSpaceMenu menu;
        QSignalSpy spy(&menu, signal.constData());
        QAction *action = findAction(&menu, text);
        // findAction() returns null for an unknown text, so this check has to come before the
        // action is used.
        QVERIFY(action);
        action->trigger();
        QCOMPARE(spy.count(), 1);
        menu.setActionsEnabled(false);
        QVERIFY(!action->isEnabled());
        menu.setActionsEnabled(true);
        QVERIFY(action->isEnabled());
    }

    void tableMenuEntriesAndSplit()
    {
        TableMenu menu;
        const QList<QPair<QString, QByteArray>> rows = {{"Delete Column", SIGNAL(deleteColumn())},
                                                        {"Add Column", SIGNAL(addColumn())},
                                                        {"Delete Row", SIGNAL(deleteRow())},
                                                        {"Add Row", SIGNAL(addRow())},
                                                        {"Merge", SIGNAL(spanTable())},
                                                        {"Split", SIGNAL(cancleSpan())}};
        for (const auto &row : rows) {
            // The spy is created anew for each row, so its count starts at zero and belongs to
            // this entry alone.
            QSignalSpy spy(&menu, row.second.constData());
            findAction(&menu, row.first)->trigger();
            QCOMPARE(spy.count(), 1);
        }
        // Hiding Split must leave the other entries visible: adding up the visibility flags gives
        // 6 - 1 = 5. For an action, isVisible() is its own setting and doesn't require the menu to
        // be on screen.
        menu.setCancleSpanVisiable(false);
        int visible = 0;
        for (QAction *a : menu.entries())
            visible += a->isVisible();
        QCOMPARE(visible, 5);
        // findAction() ignores visibility, so it still finds the hidden entry.
        QVERIFY(!findAction(&menu, "Split")->isVisible());
        menu.setActionsEnabled(false);
        // The hidden Split is among these entries, so disabling must reach it as well; shown again
        // later, it would otherwise be the one entry left enabled.
        for (QAction *a : menu.entries())
            QVERIFY(!a->isEnabled());
    }

    void retranslateSetsTextsAgain()
    {
        ItemMenu menu;
        // A text that no translation would produce shows that retranslateUi() really writes the
        // text again, and not just that it was right from the start.
        menu.cloneAction()->setText(QStringLiteral("x"));
        menu.retranslateUi();
        QCOMPARE(menu.cloneAction()->text(), QStringLiteral("Clone"));
        WorkSpaceMenu ws;
        ws.entries().first()->setText(QStringLiteral("x"));
        ws.retranslateUi();
        QCOMPARE(ws.entries().first()->text(), QStringLiteral("Paste"));
    }

private:
    // Walks the menu depth first: a submenu's title comes before its entries, and separators are
    // included, so callers have to skip what they don't want. The pointers still belong to the
    // menu and are valid just as long as it lives.
    static QList<QAction *> allActions(QMenu *menu)
    {
        QList<QAction *> out;
        for (QAction *a : menu->actions()) {
            out << a;
            if (a->menu())
                out << allActions(a->menu());
        }
        return out;
    }
    // Returns the first entry whose text matches exactly, trailing dots included, or null if there
    // is none. Submenu titles are passed over, so a title with the same text as an entry can't be
    // returned in its place.
    static QAction *findAction(QMenu *menu, const QString &text)
    {
        for (QAction *a : allActions(menu)) {
            if (!a->menu() && a->text() == text)
                return a;
        }
        return nullptr;
    }
};

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
