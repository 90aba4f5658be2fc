#include "Translations.h"

#include <QCoreApplication>
#include <QTranslator>
#include <memory>
#include <vector>

namespace Translations {

namespace {

struct Installed
{
    std::vector<std::unique_ptr<QTranslator>> translators;
    QString language;
};

Installed &installed()
{
    static Installed state;
    return state;
}

bool installTable(const QString &language)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral(":/i18n/quillet_%1.qm").arg(language)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed().translators.push_back(std::move(translator));
    installed().language = language;
    return true;
}

void removeAll()
{
    for (const auto &translator : installed().translators)
        QCoreApplication::removeTranslator(translator.get());
    installed().translators.clear();
    installed().language.clear();
}

} // namespace

bool install(const QLocale &locale)
{
    removeAll();
    const bool english = installTable(QStringLiteral("en"));
    const QString language = QLocale::languageToCode(locale.language());
    if (language != u"en")
        installTable(language);
    // Dates, numbers and relative times speak the language of the texts, in
    // the user's region: on a German desktop, "Edited 5 seconds ago" rather
    // than an English label around a German time.
    if (english)
        QLocale::setDefault(QLocale(QLocale::codeToLanguage(installed().language), locale.territory()));
    return english;
}

void uninstall()
{
    removeAll();
}

QString installedLanguage()
{
    return installed().language;
}

} // namespace Translations
