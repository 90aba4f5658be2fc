#include "RestoreMoves.h"

#include "platform/DocumentPath.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

RestoreMoves::Interruption &interruption()
{
    static RestoreMoves::Interruption stop;
    return stop;
}

// Renames staged over target, which is replaced at once; on another disk a
// copy beside the target is renamed over it. The staged file stays when
// neither works.
void moveInto(const QString &staged, const QString &target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QByteArray to = QFile::encodeName(target);
    if (std::rename(QFile::encodeName(staged).constData(), to.constData()) != 0) {
        const QString copy = target + u".restoring"_s;
        QFile::remove(copy);
        if (!QFile::copy(staged, copy) || std::rename(QFile::encodeName(copy).constData(), to.constData()) != 0) {
            QFile::remove(copy);
            return;
        }
        QFile::remove(staged);
    }
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A name the journal gives inside the staging folder; empty when it would lead out.
QString stagedPath(const QString &stagingFolder, const QString &name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.split(u'/').contains(u".."_s))
        return {};
    return QDir(stagingFolder).filePath(name);
}

} // namespace

const QString RestoreMoves::kJournalName = u"moves.json"_s;

void RestoreMoves::setInterruption(Interruption stop)
{
    interruption() = std::move(stop);
}

bool RestoreMoves::write(const QString &stagingFolder, QString *error) const
{
    QJsonArray movesJson;
    for (const Move &move : moves) {
        movesJson.append(QJsonObject{{u"staged"_s, QDir(stagingFolder).relativeFilePath(move.staged)},
                                     {u"folder"_s, move.folder},
                                     {u"localPath"_s, move.localPath}});
    }
    QJsonArray removalsJson;
    for (const Removal &removal : removals)
        removalsJson.append(QJsonObject{{u"folder"_s, removal.folder}, {u"localPath"_s, removal.localPath}});
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{u"moves"_s, movesJson}, {u"removals"_s, removalsJson}}).toJson();
    return WholeFile::save(QDir(stagingFolder).filePath(kJournalName), bytes, error,
                           QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

std::optional<RestoreMoves> RestoreMoves::read(const QString &stagingFolder)
{
    QFile file(QDir(stagingFolder).filePath(kJournalName));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject journal = QJsonDocument::fromJson(file.readAll()).object();
    if (journal.isEmpty())
        return std::nullopt;
    RestoreMoves read;
    for (const QJsonValue &value : journal.value(u"moves"_s).toArray()) {
        const QJsonObject o = value.toObject();
        const QString staged = stagedPath(stagingFolder, o.value(u"staged"_s).toString());
        if (!staged.isEmpty())
            read.moves.append({staged, o.value(u"folder"_s).toString(), o.value(u"localPath"_s).toString()});
    }
    for (const QJsonValue &value : journal.value(u"removals"_s).toArray()) {
        const QJsonObject o = value.toObject();
        read.removals.append({o.value(u"folder"_s).toString(), o.value(u"localPath"_s).toString()});
    }
    return read;
}

void RestoreMoves::carryOut(const QString &documentsFolder) const
{
    carryOut(documentsFolder, nullptr);
}

void RestoreMoves::finish(const QString &documentsFolder, const QSet<QString> &referenced) const
{
    carryOut(documentsFolder, &referenced);
}

void RestoreMoves::carryOut(const QString &documentsFolder, const QSet<QString> *referenced) const
{
    const Interruption stop = referenced ? Interruption() : interruption();
    for (int i = 0; i < moves.size(); ++i) {
        if (stop && stop(i))
            return;
        const Move &move = moves[i];
        const QString target = DocumentPath::resolve(move.localPath, move.folder, documentsFolder);
        if (target.isEmpty() || (referenced && !referenced->contains(target)) || !QFileInfo(move.staged).isFile())
            continue;
        moveInto(move.staged, target);
    }
    if (stop && stop(int(moves.size())))
        return;
    for (const Removal &removal : removals) {
        const QString path = DocumentPath::resolve(removal.localPath, removal.folder, documentsFolder);
        if (!path.isEmpty() && (!referenced || !referenced->contains(path)) && QFileInfo(path).isFile())
            QFile::remove(path);
    }
}
