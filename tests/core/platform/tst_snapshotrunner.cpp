// The first-frame snapshot runner: argument lists for both programs, a
// private working folder, one run at a time, the PATH lookup and the
// time-out.
#include "platform/coreplatform.h"
#include "platform/snapshotrunner.h"
#include "mediafiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Sets PATH for the life of the object.
struct PathOverride
{
    // The member initialiser runs before the constructor body, so the old value is already held
    // when qputenv() replaces it.
    QByteArray saved = qgetenv("PATH");
    explicit PathOverride(const QString &path) { qputenv("PATH", path.toLocal8Bit()); }
    // QVERIFY and QCOMPARE leave the test function by returning, so this also puts PATH back after
    // a failed check and the next test starts from the usual value.
    ~PathOverride() { qputenv("PATH", saved); }
};

// A stand-in program named name in dir, running body under /bin/sh.
QString writeProgram(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // The empty string tells the caller that no program was made.
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    // The interpreter is named by its full path, so the script starts even when PATH holds nothing
    // but the test folder. Its body then has to keep to shell built-ins such as pwd and printf, or
    // give full paths as with /bin/sleep.
    f.write("#!/bin/sh\n" + body + "\n");
    // Closing comes before any run: it flushes the buffered text, and Linux refuses to execute a
    // file that is still open for writing.
    f.close();
    // Without the execute bit the PATH lookup would pass over the file.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The newline that ends the last line yields one empty entry after the split, which is dropped:
// "a\nb\n" splits into "a", "b" and "", and gives two lines. An empty file and one that cannot be
// opened both give an empty list.
QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// QtTest calls the private slots in their declared order. A slot ending in _data fills a table,
// and the slot of the same name is then called once for each row.
class TestSnapshotRunner : public QObject
{
    Q_OBJECT
private slots:
    void argumentsPerProgram_data();
    void argumentsPerProgram();
    void runsInAPrivateFolderWithAnArgumentList_data();
    void runsInAPrivateFolderWithAnArgumentList();
    void takesTheFirstFrame_data();
    void takesTheFirstFrame();
    void findsTheFallbackOnPath();
    void emptyPathCannotStart();
    void killsARunAtTheTimeOut();
    void missingFrameGivesNothing();
};

// The rows mix full paths and a bare name, so the choice of list has to rest on the file name
// alone: "/usr/bin/ffmpeg" and "ffmpeg" get ffmpeg's list, while "/opt/bin/player" falls back to
// mplayer's.
void TestSnapshotRunner::argumentsPerProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("arguments");
    // The space shows that a path stays one argument. In mplayer's list the "--" ahead of it ends
    // the options, so a path that begins with "-" is still read as a file.
    const QString odd = QStringLiteral("/media/class 5/-a b.avi");
    const QStringList mplayer{QStringLiteral("-nolirc"),      QStringLiteral("-really-quiet"),
                              QStringLiteral("-ss"),          QStringLiteral("0.1"),
                              QStringLiteral("-noframedrop"), QStringLiteral("-nosound"),
                              QStringLiteral("-vo"),          QStringLiteral("png"),
                              QStringLiteral("-frames"),      QStringLiteral("1"),
                              QStringLiteral("--"),           odd};
    QTest::newRow("mplayer") << QStringLiteral("/usr/bin/mplayer") << odd << mplayer;
    QTest::newRow("any other name gets mplayer's") << QStringLiteral("/opt/bin/player") << odd << mplayer;
    // "-ss" stands before "-i" so that ffmpeg seeks in the input, and "-nostdin" and "-y" keep it
    // from waiting for an answer. The output name is the one mplayer's png driver gives its first
    // picture, so the frame has the same name whichever program ran.
    QTest::newRow("ffmpeg") << QStringLiteral("/usr/bin/ffmpeg") << odd
                            << QStringList{QStringLiteral("-nostdin"),    QStringLiteral("-loglevel"),
                                           QStringLiteral("error"),       QStringLiteral("-ss"),
                                           QStringLiteral("0.1"),         QStringLiteral("-i"),
                                           QStringLiteral("file:") + odd, QStringLiteral("-frames:v"),
                                           QStringLiteral("1"),           QStringLiteral("-an"),
                                           QStringLiteral("-y"),          QStringLiteral("00000001.png")};
    // A name that reads as a protocol stays a file behind "file:".
    QTest::newRow("ffmpeg, protocol-like name") << QStringLiteral("ffmpeg") << QStringLiteral("/m/dvd://1")
                                                << QStringList{QStringLiteral("-nostdin"),
                                                               QStringLiteral("-loglevel"),
                                                               QStringLiteral("error"),
                                                               QStringLiteral("-ss"),
                                                               QStringLiteral("0.1"),
                                                               QStringLiteral("-i"),
                                                               QStringLiteral("file:/m/dvd://1"),
                                                               QStringLiteral("-frames:v"),
                                                               QStringLiteral("1"),
                                                               QStringLiteral("-an"),
                                                               QStringLiteral("-y"),
                                                               QStringLiteral("00000001.png")};
}

