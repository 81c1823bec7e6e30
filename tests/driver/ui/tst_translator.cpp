/*
 * Checks how the program finds, loads and installs its translation catalogues, and which language
 * names it lists. Each _data slot fills a table whose rows Qt Test feeds one at a time to the slot
 * named without that suffix. Tests that go through loadLocale set up a Fixture, put catalogues
 * into its translations folder and then judge the result by file paths, captured log lines or the
 * text that comes back for "Quit". German and Chinese catalogues are copied under chosen names, so
 * that text reveals which file answered.
 */
#include "ui/languages.h"
#include "ui/translator.h"

#include "tst_traysupport.h"

#include <QLibraryInfo>
#include <QtTest>

using TraySupport::Fixture;

namespace {

// Collects debug lines while alive.
class LogCapture
{
public:
    LogCapture()
    {
        // The list is static because Qt accepts only a plain function as message handler, so lines
        // of an earlier capture would still be in it. Sharing it also means that two captures must
        // not overlap.
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    // Hands messages back to the handler that was active before, which Qt Test needs for its own
    // log and for ignoreMessage.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    const QStringList &lines() const { return s_lines; }

private:
    // Takes messages of every type and passes none on, so nothing logged during a capture reaches
    // the test output.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message) { s_lines << message; }
    static QStringList s_lines;
    QtMessageHandler m_previous;
};
QStringList LogCapture::s_lines;

} // namespace

class TestTranslator : public QObject
{
    Q_OBJECT
private slots:
    void catalogueLocales_data();
    void catalogueLocales();
    void translationsDir_data();
    void translationsDir();
    void loadCatalog_data();
    void loadCatalog();
    void failedLoadLeavesSourceTexts();
    void installsBothCataloguesWhileAlive();
    void qtCatalogueFallsBackToQtsFolder();
    void englishNeedsNoCatalogue_data();
    void englishNeedsNoCatalogue();
    void languagesTable();
};

void TestTranslator::catalogueLocales_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("locales");
    // The locale is what stands between "tacvane_" and ".qm", with a further underscore kept:
    // tacvane_pt_BR.qm gives pt_BR. The qt_ files add nothing, so no locale shows up twice.
    QTest::newRow("program catalogues only")
        << QStringList {"qt_de.qm", "tacvane_de.qm", "qt_pt_BR.qm", "tacvane_pt_BR.qm"} << QStringList {"de", "pt_BR"};
    QTest::newRow("unknown code kept") << QStringList {"tacvane_xx.qm"} << QStringList {"xx"};
    // Each name misses the pattern in its own way: wrong ending, text after ".qm", unrelated name,
    // and no underscore with a code behind it.
    QTest::newRow("sources and other files skipped")
        << QStringList {"tacvane_de.ts", "tacvane_de.qm.bak", "readme.txt", "tacvane.qm"} << QStringList();
    // Text before "tacvane_" does no harm, so the first name yields fr, while the capital T keeps
    // the second one out.
    QTest::newRow("match anywhere in the name, case-sensitive")
        << QStringList {"old_tacvane_fr.qm", "Tacvane_it.qm"} << QStringList {"fr"};
}

void TestTranslator::catalogueLocales()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, locales);
    QTemporaryDir dir;
    for (const QString &name : files) {
        // The files stay empty, since only their names count here.
        QFile f(dir.path() + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Comparing lists also fixes the order, so de has to come before pt_BR.
    QCOMPARE(Translator::catalogueLocales(dir.path()), locales);
}

void TestTranslator::translationsDir_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("expected");
    // Both folders exist in this row, which shows that the one beside the program wins.
    QTest::newRow("beside the program") << QStringList {"bin/translations", "share/tacvane/translations"}
                                        << "bin/translations";
    QTest::newRow("installed") << QStringList {"share/tacvane/translations"} << "share/tacvane/translations";
    // Even when no folder exists the answer is a path, not an empty string.
    QTest::newRow("neither") << QStringList() << "bin/translations";
}

