#pragma once

#include <QString>
#include <optional>

// Where the recognition models of a locale are: the system's English model
// serves "en-US" and "en-GB"; any other locale needs a model installed under
// the data root's SpeechModels/<locale>/ (hmm/, language.lm.bin,
// dictionary.dict). A locale forms a path only when it reads like a locale
// code ("xx" or "xx-YY"), so no code can name a folder outside.
namespace SpeechModels {

struct Files
{
    QString acousticModel;
    QString languageModel;
    QString dictionary;
    bool packaged = false; // the system's English model, installed by its package
};

bool isLocaleCode(const QString &locale);
// The files when they are all there.
std::optional<Files> filesFor(const QString &locale);
// The folder that holds the models of other locales.
QString userModelsFolder();
// A file of the model as the user sees it in the model's folder: "hmm/mdef".
QString shownName(const Files &files, const QString &path);

} // namespace SpeechModels
