/*
 * Replaces the application's translators when another language is chosen. setLanguage() first
 * loads the new catalogues into local pointers and touches the installed ones after the board's
 * catalogue has loaded, so a failed load leaves the current texts in place. Qt's own catalogue is
 * optional; the board's is required except for English, which needs none.
 */
#include "boardlanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

BoardLanguage::BoardLanguage(QObject *parent)
    : QObject(parent)
{
}

BoardLanguage::~BoardLanguage()
{
    // Each QTranslator leaves the application when it is destroyed.
    delete m_board;
    delete m_qt;
}

QStringList BoardLanguage::languages()
{
    return {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("zh_CN")};
}

QString BoardLanguage::nativeName(const QString &code)
{
    if (code == QLatin1String("de"))
        return QStringLiteral("Deutsch");
    if (code == QLatin1String("zh_CN"))
        return QStringLiteral("\u4e2d\u6587\uff08\u7b80\u4f53\uff09");
    return QStringLiteral("English");
}

// The prefix decides, so "zh_TW" gives "zh_CN" and "fr_FR" falls through to "en".
QString BoardLanguage::forLocale(const QString &locale)
{
    if (locale.startsWith(QLatin1String("de")))
        return QStringLiteral("de");
    if (locale.startsWith(QLatin1String("zh")))
        return QStringLiteral("zh_CN");
    return QStringLiteral("en");
}

bool BoardLanguage::setLanguage(const QString &code)
{
    if (!languages().contains(code))
        return false;
    if (code == m_language)
        return true;
    QTranslator *board = nullptr;
    QTranslator *qt = nullptr;
    if (code != QLatin1String("en")) {
        board = new QTranslator;
        if (!board->load(QStringLiteral(":/translations/board_%1.qm").arg(code))) {
            delete board;
            return false;
        }
        // Qt's own texts (standard dialogs and buttons), where installed.
        qt = new QTranslator;
        if (!qt->load(QStringLiteral("qtbase_") + code, QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
            delete qt;
            qt = nullptr;
        }
    }
    delete m_board;
    delete m_qt;
    m_board = board;
    m_qt = qt;
    // The board's translator goes in last because Qt asks the most recently installed one first.
    if (m_qt)
        QCoreApplication::installTranslator(m_qt);
    if (m_board)
        QCoreApplication::installTranslator(m_board);
    m_language = code;
    emit languageChanged(code);
    return true;
}
