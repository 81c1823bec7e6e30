// How the log keeps a flood of lines short: repeats are counted and said
// at most once a second, and a burst of different lines is held to a rate.
// Every line is either shown or counted in a line that is.
#include "app/logthrottle.h"

#include <QtTest>

namespace {

// One step of a script: a line logged at a time, or (empty line) a flush.
struct Step
{
    // The time is handed to log() with the line, so a script covers seconds without waiting for
    // them.
    qint64 ms;
    QtMsgType type;
    QString line;
};
using Script = QVector<Step>;

// clang-format off
Step debug(qint64 ms, const char *line) { return {ms, QtDebugMsg, QString::fromLatin1(line)}; }
Step critical(qint64 ms, const char *line) { return {ms, QtCriticalMsg, QString::fromLatin1(line)}; }
// The empty line alone marks a flush, and the time and kind given here are not used. A script
// therefore cannot log an empty line.
Step flush() { return {0, QtDebugMsg, QString()}; }
// clang-format on

} // namespace

// Qt Test keeps table values in QVariants, which need the type declared. The macro specialises a
// Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Script)

class TestLogThrottle : public QObject
{
    Q_OBJECT
private slots:
    void script_data();
    void script();
    void burstOfDifferentLinesIsHeldToTheRate();
    void fatalAlwaysPasses();
};

// Qt Test runs script() once for each row, with the lines logged and the lines that must come out,
// in order.
void TestLogThrottle::script_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QStringList>("shown");

    const qint64 t = 1000000; // a monotonic clock far from zero
    QTest::newRow("a line once") << Script {debug(t, "Debug: A"), flush()} << QStringList {"Debug: A"};
    // The lines at +100 and +200 are held back. B at +1200 comes after A's second has ended, so
    // A's count of 2 goes out before B.
    QTest::newRow("repeats within a second are counted")
        << Script {debug(t, "Debug: A"), debug(t + 100, "Debug: A"), debug(t + 200, "Debug: A"),
                   debug(t + 1200, "Debug: B"), flush()}
        << QStringList {"Debug: A", "Debug: A (repeated 2 more times)", "Debug: B"};
    // Nothing was held back in between, so there is no count to say and the line itself is shown.
    QTest::newRow("a repeat after a quiet second shows plainly")
        << Script {debug(t, "Debug: A"), debug(t + 1500, "Debug: A"), flush()} << QStringList {"Debug: A", "Debug: A"};
    // A count that is due goes out first and the line that triggered it starts the next one. At
    // +1000 the line from +500 is said, at +2000 those from +1000 and +1500, and the flush says
    // the last: 1 + 1 + 2 + 1 = 5 lines logged.
    QTest::newRow("a steady flood shows once a second")
        << Script {debug(t, "Debug: A"),        debug(t + 500, "Debug: A"),  debug(t + 1000, "Debug: A"),
                   debug(t + 1500, "Debug: A"), debug(t + 2000, "Debug: A"), flush()}
        << QStringList {"Debug: A", "Debug: A (repeated once more)", "Debug: A (repeated 2 more times)",
                        "Debug: A (repeated once more)"};
    // B in between does not end A's run. A came three times and B twice, so the flush says 2 and
    // 1, in the order the lines were first seen.
    QTest::newRow("two lines in turn are counted apart")
        << Script {debug(t, "Debug: A"),     debug(t + 1, "Debug: B"), debug(t + 2, "Debug: A"),
                   debug(t + 3, "Debug: B"), debug(t + 4, "Debug: A"), flush()}
        << QStringList {"Debug: A", "Debug: B", "Debug: A (repeated 2 more times)", "Debug: B (repeated once more)"};
    QTest::newRow("a count keeps the kind of its line")
        << Script {critical(t, "Critical: Wait time out: 110"), critical(t + 10, "Critical: Wait time out: 110"),
                   flush()}
        << QStringList {"Critical: Wait time out: 110", "Critical: Wait time out: 110 (repeated once more)"};
    // The count goes out under the kind first seen, so the critical repeat is reported as debug;
    // script() checks this by the missing prefix.
    QTest::newRow("same text, other kind, is the same line")
        << Script {debug(t, "X"), critical(t + 1, "X"), flush()} << QStringList {"X", "X (repeated once more)"};
    // Putting a count into such a line with chained arg() calls would replace its own %1 and %2.
    QTest::newRow("percent signs are text")
        << Script {debug(t, "Debug: 100%1 %2"), debug(t + 1, "Debug: 100%1 %2"), flush()}
        << QStringList {"Debug: 100%1 %2", "Debug: 100%1 %2 (repeated once more)"};
    QTest::newRow("nothing counted, nothing said at the end")
        << Script {debug(t, "Debug: A"), debug(t + 5000, "Debug: B"), flush()} << QStringList {"Debug: A", "Debug: B"};
}