void TestTranslator::translationsDir()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, expected);
    Fixture fixture;
    // Resolves the ".." in the text of the path, as the comparison below is between strings:
    // /tmp/x/bin/.. becomes /tmp/x.
    const QString root = QDir::cleanPath(fixture.appDir() + QStringLiteral("/.."));
    for (const QString &folder : folders)
        QVERIFY(QDir().mkpath(root + QLatin1Char('/') + folder));
    QCOMPARE(Translator::translationsDir(), root + QLatin1Char('/') + expected);
}

void TestTranslator::loadCatalog_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("locale");
    // An empty name in this column means that loading has to fail.
    QTest::addColumn<QString>("loadedFile");
    QTest::newRow("exact name") << QStringList {"tacvane_pt_BR.qm", "tacvane_pt.qm"} << "pt_BR"
                                << "tacvane_pt_BR.qm";
    // There is no tacvane_pt_BR.qm here, so QTranslator cuts the name at its last underscore and
    // finds tacvane_pt.qm.
    QTest::newRow("shortened at the last underscore") << QStringList {"tacvane_pt.qm"} << "pt_BR"
                                                      << "tacvane_pt.qm";
    QTest::newRow("country first") << QStringList {"tacvane_de.qm", "tacvane_de_DE.qm"} << "de_DE"
                                   << "tacvane_de_DE.qm";
    // clang-format off
    QTest::newRow("down to the base name") << QStringList{"tacvane.qm"} << "xx" << "tacvane.qm";
    // The names tried are tacvane_de_DE, tacvane_de and tacvane. Neither another language nor the
    // qt_ file matches one of them.
    QTest::newRow("nothing fits") << QStringList{"tacvane_fr.qm", "qt_de.qm"} << "de_DE" << "";
    // clang-format on
}

void TestTranslator::loadCatalog()
{
    QFETCH(QStringList, files);
    QFETCH(QString, locale);
    QFETCH(QString, loadedFile);
    QTemporaryDir dir;
    // All files get the same German content, so only the path of the loaded file can tell them
    // apart.
    for (const QString &name : files)
        QVERIFY(TraySupport::copyCatalogue(QStringLiteral("tacvane_de.qm"), dir.path(), name));

    // The log names the catalogue as first formed, not the file found: for pt_BR it says
    // tacvane_pt_BR even when tacvane_pt.qm was loaded.
    const QString formed = QStringLiteral("tacvane_") + locale;
    const QString line =
        loadedFile.isEmpty()
            ? QStringLiteral("Translator::loadCatalog: can't load %1 from %2").arg(formed, dir.path())
            : QStringLiteral("Translator::loadCatalog: successfully loaded %1 from %2").arg(formed, dir.path());
    // Has to be registered before the call. It also serves as a check, because Qt Test fails the
    // test if the announced message never arrives.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(line));
    QTranslator translator;
    const bool loaded = Translator::loadCatalog(translator, QStringLiteral("tacvane"), locale, dir.path());
    QCOMPARE(loaded, !loadedFile.isEmpty());
    // After a failed load the path is empty, and so is its file name, which matches the empty
    // column.
    QCOMPARE(QFileInfo(translator.filePath()).fileName(), loadedFile);
}

void TestTranslator::failedLoadLeavesSourceTexts()
{
    QTemporaryDir dir;
    QVERIFY(TraySupport::copyCatalogue(QStringLiteral("tacvane_de.qm"), dir.path(), QStringLiteral("tacvane_de.qm")));
    QTranslator translator;
    QVERIFY(Translator::loadCatalog(translator, QStringLiteral("tacvane"), QStringLiteral("de"), dir.path()));
    QCOMPARE(translator.translate("MainWidget", "Quit"), QStringLiteral("Beenden"));
    // Neither tacvane_fr.qm nor tacvane.qm exists. The failed load also drops the German texts
    // loaded before, so translate() returns an empty string and the application would show the
    // source text.
    QVERIFY(!Translator::loadCatalog(translator, QStringLiteral("tacvane"), QStringLiteral("fr"), dir.path()));
    QVERIFY(translator.isEmpty());
    QVERIFY(translator.translate("MainWidget", "Quit").isEmpty());
}

