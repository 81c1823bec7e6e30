/*
 * Builds the pop-up menus that createSymbolMenu returns for an index and compares them with tables
 * of class names, code points and row lengths. A menu is expected to hold one widget action whose
 * default widget is a SymbolKeyboard, and keyboardOf unwraps that chain for the tests. Clicks on
 * the keyboard's buttons then show the signal path: hideWidget first, insertText second, and
 * neither when the sender is not one of its tool buttons. Indexes 0 to 5 name a keyboard; the
 * values outside that range must still give a menu, but an empty one.
 */
#include "content/keyboards/greecewidget.h"
#include "content/keyboards/symbolkeyboard.h"
#include "content/keyboards/symbolmenu.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QWidgetAction>
#include <QtTest>

class TestSymbolKeyboards : public QObject
{
    Q_OBJECT
private slots:
    void menusHoldTheirSymbols_data();
    void menusHoldTheirSymbols();
    void clickHidesThenInserts();
    void otherSendersInsertNothing();
    void indexOutsideTheRangeGivesAnEmptyMenu_data();
    void indexOutsideTheRangeGivesAnEmptyMenu();
};

namespace {

// Gives a borrowed pointer: the menu keeps the keyboard, so the result must not outlive it. The
// result is null when the menu does not have exactly one action, or when the action or its widget
// is of another class.
SymbolKeyboard *keyboardOf(QMenu *menu)
{
    // The size test also guards first(), which must not be called on an empty list.
    if (menu->actions().size() != 1)
        return nullptr;
    auto *action = qobject_cast<QWidgetAction *>(menu->actions().first());
    return action ? qobject_cast<SymbolKeyboard *>(action->defaultWidget()) : nullptr;
}

} // namespace

void TestSymbolKeyboards::menusHoldTheirSymbols_data()
{
    // clang-format off
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QVector<uint>>("codePoints");
    // The row lengths of a case must add up to its number of code points, for example 4 + 3 = 7
    // for the units, because the layout check walks the buttons through the rows.
    QTest::addColumn<QVector<int>>("rows");

    // The letters rise from U+03B1 to U+03C1 and then fall from U+03C9 to U+03C3, leaving out
    // U+03C2. The last button is therefore U+03C3, which otherSendersInsertNothing relies on.
    QTest::newRow("Greek") << 0 << "GreeceWidget"
                           << QVector<uint>{0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6,
                                            0x03B7, 0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC,
                                            0x03BD, 0x03BE, 0x03BF, 0x03C0, 0x03C1, 0x03C9,
                                            0x03C8, 0x03C7, 0x03C6, 0x03C5, 0x03C4, 0x03C3}
                           << QVector<int>{6, 6, 6, 6};
    QTest::newRow("units") << 1 << "NumWidget"
                           << QVector<uint>{0x221E, 0x220F, 0x2103, 0x2116, 0x2030, 0x20AC, 0x00A7}
                           << QVector<int>{4, 3};
    QTest::newRow("operators") << 2 << "OperactionWidget"
                               << QVector<uint>{0x00B1, 0xFF0B, 0xFF0D, 0x00D7, 0x00F7, 0xFF0F,
                                                0x2211, 0x222B, 0x222E, 0x221A, 0x221D}
                               << QVector<int>{4, 4, 3};
    QTest::newRow("comparisons") << 3 << "PairsWidget"
                                 << QVector<uint>{0x2264, 0x2265, 0xFF1C, 0xFF1E, 0x226E, 0x226F,
                                                  0x2227, 0x2228, 0x222A, 0x2229}
                                 << QVector<int>{4, 4, 2};
    QTest::newRow("geometry") << 4 << "OtherWidget"
                              << QVector<uint>{0x2237, 0x2208, 0x2235, 0x2234, 0x22A5, 0x2225,
                                               0x2220, 0x2312, 0x2299}
                              << QVector<int>{3, 3, 3};
    QTest::newRow("equality") << 5 << "EqualWidget"
                              << QVector<uint>{0x2248, 0x2261, 0x2260, 0xFF1D, 0x224C, 0x223D}
                              << QVector<int>{3, 3};
    // clang-format on
}