void TestLogThrottle::script()
{
    QFETCH(Script, script);
    QFETCH(QStringList, shown);
    QStringList out;
    QList<QtMsgType> types;
    LogThrottle throttle([&](QtMsgType type, const QMessageLogContext &, const QString &line) {
        out << line;
        types << type;
    });
    for (const Step &step : script) {
        if (step.line.isEmpty())
            throttle.flush();
        else
            throttle.log(step.type, QMessageLogContext(), step.line, step.ms);
    }
    QCOMPARE(out, shown);
    // The kind is checked through the text: critical output must begin with "Critical:" and
    // nothing else may. Rows have to word their lines to match.
    for (int i = 0; i < out.size(); ++i)
        QCOMPARE(types[i] == QtCriticalMsg, out[i].startsWith(QLatin1String("Critical:")));
}

void TestLogThrottle::burstOfDifferentLinesIsHeldToTheRate()
{
    QStringList out;
    LogThrottle throttle([&](QtMsgType, const QMessageLogContext &, const QString &line) { out << line; });
    const qint64 t = 1000000;
    // Five lines over the limit, all different, so they are held back by the rate and not as
    // repeats.
    const int burst = LogThrottle::MaxLinesPerSecond + 5;
    for (int i = 0; i < burst; ++i)
        throttle.log(QtDebugMsg, QMessageLogContext(), QStringLiteral("Debug: line %1").arg(i), t + i);
    QCOMPARE(out.size(), LogThrottle::MaxLinesPerSecond);
    // Lines are numbered from 0, so the last one shown is the limit minus 1: the first lines pass
    // and the later ones are dropped.
    QCOMPARE(out.last(), QStringLiteral("Debug: line %1").arg(LogThrottle::MaxLinesPerSecond - 1));
    // The next second says what was left out before its own first line.
    throttle.log(QtDebugMsg, QMessageLogContext(), QStringLiteral("Debug: next"), t + 1000);
    QCOMPARE(out.mid(LogThrottle::MaxLinesPerSecond),
             (QStringList {"Debug: 5 more log lines in one second were left out", "Debug: next"}));
    // A critical line among the left-out ones makes the count critical.
    out.clear();
    // At t + 2000 a new second begins and the full rate is free again. All lines share that time,
    // and only the last, which is over the limit, is critical.
    for (int i = 0; i < burst; ++i)
        throttle.log(i == burst - 1 ? QtCriticalMsg : QtDebugMsg, QMessageLogContext(),
                     QStringLiteral("Debug: again %1").arg(i), t + 2000);
    // No later line comes to bring out the count, so the flush has to.
    throttle.flush();
    QCOMPARE(out.size(), LogThrottle::MaxLinesPerSecond + 1);
    QCOMPARE(out.last(), QStringLiteral("Critical: 5 more log lines in one second were left out"));
}

void TestLogThrottle::fatalAlwaysPasses()
{
    QStringList out;
    LogThrottle throttle([&](QtMsgType, const QMessageLogContext &, const QString &line) { out << line; });
    // Same text at the same time: as debug lines the second and third would be held back and
    // counted.
    for (int i = 0; i < 3; ++i)
        throttle.log(QtFatalMsg, QMessageLogContext(), QStringLiteral("end"), 1000000);
    QCOMPARE(out, (QStringList {"end", "end", "end"}));
}

// The throttle needs no window system, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestLogThrottle)
#include "tst_logthrottle.moc"
