#include "SpeechModelLayout.h"

#include "LanguageModelFile.h"
#include "ModelDefinition.h"
#include "ModelParameterFile.h"
#include "SenoneDump.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// The reader's layout, or the fault it found told with the file's name.
template<typename Layout>
const Layout *layoutOf(const ModelFileRead<Layout> &read, const QString &file, std::optional<QString> &fault)
{
    if (const auto *found = std::get_if<ModelFileFault>(&read)) {
        fault = SpeechModelLayout::describe(*found, file);
        return nullptr;
    }
    return &std::get<Layout>(read);
}

} // namespace

QString SpeechModelLayout::describe(const ModelFileFault &fault, const QString &file)
{
    using Kind = ModelFileFault::Kind;
    const QLocale locale;
    switch (fault.kind) {
    case Kind::Unreadable: return qtTrId("transcription.speechModel.cannotRead").arg(file);
    case Kind::NoHeader: return qtTrId("transcription.speechModel.noHeader").arg(file);
    case Kind::CountsDisagree: return qtTrId("transcription.speechModel.impossibleCounts").arg(file);
    case Kind::EndsEarly: return qtTrId("transcription.speechModel.endsEarly").arg(file);
    case Kind::CutShort:
        return qtTrId("transcription.speechModel.cutShort")
            .arg(file, locale.toString(fault.declared), locale.toString(fault.held));
    case Kind::LongerThanDeclared:
        return qtTrId("transcription.speechModel.longerThanDeclared")
            .arg(file, locale.toString(fault.declared), locale.toString(fault.held));
    }
    return qtTrId("transcription.speechModel.noHeader").arg(file);
}

QString SpeechModelLayout::unitName(Unit unit)
{
    switch (unit) {
    case Unit::Senones: return qtTrId("transcription.speechModel.unit.senones");
    case Unit::Densities: return qtTrId("transcription.speechModel.unit.densities");
    case Unit::Codebooks: return qtTrId("transcription.speechModel.unit.codebooks");
    case Unit::Streams: return qtTrId("transcription.speechModel.unit.streams");
    case Unit::StreamValues: return qtTrId("transcription.speechModel.unit.streamValues");
    case Unit::Matrices: return qtTrId("transcription.speechModel.unit.matrices");
    case Unit::States: return qtTrId("transcription.speechModel.unit.states");
    }
    return {};
}

std::optional<QString> SpeechModelLayout::disagreement(const QString &file, const QString &other, Unit unit,
                                                       qint64 count, qint64 otherCount)
{
    if (count == otherCount)
        return std::nullopt;
    const QLocale locale;
    return qtTrId("transcription.speechModel.doesNotGoWith")
        .arg(file, other, locale.toString(count), unitName(unit), locale.toString(otherCount));
}

// The definition first: the other files are read against its counts, and
// the senone dump against the means' too, as the library reads them.
std::optional<QString> SpeechModelLayout::fault(const SpeechModels::Files &files)
{
    const QDir hmm(files.acousticModel);
    const auto path = [&hmm](const char *name) { return hmm.filePath(QString::fromLatin1(name)); };
    const auto shown = [&files](const QString &file) { return SpeechModels::shownName(files, file); };
    const QString mdefName = shown(path("mdef"));
    const QString meansName = shown(path("means"));
    std::optional<QString> fault;

    const ModelFileRead<ModelDefinition> mdefRead = ModelDefinition::read(path("mdef"));
    const ModelDefinition *definition = layoutOf(mdefRead, mdefName, fault);
    if (!definition)
        return fault;
    const ModelFileRead<ModelParameterFile::Gaussians> meansRead = ModelParameterFile::gaussians(path("means"));
    const ModelParameterFile::Gaussians *means = layoutOf(meansRead, meansName, fault);
    if (!means)
        return fault;
    const qint64 streams = means->streamLengths.size();

    const QString variancesName = shown(path("variances"));
    const ModelFileRead<ModelParameterFile::Gaussians> variancesRead = ModelParameterFile::gaussians(path("variances"));
    const ModelParameterFile::Gaussians *variances = layoutOf(variancesRead, variancesName, fault);
    if (!variances)
        return fault;
    qint64 meansValues = 0;
    qint64 variancesValues = 0;
    for (qsizetype i = 0; i < streams && i < variances->streamLengths.size(); ++i) {
        meansValues += means->streamLengths.at(i);
        variancesValues += variances->streamLengths.at(i);
    }
    if ((fault = disagreement(variancesName, meansName, Unit::Codebooks, variances->codebooks, means->codebooks))
        || (fault = disagreement(variancesName, meansName, Unit::Densities, variances->densities, means->densities))
        || (fault = disagreement(variancesName, meansName, Unit::Streams, variances->streamLengths.size(), streams))
        || (fault = disagreement(variancesName, meansName, Unit::StreamValues, variancesValues, meansValues)))
        return fault;

    const QString matricesName = shown(path("transition_matrices"));
    const ModelFileRead<ModelParameterFile::TransitionMatrices> matricesRead =
        ModelParameterFile::transitionMatrices(path("transition_matrices"));
    const ModelParameterFile::TransitionMatrices *matrices = layoutOf(matricesRead, matricesName, fault);
    if (!matrices)
        return fault;
    if (matrices->toStates != matrices->fromStates + 1)
        return describe({ModelFileFault::Kind::CountsDisagree}, matricesName);
    if ((fault =
             disagreement(matricesName, mdefName, Unit::Matrices, matrices->matrices, definition->transitionMatrices))
        || (definition->emittingStates > 0
            && (fault = disagreement(matricesName, mdefName, Unit::States, matrices->fromStates,
                                     definition->emittingStates))))
        return fault;

    if (QFileInfo::exists(path("mixture_weights"))) {
        const QString weightsName = shown(path("mixture_weights"));
        const ModelFileRead<ModelParameterFile::MixtureWeights> weightsRead =
            ModelParameterFile::mixtureWeights(path("mixture_weights"));
        const ModelParameterFile::MixtureWeights *weights = layoutOf(weightsRead, weightsName, fault);
        if (!weights)
            return fault;
        if ((fault = disagreement(weightsName, mdefName, Unit::Senones, weights->senones, definition->senones))
            || (fault = disagreement(weightsName, meansName, Unit::Streams, weights->streams, streams))
            || (fault = disagreement(weightsName, meansName, Unit::Densities, weights->densities, means->densities)))
            return fault;
    }

    if (QFileInfo::exists(path("sendump"))) {
        const QString dumpName = shown(path("sendump"));
        const ModelFileRead<SenoneDump> dumpRead =
            SenoneDump::read(path("sendump"), {streams, means->densities, definition->senones});
        const SenoneDump *dump = layoutOf(dumpRead, dumpName, fault);
        if (!dump)
            return fault;
        if ((fault = disagreement(dumpName, meansName, Unit::Streams, dump->declared.streams, streams))
            || (fault = disagreement(dumpName, meansName, Unit::Densities, dump->declared.densities, means->densities))
            || (fault = disagreement(dumpName, meansName, Unit::Densities, dump->rows, means->densities))
            || (fault = disagreement(dumpName, mdefName, Unit::Senones, dump->declared.senones, definition->senones))
            || (fault = disagreement(dumpName, mdefName, Unit::Senones, dump->columns, definition->senones)))
            return fault;
    }

    const ModelFileRead<LanguageModelFile> languageRead = LanguageModelFile::read(files.languageModel);
    if (!layoutOf(languageRead, shown(files.languageModel), fault))
        return fault;
    return std::nullopt;
}
