#include "RecordingController.h"

#include "SavedTranscript.h"
#include "SystemAudioMonitor.h"
#include "TranscriptText.h"
#include "TranscriptionService.h"
#include "model/AppSettings.h"
#include "model/Note.h"
#include "model/Transcription.h"
#include "platform/locale/DateTimeFormat.h"
#include "platform/locale/PreferredLanguages.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"

#include <QLoggingCategory>
#include <utility>

Q_LOGGING_CATEGORY(lcRecording, "quillet.transcription.controls")

namespace {

AppSettings *settingsRecord(ModelContext *context)
{
    if (!context)
        return nullptr;
    const QList<AppSettings *> records = context->fetch<AppSettings>();
    return records.isEmpty() ? nullptr : records.first();
}

} // namespace

RecordingController::RecordingController(ModelContext *context, AppState *appState, TranscriptionService &engine,
                                         SystemAudioMonitor &monitor, QObject *parent)
    : QObject(parent), m_context(context), m_appState(appState), m_engine(engine), m_monitor(monitor)
{
    connect(appState, &AppState::pendingAutoTranscriptionChanged, this, &RecordingController::pendingFlagChanged);
    connect(&engine, &TranscriptionService::recordingFinished, this, &RecordingController::recordingFinished);
    connect(&engine, &TranscriptionService::recordingEndedByItself, this,
            &RecordingController::saveTranscriptionToNote);
    // A flag set before the controls came on screen is answered on the next turn.
    QMetaObject::invokeMethod(this, &RecordingController::pendingFlagChanged, Qt::QueuedConnection);
}

void RecordingController::setNote(Note *note)
{
    m_note = note;
}

Note *RecordingController::note() const
{
    return m_note;
}

QString RecordingController::language() const
{
    return storedLanguage(m_context);
}

QString RecordingController::recognitionLanguage(ModelContext *context, TranscriptionService &engine)
{
    return engine.startLanguage(storedLanguage(context));
}

QString RecordingController::storedLanguage(ModelContext *context)
{
    if (const AppSettings *settings = settingsRecord(context)) {
        const QString code = settings->defaultTranscriptionLanguage();
        if (!code.isEmpty())
            return code;
    }
    return AppSettings::systemDefaultLanguage();
}

void RecordingController::setLanguage(const QString &code)
{
    if (code.isEmpty())
        return;
    m_engine.changeLanguage(code); // a running recording follows the choice; nothing otherwise
    if (AppSettings *settings = settingsRecord(m_context)) {
        settings->setDefaultTranscriptionLanguage(code);
        m_context->save(); // a failed save keeps the change pending
    }
    Q_EMIT languageChanged();
}

void RecordingController::pendingFlagChanged()
{
    if (!m_answersPendingFlag || !m_appState || !m_appState->pendingAutoTranscription())
        return;
    m_appState->setPendingAutoTranscription(false);
    // Whoever asks for a recording this way made its note for it.
    startTranscription(std::nullopt, RecordingNoteOrigin::MadeForRecording);
}

void RecordingController::setLastStartError(const std::optional<QString> &error)
{
    if (m_lastStartError == error)
        return;
    m_lastStartError = error;
    Q_EMIT lastStartErrorChanged();
}

Note *RecordingController::liveNote(Note *note) const
{
    if (!note || note->isDeleted())
        return nullptr;
    if (m_appState && m_appState->recentlyDeletedNoteIds().contains(note->id()))
        return nullptr;
    return note;
}

Note *RecordingController::createNote()
{
    std::optional<QUuid> folderId;
    if (m_appState && m_appState->sidebarSelection().isFolder())
        folderId = m_appState->sidebarSelection().folderId();
    auto *note = new Note(qtTrId("note.new"), QString(), folderId);
    m_context->insert(note);
    m_context->save(); // a failed save keeps the note pending
    if (m_appState)
        m_appState->setSelectedNote(note);
    m_note = note;
    return note;
}

bool RecordingController::isBlank(const Note &note)
{
    const QString title = note.title().trimmed();
    return note.content().trimmed().isEmpty() && (title.isEmpty() || title == qtTrId("note.new")) && !note.isLocked()
        && note.attachments().isEmpty() && note.images().isEmpty() && note.transcriptions().isEmpty()
        && note.chatMessages().isEmpty();
}

// The note on screen goes too: the window goes back to what it showed before.
void RecordingController::dropBlankNote(Note *note)
{
    if (!isBlank(*note))
        return;
    qCInfo(lcRecording) << "The recording did not start: the blank note made for it is removed";
    if (m_appState) {
        m_appState->insertRecentlyDeletedNoteId(note->id());
        if (m_appState->selectedNote() == note)
            m_appState->setSelectedNote(nullptr);
    }
    m_note = nullptr;
    m_context->remove(note);
    m_context->save(); // a refused save keeps the removal pending
}

