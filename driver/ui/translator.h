#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

// The two catalogues the program installs on the application: Qt's own
// ("qt") and the program's ("tacvane"). Both stay installed for the whole
// run; choosing a language reloads them in place.
class Translator
{
public:
    Translator();
    ~Translator();
    Translator(const Translator &) = delete;
    Translator &operator=(const Translator &) = delete;

    // Loads both catalogues for `locale`, or for the system locale when it
    // is empty. A locale that needs no catalogue empties both.
    void loadLocale(const QString &locale);

    // The C locale and the English ones read the texts as written.
    static bool needsNoCatalogue(const QString &locale);
    // Empties a catalogue, so its texts are no longer translated.
    static void clearCatalog(QTranslator &translator);

    // Loads base + "_" + locale from `folder`, letting Qt shorten the name at
    // its last underscore until a file loads.
    static bool loadCatalog(QTranslator &translator, const QString &baseName, const QString &locale,
                            const QString &folder);

    // The folder holding the catalogues: translations/ in the program's
    // folder, else ../share/tacvane/translations beside an installed binary.
    static QString translationsDir();

    // Locale codes of the program's catalogues in `folder`, from file names
    // "tacvane_<code>.qm"; Qt's own catalogues there are not listed.
    static QStringList catalogueLocales(const QString &folder);

    const QTranslator &qtCatalogue() const { return m_qt; }
    const QTranslator &programCatalogue() const { return m_program; }

private:
    // Declared in this order so the program's catalogue is destroyed first.
    QTranslator m_qt;
    QTranslator m_program;
};