void TestTranslator::installsBothCataloguesWhileAlive()
{
    Fixture fixture;
    const QString dir = fixture.translationsDir();
    // Different contents tell the two catalogues apart.
    QVERIFY(TraySupport::copyCatalogue(QStringLiteral("tacvane_zh_CN.qm"), dir, QStringLiteral("qt_de.qm")));
    QVERIFY(TraySupport::copyCatalogue(QStringLiteral("tacvane_de.qm"), dir, QStringLiteral("tacvane_de.qm")));
    {
        // The inner block ends the Translator's life before the last check.
        Translator translator;
        QVERIFY(translator.qtCatalogue().isEmpty());
        QVERIFY(translator.programCatalogue().isEmpty());
        translator.loadLocale(QStringLiteral("de"));
        QCOMPARE(QFileInfo(translator.qtCatalogue().filePath()).fileName(), QStringLiteral("qt_de.qm"));
        QCOMPARE(QFileInfo(translator.programCatalogue().filePath()).fileName(), QStringLiteral("tacvane_de.qm"));
        // Qt's catalogue was installed last, so it is asked first.
        QCOMPARE(QCoreApplication::translate("MainWidget", "Quit"), QStringLiteral("\u9000\u51fa"));
        // The program's catalogue answers what Qt's lacks.
        QFile::remove(dir + QStringLiteral("/qt_de.qm"));
        // With qt_de.qm gone from this folder, the Chinese text must not survive the second load,
        // or it would still hide the German one.
        translator.loadLocale(QStringLiteral("de"));
        QCOMPARE(QCoreApplication::translate("MainWidget", "Quit"), QStringLiteral("Beenden"));
    }
    // The catalogues are no longer installed once the Translator is destroyed, so the source text
    // returns.
    QCOMPARE(QCoreApplication::translate("MainWidget", "Quit"), QStringLiteral("Quit"));
}

void TestTranslator::qtCatalogueFallsBackToQtsFolder()
{
    Fixture fixture;
    QVERIFY(TraySupport::copyCatalogue(QStringLiteral("tacvane_de.qm"), fixture.translationsDir(),
                                       QStringLiteral("tacvane_de.qm")));
    const QString qtFolder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    QStringList lines;
    {
        LogCapture log;
        Translator translator;
        translator.loadLocale(QStringLiteral("de"));
        lines = log.lines();
    }
    // Leaves out the start of the message, since it depends on the Qt installation whether qt_de
    // is found there or not.
    const QString tail = QStringLiteral(" qt_de from ") + qtFolder;
    // One line for each attempt, in order: qt_de in the program's folder, qt_de in Qt's folder,
    // then tacvane_de. A wrong count ends the test here, before the list is indexed.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("Translator::loadCatalog: can't load qt_de from ") + fixture.translationsDir());
    QVERIFY2(lines[1].endsWith(tail), qPrintable(lines[1]));
    QCOMPARE(lines[2], QStringLiteral("Translator::loadCatalog: successfully loaded tacvane_de from ")
                           + fixture.translationsDir());
}

void TestTranslator::englishNeedsNoCatalogue_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("needsNone");
    QTest::newRow("C (LANG=C)") << QStringLiteral("C") << true;
    QTest::newRow("C.UTF-8") << QStringLiteral("C.UTF-8") << true;
    QTest::newRow("POSIX") << QStringLiteral("POSIX") << true;
    QTest::newRow("en") << QStringLiteral("en") << true;
    QTest::newRow("en_US") << QStringLiteral("en_US") << true;
    // Encoding and modifier after the locale name make no difference.
    QTest::newRow("en_GB.UTF-8@euro") << QStringLiteral("en_GB.UTF-8@euro") << true;
    QTest::newRow("de") << QStringLiteral("de") << false;
    QTest::newRow("zh_CN") << QStringLiteral("zh_CN") << false;
    // A code that merely begins with the letter c must not be taken for the C locale.
    QTest::newRow("Cherokee is not C") << QStringLiteral("chr") << false;
}

