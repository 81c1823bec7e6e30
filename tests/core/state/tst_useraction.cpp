/*
 * Checks how UserAction tells registered handlers about a change of tool. setAction changes the
 * current action at once and posts events, which arrive when processEvents runs; the handlers log
 * them both in their own lists and in one shared list, which shows the order between handlers. The
 * actions persist from test to test, so each test after the first sets a starting action and
 * drains the queue before it registers a handler.
 */
#include "state/useraction.h"

#include <QtTest>
#include <memory>

namespace {
// Every delivery, in arrival order, across all handlers of a test.
QStringList g_deliveries;

// Records the three event types the tests expect: 10000 for any change of tool, preceded by 10001
// when multi-write is entered or 10002 when it is left.
class Handler : public QObject
{
public:
    explicit Handler(const QString &name)
        : m_name(name)
    {
    }
    QList<int> types;
    // The current action as read on arrival, not when the event was posted.
    QList<Action> actionAtDelivery;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() >= 10000 && e->type() <= 10002) {
            types << int(e->type());
            actionAtDelivery << UserAction::currentAction();
            g_deliveries << QStringLiteral("%1:%2").arg(m_name).arg(int(e->type()));
            return true;
        }
        // Other events must still reach QObject, which handles things such as deferred deletion.
        return QObject::event(e);
    }

private:
    QString m_name;
};
} // namespace

class TestUserAction : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void startsWithNone();
    void postsInOrder_data();
    void postsInOrder();
    void sameToolPostsNothingAndKeepsLast();
    void doubleRegistration();
    void eventsArePostedNotSent();
    void destroyedHandlerIsSkipped();
};

// Qt Test runs this before each test function and each data row. It empties only the shared log;
// the current and last actions carry over.
void TestUserAction::init()
{
    g_deliveries.clear();
}

// Holds only while nothing has called setAction, so this slot must stay ahead of the others.
void TestUserAction::startsWithNone()
{
    QCOMPARE(UserAction::currentAction(), ActionNone);
    QCOMPARE(UserAction::lastAction(), ActionNone);
}

void TestUserAction::postsInOrder_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("deliveries");
    // The expected last action, or -1 where the call must leave it as it was.
    QTest::addColumn<int>("last");

    // Deliveries go round by event, not by handler: a and b both get 10001 before either gets
    // 10000, and within a round they follow the order of registration.
    QTest::newRow("enter multi-write") << int(ActionSelect) << int(ActionMultiWrite)
                                       << QStringList{"a:10001", "b:10001", "a:10000", "b:10000"} << int(ActionSelect);
    QTest::newRow("leave multi-write") << int(ActionMultiWrite) << int(ActionHardPen)
                                       << QStringList{"a:10002", "b:10002", "a:10000", "b:10000"}
                                       << int(ActionMultiWrite);
    QTest::newRow("plain change") << int(ActionHardPen) << int(ActionPolygon) << QStringList{"a:10000", "b:10000"}
                                  << int(ActionHardPen);
    QTest::newRow("same multi-write") << int(ActionMultiWrite) << int(ActionMultiWrite) << QStringList{} << -1;
}

void TestUserAction::postsInOrder()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, deliveries);
    QFETCH(int, last);

    UserAction::setAction(Action(from));
    // Read after the setup call, which may itself have moved the last action, so it is the right
    // value to compare with in the -1 row.
    const Action lastBefore = UserAction::lastAction();
    QCoreApplication::processEvents();
    g_deliveries.clear();

    Handler a(QStringLiteral("a"));
    Handler b(QStringLiteral("b"));
    UserAction::registerActionEventHandler(&a);
    UserAction::registerActionEventHandler(&b);
    UserAction::setAction(Action(to));
    QCOMPARE(UserAction::currentAction(), Action(to));
    QCoreApplication::processEvents();
    // Unregistered before the checks, since a failing QCOMPARE leaves the function at once.
    UserAction::unregisterActionEventHandler(&a);
    UserAction::unregisterActionEventHandler(&b);

    QCOMPARE(g_deliveries, deliveries);
    QCOMPARE(UserAction::lastAction(), last < 0 ? lastBefore : Action(last));
    // The tool has already changed when the events arrive.
    for (Action seen : a.actionAtDelivery)
        QCOMPARE(seen, Action(to));
}

void TestUserAction::sameToolPostsNothingAndKeepsLast()
{
    UserAction::setAction(ActionRoam);
    UserAction::setAction(ActionSelect);
    QCoreApplication::processEvents();
    Handler a(QStringLiteral("a"));
    UserAction::registerActionEventHandler(&a);
    UserAction::setAction(ActionSelect);
    QCoreApplication::processEvents();
    UserAction::unregisterActionEventHandler(&a);
    QVERIFY(a.types.isEmpty());
    // Setup went from roam to select. If the repeated select were treated as a change, the last
    // action would now be select.
    QCOMPARE(UserAction::lastAction(), ActionRoam);
    QCOMPARE(UserAction::currentAction(), ActionSelect);
}

void TestUserAction::doubleRegistration()
{
    UserAction::setAction(ActionSelect);
    QCoreApplication::processEvents();
    Handler a(QStringLiteral("a"));
    UserAction::registerActionEventHandler(&a);
    UserAction::registerActionEventHandler(&a);
    UserAction::setAction(ActionHardPen);
    QCoreApplication::processEvents();
    // Registrations are not merged: one plain change reaches the handler once per entry, hence
    // 10000 twice.
    QCOMPARE(a.types, (QList<int>{10000, 10000}));

    // One unregister removes both entries.
    UserAction::unregisterActionEventHandler(&a);
    UserAction::setAction(ActionBrushPen);
    QCoreApplication::processEvents();
    QCOMPARE(a.types.size(), 2);
}

void TestUserAction::eventsArePostedNotSent()
{
    UserAction::setAction(ActionSelect);
    QCoreApplication::processEvents();
    Handler a(QStringLiteral("a"));
    UserAction::registerActionEventHandler(&a);
    UserAction::setAction(ActionMultiWrite);
    // Still empty, although setAction has returned: a handler never runs inside that call.
    QVERIFY(a.types.isEmpty());
    QCoreApplication::processEvents();
    UserAction::unregisterActionEventHandler(&a);
    QCOMPARE(a.types, (QList<int>{10001, 10000}));
}

void TestUserAction::destroyedHandlerIsSkipped()
{
    UserAction::setAction(ActionSelect);
    QCoreApplication::processEvents();
    Handler kept(QStringLiteral("kept"));
    {
        // Registered ahead of kept, so its dead entry comes first in the list. Skipping it must
        // not stop delivery to the handler behind it.
        auto gone = std::make_unique<Handler>(QStringLiteral("gone"));
        UserAction::registerActionEventHandler(gone.get());
        UserAction::registerActionEventHandler(&kept);
        // Dies without unregistering.
    }
    UserAction::setAction(ActionHardPen);
    QCoreApplication::processEvents();
    UserAction::setAction(ActionMultiWrite);
    QCoreApplication::processEvents();
    UserAction::unregisterActionEventHandler(&kept);
    // Select to hard pen gives 10000; hard pen to multi-write adds 10001 and 10000.
    QCOMPARE(kept.types, (QList<int>{10000, 10001, 10000}));
}

// Posted events need an application object to deliver them, but no GUI.
QTEST_GUILESS_MAIN(TestUserAction)
#include "tst_useraction.moc"