void TestSnapshotRunner::argumentsPerProgram()
{
    QFETCH(QString, program);
    QFETCH(QString, path);
    QFETCH(QStringList, arguments);
    // The list comes from a static function, so no runner is made and none of the named programs
    // need exist.
    QCOMPARE(SnapshotRunner::arguments(program, path), arguments);
}

void TestSnapshotRunner::runsInAPrivateFolderWithAnArgumentList_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("mplayer") << QStringLiteral("mplayer");
    QTest::newRow("ffmpeg") << QStringLiteral("ffmpeg");
}

void TestSnapshotRunner::runsInAPrivateFolderWithAnArgumentList()
{
    // A stand-in that writes its folder and arguments, one a line, to a
    // record file: every argument arrives whole, nothing passes a shell.
    QFETCH(QString, program);
    // Declared ahead of the PATH override and the runner, so it is destroyed after them and the
    // script outlives the runner that uses it.
    QTemporaryDir bin;
    // The record is kept outside the runner's working folder, because the script's current folder
    // is that one and it is removed at the end.
    const QString record = bin.filePath(QStringLiteral("record.txt"));
    // The script's first write uses ">" and the later ones ">>", so line one is the folder and
    // each following line is one argument. The quoted "$@" keeps "-clip $(x) 1.avi" whole, on a
    // single line.
    QVERIFY(!writeProgram(bin, program,
                          "pwd > '" + record.toLocal8Bit() + "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                              + record.toLocal8Bit() + "'; done")
                 .isEmpty());
    // With only this folder on PATH the script is found even where the real program is installed.
    PathOverride path(bin.path());
    const QString cwd = QDir::currentPath();
    // A relative name with a space, a leading '-' and a shell character.
    const QString relative = QStringLiteral("-clip $(x) 1.avi");
    // The program runs in another folder, where the relative name would lead nowhere, so it has to
    // be handed the absolute path.
    const QString absolute = QDir::current().absoluteFilePath(relative);

    SnapshotRunner runner({program});
    // The spy is connected before start(), so a program that ends at once cannot slip by
    // unnoticed.
    QSignalSpy finished(&runner, &SnapshotRunner::finished);
    QVERIFY(runner.start(relative));
    const QString folder = runner.workingFolder();
    QVERIFY(folder.startsWith(CoreTempDir::path() + QLatin1Char('/')));
    QVERIFY(finished.wait(10000));
    // The process's own folder never changes.
    QCOMPARE(QDir::currentPath(), cwd);

    const QStringList lines = readLines(record);
    QVERIFY(!lines.isEmpty());
    // Links are resolved on both sides, as pwd may spell a folder reached through a link
    // differently. canonicalFilePath() needs the folder to exist, so this check comes before
    // takeFrame() removes it.
    QCOMPARE(QFileInfo(lines.first()).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
    // mid(1) skips the folder line.
    QCOMPARE(lines.mid(1), SnapshotRunner::arguments(program, absolute));
    // Nothing written: no frame, and the folder goes.
    QVERIFY(runner.takeFrame().isNull());
    QVERIFY(!QFileInfo::exists(folder));
}

void TestSnapshotRunner::takesTheFirstFrame_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("mplayer") << QStringLiteral("mplayer");
    QTest::newRow("ffmpeg") << QStringLiteral("ffmpeg");
}

// Runs the real programs on a real clip, and is skipped where a program or the clip cannot be had.
void TestSnapshotRunner::takesTheFirstFrame()
{
    QFETCH(QString, program);
    if (QStandardPaths::findExecutable(program).isEmpty())
        QSKIP("program not installed");
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("-a b.avi"));
    if (!MediaFiles::makeClip(clip))
        QSKIP("ffmpeg cannot make the test clip");

    SnapshotRunner runner({program});
    QSignalSpy finished(&runner, &SnapshotRunner::finished);
    QVERIFY(runner.start(clip));
    // One run at a time.
    QVERIFY(runner.isRunning());
    // ignoreMessage() fails the test if its message never comes, so debug output for the "core"
    // category is switched on before the refused start and set back to the default rules
    // afterwards.
    QLoggingCategory::setFilterRules(QStringLiteral("core.debug=true"));
    QTest::ignoreMessage(QtDebugMsg, "Mplayer is running for snapshots already");
    // The refusal must leave the first run alone, since the wait below still expects that run's
    // finish.
    QVERIFY(!runner.start(clip));
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(finished.wait(20000));
    // Read before takeFrame(), which clears the name as well as removing the folder.
    const QString folder = runner.workingFolder();
    const QImage frame = runner.takeFrame();
    // The exact size also rules out a null image, whose size is 0 by 0.
    QCOMPARE(frame.size(), QSize(320, 240));
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(runner.workingFolder().isEmpty());
    // Taken once.
    QVERIFY(runner.takeFrame().isNull());
}

