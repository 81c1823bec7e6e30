/*
 * Runs the settings code against real ini files in a throwaway home directory. HOME is redirected
 * once before the first test, and the settings folder is deleted before each test and data row, so
 * each starts with no file. The tests then either store a path and read it back, or write the file
 * by hand and check what is accepted, what falls back to the default folder and what is left
 * untouched.
 */
#include "platform/coresettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestCoreSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void fileUnderHome();
    void defaultIsTheProgramsResourceFolder();
    void storedInGroupGeneral();
    void plainSectionIsAccepted();
    void fileThatIsNotOursHoldsNothing_data();
    void fileThatIsNotOursHoldsNothing();

private:
    // Lives as long as the test object, so the directory outlasts all the tests and is removed
    // with it.
    QTemporaryDir m_home;
};

void TestCoreSettings::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Has to come before the first settings call, or the tests would work on the home directory of
    // whoever runs them.
    qputenv("HOME", QFile::encodeName(m_home.path()));
}

void TestCoreSettings::init()
{
    QDir(m_home.path() + QStringLiteral("/.quorinboard")).removeRecursively();
}

void TestCoreSettings::fileUnderHome()
{
    QCOMPARE(CoreSettings::filePath(), m_home.path() + QStringLiteral("/.quorinboard/quorinboard.ini"));
}

void TestCoreSettings::defaultIsTheProgramsResourceFolder()
{
    QCOMPARE(CoreSettings::backgroundPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/Resource"));
    // Reading creates nothing.
    QVERIFY(!QFile::exists(CoreSettings::filePath()));
}

void TestCoreSettings::storedInGroupGeneral()
{
    // The space and the accented letters check that such a path survives being written and read
    // back.
    const QString folder = m_home.path() + QStringLiteral("/pictures \u00e9t\u00e9");
    CoreSettings::setBackgroundPath(folder);
    QCOMPARE(CoreSettings::backgroundPath(), folder);
    // The missing folder was made. Qt takes the group "general" for its own
    // top-level section whatever the case, and escapes it.
    QFile file(CoreSettings::filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.startsWith("[%General]\nBackgroundPath="), text.constData());
}

void TestCoreSettings::plainSectionIsAccepted()
{
    // init removed this folder, and QFile creates a missing file but not a missing directory.
    QVERIFY(QDir().mkpath(m_home.path() + QStringLiteral("/.quorinboard")));
    QFile file(CoreSettings::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[general]\nBackgroundPath=/srv/backgrounds\n");
    file.close();
    QCOMPARE(CoreSettings::backgroundPath(), QStringLiteral("/srv/backgrounds"));
    // The group's value wins once there is one.
    CoreSettings::setBackgroundPath(QStringLiteral("/srv/chosen"));
    QCOMPARE(CoreSettings::backgroundPath(), QStringLiteral("/srv/chosen"));
}

// Both rows name a folder or value under the key that is normally read, so getting the default
// shows it was disregarded. In the first, 35 bytes of text plus 65536 of filler make 65571, just
// over 64 KB. An empty warning means that none is expected.
void TestCoreSettings::fileThatIsNotOursHoldsNothing_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("warning");
    // One folder name, then 64 KB of anything.
    QTest::newRow("larger than 64 KB") << QByteArray("[%General]\nBackgroundPath=/srv/x\nz=") + QByteArray(65536, 'z')
                                       << "Settings file ignored, larger than";
    // A stored Qt value asking for a list of 2^31 - 1 entries.
    QTest::newRow("a stored list of 2^31 entries")
        << QByteArray("[%General]\nBackgroundPath=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n") << QString();
}

void TestCoreSettings::fileThatIsNotOursHoldsNothing()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, warning);
    QVERIFY(QDir().mkpath(m_home.path() + QStringLiteral("/.quorinboard")));
    QFile file(CoreSettings::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    // Must be set up before the read that triggers the warning. QtTest also fails the test if the
    // announced message does not arrive.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    QCOMPARE(CoreSettings::backgroundPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/Resource"));
    // The row without a warning ends here; the check on writing applies to the oversized file.
    if (warning.isEmpty())
        return;
    // Nor is it written over.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Settings file not written")));
    CoreSettings::setBackgroundPath(QStringLiteral("/srv/chosen"));
    // Reads the bytes back directly, since going through CoreSettings would again give the default
    // and prove nothing about the file.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), contents);
}

QTEST_GUILESS_MAIN(TestCoreSettings)
#include "tst_coresettings.moc"
