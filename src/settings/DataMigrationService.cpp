/*
 * Carries the library between the model context and plain Backup records, and clears it. snapshot
 * copies stored objects out; importLibrary goes the other way through a Restorer: prepare first,
 * then folders, notes and settings, then planRemovals, all of it pending in the context until one
 * save. While it inserts notes, the Restorer also plans where their staged files will go. That
 * plan is written down before the save and carried out after it, so a refused save moves no file.
 * deleteAllNotes keeps the same order: records first, files once the save has held.
 */
#include "DataMigrationService.h"

#include "BackupError.h"
#include "RestoreMoves.h"
#include "model/AppSettings.h"
#include "model/Attachment.h"
#include "model/CalendarEvent.h"
#include "model/ChatMessage.h"
#include "model/ChatSession.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/NoteImage.h"
#include "model/Transcription.h"
#include "note/NoteDeletion.h"
#include "platform/AppPaths.h"
#include "platform/DocumentPath.h"
#include "platform/keychain/GoogleTokenStore.h"
#include "platform/store/ModelContext.h"
#include "tasks/NoteTaskSync.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace DataMigrationService {

namespace {

// These names serve twice: as the folder that DocumentPath::resolve checks a path against, and as
// the front of the path placeFile makes up for a renamed file.
const QString kImages = u"NoteImages"_s;
const QString kAttachments = u"Attachments"_s;

// Flattens a note and what it owns into values, so that the backup can be written without touching
// model objects again.
Backup::NoteRecord noteRecord(Note *note)
{
    // The values bind by position and must follow the order of NoteRecord's fields. The empty
    // braces hold the places of the lock and the four lists, which are filled below.
    Backup::NoteRecord n{note->id(),
                         note->title(),
                         note->content(),
                         note->createdAt(),
                         note->updatedAt(),
                         note->isPinned(),
                         note->folderId(),
                         {},
                         {},
                         {},
                         {},
                         {}};
    // The sealed content, salt and wrapped key are copied as stored, with no decryption on the
    // way, so a locked note stays locked in the backup.
    n.lock = {note->isLocked(), note->lockMethod(), note->encryptedContent(), note->lockSalt(), note->wrappedKey()};
    for (Transcription *t : note->transcriptions())
        n.transcriptions.append({t->id(), t->content(), t->startedAt(), t->endedAt(), t->duration(),
                                 t->sourceRawValue(), t->statusRawValue(), t->language(), t->meetingTitle()});
    for (ChatMessage *m : note->chatMessages())
        n.chatMessages.append({m->id(), m->content(), m->roleRawValue(), m->statusRawValue(), m->createdAt()});
    // An image or attachment carries two paths: localPath as stored, from which a restore chooses
    // the new place, and last the resolved path of the file to read.
    for (NoteImage *i : note->images())
        n.images.append({i->id(), i->fileName(), i->localPath(), i->width(), i->height(), i->fileSize(), i->createdAt(),
                         DocumentPath::resolve(i->localPath(), kImages)});
    for (Attachment *a : note->attachments())
        n.attachments.append({a->id(), a->fileName(), a->fileExtension(), a->mimeType(), a->fileSize(), a->localPath(),
                              a->extractedText(), a->imageDescription(), a->createdAt(), a->typeRawValue(),
                              DocumentPath::resolve(a->localPath(), kAttachments)});
    return n;
}

// Binds by position as well. applySettings is the way back, so a setting added here needs its line
// there too, or it is saved and never restored.
Backup::SettingsRecord settingsRecord(AppSettings *s)
{
    return {s->defaultTranscriptionLanguage(),
            s->autoDetectLanguage(),
            s->transcriptionQuality(),
            s->detectSpeakerChanges(),
            s->listenToMicrophone(),
            s->listenToSystemAudio(),
            s->audioDetectionSensitivity(),
            s->showTranscriptionNotifications(),
            s->sidebarWidth(),
            s->editorFontSize(),
            s->showTaskProgress(),
            s->defaultNoteView(),
            s->userContext()};
}

// Every note goes, in the context only, with the paths of its files.
DeletedFiles removeNotes(ModelContext *context)
{
    // Paths and ids are collected before each remove, because afterwards the note's images and
    // attachments can no longer be counted on to be there. The caller needs them once the save has
    // gone through.
    DeletedFiles files;
    for (Note *note : context->fetch<Note>()) {
        for (NoteImage *image : note->images())
            files.imagePaths.append(image->localPath());
        for (Attachment *attachment : note->attachments()) {
            files.attachmentPaths.append(attachment->localPath());
            files.attachmentIds.append(attachment->id());
        }
        context->remove(note);
    }
    return files;
}

// The whole library goes, in the context only: nothing is saved here.
DeletedFiles removeLibrary(ModelContext *context)
{
    DeletedFiles files = removeNotes(context);
    for (Folder *folder : context->fetch<Folder>())
        context->remove(folder);
    for (AppSettings *settings : context->fetch<AppSettings>())
        context->remove(settings);
    for (CalendarEvent *event : context->fetch<CalendarEvent>())
        context->remove(event);
    for (ChatSession *session : context->fetch<ChatSession>())
        context->remove(session);
    return files;
}

// Chooses where a restored file goes and records the move. taken holds the
// paths already claimed by this restore and, when merging, by stored records.
QString placeFile(const QString &localPath, const QString &staged, const QString &folder, const QUuid &id,
                  const QString &documents, bool mayOverwrite, QSet<QString> &taken, QList<RestoreMoves::Move> &moves)
{
    // The path from the backup is kept if it can be, so that a file normally returns to the name
    // it had.
    QString path = localPath;
    QString target = DocumentPath::resolve(path, folder, documents);
    // Two things clash: a target already claimed, and, when merging, a file that is on disk even
    // if no record names it. When replacing, a file on disk is no obstacle, but two records of one
    // backup still cannot share a target.
    const bool clash = taken.contains(target) || (!mayOverwrite && QFileInfo::exists(target));
    if (clash) {
        // The new name is built from the record's id and keeps the extension: a clashing
        // "NoteImages/plan.png" becomes "NoteImages/<UUID>.png", with the id in capitals and
        // without braces. A file with no extension gets no trailing dot.
        const QString suffix = QFileInfo(localPath).suffix();
        path = folder + u'/' + id.toString(QUuid::WithoutBraces).toUpper()
            + (suffix.isEmpty() ? QString() : u'.' + suffix);
        target = DocumentPath::resolve(path, folder, documents);
    }
    // Claimed at once, so that the next record with the same path sees the clash although nothing
    // has been moved yet.
    taken.insert(target);
    moves.append({staged, folder, path});
    // The caller must store this path in the new record, not the one from the backup, as the move
    // leads here.
    return path;
}

// Copies every field of the record onto a settings object, the reverse of settingsRecord.
void applySettings(AppSettings *s, const Backup::SettingsRecord &r)
{
    s->setDefaultTranscriptionLanguage(r.defaultTranscriptionLanguage);
    s->setAutoDetectLanguage(r.autoDetectLanguage);
    s->setTranscriptionQuality(r.transcriptionQuality);
    s->setDetectSpeakerChanges(r.detectSpeakerChanges);
    s->setListenToMicrophone(r.listenToMicrophone);
    s->setListenToSystemAudio(r.listenToSystemAudio);
    s->setAudioDetectionSensitivity(r.audioDetectionSensitivity);
    s->setShowTranscriptionNotifications(r.showTranscriptionNotifications);
    s->setSidebarWidth(r.sidebarWidth);
    s->setEditorFontSize(r.editorFontSize);
    s->setShowTaskProgress(r.showTaskProgress);
    s->setDefaultNoteView(r.defaultNoteView);
    s->setUserContext(r.userContext);
}

// The Transcription constructor takes the enum while the backup keeps the raw string. An unknown
// or empty string falls back to Both, so that it does not stop the restore.
TranscriptionSource sourceOf(const QString &raw)
{
    if (raw == u"microphone")
        return TranscriptionSource::Microphone;
    if (raw == u"systemAudio")
        return TranscriptionSource::SystemAudio;
    return TranscriptionSource::Both;
}

// Works as sourceOf does: "user" has no test of its own and arrives at User by the fallback,
// together with anything unknown.
MessageRole roleOf(const QString &raw)
{
    if (raw == u"assistant")
        return MessageRole::Assistant;
    if (raw == u"system")
        return MessageRole::System;
    return MessageRole::User;
}

// Holds the state of one restore. prepare has to run before folder and note, since they rely on
// the ids and paths it gathers, and planRemovals after the last note, since it compares against
// the complete list of moves. Nothing here saves the context or touches a file; importLibrary does
// both.
class Restorer
{
public:
    Restorer(ModelContext *context, ImportMode mode, QString documents)
        : m_context(context), m_replace(mode == ImportMode::Replace), m_documents(std::move(documents))
    {
    }