// A runner built without a list uses its own program names. While ffmpeg is alone on PATH it is
// chosen; once mplayer is there too, mplayer wins. The same runner gives both answers, so the
// lookup is made anew on each call and not remembered.
void TestSnapshotRunner::findsTheFallbackOnPath()
{
    QTemporaryDir bin;
    const QString ffmpeg = writeProgram(bin, QStringLiteral("ffmpeg"), "exit 0");
    PathOverride path(bin.path());
    SnapshotRunner runner;
    QCOMPARE(runner.findProgram(), ffmpeg);
    const QString mplayer = writeProgram(bin, QStringLiteral("mplayer"), "exit 0");
    QCOMPARE(runner.findProgram(), mplayer);
}

void TestSnapshotRunner::emptyPathCannotStart()
{
    // The braces matter: with QString() in their place the line would declare a function and PATH
    // would stay as it was.
    PathOverride path(QString{});
    SnapshotRunner runner;
    QVERIFY(runner.findProgram().isEmpty());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^No program for video snapshots")));
    QVERIFY(!runner.start(QStringLiteral("/m/clip.avi")));
    QVERIFY(!runner.isRunning());
    QVERIFY(runner.workingFolder().isEmpty());
}

void TestSnapshotRunner::killsARunAtTheTimeOut()
{
    QTemporaryDir bin;
    // "exec" turns the shell into the sleep process, so killing the program ends the sleep itself
    // and leaves no child behind. Its 30 seconds outlast both the 300 ms limit and the 5 second
    // wait.
    QVERIFY(!writeProgram(bin, QStringLiteral("mplayer"), "exec /bin/sleep 30").isEmpty());
    PathOverride path(bin.path());
    SnapshotRunner runner({QStringLiteral("mplayer")}, 300);
    QSignalSpy finished(&runner, &SnapshotRunner::finished);
    QSignalSpy timedOut(&runner, &SnapshotRunner::timedOut);
    QTest::ignoreMessage(QtWarningMsg, "Video snapshot program stopped after 300 ms");
    QVERIFY(runner.start(QStringLiteral("/m/clip.avi")));
    const QString folder = runner.workingFolder();
    QVERIFY(timedOut.wait(5000));
    // A run that is stopped reports through timedOut() alone; finished() is kept for programs that
    // end by themselves.
    QCOMPARE(finished.count(), 0);
    QVERIFY(!runner.isRunning());
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(runner.takeFrame().isNull());
    // The next request runs.
    QVERIFY(runner.start(QStringLiteral("/m/clip.avi")));
    // No event loop runs after this point, so the limit cannot strike again and the runner is
    // destroyed with its program still going.
    QVERIFY(runner.isRunning());
}

void TestSnapshotRunner::missingFrameGivesNothing()
{
    // A program that writes something that is no picture.
    QTemporaryDir bin;
    // The relative name lands in the working folder, because the runner starts the program there.
    QVERIFY(!writeProgram(bin, QStringLiteral("mplayer"), "echo junk > 00000001.png").isEmpty());
    PathOverride path(bin.path());
    SnapshotRunner runner({QStringLiteral("mplayer")});
    QSignalSpy finished(&runner, &SnapshotRunner::finished);
    QVERIFY(runner.start(QStringLiteral("/m/clip.avi")));
    QVERIFY(finished.wait(10000));
    // Registered only after the run has finished, which pins the decoding to takeFrame():
    // finished() says that the program ended, not that there is a usable picture.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Picture refused, its size is unknown")));
    QVERIFY(runner.takeFrame().isNull());
}

// The main() made here creates the application object, which the event loop inside the spies'
// wait() needs.
QTEST_MAIN(TestSnapshotRunner)
#include "tst_snapshotrunner.moc"
