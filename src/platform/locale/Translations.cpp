#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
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

bool installTranslator(const QString &file)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed().translators.push_back(std::move(translator));
    return true;
}

bool installTable(const QString &language)
{
    if (!installTranslator(QStringLiteral(":/i18n/quillet_%1.qm").arg(language)))
        return false;
    installed().language = language;
    return true;
}

// Qt's own texts (file dialogs, standard buttons, the question before a file
// is replaced) from the system's Qt translations: "qt_es" is the catalogue
// that pulls in qtbase and the other modules' tables. English needs none.
void installQtTable(const QString &language)
{
    if (!installTranslator(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qt_") + language
                           + QStringLiteral(".qm")))
        qWarning("Qt's own translations for \"%s\" are not installed; its dialogs speak English", qPrintable(language));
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
    if (language != u"en" && installTable(language))
        installQtTable(language);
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
