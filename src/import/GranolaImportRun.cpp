#include "GranolaImportRun.h"

#include "GranolaClient.h"
#include "GranolaDates.h"
#include "GranolaLog.h"
#include "GranolaNoteContent.h"
#include "editor/NoteBodyFormat.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/Transcription.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"
#include "tasks/NoteTaskSync.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kFolderIcon = QStringLiteral("folder.fill");
const QString kFolderColor = QStringLiteral("#007AFF");
const QString kUntitled = QStringLiteral("Untitled");

} // namespace

QString rawValue(GranolaImportMethod method)
{
    return method == GranolaImportMethod::ApiKey ? QStringLiteral("api_key") : QStringLiteral("csv");
}

GranolaImportRun::GranolaImportRun(ModelContext *context, ServiceSettings &settings, AnalyticsService &analytics,
                                   QObject *parent)
    : QObject(parent), m_context(context), m_analytics(analytics), m_client(new GranolaClient(settings, this))
{
}

GranolaImportRun::~GranolaImportRun() = default;

void GranolaImportRun::setTiming(const Timing &timing)
{
    m_timing = timing;
    m_client->setPageDelay(timing.pageDelay);
}

bool GranolaImportRun::canImport(GranolaImportMethod method, const QString &apiKey) const
{
    if (m_running)
        return false;
    if (method == GranolaImportMethod::Csv)
        return m_csvFileSelected && !m_csvNotes.isEmpty();
    return !NoteBodyFormat::trimSpacesAndTabs(apiKey).isEmpty();
}

void GranolaImportRun::releaseWhenIdle()
{
    m_releaseWhenIdle = true;
    if (!m_running)
        deleteLater();
}

// --- Starting, cancelling, ending ---------------------------------------------

bool GranolaImportRun::start(GranolaImportMethod method, const QString &apiKey)
{
    if (m_running)
        return false;
    m_method = method;
    m_errorMessage.clear();
    m_successMessage.clear();
    m_running = true;
    m_cancelRequested = false;
    m_analytics.track(AnalyticsEvent::GranolaImportStarted, {{QStringLiteral("method"), rawValue(method)}});
    granolaDiagnose(QStringLiteral("startImport: method=") + rawValue(method));
    Q_EMIT stateChanged();
    if (method == GranolaImportMethod::Csv) {
        QTimer::singleShot(0, this, &GranolaImportRun::importCsvNotes);
    } else {
        m_apiKey = NoteBodyFormat::trimSpacesAndTabs(apiKey).toString();
        QTimer::singleShot(0, this, &GranolaImportRun::importViaApi);
    }
    return true;
}

void GranolaImportRun::cancel()
{
    if (!m_running || m_cancelRequested)
        return;
    m_cancelRequested = true;
    Q_EMIT stateChanged();
}

void GranolaImportRun::finishImport()
{
    granolaDiagnose(QStringLiteral("startImport: SUCCESS — notes=%1 folders=%2")
                        .arg(m_progress.importedNotes())
                        .arg(m_progress.importedFolders()));
    m_successMessage = qtTrId("granola.import.success %lld", m_progress.importedNotes());
    m_analytics.track(AnalyticsEvent::GranolaImportCompleted,
                      {{QStringLiteral("method"), rawValue(m_method)},
                       {QStringLiteral("notes_imported"), m_progress.importedNotes()},
                       {QStringLiteral("folders_imported"), m_progress.importedFolders()}});
    endRun();
}

void GranolaImportRun::failImport(const GranolaError &error)
{
    const QString description = error.description();
    granolaDiagnose(QStringLiteral("startImport: FAILED — %1 | kind=%2").arg(description).arg(int(error.kind)));
    m_errorMessage = description;
    m_analytics.track(AnalyticsEvent::GranolaImportFailed,
                      {{QStringLiteral("method"), rawValue(m_method)}, {QStringLiteral("error"), description}});
    endRun();
}

