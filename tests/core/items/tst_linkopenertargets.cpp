/*
 * Opens local paths whose names say little about what they lead to and checks that the verdict
 * follows the final file and its content. The set-up writes files of several kinds and lays
 * symbolic links with harmless names over them, then installs a recording opener. Each row opens
 * one name and expects either a refusal with a warning or exactly one URL, that of the resolved
 * file and not of the link.
 */
#include "items/linkopener.h"
#include "recordinglinkopener.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// A local link is judged by the file it finally names and by what that file
// holds: an innocent name must not carry a launcher, a script or a program
// past the link policy.
class TestLinkOpenerTargets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void judgesTheTarget_data();
    void judgesTheTarget();

private:
    QString real(const QString &name) const;
    QTemporaryDir m_dir;
    RecordingLinkOpener m_opener;
};

// Resolves every symbolic link, including one in the temporary directory's own path, so it equals
// what the opener reports. It yields an empty string for a file that does not exist, hence its use
// only after the files are written.
QString TestLinkOpenerTargets::real(const QString &name) const
{
    return QFileInfo(m_dir.filePath(name)).canonicalFilePath();
}

void TestLinkOpenerTargets::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QFile::Permissions plain = QFile::ReadOwner | QFile::WriteOwner;
    // The head of a 64-bit little-endian ELF program, without the execute bit.
    QByteArray elf = QByteArray::fromHex("7f454c4602010100000000000000000002003e0001000000");
    // Brings the content to 24 + 64 = 88 bytes, longer than the 64-byte header of such a program.
    elf.append(QByteArray(64, '\0'));
    // clang-format off
    const struct
    {
        const char *name;
        // A QByteArray carries its length, so the zero bytes in the binary heads are written too;
        // a C string would end at the first one.
        QByteArray content;
        QFile::Permissions perms;
    } files[] = {
        {"doc.txt", "hello", plain},
        {"app.desktop", "[Desktop Entry]\nExec=xterm\n", plain},
        {"run.sh", "echo hi\n", plain},
        {"tool.bin", "\x7f" "ELF", plain | QFile::ExeOwner},
        {"launcher", "[Desktop Entry]\nType=Application\nExec=xterm\n", plain},
        {"program.dat", elf, plain},
        {"readme", "Plain words, nothing to run.\n", plain},
        {"picture.png", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"), plain},
    };
    // clang-format on
    for (const auto &f : files) {
        QFile file(m_dir.filePath(QString::fromLatin1(f.name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(f.content);
        file.close();
        QVERIFY(file.setPermissions(f.perms));
    }
    // The targets are given as absolute paths and need not exist: dangling.txt points to nothing
    // on purpose, and chain.txt points to plain.txt, which is a link itself.
    const struct
    {
        const char *link;
        const char *target;
    } links[] = {
        {"launcher.txt", "app.desktop"}, {"script.txt", "run.sh"},   {"program.txt", "tool.bin"},
        {"plain.txt", "doc.txt"},        {"chain.txt", "plain.txt"}, {"dangling.txt", "missing.txt"},
    };
    for (const auto &l : links)
        QVERIFY(
            QFile::link(m_dir.filePath(QString::fromLatin1(l.target)), m_dir.filePath(QString::fromLatin1(l.link))));
    // A folder stays a folder behind a name with a document suffix.
    QVERIFY(QDir().mkdir(m_dir.filePath("folder")));
    QVERIFY(QFile::link(m_dir.filePath("folder"), m_dir.filePath("folder.txt")));
    LinkOpener::setInstance(&m_opener);
}

void TestLinkOpenerTargets::cleanupTestCase()
{
    // m_opener is a member, so it is taken out before this object goes.
    LinkOpener::setInstance(nullptr);
}

void TestLinkOpenerTargets::judgesTheTarget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("opens"); // empty: refused
    // Rows are built after initTestCase, so the files are there to be resolved.
    const QString doc = QUrl::fromLocalFile(real("doc.txt")).toString();
    QTest::newRow("to a launcher") << "launcher.txt" << QString();
    QTest::newRow("to a script") << "script.txt" << QString();
    QTest::newRow("to a program") << "program.txt" << QString();
    QTest::newRow("to a folder") << "folder.txt" << QString();
    QTest::newRow("dangling") << "dangling.txt" << QString();
    QTest::newRow("to a document") << "plain.txt" << doc;
    // chain.txt leads to plain.txt and on to doc.txt; the URL expected is that of doc.txt.
    QTest::newRow("through two links") << "chain.txt" << doc;
    // Neither this file nor program.dat has a telling suffix or the execute bit, so only the
    // content can give them away. readme is the counterpart: no suffix, harmless content, opened.
    QTest::newRow("launcher without its suffix") << "launcher" << QString();
    QTest::newRow("program under a data name") << "program.dat" << QString();
    QTest::newRow("plain text without a suffix") << "readme" << QUrl::fromLocalFile(real("readme")).toString();
    QTest::newRow("picture") << "picture.png" << QUrl::fromLocalFile(real("picture.png")).toString();
}

void TestLinkOpenerTargets::judgesTheTarget()
{
    QFETCH(QString, name);
    QFETCH(QString, opens);
    m_opener.opened.clear();
    // Set before open() so that the expected warning is swallowed; if it is never logged, the row
    // fails.
    if (opens.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Link refused \\(.*\\): "));
    QCOMPARE(LinkOpener::open(m_dir.filePath(name)), !opens.isEmpty());
    if (opens.isEmpty()) {
        QVERIFY(m_opener.opened.isEmpty());
    } else {
        QCOMPARE(m_opener.opened.size(), 1);
        QCOMPARE(m_opener.opened.first().toString(), opens);
    }
}

QTEST_GUILESS_MAIN(TestLinkOpenerTargets)
#include "tst_linkopenertargets.moc"
