#pragma once

#include "ModelFileBytes.h"
#include "SpeechModels.h"

#include <QString>
#include <optional>

// Whether each file of a speech model holds what its own header declares, and
// whether their counts agree, told before the speech library reads any of
// them: the library takes a binary file's tables at the places its counts
// give without checking that the file holds them, and a model cut short loads
// and then ends the process as the decoding reaches the missing part. Each
// kind of file has its reader (ModelDefinition, ModelParameterFile,
// SenoneDump, LanguageModelFile); they read headers and the few length fields
// between tables, never the tables themselves, so a check reads some tens of
// kilobytes however large the model. Files the library parses and checks
// line by line itself (the text forms, the dictionaries, the feature
// parameters) are left to it.
class SpeechModelLayout
{
public:
    // What is wrong, naming the file (as "hmm/sendump"); none when every file holds what its header says.
    static std::optional<QString> fault(const SpeechModels::Files &files);

    static QString describe(const ModelFileFault &fault, const QString &file);

private:
    // A quantity two files count, in the words of the message that compares them.
    enum class Unit { Senones, Densities, Codebooks, Streams, StreamValues, Matrices, States };

    static QString unitName(Unit unit);
    // `file` made for `count` where `other` has `otherCount`; none when they agree.
    static std::optional<QString> disagreement(const QString &file, const QString &other, Unit unit, qint64 count,
                                               qint64 otherCount);
};
