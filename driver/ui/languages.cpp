/*
 * Builds the map of language names anew on each call, with every name looked up through tr() at
 * that moment. A caller that keeps the map keeps the old names after a language switch and has to
 * call table() again. A name without a translation comes back as its English source text.
 */
#include "ui/languages.h"

QMap<QString, QString> Languages::table()
{
    // QMap sorts by key, so iterating gives the order of the codes, not of these lines or of the
    // translated names. Inserting a code twice would silently replace the earlier name.
    QMap<QString, QString> names;
    // Codes match exactly as written: some carry a country and some do not, so "de" is found but
    // "de_DE" is not. Names stay literals inside tr() so that lupdate can collect them.
    names.insert(QStringLiteral("ar_SY"), tr("Arabic"));
    names.insert(QStringLiteral("bg"), tr("Bulgarian"));
    names.insert(QStringLiteral("ca"), tr("Catalan"));
    names.insert(QStringLiteral("cs"), tr("Czech"));
    names.insert(QStringLiteral("de"), tr("German"));
    names.insert(QStringLiteral("el_GR"), tr("Greek"));
    names.insert(QStringLiteral("en_US"), tr("English"));
    names.insert(QStringLiteral("es"), tr("Spanish"));
    names.insert(QStringLiteral("et"), tr("Estonian"));
    names.insert(QStringLiteral("eu"), tr("Basque"));
    names.insert(QStringLiteral("fi"), tr("Finnish"));
    names.insert(QStringLiteral("fr"), tr("French"));
    names.insert(QStringLiteral("gl"), tr("Galician"));
    names.insert(QStringLiteral("hu"), tr("Hungarian"));
    names.insert(QStringLiteral("it"), tr("Italian"));
    names.insert(QStringLiteral("ja"), tr("Japanese"));
    names.insert(QStringLiteral("ka"), tr("Georgian"));
    names.insert(QStringLiteral("ko"), tr("Korean"));
    names.insert(QStringLiteral("ku"), tr("Kurdish"));
    names.insert(QStringLiteral("mk"), tr("Macedonian"));
    names.insert(QStringLiteral("nl"), tr("Dutch"));
    names.insert(QStringLiteral("pl"), tr("Polish"));
    names.insert(QStringLiteral("pt_BR"), tr("Portuguese - Brazil"));
    names.insert(QStringLiteral("pt"), tr("Portuguese - Portugal"));
    names.insert(QStringLiteral("ro_RO"), tr("Romanian"));
    names.insert(QStringLiteral("ru_RU"), tr("Russian"));
    names.insert(QStringLiteral("sk"), tr("Slovak"));
    names.insert(QStringLiteral("sl_SI"), tr("Slovenian"));
    names.insert(QStringLiteral("sr"), tr("Serbian"));
    names.insert(QStringLiteral("sv"), tr("Swedish"));
    names.insert(QStringLiteral("tr"), tr("Turkish"));
    names.insert(QStringLiteral("th"), tr("Thai"));
    // Kept as shipped: "ps" is the code of Pashto, but the menu has always
    // called it Persian.
    names.insert(QStringLiteral("ps"), tr("Persian"));
    names.insert(QStringLiteral("uk_UA"), tr("Ukrainian"));
    names.insert(QStringLiteral("vi_VN"), tr("Vietnamese"));
    // Chinese has no entry without a country, so a lookup for plain "zh" finds nothing.
    names.insert(QStringLiteral("zh_CN"), tr("Simplified-Chinese"));
    names.insert(QStringLiteral("zh_TW"), tr("Traditional Chinese"));
    return names;
}