    // These three are public because importLibrary reads them once the records are in: the counts
    // to return, the file plan to journal and carry out, and the files of the records that were
    // replaced.
    ImportResult result;
    RestoreMoves planned;
    DeletedFiles replaced;

    void prepare()
    {
        // Replace leaves the id sets empty, so folder and note skip nothing, and leaves m_taken
        // empty, so the old files' places are free to be written over.
        if (m_replace) {
            replaced = removeLibrary(m_context);
            return;
        }
        for (Folder *f : m_context->fetch<Folder>())
            m_folderIds.insert(f->id());
        // Merge remembers the ids of stored notes, to skip those already there, and the resolved
        // places of their files, so that a restored file is not sent to a place a stored record
        // refers to, even if the file itself is missing.
        for (Note *n : m_context->fetch<Note>()) {
            m_noteIds.insert(n->id());
            for (NoteImage *i : n->images())
                m_taken.insert(DocumentPath::resolve(i->localPath(), kImages, m_documents));
            for (Attachment *a : n->attachments())
                m_taken.insert(DocumentPath::resolve(a->localPath(), kAttachments, m_documents));
        }
        // A path that does not resolve gives an empty string. Left in the set, it would stand for
        // a place that some record had claimed.
        m_taken.remove(QString());
    }

    void folder(const Backup::FolderRecord &r)
    {
        // The stored folder wins as it is: its name, icon and order are not updated from the
        // backup.
        if (m_folderIds.contains(r.id)) {
            ++result.foldersSkipped;
            return;
        }
        auto *f = new Folder(r.name, r.icon, r.color, r.parentId, r.sortOrder);
        // The backup's id replaces the one the new object started with, because notes and
        // subfolders refer to their folder by id. It also lets a later merge recognise the folder.
        f->setId(r.id);
        f->setCreatedAt(r.createdAt);
        f->setUpdatedAt(r.updatedAt);
        m_context->insert(f);
        ++result.foldersImported;
    }