void TestTranslator::englishNeedsNoCatalogue()
{
    QFETCH(QString, locale);
    QFETCH(bool, needsNone);
    QCOMPARE(Translator::needsNoCatalogue(locale), needsNone);
    // Rows that do need a catalogue end here; what follows covers only the English and C locales.
    if (!needsNone)
        return;

    Fixture fixture;
    const QString dir = fixture.translationsDir();
    QVERIFY(TraySupport::copyCatalogue(QStringLiteral("tacvane_de.qm"), dir, QStringLiteral("tacvane_de.qm")));
    QVERIFY(TraySupport::copyCatalogue(QStringLiteral("tacvane_zh_CN.qm"), dir, QStringLiteral("qt_de.qm")));
    // Offers a catalogue under the very name a search would form, such as tacvane_en_US.qm. If the
    // locale were searched for after all, German texts would appear and the checks below would
    // fail.
    QVERIFY(
        TraySupport::copyCatalogue(QStringLiteral("tacvane_de.qm"), dir, QStringLiteral("tacvane_%1.qm").arg(locale)));
    Translator translator;
    // Starts from German, so the test also shows that switching to English removes what was
    // installed.
    translator.loadLocale(QStringLiteral("de"));
    QCOMPARE(QCoreApplication::translate("MainWidget", "Quit"), QStringLiteral("\u9000\u51fa"));
    QStringList lines;
    {
        LogCapture log;
        translator.loadLocale(locale);
        lines = log.lines();
    }
    // Nothing looked for, nothing said, and German is gone.
    QCOMPARE(lines, QStringList());
    QVERIFY(translator.qtCatalogue().isEmpty());
    QVERIFY(translator.programCatalogue().isEmpty());
    QCOMPARE(QCoreApplication::translate("MainWidget", "Quit"), QStringLiteral("Quit"));
}

void TestTranslator::languagesTable()
{
    // No catalogue is installed at this point, so the names are the English source texts.
    QMap<QString, QString> table = Languages::table();
    QCOMPARE(table.size(), 37);
    QCOMPARE(table.value(QStringLiteral("pt_BR")), QStringLiteral("Portuguese - Brazil"));
    QCOMPARE(table.value(QStringLiteral("pt")), QStringLiteral("Portuguese - Portugal"));
    QCOMPARE(table.value(QStringLiteral("zh_CN")), QStringLiteral("Simplified-Chinese"));
    QCOMPARE(table.value(QStringLiteral("zh_TW")), QStringLiteral("Traditional Chinese"));
    QCOMPARE(table.value(QStringLiteral("ps")), QStringLiteral("Persian"));
    QCOMPARE(table.value(QStringLiteral("en_US")), QStringLiteral("English"));
    // English is listed under en_US alone.
    QVERIFY(!table.contains(QStringLiteral("en")));

    // Names follow the catalogue loaded when the table is built.
    Fixture fixture;
    QVERIFY(TraySupport::copyCatalogue(QStringLiteral("tacvane_de.qm"), fixture.translationsDir(),
                                       QStringLiteral("tacvane_de.qm")));
    // Has to stay alive while the table is built again, as its catalogues are installed only that
    // long.
    Translator translator;
    translator.loadLocale(QStringLiteral("de"));
    table = Languages::table();
    // A catalogue changes the names but neither adds nor removes codes.
    QCOMPARE(table.size(), 37);
    QCOMPARE(table.value(QStringLiteral("de")), QStringLiteral("Deutsch"));
    QCOMPARE(table.value(QStringLiteral("pt_BR")), QStringLiteral("Portugiesisch - Brasilien"));
}

QTEST_MAIN(TestTranslator)
#include "tst_translator.moc"