std::optional<QString> RecordingController::startTranscription(const std::optional<QString> &language,
                                                               RecordingNoteOrigin origin)
{
    if (m_engine.isRecording() || m_engine.isStarting() || !m_context)
        return std::nullopt;
    const QString code = language && !language->isEmpty() ? *language : this->language();
    qCInfo(lcRecording).noquote() << "START RECORDING, language" << code;
    Note *note = liveNote(m_note);
    if (!note) {
        note = createNote();
        origin = RecordingNoteOrigin::MadeForRecording;
    }
    if (const std::optional<RecognitionError> failure = m_engine.startRecording(code, m_selectedSource, note)) {
        if (origin == RecordingNoteOrigin::MadeForRecording)
            dropBlankNote(note);
        setLastStartError(failure->description);
        return failure->description;
    }
    setLastStartError(std::nullopt);
    if (!m_engine.isRecording())
        return std::nullopt;
    if (m_appState)
        m_appState->setIsRecordingTranscription(true);
    m_monitor.pauseForTranscription();
    // What is recorded: without a microphone, the computer's sound alone.
    AnalyticsService::shared().trackTranscriptionStarted(rawValue(m_engine.currentSource()), code);
    return std::nullopt;
}

RecordingStop RecordingController::stopTranscription()
{
    if (m_engine.isRecording()) {
        m_stopAsked = true;
        m_engine.stopRecording(); // with nothing left to go through, recordingFinished() has come already
        return m_engine.isRecording() ? RecordingStop::Finishing : m_lastStop;
    }
    // A transcript stopped elsewhere and not saved yet still goes into the note.
    const RecordingStop outcome = saveTranscriptionToNote() ? RecordingStop::Saved : RecordingStop::NotRecording;
    Q_EMIT stopped(outcome);
    return outcome;
}

void RecordingController::recordingFinished()
{
    if (!std::exchange(m_stopAsked, false))
        return;
    m_lastStop = saveStoppedRecording();
    Q_EMIT stopped(m_lastStop);
}

RecordingStop RecordingController::saveStoppedRecording()
{
    if (saveTranscriptionToNote())
        return RecordingStop::Saved;
    const Transcription *transcription = m_engine.currentTranscription();
    // Not saved by anyone and without text.
    if (transcription && transcription->parent() == &m_engine && transcription->content().isEmpty()) {
        qCInfo(lcRecording) << "The recording heard nothing: no transcript was saved";
        return RecordingStop::NothingHeard;
    }
    return RecordingStop::NotRecording;
}

QString RecordingController::nothingHeardTitle()
{
    return qtTrId("transcription.nothingHeard.title");
}

QString RecordingController::nothingHeardMessage()
{
    return qtTrId("transcription.nothingHeard.message");
}

QString RecordingController::transcriptBlock(const Transcription &transcription)
{
    return QStringLiteral("### ") + DateTimeFormat::withSkeleton(transcription.startedAt(), QStringLiteral("dMMMjmm"))
        + QLatin1Char('\n') + transcription.content();
}

bool RecordingController::saveTranscriptionToNote()
{
    if (m_appState)
        m_appState->setIsRecordingTranscription(false);
    Transcription *transcription = m_engine.currentTranscription();
    if (!transcription || !m_context || transcription->isDeleted())
        return false;
    if (transcription->parent() != &m_engine)
        return false; // already saved
    // Nothing heard: no transcript, no record, and the note stays as it was.
    if (transcription->content().isEmpty())
        return false;
    Note *note = liveNote(m_note);
    // A locked note that is closed cannot take text it could not seal: the text goes into a new note.
    if (note && !SavedTranscript::canTake(*note, m_noteText))
        note = nullptr;
    if (!note)
        note = createNote();
    m_context->insert(transcription);
    note->appendToTranscriptions(transcription);
    // Read before a locked note's record lets go of its text.
    const QVariantMap properties{{QStringLiteral("source"), transcription->sourceRawValue()},
                                 {QStringLiteral("language"), transcription->language()},
                                 {QStringLiteral("duration"), transcription->duration()},
                                 {QStringLiteral("text_length"), transcription->content().size()}};
    SavedTranscript::write(*note, *transcription, transcriptBlock(*transcription), m_noteText);
    m_context->save(); // a failed save keeps the changes pending
    AnalyticsService::shared().track(AnalyticsEvent::TranscriptionCompleted, properties);
    return true;
}
