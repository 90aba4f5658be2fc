/*
 * Recognises a request to merge a folder's notes by its keywords and carries it out without a
 * model. The request test only reads text; combine() then gathers the bodies of the notes in the
 * workspace's scope folder, writes them as sections of one new note, saves it and selects it. Its
 * Result goes to answer(), where a null note means there was nothing to combine.
 */
#include "FolderCombiner.h"

#include "AssistantSorting.h"
#include "AttachmentText.h"
#include "ChatWorkspace.h"
#include "ToolTexts.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"
#include "tasks/NoteTaskSync.h"

#include <QLocale>
#include <QRegularExpression>

namespace FolderCombiner {

namespace {

// Any of the keywords, found as written, but never inside another word: a
// keyword that begins with a letter must begin a word ("small" holds no
// "all ", "emerge" no "merge", "recrear" no "crear"), while it may end inside
// one (" todo" is also the start of "todos").
QRegularExpression keywordsPattern(const QStringList &keywords, const QString &tail = QString())
{
    QStringList alternatives;
    for (const QString &keyword : keywords) {
        const bool wordStart = !keyword.isEmpty() && keyword.front().isLetterOrNumber();
        alternatives.append((wordStart ? QStringLiteral("(?<!\\w)") : QString()) + QRegularExpression::escape(keyword));
    }
    return QRegularExpression(QStringLiteral("(?:") + alternatives.join(u'|') + u')' + tail,
                              QRegularExpression::UseUnicodePropertiesOption);
}

bool isSpanish()
{
    return QLocale().name().startsWith(QLatin1String("es"));
}

} // namespace

bool isCombineAllRequest(const QString &text)
{
    static const QRegularExpression direct = keywordsPattern(
        {QStringLiteral("todo incluido"), QStringLiteral("con todo el contenido"), QStringLiteral("con todo lo"),
         QStringLiteral("todas las notas"), QStringLiteral("unificar"), QStringLiteral("combinar"),
         QStringLiteral("juntar las"), QStringLiteral("juntar todo"), QStringLiteral("consolidar"),
         QStringLiteral("merge"), QStringLiteral("combine all"), QStringLiteral("all notes into"),
         QStringLiteral("into one note"), QStringLiteral("una sola nota"), QStringLiteral("un solo documento"),
         QStringLiteral("nota completa"), QStringLiteral("everything included"), QStringLiteral("with everything")});
    static const QRegularExpression creation =
        keywordsPattern({QStringLiteral("crea"), QStringLiteral("crear"), QStringLiteral("create"),
                         QStringLiteral("nueva nota"), QStringLiteral("new note")});
    static const QRegularExpression totality =
        keywordsPattern({QStringLiteral(" todo"), QStringLiteral("todas"), QStringLiteral("all "),
                         QStringLiteral("everything"), QStringLiteral("incluido")});
    static const QRegularExpression endsWithTodo = keywordsPattern({QStringLiteral("todo")}, QStringLiteral("$"));
    // Composed first: "me" + U+0301 + "todo" is one word, "método", whose "todo" starts no word.
    const QString lowered = text.normalized(QString::NormalizationForm_C).toLower().trimmed();
    if (direct.match(lowered).hasMatch())
        return true;
    return creation.match(lowered).hasMatch()
        && (totality.match(lowered).hasMatch() || endsWithTodo.match(lowered).hasMatch());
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
        // With no folder in scope, a note filed in a folder never matches. Notes with an empty
        // body add no section and so are not counted either.
        if (note->folderId() == folderId && !body.isEmpty())
            sections.append(QStringLiteral("## ") + note->title() + QStringLiteral("\n\n") + body);
    }
    // Leaves before anything is created, so an empty folder causes no insert, no save and no
    // change of selection.
    if (sections.isEmpty())
        return {};
    QString title;
    // The name is empty without a scope folder, and also when the scope's id matches none of the
    // folders. A folder "Trips" gives "Trips — Complete", or "Trips — Completa" in a Spanish
    // locale.
    if (folderName.isEmpty())
        title = isSpanish() ? QStringLiteral("Notas combinadas") : QStringLiteral("Combined notes");
    else
        title = folderName + (isSpanish() ? QStringLiteral(" — Completa") : QStringLiteral(" — Complete"));
    // The blank line before "---" matters: directly under a line of text, Markdown would read the
    // dashes as a heading underline instead of a rule.
    auto *note = new Note(title, sections.join(QStringLiteral("\n\n---\n\n")), folderId);
    NoteTaskSync::insert(note, *workspace.context());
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