    void note(const Backup::NoteRecord &r)
    {
        // A stored note is skipped whole, before any of its files are placed, so its transcripts,
        // messages and attachments are not merged one by one.
        if (m_noteIds.contains(r.id)) {
            ++result.notesSkipped;
            return;
        }
        auto *n = new Note(r.title, r.content, r.folderId);
        n->setId(r.id);
        n->setCreatedAt(r.createdAt);
        n->setUpdatedAt(r.updatedAt);
        n->setIsPinned(r.isPinned);
        // The lock fields go back exactly as they were sealed; no key is needed to restore a
        // locked note.
        n->setIsLocked(r.lock.isLocked);
        n->setLockMethod(r.lock.lockMethod);
        n->setEncryptedContent(r.lock.encryptedContent);
        n->setLockSalt(r.lock.lockSalt);
        n->setWrappedKey(r.lock.wrappedKey);
        for (const Backup::TranscriptRecord &t : r.transcriptions) {
            auto *tr = new Transcription(sourceOf(t.source), t.language, t.meetingTitle, std::nullopt);
            tr->setId(t.id);
            tr->setContent(t.content);
            tr->setStartedAt(t.startedAt);
            tr->setEndedAt(t.endedAt);
            tr->setDuration(t.duration);
            // The status is set from its raw string, so it needs no mapping like the one sourceOf
            // does for the source.
            tr->setStatusRawValue(t.status);
            n->appendToTranscriptions(tr);
        }
        for (const Backup::MessageRecord &m : r.chatMessages) {
            auto *msg = new ChatMessage(m.content, roleOf(m.role), std::nullopt);
            msg->setId(m.id);
            msg->setStatusRawValue(m.status);
            msg->setCreatedAt(m.createdAt);
            n->appendToChatMessages(msg);
        }
        for (const Backup::ImageRecord &i : r.images) {
            // placeFile only plans the move. The record already names the final place while the
            // file still lies in staging, until carryOut runs after the save.
            const QString path =
                placeFile(i.localPath, i.filePath, kImages, i.id, m_documents, m_replace, m_taken, planned.moves);
            auto *img = new NoteImage(i.fileName, path, i.width, i.height, i.fileSize);
            img->setId(i.id);
            img->setCreatedAt(i.createdAt);
            n->appendToImages(img);
        }
        for (const Backup::AttachmentRecord &a : r.attachments) {
            const QString path =
                placeFile(a.localPath, a.filePath, kAttachments, a.id, m_documents, m_replace, m_taken, planned.moves);
            auto *att =
                new Attachment(a.fileName, a.fileExtension, a.mimeType, a.fileSize, path, AttachmentType::Other);
            // Other is only a placeholder for the constructor; the raw type from the backup
            // replaces it here.
            att->setTypeRawValue(a.type);
            att->setId(a.id);
            att->setExtractedText(a.extractedText);
            att->setImageDescription(a.imageDescription);
            att->setCreatedAt(a.createdAt);
            n->appendToAttachments(att);
            // Extracted text comes first, and the image description is used when there is no
            // extracted text. Text of nothing but white space is not queued for the index.
            const QString text = a.extractedText.value_or(a.imageDescription.value_or(QString()));
            if (!text.trimmed().isEmpty())
                result.toIndex.append({a.id, r.id, a.fileName, text});
        }
        m_context->insert(n);
        // The backup keeps no task records: they come from the checklist lines, as an edit would make them. A
        // locked note's lines are sealed.
        if (!n->isLocked())
            NoteTaskSync::sync(*n, *m_context);
        ++result.notesImported;
    }

