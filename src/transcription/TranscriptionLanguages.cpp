#include "TranscriptionLanguages.h"

namespace TranscriptionLanguages {

const QList<TranscriptionLanguage> &all()
{
    static const QList<TranscriptionLanguage> list = {
        {QStringLiteral("es-ES"), QStringLiteral("Español (España)")},
        {QStringLiteral("es-MX"), QStringLiteral("Español (México)")},
        {QStringLiteral("en-US"), QStringLiteral("English (United States)")},
        {QStringLiteral("en-GB"), QStringLiteral("English (United Kingdom)")},
        {QStringLiteral("fr-FR"), QStringLiteral("Français (France)")},
        {QStringLiteral("de-DE"), QStringLiteral("Deutsch (Deutschland)")},
        {QStringLiteral("it-IT"), QStringLiteral("Italiano (Italia)")},
        {QStringLiteral("pt-BR"), QStringLiteral("Português (Brasil)")},
        {QStringLiteral("pt-PT"), QStringLiteral("Português (Portugal)")},
        {QStringLiteral("zh-CN"), QStringLiteral("中文 (中国)")},
        {QStringLiteral("ja-JP"), QStringLiteral("日本語 (日本)")},
        {QStringLiteral("ko-KR"), QStringLiteral("한국어 (대한민국)")},
    };
    return list;
}

const QStringList &codes()
{
    static const QStringList list = [] {
        QStringList made;
        for (const TranscriptionLanguage &language : all())
            made.append(language.code);
        return made;
    }();
    return list;
}

QString name(const QString &code)
{
    for (const TranscriptionLanguage &language : all()) {
        if (language.code == code)
            return language.name;
    }
    return {};
}

} // namespace TranscriptionLanguages
