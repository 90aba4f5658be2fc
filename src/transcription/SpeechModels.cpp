#include "SpeechModels.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace SpeechModels {

namespace {

const QString kSystemModel = QStringLiteral("/usr/share/pocketsphinx/model/en-us");

// Something stands at each path; whether it reads as a model is the model check's to say.
bool present(const Files &files)
{
    return QFileInfo(files.acousticModel).isDir() && QFileInfo(files.languageModel).exists()
        && QFileInfo(files.dictionary).exists();
}

} // namespace

bool isLocaleCode(const QString &locale)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z]{2,3}(-[A-Z]{2})?$"));
    return pattern.match(locale).hasMatch();
}

QString userModelsFolder()
{
    return QDir(AppPaths::dataRoot()).filePath(QStringLiteral("SpeechModels"));
}

std::optional<Files> filesFor(const QString &locale)
{
    if (!isLocaleCode(locale))
        return std::nullopt;
    const QString folder = QDir(userModelsFolder()).filePath(locale);
    Files files{folder + QStringLiteral("/hmm"), folder + QStringLiteral("/language.lm.bin"),
                folder + QStringLiteral("/dictionary.dict")};
    if (present(files))
        return files;
    if (locale == QLatin1String("en-US") || locale == QLatin1String("en-GB")) {
        Files system{kSystemModel + QStringLiteral("/en-us"), kSystemModel + QStringLiteral("/en-us.lm.bin"),
                     kSystemModel + QStringLiteral("/cmudict-en-us.dict"), true};
        if (present(system))
            return system;
    }
    return std::nullopt;
}

QString shownName(const Files &files, const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(files.languageModel).absoluteDir().relativeFilePath(path));
}

} // namespace SpeechModels