    void settings(const std::optional<Backup::SettingsRecord> &r)
    {
        // A backup without settings leaves result.settingsImported false. When merging, settings
        // already stored win over those in the backup.
        if (!r)
            return;
        const QList<AppSettings *> existing = m_context->fetch<AppSettings>();
        if (!m_replace && !existing.isEmpty())
            return;
        // When merging, this point is reached only with an empty list, so the loop has work only
        // when replacing.
        for (AppSettings *s : existing)
            m_context->remove(s);
        auto *s = new AppSettings();
        applySettings(s, *r);
        m_context->insert(s);
        result.settingsImported = true;
    }

    // The files of replaced records that no restored record takes over go once the files are in place.
    void planRemovals()
    {
        // Places are compared resolved, because the old and the restored record may spell the same
        // place differently. If the old library had a.png and b.png and the backup writes a.png,
        // only b.png is listed for removal.
        QSet<QString> rewritten;
        for (const RestoreMoves::Move &m : std::as_const(planned.moves))
            rewritten.insert(DocumentPath::resolve(m.localPath, m.folder, m_documents));
        const auto removeUnless = [&](const QStringList &paths, const QString &folder) {
            for (const QString &localPath : paths) {
                const QString path = DocumentPath::resolve(localPath, folder, m_documents);
                // An old path that does not resolve inside its folder is passed over, so the
                // restore removes nothing outside the documents folders.
                if (!path.isEmpty() && !rewritten.contains(path))
                    planned.removals.append({folder, localPath});
            }
        };
        removeUnless(replaced.imagePaths, kImages);
        removeUnless(replaced.attachmentPaths, kAttachments);
    }

private:
    ModelContext *m_context;
    bool m_replace;
    QString m_documents;
    // Both id sets are filled by prepare when merging and stay empty when replacing.
    QSet<QUuid> m_folderIds;
    QSet<QUuid> m_noteIds;
    // Resolved target paths. It starts with the stored records' files when merging and empty when
    // replacing, and grows with every file placeFile puts in the plan.
    QSet<QString> m_taken;
};

} // namespace

Backup::Library snapshot(ModelContext *context)
{
    Backup::Library library;
    // The records are copies, so changes made to the library after this call do not reach the
    // backup.
    library.exportDate = Date::now();
    for (Folder *f : context->fetch<Folder>())
        library.folders.append(
            {f->id(), f->name(), f->icon(), f->color(), f->createdAt(), f->updatedAt(), f->sortOrder(), f->parentId()});
    for (Note *n : context->fetch<Note>())
        library.notes.append(noteRecord(n));
    const QList<AppSettings *> settings = context->fetch<AppSettings>();
    // With no settings stored the optional stays empty, and a restore of this backup then leaves
    // settings() without work.
    if (!settings.isEmpty())
        library.settings = settingsRecord(settings.first());
    return library;
}

