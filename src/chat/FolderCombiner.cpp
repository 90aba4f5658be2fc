#include "FolderCombiner.h"

#include "AssistantSorting.h"
#include "AttachmentText.h"
#include "ChatWorkspace.h"
#include "ToolTexts.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"

#include <QLocale>
#include <QRegularExpression>

namespace FolderCombiner {

namespace {

// Any of the words or phrases, each standing as whole words.
QRegularExpression wordsPattern(const QStringList &words)
{
    QStringList escaped;
    for (const QString &word : words)
        escaped.append(QRegularExpression::escape(word));
    return QRegularExpression(QStringLiteral("(?<![\\w])(?:") + escaped.join(u'|') + QStringLiteral(")(?![\\w])"),
                              QRegularExpression::UseUnicodePropertiesOption);
}

bool isSpanish()
{
    return QLocale().name().startsWith(QLatin1String("es"));
}

} // namespace

bool isCombineAllRequest(const QString &text)
{
    static const QRegularExpression direct = wordsPattern(
        {QStringLiteral("todo incluido"), QStringLiteral("con todo el contenido"), QStringLiteral("con todo lo"),
         QStringLiteral("todas las notas"), QStringLiteral("unificar"), QStringLiteral("combinar"),
         QStringLiteral("juntar las"), QStringLiteral("juntar todo"), QStringLiteral("consolidar"),
         QStringLiteral("merge"), QStringLiteral("combine all"), QStringLiteral("all notes into"),
         QStringLiteral("into one note"), QStringLiteral("una sola nota"), QStringLiteral("un solo documento"),
         QStringLiteral("nota completa"), QStringLiteral("everything included"), QStringLiteral("with everything")});
    static const QRegularExpression creation =
        wordsPattern({QStringLiteral("crea"), QStringLiteral("crear"), QStringLiteral("create"),
                      QStringLiteral("nueva nota"), QStringLiteral("new note")});
    static const QRegularExpression totality =
        wordsPattern({QStringLiteral("todo"), QStringLiteral("todas"), QStringLiteral("all"),
                      QStringLiteral("everything"), QStringLiteral("incluido")});
    const QString lowered = text.toLower().trimmed();
    if (direct.match(lowered).hasMatch())
        return true;
    return creation.match(lowered).hasMatch() && totality.match(lowered).hasMatch();
}

Result combine(ChatWorkspace &workspace)
{
    const std::optional<QUuid> folderId = workspace.scopeFolderId();
    QString folderName;
    const QList<Folder *> folders = workspace.folders();
    for (const Folder *folder : folders) {
        if (folderId && folder->id() == *folderId) {
            folderName = folder->name();
            break;
        }
    }
    QStringList sections;
    for (const Note *note : AssistantSorting::newestUpdatedFirst(workspace.notes())) {
        const QString body = AttachmentText::noteBody(note);
        if (note->folderId() == folderId && !body.isEmpty())
            sections.append(QStringLiteral("## ") + note->title() + QStringLiteral("\n\n") + body);
    }
    if (sections.isEmpty())
        return {};
    QString title;
    if (folderName.isEmpty())
        title = isSpanish() ? QStringLiteral("Notas combinadas") : QStringLiteral("Combined notes");
    else
        title = folderName + (isSpanish() ? QStringLiteral(" — Completa") : QStringLiteral(" — Complete"));
    auto *note = new Note(title, sections.join(QStringLiteral("\n\n---\n\n")), folderId);
    workspace.context()->insert(note);
    workspace.save();
    if (workspace.appState())
        workspace.appState()->setSelectedNote(note);
    return {note, int(sections.size())};
}

QString answer(const Result &result)
{
    if (!result.note)
        return qtTrId("chat.folder.noNotes");
    return ToolTexts::countedLine("chat.folder.combinedNoteCreated", result.combinedCount, {result.note->title()});
}

} // namespace FolderCombiner