void GranolaImportRun::endRun()
{
    m_running = false;
    m_cancelRequested = false;
    m_apiKey.clear();
    m_folders.clear();
    m_createdFolders.clear();
    m_notes.clear();
    Q_EMIT stateChanged();
    Q_EMIT ended();
    if (m_releaseWhenIdle)
        deleteLater();
}

void GranolaImportRun::save()
{
    if (m_context)
        m_context->save(); // a failed save keeps the changes pending; autosave retries them
}

// --- The API run ---------------------------------------------------------------------

void GranolaImportRun::importViaApi()
{
    granolaDiagnose(QStringLiteral("importViaAPI: begin (keyLength=%1)").arg(m_apiKey.size()));
    m_progress.setPhase(qtTrId("granola.import.phase.folders"));
    m_client->fetchAllFolders(m_apiKey, [this](const QList<GranolaFolder> &folders, const GranolaError &error) {
        foldersFetched(folders, error);
    });
}

void GranolaImportRun::foldersFetched(const QList<GranolaFolder> &folders, const GranolaError &error)
{
    if (error.isError())
        return failImport(error);
    m_folders.clear();
    m_createdFolders.clear();
    for (const GranolaFolder &folder : folders) {
        if (!m_folders.contains(folder.id))
            m_folders.insert(folder.id, folder);
    }
    m_progress.setPhase(qtTrId("granola.import.phase.fetchingNotes"));
    m_progress.setCurrent(0);
    m_progress.setTotal(0);
    m_client->fetchAllNotes(m_apiKey, std::nullopt,
                            [this](const QList<GranolaNoteSummary> &notes, const GranolaError &listError) {
                                notesListed(notes, listError);
                            });
}

void GranolaImportRun::notesListed(const QList<GranolaNoteSummary> &notes, const GranolaError &error)
{
    if (error.isError())
        return failImport(error);
    m_notes = notes;
    m_nextNote = 0;
    m_progress.setPhase(qtTrId("granola.import.phase.importingNotes"));
    m_progress.setTotal(int(notes.size()));
    m_progress.setCurrent(0);
    importNextNote();
}

void GranolaImportRun::importNextNote()
{
    if (m_cancelRequested || m_nextNote >= m_notes.size()) {
        save();
        m_progress.setComplete(true);
        finishImport();
        return;
    }
    fetchNote(false);
}

void GranolaImportRun::fetchNote(bool isRetry)
{
    m_client->fetchNoteDetail(m_apiKey, m_notes.at(m_nextNote).id, true,
                              [this, isRetry](const GranolaNoteDetail &detail, const GranolaError &error) {
                                  noteFetched(detail, error, isRetry);
                              });
}

void GranolaImportRun::noteFetched(const GranolaNoteDetail &detail, const GranolaError &error, bool isRetry)
{
    if (error.kind == GranolaError::Kind::RateLimited && !isRetry) {
        QTimer::singleShot(m_timing.rateLimitBackoff, this, [this] { fetchNote(true); });
        return;
    }
    if (error.isError())
        return failImport(error);
    createNote(detail, m_nextNote, !isRetry);
    ++m_nextNote;
    QTimer::singleShot(isRetry ? std::chrono::milliseconds(0) : m_timing.noteDelay, this,
                       &GranolaImportRun::importNextNote);
}

