// The program guards against a second instance per user with a lock file in
// the runtime folder; this runs the real program twice.
#include "platform/runninguser.h"

#include <QtTest>

// Tests start the program through start(), which records each process, and watch the lock file and
// the exit state from outside. cleanup() then ends whatever is still running.
class TestConfigInstanceLock : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void secondInstanceLeavesQuietly();
    void rootLocksPerLoginUser();

private:
    // The program's environment: a private home and runtime folder, no
    // display.
    static QProcessEnvironment environment(const QTemporaryDir &home, const QTemporaryDir &runtime);
    static QString program();
    QProcess *start(const QProcessEnvironment &env);
    // Processes to end and delete in cleanup(). They are also children of the test object;
    // deleting a child removes it from its parent, so nothing is deleted twice.
    QList<QProcess *> m_started;
};

QProcessEnvironment TestConfigInstanceLock::environment(const QTemporaryDir &home, const QTemporaryDir &runtime)
{
    // Starts from the real environment so that variables such as the library search path still
    // reach the program; three entries are replaced.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    // The lock lives in this folder, so a private one keeps the test apart from a driver that the
    // user already has running.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

QString TestConfigInstanceLock::program()
{
    // Relative to the test binary, so it depends on the layout of the build tree.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../driver/tacvane");
}

QProcess *TestConfigInstanceLock::start(const QProcessEnvironment &env)
{
    auto *p = new QProcess(this);
    // Has to be set before start(); a running process keeps the environment it was started with.
    p->setProcessEnvironment(env);
    p->start(program(), QStringList());
    // Recorded at once, so that cleanup() finds the process even if the test returns early at a
    // failed check.
    m_started << p;
    return p;
}

// Also runs after a failed or skipped test, which keeps stray drivers from outliving it. The wait
// after kill() lets a process end before its object is deleted.
void TestConfigInstanceLock::cleanup()
{
    for (QProcess *p : qAsConst(m_started)) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    qDeleteAll(m_started);
    m_started.clear();
}

void TestConfigInstanceLock::secondInstanceLeavesQuietly()
{
    if (!QFileInfo(program()).isExecutable())
        QSKIP("the tacvane program is not built next to the tests");

    QTemporaryDir home;
    QTemporaryDir runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    const QProcessEnvironment env = environment(home, runtime);
    const QString lockFile = runtime.filePath(QStringLiteral("tacvane.lock"));

    QProcess *first = start(env);
    QVERIFY(first->waitForStarted(10000));
    // waitForStarted() only tells that the process was launched. The lock appears some time later,
    // and a second start before that could win it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(lockFile), 10000);
    QCOMPARE(first->state(), QProcess::Running);

    QProcess *second = start(env);
    QVERIFY(second->waitForFinished(10000));
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(second->readAllStandardOutput(), QByteArray());
    QCOMPARE(first->state(), QProcess::Running);

    // A lock left by a process that died does not block the next start.
    first->kill();
    // kill() gives the program no chance to tidy up, so this stands for a process that died while
    // holding the lock.
    QVERIFY(first->waitForFinished(5000));
    QProcess *third = start(env);
    QVERIFY(third->waitForStarted(10000));
    // An instance that finds the lock held exits by itself, so still running after half a second
    // counts as having got it.
    QVERIFY(!third->waitForFinished(500));
    QCOMPARE(third->state(), QProcess::Running);
}

// For root the lock goes into a login-<uid> folder, so two people who both became root do not
// block each other, while a second start by the same person still ends.
void TestConfigInstanceLock::rootLocksPerLoginUser()
{
    if (!QFileInfo(program()).isExecutable())
        QSKIP("the tacvane program is not built next to the tests");
    if (!RunningUser::isRoot())
        QSKIP("needs root");
    if (RunningUser::kernelLoginUid() != RunningUser::NoUser)
        QSKIP("this session has a login user; the test names users through sudo's variable");

    QTemporaryDir home;
    QTemporaryDir runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    const QProcessEnvironment env = environment(home, runtime);
    // Home and runtime folder stay the same for both users; SUDO_UID is the one difference between
    // the starts.
    const auto asUser = [&env](const char *uid) {
        QProcessEnvironment e = env;
        e.insert(QStringLiteral("SUDO_UID"), QString::fromLatin1(uid));
        return e;
    };

    // Ann became root and started it.
    QProcess *ann = start(asUser("1000"));
    QVERIFY(ann->waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(runtime.filePath(QStringLiteral("login-1000/tacvane.lock"))), 10000);
    // The lock that an ordinary user gets directly in the runtime folder must not appear as well.
    QVERIFY(!QFileInfo::exists(runtime.filePath(QStringLiteral("tacvane.lock"))));
    // Her second start leaves quietly.
    QProcess *again = start(asUser("1000"));
    QVERIFY(again->waitForFinished(10000));
    QCOMPARE(again->exitCode(), 0);
    // Bob, root as well, is not held back by her lock, and serves his own
    // sockets.
    QProcess *bob = start(asUser("1001"));
    QVERIFY(bob->waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(runtime.filePath(QStringLiteral("login-1001/tacvane.lock"))), 10000);
    // Waited for separately, because the lock file being there does not mean the socket is there
    // yet.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(runtime.filePath(QStringLiteral("login-1001/tacvane"))), 10000);
    QCOMPARE(bob->state(), QProcess::Running);
    QCOMPARE(ann->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestConfigInstanceLock)
#include "tst_configinstancelock.moc"
