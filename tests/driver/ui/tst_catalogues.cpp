// The translation catalogues as a user meets them: every text the driver
// shows is in every catalogue (the catalogues are compared with a fresh
// extraction from the sources), the translated ones translate it, and the
// machine has what the translations need: Qt's own catalogues and a font
// for Chinese.
#include "calibration/calibrationwidget.h"
#include "ui/translator.h"

#include "tst_traysupport.h"

#include <QDir>
#include <QFontDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using TraySupport::Fixture;

namespace {

// A default Message counts as unfinished with an empty text, so an entry has to earn its finished
// mark from the file.
struct Message
{
    QString translation;
    bool finished = false;
};

// context + '\n' + source -> message
using Catalogue = QMap<QString, Message>;

bool readCatalogue(const QString &path, Catalogue *out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The attributes must be taken before readElementText(), which moves the reader on to
            // the end tag, where there are none. No type at all means a finished translation;
            // "unfinished" entries are kept, with finished false.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            Message m;
            m.finished = type.isEmpty();
            m.translation = xml.readElementText();
            // Retired entries stay out, or a text long gone from the sources would show up as
            // stale. Two messages with the same context and source share a key, and the later one
            // wins.
            if (type != QLatin1String("obsolete") && type != QLatin1String("vanished"))
                out->insert(context + QLatin1Char('\n') + source, m);
        }
    }
    return !xml.hasError();
}

QString committedCatalogue(const QString &locale)
{
    return QStringLiteral(QB_DRIVER_SOURCE_DIR "/translations/tacvane_%1.ts").arg(locale);
}

// True from the first letter on: "100 mm" has letters, while "32" and "..." have none. Chinese
// characters count as letters too.
bool hasLetter(const QString &text)
{
    for (const QChar c : text) {
        if (c.isLetter())
            return true;
    }
    return false;
}

} // namespace

class TestCatalogues : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyTextIsInEveryCatalogue_data();
    void everyTextIsInEveryCatalogue();
    void calibrationFailureIsTranslated_data();
    void calibrationFailureIsTranslated();
    void qtCataloguesAreInstalled();
    void chineseFontIsInstalled();

private:
    Catalogue m_extracted;
};

void TestCatalogues::initTestCase()
{
    // What the sources hold today, extracted as the lupdate target does.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fresh = dir.filePath(QStringLiteral("fresh_de.ts"));
    QProcess lupdate;
    // With both channels merged, readAll() below also carries what lupdate wrote to its error
    // output, so a failure explains itself.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(QB_LUPDATE_PROGRAM),
                  {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-no-obsolete"),
                   QStringLiteral(QB_DRIVER_SOURCE_DIR), QStringLiteral("-ts"), fresh});
    // Up to two minutes, as the whole source tree is scanned. It also returns false when the
    // program can't be started.
    QVERIFY(lupdate.waitForFinished(120000));
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());
    // The catalogue is read into memory here because the temporary folder is removed when this
    // function returns. A failure in initTestCase() keeps the other tests from running against an
    // empty extraction.
    QVERIFY(readCatalogue(fresh, &m_extracted));
    // An extraction that found next to nothing would leave the search for missing texts with
    // nothing to look for, and it would pass.
    QVERIFY(m_extracted.size() > 50);
    QVERIFY(
        m_extracted.contains(QStringLiteral("MainWidget\nPlease click the first shortCut of the center. Point1 !")));
}

void TestCatalogues::everyTextIsInEveryCatalogue_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("translated");
    // English is the sources' language: its catalogue lists the texts only.
    QTest::newRow("en_US") << QStringLiteral("en_US") << false;
    QTest::newRow("de") << QStringLiteral("de") << true;
    QTest::newRow("zh_CN") << QStringLiteral("zh_CN") << true;
}

void TestCatalogues::everyTextIsInEveryCatalogue()
{
    QFETCH(QString, locale);
    QFETCH(bool, translated);
    Catalogue committed;
    QVERIFY(readCatalogue(committedCatalogue(locale), &committed));

    QStringList missing;
    QStringList untranslated;
    // Gathers all the faults before judging, so one run names each missing or untranslated text
    // instead of stopping at the first.
    for (auto it = m_extracted.cbegin(); it != m_extracted.cend(); ++it) {
        const auto found = committed.constFind(it.key());
        if (found == committed.cend()) {
            missing << it.key();
            continue;
        }
        // Texts without letters (plain numbers) read the same everywhere.
        if (translated && hasLetter(it.key().section(QLatin1Char('\n'), 1))
            && (!found->finished || found->translation.isEmpty()))
            untranslated << it.key();
    }
    QStringList stale;
    // The other direction: a committed text that the fresh extraction lacks.
    for (auto it = committed.cbegin(); it != committed.cend(); ++it) {
        if (!m_extracted.contains(it.key()))
            stale << it.key();
    }
    const QString hint = QStringLiteral(" (build the tacvane_lupdate target, then translate)");
    // A failed check leaves the function, so missing texts are reported first and the later lists
    // only once the earlier ones are empty.
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(QStringLiteral(" | ")) + hint));
    QVERIFY2(untranslated.isEmpty(),
             qPrintable(QStringLiteral("untranslated: ") + untranslated.join(QStringLiteral(" | "))));
    QVERIFY2(stale.isEmpty(),
             qPrintable(QStringLiteral("no longer in the sources: ") + stale.join(QStringLiteral(" | "))));
}

void TestCatalogues::calibrationFailureIsTranslated_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("start");
    QTest::newRow("de") << QStringLiteral("de") << QStringLiteral("Kalibrierung fehlgeschlagen");
    QTest::newRow("zh_CN") << QStringLiteral("zh_CN") << QStringLiteral("\u6821\u51c6\u5931\u8d25");
}

void TestCatalogues::calibrationFailureIsTranslated()
{
    QFETCH(QString, locale);
    QFETCH(QString, start);
    Fixture fixture;
    // The compiled catalogue has to be in the fixture's folder before loadLocale() looks for it.
    QVERIFY(TraySupport::copyCatalogue(QStringLiteral("tacvane_%1.qm").arg(locale), fixture.translationsDir(),
                                       QStringLiteral("tacvane_%1.qm").arg(locale)));
    // Checked before a translator exists, to show that the later change of text comes from loading
    // the locale.
    QVERIFY(CalibrationWidget::failureText().startsWith(QStringLiteral("Calibration failed")));
    Translator translator;
    translator.loadLocale(locale);
    QVERIFY2(CalibrationWidget::failureText().startsWith(start), qPrintable(CalibrationWidget::failureText()));
}

void TestCatalogues::qtCataloguesAreInstalled()
{
    // No Qt catalogue beside the program: Qt's own, from the system, are used
    // for the dialogs Qt draws (file chooser, message boxes).
    Fixture fixture;
    // The folder exists but stays empty, so a catalogue found below can't have come from it.
    QDir().mkpath(fixture.translationsDir());
    Translator translator;
    translator.loadLocale(QStringLiteral("de"));
    QVERIFY2(!translator.qtCatalogue().isEmpty(), "Qt's German catalogue is not installed");
    // translate() hands back the source text when no catalogue has it, so "Cancel" here would mean
    // that the Qt catalogue was found but isn't in use.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

void TestCatalogues::chineseFontIsInstalled()
{
    // The font database lists the families that cover this writing system; an empty list means no
    // installed font does.
    QVERIFY2(!QFontDatabase().families(QFontDatabase::SimplifiedChinese).isEmpty(),
             "no font for Simplified Chinese: the Chinese texts would show as boxes");
}

QTEST_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
