// The tacvane program itself, started as a process: how it ends when the
// desktop ends it, how it refuses to start without a display, and what it
// says as it starts.
#include "platform/runninguser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// The program's environment with a private home and runtime folder, on
// the offscreen platform.
QProcessEnvironment privateEnvironment(const QTemporaryDir &home, const QTemporaryDir &runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Starts the program, lets it come up (its lock taken: below the runtime
// folder, or below login-<uid> for root started by a login user), ends it
// as a logout does and returns what it said on standard error. Empty with
// a failed check when it did not come up or end cleanly.
QString runUntilLocked(const QProcessEnvironment &env, const QTemporaryDir &runtime)
{
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QB_TACVANE_PROGRAM), QStringList());
    [&] {
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(
            QFile::exists(runtime.filePath(QStringLiteral("tacvane.lock")))
                || QDir(runtime.path()).entryList(QStringList(QStringLiteral("login-*")), QDir::Dirs).size() == 1,
            20000);
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }();
    if (QTest::currentTestFailed()) {
        program.kill();
        program.waitForFinished();
        return QString();
    }
    return QString::fromLocal8Bit(program.readAllStandardError());
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    void terminationWritesSettings_data();
    void terminationWritesSettings();
    void noDisplayEndsWithPlainMessage_data();
    void noDisplayEndsWithPlainMessage();
    void rootIsToldOnce();
    void englishLocalesLookForNoCatalogue_data();
    void englishLocalesLookForNoCatalogue();
};

void TestProgram::terminationWritesSettings_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM (logout, shutdown)") << int(SIGTERM);
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
    QTest::newRow("SIGHUP (terminal closed)") << int(SIGHUP);
}

void TestProgram::terminationWritesSettings()
{
    QFETCH(int, signalNumber);
    QTemporaryDir home;
    QTemporaryDir runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".quorinboard")));
    const QString configPath = home.filePath(QStringLiteral(".quorinboard/config.ini"));
    {
        QFile f(configPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[%General]\nlanguage=zh_CN\n");
    }

    QProcess program;
    program.setProcessEnvironment(privateEnvironment(home, runtime));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(QB_TACVANE_PROGRAM), QStringList());
    QVERIFY(program.waitForStarted());

    // The lock is taken after the signals are watched.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.filePath(QStringLiteral("tacvane.lock"))), 20000);
    QVERIFY(!readFile(configPath).contains("locate_sample_points"));
    QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    // The quit wrote the whole settings record, keeping what it read.
    const QByteArray written = readFile(configPath);
    QVERIFY2(written.contains("locate_sample_points="), written.constData());
    QVERIFY2(written.contains("language=zh_CN"), written.constData());
    QVERIFY(!QFile::exists(runtime.filePath(QStringLiteral("tacvane.lock"))));
}

void TestProgram::noDisplayEndsWithPlainMessage_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::newRow("no display at all") << QString() << QString();
    QTest::newRow("a display nobody serves") << QStringLiteral("xcb") << QStringLiteral(":64999");
}

void TestProgram::noDisplayEndsWithPlainMessage()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QTemporaryDir home;
    QTemporaryDir runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    QProcessEnvironment env = privateEnvironment(home, runtime);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QB_TACVANE_PROGRAM), QStringList());
    QVERIFY(program.waitForStarted());
    QVERIFY(program.waitForFinished(20000));
    const QByteArray errors = program.readAllStandardError();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY2(errors.contains("tacvane needs a graphical session"), errors.constData());
    // Nothing was started: no settings folder, no lock.
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral(".quorinboard"))));
    QVERIFY(QDir(runtime.path()).isEmpty());
}

void TestProgram::rootIsToldOnce()
{
    QTemporaryDir home;
    QTemporaryDir runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    QProcessEnvironment env = privateEnvironment(home, runtime);
    // Under root without a known login user the lock stays where it is.
    env.remove(QStringLiteral("SUDO_UID"));
    const QString errors = runUntilLocked(env, runtime);
    if (QTest::currentTestFailed())
        return;
    // Said once as root (tests may run as root), never otherwise; either
    // way the program ran.
    QCOMPARE(errors.count(QLatin1String(RunningUser::rootWarning())), RunningUser::isRoot() ? 1 : 0);
}

void TestProgram::englishLocalesLookForNoCatalogue_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("looksForOne");
    QTest::newRow("C") << QStringLiteral("C") << false;
    QTest::newRow("C.UTF-8") << QStringLiteral("C.UTF-8") << false;
    QTest::newRow("en_GB.UTF-8") << QStringLiteral("en_GB.UTF-8") << false;
    QTest::newRow("de_DE.UTF-8 (a catalogue is looked for)") << QStringLiteral("de_DE.UTF-8") << true;
}

void TestProgram::englishLocalesLookForNoCatalogue()
{
    QFETCH(QString, locale);
    QFETCH(bool, looksForOne);
    QTemporaryDir home;
    QTemporaryDir runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    // No settings file: the program starts in the system's language.
    QProcessEnvironment env = privateEnvironment(home, runtime);
    env.remove(QStringLiteral("LANGUAGE"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.insert(QStringLiteral("LANG"), locale);
    env.insert(QStringLiteral("LC_ALL"), locale);
    const QString errors = runUntilLocked(env, runtime);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(errors.contains(QLatin1String("Translator::loadCatalog:")), looksForOne);
    QVERIFY2(!errors.contains(QLatin1String("can't load qt_C")), qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
