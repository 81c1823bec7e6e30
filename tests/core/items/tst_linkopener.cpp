/*
 * Runs links through LinkOpener::open and checks which are opened, under what URL, and which are
 * refused. Files of different kinds are laid out once in a temporary directory, and a recording
 * opener is installed so that opened URLs end up in a list. Each table row then clears that list,
 * opens one link and compares the return value and the recorded URL. The rows build on the paths
 * of that directory, so the set-up has to run first.
 */
#include "items/linkopener.h"
#include "recordinglinkopener.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Permissions are set last, after the content is written and the file closed. QVERIFY returns from
// the function it stands in, so the helper has to be void, and a failure ends only the helper.
void writeFile(const QString &path, const QByteArray &content, QFile::Permissions perms)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    QVERIFY(f.setPermissions(perms));
}
} // namespace

class TestLinkOpener : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void policy_data();
    void policy();

private:
    // Removes the directory and its files when the test object is destroyed.
    QTemporaryDir m_dir;
    RecordingLinkOpener m_opener;
};

void TestLinkOpener::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QFile::Permissions plain = QFile::ReadOwner | QFile::WriteOwner;
    // Each file gives one ground for the verdict: tool.bin has the execute bit, app.desktop and
    // run.sh have telling suffixes, notes has only its "#!" line. The tool.bin literal is split
    // because E is a hex digit and would be read into the \x7f escape.
    writeFile(m_dir.filePath("doc.txt"), "hello", plain);
    // clang-format off
    writeFile(m_dir.filePath("tool.bin"), "\x7f" "ELF", plain | QFile::ExeOwner);
    // clang-format on
    writeFile(m_dir.filePath("app.desktop"), "[Desktop Entry]\nExec=xterm\n", plain);
    writeFile(m_dir.filePath("run.sh"), "echo hi\n", plain);
    writeFile(m_dir.filePath("notes"), "#!/bin/sh\necho hi\n", plain);
    LinkOpener::setInstance(&m_opener);
}

void TestLinkOpener::cleanupTestCase()
{
    // Takes the recorder out again while it still exists, as it is a member of this object.
    LinkOpener::setInstance(nullptr);
}

void TestLinkOpener::policy_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opens"); // empty: refused

    const QString dir = m_dir.path();
    const QString doc = QUrl::fromLocalFile(dir + "/doc.txt").toString();
    // clang-format off
    QTest::newRow("http") << "http://example.com/a?b=1" << "http://example.com/a?b=1";
    // QUrl lower-cases scheme and host but leaves the path as it is.
    QTest::newRow("https capitals") << "HTTPS://Example.com/x" << "https://example.com/x";
    QTest::newRow("ftp capitals") << "FTP://files.example.com/f.zip" << "ftp://files.example.com/f.zip";
    QTest::newRow("www") << "www.example.com/page" << "http://www.example.com/page";
    QTest::newRow("WWW") << "WWW.Example.com" << "http://www.example.com";
    // clang-format on
    QTest::newRow("local document") << dir + "/doc.txt" << doc;
    // mid(1) drops the leading slash; such a path is still taken from the root.
    QTest::newRow("path from the root") << dir.mid(1) + "/doc.txt" << doc;
    QTest::newRow("missing file") << dir + "/missing.txt" << QString();
    QTest::newRow("executable") << dir + "/tool.bin" << QString();
    QTest::newRow("launcher") << dir + "/app.desktop" << QString();
    QTest::newRow("script suffix") << dir + "/run.sh" << QString();
    QTest::newRow("script by content") << dir + "/notes" << QString();
    QTest::newRow("folder") << dir << QString();
    QTest::newRow("file url") << "file://" + dir + "/doc.txt" << doc;
    QTest::newRow("file url, capitals") << "FILE://" + dir + "/doc.txt" << doc;
    QTest::newRow("file url, four slashes") << "file:///" + dir + "/doc.txt" << doc;
    QTest::newRow("file url, localhost") << "file://localhost" + dir + "/doc.txt" << doc;
    QTest::newRow("file url, escaped") << QUrl::fromLocalFile(dir + "/doc.txt").toString(QUrl::FullyEncoded) << doc;
    QTest::newRow("file url of a script") << "file://" + dir + "/run.sh" << QString();
    QTest::newRow("file url of an executable") << "file://" + dir + "/tool.bin" << QString();
    QTest::newRow("file url of a launcher") << "file://" + dir + "/app.desktop" << QString();
    // Only an empty host or localhost counts as this machine in these rows.
    QTest::newRow("file url on another host") << "file://server" + dir + "/doc.txt" << QString();
    QTest::newRow("file url missing") << "file://" + dir + "/missing.txt" << QString();
    QTest::newRow("javascript") << "javascript:alert(1)" << QString();
    QTest::newRow("smb") << "smb://host/share" << QString();
    QTest::newRow("http without host") << "http://" << QString();
    QTest::newRow("windows path") << "C:\\docs\\a.txt" << QString();
}

void TestLinkOpener::policy()
{
    QFETCH(QString, link);
    QFETCH(QString, opens);
    // The recorder is shared by all rows, so the previous row's URL has to go first.
    m_opener.opened.clear();
    // Has to be announced before open(), which logs the warning. QTest fails the row if an
    // announced message never comes, so a silent refusal is caught as well.
    if (opens.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Link refused \\(.*\\): "));
    const bool result = LinkOpener::open(link);
    QCOMPARE(result, !opens.isEmpty());
    if (opens.isEmpty()) {
        QVERIFY(m_opener.opened.isEmpty());
        QVERIFY(!LinkOpener::resolve(QString()).isValid());
    } else {
        // Exactly one URL: opening the same link twice would fail too.
        QCOMPARE(m_opener.opened.size(), 1);
        QCOMPARE(m_opener.opened.first().toString(), opens);
    }
}

QTEST_GUILESS_MAIN(TestLinkOpener)
#include "tst_linkopener.moc"
