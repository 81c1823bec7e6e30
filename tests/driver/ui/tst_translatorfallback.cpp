// A user whose system locale is German and who never chose a language.

#include "ui/translator.h"
#include "ui/tray.h"

#include "tst_traysupport.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QtTest>

using TraySupport::Fixture;

static void useGermanSystemLocale()
{
    // Read by QLocale::system() when the application starts.
    qputenv("LC_ALL", "de_DE.UTF-8");
}
// Runs the function during static initialisation, before main() creates the application. LC_ALL
// overrides LANG and the other locale variables, so the user's own settings don't matter, and the
// choice holds for the whole process.
Q_CONSTRUCTOR_FUNCTION(useGermanSystemLocale)

class TestTranslatorFallback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void systemLocaleSearch_data();
    void systemLocaleSearch();
    void noEntryCheckedForTheSystemLocale();
};

// Qt Test runs this slot first and skips the others if it fails, so a system where the variable
// has no effect is reported here and not as a puzzling failure later.
void TestTranslatorFallback::initTestCase()
{
    QCOMPARE(QLocale::system().name(), QStringLiteral("de_DE"));
}

void TestTranslatorFallback::systemLocaleSearch_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("qtFile");
    QTest::addColumn<QString>("programFile");
    // clang-format off
    QTest::newRow("language catalogues only")
        << QStringList{"qt_de.qm", "tacvane_de.qm"} << "qt_de.qm" << "tacvane_de.qm";
    // With both files present the search stops at the full name, de_DE, and never gets to de.
    QTest::newRow("country catalogues first")
        << QStringList{"qt_de.qm", "qt_de_DE.qm", "tacvane_de.qm", "tacvane_de_DE.qm"}
        << "qt_de_DE.qm" << "tacvane_de_DE.qm";
    // clang-format on
}

void TestTranslatorFallback::systemLocaleSearch()
{
    QFETCH(QStringList, files);
    QFETCH(QString, qtFile);
    QFETCH(QString, programFile);
    Fixture fixture;
    const QString dir = fixture.translationsDir();
    for (const QString &name : files)
        QVERIFY(TraySupport::copyCatalogue(QStringLiteral("tacvane_de.qm"), dir, name));

    // The logged name is the one formed from the locale, whichever file Qt
    // then found for it.
    QTest::ignoreMessage(
        QtDebugMsg, qPrintable(QStringLiteral("Translator::loadCatalog: successfully loaded qt_de_DE from ") + dir));
    QTest::ignoreMessage(
        QtDebugMsg,
        qPrintable(QStringLiteral("Translator::loadCatalog: successfully loaded tacvane_de_DE from ") + dir));
    Translator translator;
    // An empty locale stands for the system's, here de_DE. In the first row qt_de_DE is then
    // shortened to qt_de, which is the file the path must show.
    translator.loadLocale(QString());
    QCOMPARE(QFileInfo(translator.qtCatalogue().filePath()).fileName(), qtFile);
    QCOMPARE(QFileInfo(translator.programCatalogue().filePath()).fileName(), programFile);
}

void TestTranslatorFallback::noEntryCheckedForTheSystemLocale()
{
    Fixture fixture;
    const QString dir = fixture.translationsDir();
    QVERIFY(TraySupport::copyCatalogue(QStringLiteral("tacvane_de.qm"), dir, QStringLiteral("tacvane_de.qm")));
    QVERIFY(TraySupport::copyCatalogue(QStringLiteral("tacvane_zh_CN.qm"), dir, QStringLiteral("tacvane_zh_CN.qm")));
    // The rest only means something while no language is configured.
    QVERIFY(g_config->language.isEmpty());
    // Created after the catalogues are in place, because both its texts and its language menu
    // depend on them.
    Tray tray;
    // German texts, yet no entry checked: the user never chose one.
    QCOMPARE(tray.startAction()->text(), QStringLiteral("Anhalten"));
    // One entry for each program catalogue copied above, de and zh_CN.
    QCOMPARE(tray.languageMenu()->actions().size(), 2);
    for (const QAction *entry : tray.languageMenu()->actions())
        QVERIFY(!entry->isChecked());
    // Building the tray must not store the system locale as if the user had picked it.
    QVERIFY(g_config->language.isEmpty());
}

QTEST_MAIN(TestTranslatorFallback)
#include "tst_translatorfallback.moc"
