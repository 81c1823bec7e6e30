// Process lookup over a tree laid out like /proc, and a real detached start.
#include "platform/procprocesscontrol.h"

#include <QtTest>

#include <unistd.h>

// The lookups run mostly on a made-up tree in a temporary folder, passed to the constructor
// together with the user id whose processes count. A result of 0 means that no process was found.
class TestProcessControl : public QObject
{
    Q_OBJECT
private slots:
    void executableName_data();
    void executableName();
    void findsOwnProcessByExecutableIgnoringCase();
    void otherUsersAndOddEntriesAreSkipped();
    void findsThisTestInTheRealProc();
    void startsDetachedWithoutShell();

private:
    static bool addProcess(const QDir &root, const QString &pid, const QString &exeTarget);
};

// Makes root/pid/exe as a symlink, the shape in which /proc shows a program. The target need not
// exist, since only the link's text matters. False means that the folder or the link could not be
// made.
bool TestProcessControl::addProcess(const QDir &root, const QString &pid, const QString &exeTarget)
{
    if (!root.mkpath(pid))
        return false;
    // QFile::link takes the target first and the place of the new link second.
    return QFile::link(exeTarget, root.filePath(pid + QStringLiteral("/exe")));
}

void TestProcessControl::executableName_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QByteArray("/usr/bin/board") << QStringLiteral("board");
    // Linux adds " (deleted)" to the link's target once the program file is gone, as after an
    // update under a running process. The suffix goes, the blank inside the name stays.
    QTest::newRow("deleted") << QByteArray("/opt/x/Board App (deleted)") << QStringLiteral("Board App");
    QTest::newRow("no folder") << QByteArray("board") << QStringLiteral("board");
    // The name has 28 characters; /proc's own comm entry would cut it to 15, so it has to come
    // from the exe link.
    QTest::newRow("long name kept whole")
        << QByteArray("/a/averyveryverylongprogramname") << QStringLiteral("averyveryverylongprogramname");
}

void TestProcessControl::executableName()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, name);
    QCOMPARE(ProcProcessControl::executableName(target), name);
}

void TestProcessControl::findsOwnProcessByExecutableIgnoringCase()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir root(tmp.path());
    QVERIFY(addProcess(root, QStringLiteral("17"), QStringLiteral("/usr/bin/editor")));
    QVERIFY(addProcess(root, QStringLiteral("42"), QStringLiteral("/opt/board/WhiteBoard.bin")));
    ProcProcessControl control(tmp.path(), getuid());
    // Case is ignored, but the whole file name has to match: "WhiteBoard" without ".bin" finds
    // nothing below, and neither does an empty name.
    QCOMPARE(control.findProcessId(QStringLiteral("whiteboard.BIN")), 42u);
    QCOMPARE(control.findProcessId(QStringLiteral("editor")), 17u);
    QCOMPARE(control.findProcessId(QStringLiteral("WhiteBoard")), 0u);
    QCOMPARE(control.findProcessId(QString()), 0u);
}

void TestProcessControl::otherUsersAndOddEntriesAreSkipped()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir root(tmp.path());
    QVERIFY(addProcess(root, QStringLiteral("42"), QStringLiteral("/opt/board/board")));
    // The real /proc has entries that are not process numbers; this one carries a matching link
    // and must still not be taken for a process.
    QVERIFY(addProcess(root, QStringLiteral("self"), QStringLiteral("/opt/board/board")));
    QVERIFY(root.mkpath(QStringLiteral("43"))); // no exe link, as for a kernel thread
    // The tree belongs to this user; for anyone else nothing is found.
    ProcProcessControl other(tmp.path(), getuid() + 1);
    // The same tree is searched with another user id first, so the 0 comes from the owner check
    // and not from a missing entry.
    QCOMPARE(other.findProcessId(QStringLiteral("board")), 0u);
    ProcProcessControl own(tmp.path(), getuid());
    QCOMPARE(own.findProcessId(QStringLiteral("board")), 42u);
}

void TestProcessControl::findsThisTestInTheRealProc()
{
    ProcProcessControl control;
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Only a nonzero id is asked for, as another process may run a program of the same name.
    QVERIFY(control.findProcessId(self.toUpper()) != 0);
}

void TestProcessControl::startsDetachedWithoutShell()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // A program whose path has a blank: a shell or splitting would break it.
    const QString path = tmp.filePath(QStringLiteral("quick start.sh"));
    QFile script(path);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\npwd > started.txt\n");
    // Closing writes out the buffered text, and Linux refuses to execute a file that is still open
    // for writing.
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ProcProcessControl control;
    // The second argument is the working folder: the script writes started.txt by a relative name
    // and puts its own folder in it, so one file proves both the start and the place.
    QVERIFY(control.startDetached(path, tmp.path()));
    const QString written = tmp.filePath(QStringLiteral("started.txt"));
    // The detached script runs on its own time, so this polls. It waits for a size above 0 because
    // the shell creates the file before pwd fills it.
    QTRY_VERIFY(QFileInfo(written).size() > 0);
    QFile out(written);
    QVERIFY(out.open(QIODevice::ReadOnly));
    // Links in the temporary path are resolved before comparing, and pwd's newline is trimmed.
    QCOMPARE(QString::fromLocal8Bit(out.readAll()).trimmed(), QDir(tmp.path()).canonicalPath());
    // A program that does not exist has to be reported by the call itself.
    QVERIFY(!control.startDetached(tmp.filePath(QStringLiteral("missing")), tmp.path()));
}

QTEST_GUILESS_MAIN(TestProcessControl)
#include "tst_processcontrol.moc"
