#pragma once

#include <QObject>
#include <QStringList>

class QTranslator;

// The board's languages: English as written, German and Chinese from the
// catalogues built into the program, with Qt's own texts where the system
// has them. Installing a catalogue sends every widget a LanguageChange.
class BoardLanguage : public QObject
{
    Q_OBJECT
public:
    explicit BoardLanguage(QObject *parent = nullptr);
    ~BoardLanguage() override;

    // Codes of the languages offered: "en", "de", "zh_CN".
    static QStringList languages();
    // A language's own name, as the Language menu shows it.
    static QString nativeName(const QString &code);
    // The offered language that suits a locale name ("de_AT" gives "de"),
    // English when none does.
    static QString forLocale(const QString &locale);

    QString language() const { return m_language; }
    // Switches to code; false (and no change) for a language not offered
    // or a catalogue that does not load.
    bool setLanguage(const QString &code);

signals:
    void languageChanged(const QString &code);

private:
    QString m_language = QStringLiteral("en");
    QTranslator *m_board = nullptr;
    QTranslator *m_qt = nullptr;
};