std::optional<ImportResult> importLibrary(ModelContext *context, Backup::Library library, ImportMode mode,
                                          QString *error, const QString &documentsFolder, const StagingFolder &staging)
{
    // One documents folder is settled here and used for planning and for carrying out, so both
    // resolve a path to the same place.
    const QString documents = documentsFolder.isEmpty() ? AppPaths::documentsFolder() : documentsFolder;
    Restorer restorer(context, mode, documents);
    restorer.prepare();
    for (const Backup::FolderRecord &f : std::as_const(library.folders))
        restorer.folder(f);
    for (const Backup::NoteRecord &n : std::as_const(library.notes))
        restorer.note(n);
    restorer.settings(library.settings);
    // Must follow the last note: a move planned later would be missing from the comparison, and
    // the file's place could be listed for removal.
    restorer.planRemovals();

    // The moves are written down before the store refers to their files, so
    // that a restore cut short after its save is finished at the next start.
    QString journalError;
    if (!restorer.planned.write(staging, &journalError)) {
        // The removals and inserts are still pending in the context, so without this rollback a
        // later save would store them.
        context->rollback();
        if (error)
            *error = BackupError::stagingFailed(journalError);
        return std::nullopt;
    }
    StoreError storeError;
    // A refused save has already rolled the context back, so only the error text is left to set.
    if (!context->saveOrRollBack(&storeError)) {
        if (error)
            *error = BackupError::refusedByStore(storeError.shortReason());
        return std::nullopt;
    }
    // The target folders may not exist yet, as in a new library, and have to be there before files
    // are moved into them.
    AppPaths::ensurePrivateFolder(documents + u'/' + kImages);
    AppPaths::ensurePrivateFolder(documents + u'/' + kAttachments);
    restorer.result.linksRefused = int(restorer.planned.carryOut(documents, staging).size());
    return restorer.result;
}

QSet<QString> referencedFiles(ModelContext *context, const QString &documentsFolder)
{
    const QString documents = documentsFolder.isEmpty() ? AppPaths::documentsFolder() : documentsFolder;
    QSet<QString> referenced;
    for (Note *n : context->fetch<Note>()) {
        for (NoteImage *i : n->images())
            referenced.insert(DocumentPath::resolve(i->localPath(), kImages, documents));
        for (Attachment *a : n->attachments())
            referenced.insert(DocumentPath::resolve(a->localPath(), kAttachments, documents));
    }
    // Paths that do not resolve all end up as one empty string, which names no file.
    referenced.remove(QString());
    return referenced;
}

std::optional<DeletedFiles> deleteAllNotes(ModelContext *context, QString *error)
{
    // The list is complete before the save and is used only after it, so a refused save leaves
    // every file where it was.
    const DeletedFiles files = removeNotes(context);
    const QList<AppSettings *> settings = context->fetch<AppSettings>();
    if (!settings.isEmpty())
        context->remove(settings.first());
    StoreError storeError;
    if (!context->saveOrRollBack(&storeError)) {
        if (error)
            *error = qtTrId("settings.deleteAll.refused").arg(storeError.shortReason());
        return std::nullopt;
    }
    for (const QString &localPath : files.imagePaths) {
        const QString path = DocumentPath::resolve(localPath, kImages);
        // Only a plain file is removed: a path that does not resolve, a folder or a symbolic link
        // is left alone.
        if (!path.isEmpty() && QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
            QFile::remove(path);
    }
    for (const QString &localPath : files.attachmentPaths)
        NoteDeletion::removeAttachmentFile(localPath);
    // Reached only after the save has held, so a refused deletion leaves the tokens in place.
    GoogleTokenStore::shared().setAccessToken(std::nullopt);
    GoogleTokenStore::shared().setRefreshToken(std::nullopt);
    return files;
}

QString importSummary(const ImportResult &result)
{
    const int skipped = result.foldersSkipped + result.notesSkipped;
    QStringList parts;
    // With nothing imported, 2 folders and 7 notes skipped give the single "nothing new" text with
    // 9. When all the counts are zero the other branch runs, adds nothing, and the summary stays
    // empty.
    if (result.foldersImported == 0 && result.notesImported == 0 && skipped > 0) {
        // A backup that brings nothing new says so, rather than counting only what it left out.
        parts.append(qtTrId("backup.summary.nothingNew", skipped));
    } else {
        if (result.foldersImported > 0)
            parts.append(qtTrId("backup.summary.folders", result.foldersImported));
        if (result.notesImported > 0)
            parts.append(qtTrId("backup.summary.notes", result.notesImported));
        if (skipped > 0)
            parts.append(qtTrId("backup.summary.skipped", skipped));
    }
    // Stands outside the choice above, so refused links are reported even when nothing new was
    // imported.
    if (result.linksRefused > 0)
        parts.append(qtTrId("backup.summary.linksRefused", result.linksRefused));
    return parts.join(u", "_s);
}

} // namespace DataMigrationService