void GranolaImportRun::createNote(const GranolaNoteDetail &detail, int position, bool periodicSave)
{
    if (!m_context)
        return;
    std::optional<QUuid> folderId;
    if (detail.folderMembership && !detail.folderMembership->isEmpty()) {
        QSet<QString> visiting;
        folderId = resolveFolder(detail.folderMembership->constFirst().id, visiting);
    }
    const Date createdAt = GranolaDates::readInternetDateTime(detail.createdAt).value_or(Date::now());
    const QString transcript = detail.transcript && !detail.transcript->isEmpty()
        ? GranolaNoteContent::transcriptText(*detail.transcript)
        : QString();
    const QString summary = detail.summaryMarkdown.value_or(detail.summaryText.value_or(QString()));
    auto *note = new Note(detail.title.value_or(kUntitled),
                          GranolaNoteContent::noteContent(summary, transcript, createdAt), folderId);
    note->setCreatedAt(createdAt);
    m_context->insert(note);
    NoteTaskSync::sync(*note, *m_context);
    m_progress.setCurrent(position + 1);
    m_progress.addImportedNote();
    if (periodicSave && (position + 1) % kSaveEvery == 0)
        save();
}

// A folder met again while its own chain is being resolved counts as having
// no parent, so a chain that loops back ends instead of recursing forever.
std::optional<QUuid> GranolaImportRun::resolveFolder(const std::optional<QString> &granolaId, QSet<QString> &visiting)
{
    if (!granolaId)
        return std::nullopt;
    if (const auto created = m_createdFolders.constFind(*granolaId); created != m_createdFolders.cend())
        return *created;
    const auto found = m_folders.constFind(*granolaId);
    if (found == m_folders.cend() || visiting.contains(*granolaId))
        return std::nullopt;
    visiting.insert(*granolaId);
    const std::optional<QUuid> parentId = resolveFolder(found->parentFolderId, visiting);
    if (const auto created = m_createdFolders.constFind(*granolaId); created != m_createdFolders.cend())
        return *created;
    auto *folder = new Folder(found->name, kFolderIcon, kFolderColor, parentId, 0);
    m_context->insert(folder);
    m_createdFolders.insert(*granolaId, folder->id());
    m_progress.addImportedFolder();
    return folder->id();
}

// --- The CSV run and file ---------------------------------------------------------------

void GranolaImportRun::importCsvNotes()
{
    m_progress.setPhase(qtTrId("granola.import.phase.importingNotes"));
    m_progress.setTotal(int(m_csvNotes.size()));
    m_progress.setCurrent(0);
    for (qsizetype i = 0; i < m_csvNotes.size() && m_context; ++i) {
        const GranolaCsvNote &csvNote = m_csvNotes.at(i);
        auto *note = new Note(csvNote.title, GranolaNoteContent::neutralised(csvNote.summary), std::nullopt);
        if (csvNote.date)
            note->setCreatedAt(*csvNote.date);
        m_context->insert(note);
        if (!csvNote.transcript.isEmpty()) {
            auto *transcription =
                new Transcription(TranscriptionSource::Both, QStringLiteral("auto"), csvNote.title, std::nullopt);
            transcription->setContent(csvNote.transcript);
            transcription->setStartedAt(csvNote.date.value_or(Date::now()));
            transcription->setStatusRawValue(QStringLiteral("completed"));
            transcription->setEndedAt(csvNote.date.value_or(Date::now()));
            note->appendToTranscriptions(transcription);
        }
        NoteTaskSync::sync(*note, *m_context);
        m_progress.setCurrent(int(i) + 1);
        m_progress.addImportedNote();
    }
    save();
    m_progress.setComplete(true);
    finishImport();
}

void GranolaImportRun::loadCsv(const QString &path)
{
    const int generation = ++m_csvLoadGeneration;
    auto *watcher = new QFutureWatcher<GranolaCsv::Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, path] {
        watcher->deleteLater();
        if (generation != m_csvLoadGeneration)
            return; // a later choice replaced this one
        const GranolaCsv::Result result = watcher->result();
        if (result.ok()) {
            m_csvNotes = result.notes;
            m_selectedCsvPath = path;
            m_csvFileSelected = true;
            m_errorMessage.clear();
        } else {
            m_errorMessage = result.error;
            m_csvFileSelected = false;
        }
        Q_EMIT stateChanged();
    });
    watcher->setFuture(QtConcurrent::run([path] { return GranolaCsv::readFile(path); }));
}