void TestSymbolKeyboards::menusHoldTheirSymbols()
{
    QFETCH(int, index);
    QFETCH(QString, className);
    QFETCH(QVector<uint>, codePoints);
    QFETCH(QVector<int>, rows);

    std::unique_ptr<QMenu> menu(createSymbolMenu(index));
    QVERIFY(menu);
    // Without a parent the menu belongs to the caller alone, so the unique_ptr cannot delete it a
    // second time.
    QVERIFY(!menu->parent());
    SymbolKeyboard *keyboard = keyboardOf(menu.get());
    QVERIFY(keyboard);
    QCOMPARE(QString::fromLatin1(keyboard->metaObject()->className()), className);
    // The action, and through it the menu, owns the keyboard.
    QCOMPARE(menu->actions().first()->parent(), menu.get());

    const QVector<QToolButton *> &buttons = keyboard->buttons();
    // A failed QCOMPARE leaves the test function, so the loop below cannot index past the end of
    // codePoints.
    QCOMPARE(buttons.size(), codePoints.size());
    for (int i = 0; i < buttons.size(); ++i) {
        // The length 1 is needed: without it fromUcs4 would read on until it met a zero.
        const QString symbol = QString::fromUcs4(&codePoints[i], 1);
        QCOMPARE(buttons[i]->text(), symbol);
        QCOMPARE(buttons[i]->toolTip(), symbol);
        QCOMPARE(buttons[i]->property("value").toString(), symbol);
        QVERIFY(buttons[i]->autoRaise());
        QCOMPARE(buttons[i]->parent(), keyboard);
    }

    // Rows of the layout in order, each holding the next buttons.
    auto *column = qobject_cast<QVBoxLayout *>(keyboard->layout());
    QVERIFY(column);
    QCOMPARE(column->contentsMargins(), QMargins());
    QCOMPARE(column->count(), rows.size());
    // Runs on across the rows. With rows of 4 and 3, the first row checks buttons 0 to 3 and the
    // second 4 to 6.
    int next = 0;
    for (int r = 0; r < rows.size(); ++r) {
        auto *row = qobject_cast<QHBoxLayout *>(column->itemAt(r)->layout());
        QVERIFY(row);
        QCOMPARE(row->contentsMargins(), QMargins());
        QCOMPARE(row->count(), rows[r]);
        for (int b = 0; b < row->count(); ++b)
            QCOMPARE(row->itemAt(b)->widget(), buttons[next++]);
    }
    QCOMPARE(keyboard->styleSheet(), QStringLiteral("QToolButton { background-color: rgba(0, 0, 0, 0); }"));
}

// Both signals write into one list, so their order is tested as well as their arrival; two
// separate spies could not show which came first.
void TestSymbolKeyboards::clickHidesThenInserts()
{
    std::unique_ptr<QMenu> menu(createSymbolMenu(2));
    SymbolKeyboard *keyboard = keyboardOf(menu.get());
    QStringList order;
    connect(keyboard, &SymbolKeyboard::hideWidget, this, [&] { order << "hide"; });
    connect(keyboard, &SymbolKeyboard::insertText, this, [&](const QString &text) { order << "insert " + text; });
    // The full-width plus, not "+".
    keyboard->buttons().at(1)->click();
    QCOMPARE(order, (QStringList{"hide", QStringLiteral("insert \uFF0B")}));

    order.clear();
    std::unique_ptr<QMenu> units(createSymbolMenu(1));
    SymbolKeyboard *unitKeys = keyboardOf(units.get());
    QSignalSpy inserted(unitKeys, &SymbolKeyboard::insertText);
    // Position 5 in the units table is U+20AC.
    unitKeys->buttons().at(5)->click();
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.first().first().toString(), QStringLiteral("\u20AC"));
}

void TestSymbolKeyboards::otherSendersInsertNothing()
{
    GreeceWidget keyboard;
    QSignalSpy hidden(&keyboard, &SymbolKeyboard::hideWidget);
    QSignalSpy inserted(&keyboard, &SymbolKeyboard::insertText);
    // In a direct call sender() is null, so emitText has no button to take text from.
    keyboard.emitText();
    QPushButton push;
    // The push button carries the same property as the real buttons, so only its class can be the
    // reason that nothing is inserted.
    push.setProperty("value", QStringLiteral("x"));
    connect(&push, &QPushButton::clicked, &keyboard, &SymbolKeyboard::emitText);
    push.click();
    QVERIFY(hidden.isEmpty());
    QVERIFY(inserted.isEmpty());
    // Shows that the spies are connected and that the same keyboard does insert for its own
    // button.
    keyboard.buttons().last()->click();
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.first().first().toString(), QStringLiteral("\u03C3"));
}

// -1 and 6 lie just outside the range 0 to 5. 1 << 30 is far outside it and still fits a 32-bit
// int.
void TestSymbolKeyboards::indexOutsideTheRangeGivesAnEmptyMenu_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    QTest::newRow("6") << 6;
    QTest::newRow("large") << (1 << 30);
}

void TestSymbolKeyboards::indexOutsideTheRangeGivesAnEmptyMenu()
{
    QFETCH(int, index);
    std::unique_ptr<QMenu> menu(createSymbolMenu(index));
    QVERIFY(menu);
    QVERIFY(menu->actions().isEmpty());
}

QTEST_MAIN(TestSymbolKeyboards)
#include "tst_symbolkeyboards.moc"
