#include "platform/coresettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

private:
    QTemporaryDir m_home;
};

void TestCoreSettings::initTestCase()
{
    QVERIFY(m_home.isValid());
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

QTEST_GUILESS_MAIN(TestCoreSettings)
#include "tst_coresettings.moc"
