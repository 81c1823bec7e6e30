// Run as root, the driver keeps its lock and sockets per user who logged in
// and became root, not in one folder every root session shares.
#include "platform/paths.h"
#include "platform/runninguser.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// The first test checks the choice of folder as plain string work; the second makes the folders
// for real and therefore needs root.
class TestRunningUser : public QObject
{
    Q_OBJECT
private slots:
    void runtimeFolder_data();
    void runtimeFolder();
    void rootFolderIsMadePrivate();
};

// Only root with a known login user other than root gets a folder of its own, login- plus the user
// id, below the base. In the other rows the base comes back unchanged.
void TestRunningUser::runtimeFolder_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<uint>("effectiveUid");
    QTest::addColumn<qint64>("loginUid");
    QTest::addColumn<QString>("folder");
    const QString base = QStringLiteral("/run/user/0");
    QTest::newRow("a user") << QStringLiteral("/run/user/1000") << 1000u << qint64(1000)
                            << QStringLiteral("/run/user/1000");
    QTest::newRow("a user without login uid")
        << QStringLiteral("/tmp/runtime-ann") << 1000u << RunningUser::NoUser << QStringLiteral("/tmp/runtime-ann");
    QTest::newRow("root for user 1000") << base << 0u << qint64(1000) << QStringLiteral("/run/user/0/login-1000");
    QTest::newRow("root for user 1001") << base << 0u << qint64(1001) << QStringLiteral("/run/user/0/login-1001");
    QTest::newRow("root logged in as root") << base << 0u << qint64(0) << base;
    QTest::newRow("root for nobody known") << base << 0u << RunningUser::NoUser << base;
    // Without a base there is nothing to append to; the result must not turn into a path at the
    // file system's root.
    QTest::newRow("no runtime folder") << QString() << 0u << qint64(1000) << QString();
}

void TestRunningUser::runtimeFolder()
{
    QFETCH(QString, base);
    QFETCH(uint, effectiveUid);
    QFETCH(qint64, loginUid);
    QFETCH(QString, folder);
    // Both ids are arguments, so the root rows can run under any user.
    QCOMPARE(RunningUser::runtimeFolder(base, uid_t(effectiveUid), loginUid), folder);
}

void TestRunningUser::rootFolderIsMadePrivate()
{
    if (!RunningUser::isRoot())
        QSKIP("needs root");
    if (RunningUser::kernelLoginUid() != RunningUser::NoUser)
        QSKIP("this session has a login user; the test names one through sudo's variable");
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    // The parent is given mode 0700 explicitly, so that it is private to root before folders are
    // made in it.
    QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldSudo = qgetenv("SUDO_UID");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    qputenv("SUDO_UID", "1000");
    // The variable is read anew at each call: the changes to 1001, to unset and to 1002 below each
    // have to show in the next result.
    QCOMPARE(RunningUser::loginUid(), qint64(1000));
    const QString first = Paths::runtimeDir();
    qputenv("SUDO_UID", "1001");
    const QString second = Paths::runtimeDir();
    qunsetenv("SUDO_UID");
    // With no login user known, root gets the runtime folder itself.
    const QString plain = Paths::runtimeDir();
    // Something other than a private folder of root's in the way: refused.
    const QString planted = runtime.filePath(QStringLiteral("login-1002"));
    // Opening for writing creates an empty file, and the temporary QFile closes it at once. It now
    // holds the name that user 1002's folder would need.
    QVERIFY(QFile(planted).open(QIODevice::WriteOnly));
    qputenv("SUDO_UID", "1002");
    const QString refused = Paths::runtimeDir();

    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    // qgetenv gives a null array for an unset variable, which is not the same as one set to
    // nothing.
    if (oldSudo.isNull())
        qunsetenv("SUDO_UID");
    else
        qputenv("SUDO_UID", oldSudo);

    // These comparisons wait until the variables are put back, because a failing QCOMPARE leaves
    // the function at once.
    QCOMPARE(first, runtime.filePath(QStringLiteral("login-1000")));
    QCOMPARE(second, runtime.filePath(QStringLiteral("login-1001")));
    QCOMPARE(plain, runtime.path());
    // An empty path tells the caller of the refusal; falling back to the shared folder would hide
    // it.
    QCOMPARE(refused, QString());
    struct stat st;
    // lstat does not follow links, so a symlink to a folder would fail the directory check below.
    QCOMPARE(::lstat(QFile::encodeName(first).constData(), &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(st.st_uid, uid_t(0));
    QCOMPARE(int(st.st_mode & 0777), 0700);
}

QTEST_GUILESS_MAIN(TestRunningUser)
#include "tst_runninguser.moc"
