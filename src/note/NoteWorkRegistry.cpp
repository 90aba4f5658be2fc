/*
 * Ties long-running note work to whichever screen shows the note at that moment. On the way out,
 * the hooks that importer and minutes call before changing a note look up the newest linked screen
 * on each call, so work begun under one screen can flush another. On the way back, failures and
 * import notices are stored by note id first and announced by signal second, and a take function
 * hands them over once. Minutes signals also drive the flags in AppState.
 */
#include "NoteWorkRegistry.h"

#include "MeetingMinutes.h"
#include "NoteAttachmentImports.h"
#include "NoteTitleGenerator.h"
#include "ai/GeminiService.h"
#include "attachments/AttachmentImporter.h"
#include "attachments/LocalAttachmentIndex.h"
#include "model/Note.h"
#include "platform/AppPaths.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"

#include <algorithm>

namespace {

// Returned without a parent; the constructor that receives it takes ownership.
AttachmentImporter *applicationImporter()
{
    return new AttachmentImporter(AppPaths::documentsFolder(), LocalAttachmentIndex::shared(),
                                  [](const QByteArray &image, const QString &prompt, RequestAbort *abort) {
                                      return GeminiService::shared().analyzeImage(image, prompt, abort);
                                  });
}

} // namespace

NoteWorkRegistry::NoteWorkRegistry(ModelContext *context, AppState *appState, QObject *parent)
    : NoteWorkRegistry(context, appState, applicationImporter(), GeminiService::shared(), AnalyticsService::shared(),
                       parent)
{
}

NoteWorkRegistry::NoteWorkRegistry(ModelContext *context, AppState *appState, AttachmentImporter *importer,
                                   GeminiService &gateway, AnalyticsService &analytics, QObject *parent)
    : QObject(parent), m_context(context), m_appState(appState), m_importer(importer),
      m_imports(new NoteAttachmentImports(context, appState, importer, analytics, this)),
      m_titles(new NoteTitleGenerator(context, gateway, this)),
      m_minutes(new MeetingMinutes(context, gateway, analytics, this))
{
    // An importer handed in from outside belongs to the registry from here on.
    m_importer->setParent(this);
    wire();
}

NoteWorkRegistry::~NoteWorkRegistry()
{
    // The imports' books go before the importer that reports to them.
    delete m_imports;
    // Titles and minutes are left to QObject, which deletes them as children.
    delete m_importer;
}

void NoteWorkRegistry::wire()
{
    // The hooks find the screen when they run, not now, so a screen linked after this still gets
    // its edits flushed and its lock used.
    m_imports->beforeContentChange = [this](Note *note) { flushEdits(note); };
    m_imports->shownLock = [this](Note *note) { return lockOf(note); };
    m_minutes->beforeInsert = [this](Note *note) { flushEdits(note); };
    m_minutes->shownLock = [this](Note *note) { return lockOf(note); };

    connect(m_imports, &NoteAttachmentImports::attachedWithoutText, this,
            [this](const QUuid &noteId, const NoteAttachmentImports::UnreadFile &file) {
                // Capturing the file by reference is fine because addImportNotice runs the
                // function before it returns.
                addImportNotice(noteId, [&](ImportNotices &notices) { notices.unreadFiles << file; });
            });
    connect(m_imports, &NoteAttachmentImports::fileRefused, this,
            [this](const QUuid &noteId, const NoteAttachmentImports::RefusedFile &file) {
                addImportNotice(noteId, [&](ImportNotices &notices) { notices.refusedFiles << file; });
            });
    connect(m_imports, &NoteAttachmentImports::importFailed, this,
            [this](const QUuid &noteId, const NoteAttachmentImports::FailedFile &file) {
                addImportNotice(noteId, [&](ImportNotices &notices) { notices.failedFiles << file; });
            });
    connect(m_imports, &NoteAttachmentImports::fileLockedOut, this,
            [this](const QUuid &noteId, const QString &fileName) {
                addImportNotice(noteId, [&](ImportNotices &notices) { notices.lockedOutFiles << fileName; });
            });
    connect(m_minutes, &MeetingMinutes::generatingChanged, this, [this](const QUuid &noteId) {
        // Asks about all notes, not this one: if minutes for A end while B's are still being
        // written, the flag stays true.
        if (m_appState)
            m_appState->setIsGeneratingSummary(m_minutes->isGeneratingAny());
        Q_EMIT minutesStateChanged(noteId);
    });
    connect(m_minutes, &MeetingMinutes::inserted, this, [this] {
        if (m_appState)
            m_appState->setShowSummarizeButton(false);
    });
    connect(m_minutes, &MeetingMinutes::failed, this, [this](const QUuid &noteId, const QString &message) {
        // Stored before the signal so that a slot can take it at once. A second failure of the
        // same note replaces a message not yet taken.
        m_minutesFailures.insert(noteId, message);
        Q_EMIT minutesFailed(noteId);
    });
}

void NoteWorkRegistry::linkScreen(const Note *note, QObject *screen, ScreenLink link)
{
    // Keeps at most one entry per screen and makes a relinked screen the newest. With a null note
    // this call amounts to an unlink.
    unlinkScreen(screen);
    if (note && screen)
        m_screens.append(Linked{screen, note->id(), std::move(link)});
}

void NoteWorkRegistry::unlinkScreen(QObject *screen)
{
    // Also sweeps out entries whose screen was destroyed without unlinking.
    m_screens.removeIf([screen](const Linked &linked) { return !linked.screen || linked.screen == screen; });
}

const NoteWorkRegistry::ScreenLink *NoteWorkRegistry::linkOf(const Note *note) const
{
    if (!note)
        return nullptr;
    // Searches from the back, so the screen linked last wins: with A and then B on one note B
    // answers, and A answers again once B is unlinked. The result points into m_screens and holds
    // only until that list changes.
    const auto found = std::find_if(m_screens.crbegin(), m_screens.crend(), [note](const Linked &linked) {
        return linked.screen && linked.noteId == note->id();
    });
    return found == m_screens.crend() ? nullptr : &found->link;
}

void NoteWorkRegistry::flushEdits(const Note *note) const
{
    if (const ScreenLink *link = linkOf(note); link && link->flushEdits)
        link->flushEdits();
}

NoteLockController *NoteWorkRegistry::lockOf(const Note *note) const
{
    const ScreenLink *link = linkOf(note);
    // Null when no screen shows the note or its link offers no lock.
    return link && link->lock ? link->lock() : nullptr;
}

std::optional<QString> NoteWorkRegistry::takeMinutesFailure(const QUuid &noteId)
{
    // Tells "no failure" apart from a failure whose message is empty; take() alone would return an
    // empty string for both.
    if (!m_minutesFailures.contains(noteId))
        return std::nullopt;
    return m_minutesFailures.take(noteId);
}

void NoteWorkRegistry::addImportNotice(const QUuid &noteId, const std::function<void(ImportNotices &)> &add)
{
    // The first notice of a note creates its empty record; later ones add to it until it is taken.
    add(m_importNotices[noteId]);
    Q_EMIT importNoticesAdded(noteId);
}

NoteWorkRegistry::ImportNotices NoteWorkRegistry::takeImportNotices(const QUuid &noteId)
{
    // Gives an empty record when nothing waits, so a second taker gets nothing twice.
    return m_importNotices.take(noteId);
}
