/*
 * Holds the view state of the assistant panel and turns the user's actions into calls on the chat
 * engine, the voice conversation and the recorder. Those services own the conversation and the
 * recording, and many getters here just ask them, so a view should read again after
 * controlsChanged or conversationChanged. The constructor wires the services, appear does the work
 * of showing the panel, and a pending recording request waits until then. Voice and recording
 * exclude each other: a recording start stops an active voice conversation, while a running
 * recording refuses a voice start.
 */
#include "AssistantPanelState.h"

#include "AttachmentBackfill.h"
#include "ChatEngine.h"
#include "ChatMessageStore.h"
#include "DeletionPrompt.h"
#include "MeetingDetector.h"
#include "RecordingEngine.h"
#include "TranscriptionTabText.h"
#include "ai/ToolDeclarations.h"
#include "editor/MainQueue.h"
#include "model/AppSettings.h"
#include "model/ChatSession.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "platform/Preferences.h"
#include "platform/locale/LanguageName.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"
#include "shell/NotificationBus.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <algorithm>

Q_LOGGING_CATEGORY(lcPanel, "quillet.chat.panel")

AssistantPanelState::AssistantPanelState(Services services, AppState *appState, QObject *parent)
    : QObject(parent), m_services(services), m_appState(appState), m_clock([] { return Date::now(); })
{
    // The queue and the bus may be left out, and the shared ones stand in. The engine, voice,
    // recorder and detector are used without a check and must be given; analytics may be null.
    if (!m_services.queue)
        m_services.queue = &MainQueue::shared();
    if (!m_services.bus)
        m_services.bus = &NotificationBus::shared();
    ChatEngine *chat = m_services.engine;
    connect(chat, &ChatEngine::loadingChanged, this, &AssistantPanelState::controlsChanged);
    connect(chat, &ChatEngine::messagesChanged, this, &AssistantPanelState::conversationChanged);
    connect(chat, &ChatEngine::deletionConfirmationRequested, this, &AssistantPanelState::deletionRequested);
    connect(chat, &ChatEngine::voiceErrorOccurred, this, &AssistantPanelState::raiseVoiceError);
    connect(m_services.voice, &VoiceConversation::changed, this, &AssistantPanelState::controlsChanged);
    // Read at construction, so that a recording already running when the panel is made is also
    // noticed when it ends.
    m_sawRecording = m_services.recorder->isRecording();
    connect(m_services.recorder, &RecordingEngine::recordingChanged, this, &AssistantPanelState::recordingChanged);
    connect(m_services.recorder, &RecordingEngine::stopped, this, &AssistantPanelState::recordingStopped);
    connect(m_services.recorder, &RecordingEngine::languageNotChanged, this, &AssistantPanelState::languageRefused);
    // The assistant reads the recording in progress with every request and voice prompt.
    chat->workspace().setLiveTranscript(
        [recorder = QPointer<RecordingEngine>(m_services.recorder)]() -> std::optional<QList<ConversationTurn>> {
            // The closure is kept by the engine's workspace and may outlive the recorder, hence
            // the guarded pointer. No recording gives no value, which differs from a recording
            // without any words yet.
            if (!recorder || !recorder->isRecording())
                return std::nullopt;
            return recorder->liveTurns();
        });
    if (appState)
        connect(appState, &AppState::pendingAutoTranscriptionChanged, this,
                &AssistantPanelState::answerPendingRecording);
}

AssistantPanelState::~AssistantPanelState()
{
    // The voice service outlives the panel; its handlers must not call back into it.
    VoiceConversation *voice = m_services.voice;
    voice->onUserTranscriptDelta = nullptr;
    voice->onModelTranscriptDelta = nullptr;
    voice->onModelTurnComplete = nullptr;
    voice->onToolCalls = nullptr;
    voice->onClose = nullptr;
}

AppSettings *AssistantPanelState::settings() const
{
    return m_services.engine->workspace().settings();
}

Preferences &AssistantPanelState::preferences() const
{
    // Needs the app state to be set. The reply toggle, the voice start and the panel height come
    // through here, so they share this precondition.
    return m_appState->preferences();
}

void AssistantPanelState::appear()
{
    const bool first = !m_appeared;
    m_appeared = true;
    if (!m_languageInitialized)
        loadLanguage();
    // Repeated whenever the panel appears, because the settings record may have been created or
    // replaced since the last time.
    watchSettings();
    if (!note())
        setContextScope(ChatWorkspace::Scope::ActiveFolder);
    // Just the first appearance opens a conversation by itself; later ones leave the user's choice
    // as it is, including a new conversation that has no session yet.
    if (first && !currentSession()) {
        const QList<ChatSession *> all = sessions();
        if (!all.isEmpty())
            m_services.engine->openConversation(all.constFirst());
    }
    // Comes after m_appeared is set, which answerPendingRecording requires, so a request made
    // before the panel was shown is taken up here.
    answerPendingRecording();
    m_services.engine->backfill().start();
}

// --- Mode, note and scope ------------------------------------------------------------

void AssistantPanelState::setViewMode(ViewMode mode)
{
    if (m_viewMode == mode)
        return;
    m_viewMode = mode;
    Q_EMIT viewModeChanged();
}

Note *AssistantPanelState::note() const
{
    return m_services.engine->workspace().panelNote();
}

void AssistantPanelState::setNote(Note *note)
{
    const bool changed = this->note() != note;
    m_services.engine->setPanelNote(note);
    // Setting the same note again keeps the scope the user picked. Clearing the note goes back to
    // the folder even if there was no note before, since a note scope would have nothing to point
    // at.
    if (changed || !note)
        setContextScope(note ? ChatWorkspace::Scope::ActiveNote : ChatWorkspace::Scope::ActiveFolder);
    if (changed)
        Q_EMIT noteChanged();
}

ChatWorkspace::Scope AssistantPanelState::contextScope() const
{
    return m_services.engine->workspace().scope();
}

void AssistantPanelState::setContextScope(ChatWorkspace::Scope scope)
{
    if (contextScope() == scope)
        return;
    m_services.engine->setScope(scope);
    Q_EMIT contextScopeChanged();
}

// --- Input and sending --------------------------------------------------------------

void AssistantPanelState::setInputText(const QString &text)
{
    if (m_inputText == text)
        return;
    m_inputText = text;
    Q_EMIT inputTextChanged();
    // trailingControl depends on whether the text is empty, so a text change can also change the
    // button beside the field.
    Q_EMIT controlsChanged();
}

bool AssistantPanelState::isLoading() const
{
    return m_services.engine->isLoading();
}

bool AssistantPanelState::sendMessage(const QString &text)
{
    if (text.isEmpty() || isLoading())
        return false;
    // The input is cleared only after the engine has accepted the message; a refusal leaves the
    // text there for another try.
    if (!m_services.engine->send(text))
        return false;
    setInputText(QString());
    setViewMode(ViewMode::ChatHistory);
    Q_EMIT conversationChanged();
    return true;
}

void AssistantPanelState::submitInput()
{
    if (!m_inputText.isEmpty() && !isLoading())
        sendMessage(m_inputText);
}

void AssistantPanelState::sendInput()
{
    sendMessage(m_inputText);
}

void AssistantPanelState::focusInput()
{
    Q_EMIT inputFocusRequested();
    setViewMode(ViewMode::ChatHistory);
}

void AssistantPanelState::inputFocusGained()
{
    // Focus opens the chat from the minimized state alone, so clicking into the field does not
    // push the transcription tab away.
    if (m_viewMode == ViewMode::Minimized)
        setViewMode(ViewMode::ChatHistory);
}

void AssistantPanelState::stopGeneration()
{
    m_services.engine->stop();
}

AssistantPanelState::TrailingControl AssistantPanelState::trailingControl() const
{
    // The order of these checks is the priority. A reply in progress can be stopped even during
    // voice or a recording, and text typed while recording yields RecordingSend, not Send.
    if (isLoading())
        return TrailingControl::Stop;
    if (m_services.voice->isActive())
        return TrailingControl::VoiceControls;
    if (isRecording())
        return TrailingControl::RecordingSend;
    if (!m_inputText.isEmpty())
        return TrailingControl::Send;
    return TrailingControl::Microphone;
}

// --- Voice ---------------------------------------------------------------------------

bool AssistantPanelState::voiceRepliesSilent() const
{
    return preferences().boolValue(VoiceRepliesSilentKey, false);
}

void AssistantPanelState::toggleVoiceReplies()
{
    const bool silent = !voiceRepliesSilent();
    preferences().setValue(VoiceRepliesSilentKey, silent);
    // The stored preference takes effect at the next voice start, which reads it; a conversation
    // already running has to be told directly.
    if (m_services.voice->isActive())
        m_services.voice->setMuteOutput(silent);
    // Analytics receives whether replies are audible, the opposite of silent.
    if (m_services.analytics)
        m_services.analytics->trackVoiceOutputToggled(!silent, QStringLiteral("chat_button"));
    Q_EMIT controlsChanged();
}

void AssistantPanelState::startVoiceConversation()
{
    if (isRecording()) {
        raiseVoiceError(qtTrId("voice.error.recordingActive"));
        return;
    }
    ChatSession *session = m_services.engine->startVoiceConversation();
    Q_EMIT inputFocusCleared();
    setViewMode(ViewMode::ChatHistory);
    m_services.engine->endVoiceTurn();
    // The handlers must be in place before the voice service starts below, or early transcripts,
    // tool calls or a close would find nobody to take them.
    installVoiceHandlers(session);
    const QString instruction = m_services.engine->voiceSystemPrompt();
    const AppSettings *record = settings();
    QString voiceName = record ? record->liveVoiceName() : QString();
    // Covers both a missing settings record and a record with no voice chosen.
    if (voiceName.isEmpty())
        voiceName = DefaultVoiceName;
    const bool calendar = record && record->calendarSyncEnabled();
    const bool google = record && record->isGoogleConnected();
    if (m_services.analytics)
        m_services.analytics->trackChatMessageSent(QStringLiteral("voice"), 0);
    // The detector is paused before the voice service starts; the onClose handler resumes it.
    pauseDetector();
    m_services.voice->start(instruction, voiceName, ToolDeclarations::forAccount(google, calendar),
                            voiceRepliesSilent());
    Q_EMIT conversationChanged();
}

void AssistantPanelState::installVoiceHandlers(ChatSession *session)
{
    Q_UNUSED(session) // the engine keeps the conversation's session
    const QPointer<AssistantPanelState> self(this);
    VoiceConversation *voice = m_services.voice;
    // Assigning replaces the handler of an earlier conversation, so repeated starts do not pile up
    // callbacks as repeated connections would.
    voice->onUserTranscriptDelta = [self](const QString &text) {
        if (!self)
            return;
        self->m_services.engine->appendVoiceUserTranscript(text);
        // A counter rather than a flag: its value differs after each piece of text, so a view that
        // watches it can scroll each time.
        ++self->m_voiceScrollTick;
        Q_EMIT self->voiceScrollTickChanged();
    };
    voice->onModelTranscriptDelta = [self](const QString &text) {
        if (!self)
            return;
        self->m_services.engine->appendVoiceAssistantTranscript(text);
        ++self->m_voiceScrollTick;
        Q_EMIT self->voiceScrollTickChanged();
    };
    voice->onModelTurnComplete = [self] {
        if (self)
            self->m_services.engine->endVoiceTurn();
    };
    voice->onToolCalls = [self](const GeminiFunctionCalls &calls) {
        // Without a panel the service still gets a finished future, so it is not left waiting for
        // an answer.
        return self ? self->m_services.engine->handleVoiceToolCalls(calls) : QtFuture::makeReadyFuture(QString());
    };
    voice->onClose = [self](const std::optional<QString> &reason) {
        if (!self)
            return;
        self->m_services.detector->resumeAfterTranscription();
        self->m_services.engine->handleVoiceClose(reason);
        Q_EMIT self->controlsChanged();
    };
}

void AssistantPanelState::stopVoiceConversation()
{
    // Compares with Idle instead of asking isActive, so that every other status leads to a stop.
    // The engine's voice turn is ended in either case.
    if (m_services.voice->status() != VoiceConversation::Status::Idle)
        m_services.voice->stop();
    m_services.engine->endVoiceTurn();
}

void AssistantPanelState::pauseDetector()
{
    MeetingDetector *detector = m_services.detector;
    // Both a voice start and a recording start come here; a detector that is already paused is not
    // paused a second time.
    if (detector->isPausedForTranscription())
        return;
    detector->pauseForTranscription();
    qCInfo(lcPanel) << "🔊 [Monitor] Recognition paused — active transcription in progress (tap released)";
}

void AssistantPanelState::raiseVoiceError(const QString &message)
{
    // Stored before the signal, because voiceErrorMessage reads it back and puts the generic text
    // in place of an empty message.
    m_voiceError = message;
    Q_EMIT voiceErrorRaised(voiceErrorMessage());
}

QString AssistantPanelState::voiceErrorMessage() const
{
    return m_voiceError && !m_voiceError->isEmpty() ? *m_voiceError : qtTrId("voice.error.generic");
}

// --- Recording -----------------------------------------------------------------------

bool AssistantPanelState::isRecording() const
{
    return m_services.recorder->isRecording();
}

bool AssistantPanelState::isFinishingRecording() const
{
    return m_services.recorder->isFinishing();
}

void AssistantPanelState::loadLanguage()
{
    if (const AppSettings *record = settings()) {
        m_selectedLanguage = record->defaultTranscriptionLanguage();
        qCInfo(lcPanel).noquote() << "🎤 [InlineChatBar] ✅ Loaded language from settings: " + m_selectedLanguage;
    } else {
        m_selectedLanguage = AppSettings::systemDefaultLanguage();
        qCInfo(lcPanel).noquote() << "🎤 [InlineChatBar] ⚠️ No settings found, using system language: "
                + m_selectedLanguage;
    }
    // Keeps appear from loading again. Later changes arrive through settingsLanguageChanged or are
    // read when a recording is scheduled.
    m_languageInitialized = true;
}

void AssistantPanelState::watchSettings()
{
    AppSettings *record = settings();
    // The same record must not be connected twice, or one language change would be handled twice.
    if (!record || record == m_watchedSettings)
        return;
    // Cuts all connections from the old record to this object, so its later changes no longer
    // reach the panel.
    if (m_watchedSettings)
        disconnect(m_watchedSettings, nullptr, this, nullptr);
    m_watchedSettings = record;
    connect(record, &AppSettings::defaultTranscriptionLanguageChanged, this,
            [this, record] { settingsLanguageChanged(record->defaultTranscriptionLanguage()); });
}

void AssistantPanelState::settingsLanguageChanged(const QString &code)
{
    // An empty code names no language, so the one in use stays.
    if (code.isEmpty())
        return;
    // A stopped recording whose last words are still coming in moves to no other language: the next one takes it.
    if (isRecording() && !isFinishingRecording()) {
        qCInfo(lcPanel).noquote() << "🎤 [InlineChatBar] Language changed while recording, restarting with: " + code;
        switchLanguageWhileRecording(code);
        return;
    }
    m_selectedLanguage = code;
    qCInfo(lcPanel).noquote() << "🎤 [InlineChatBar] Language changed in settings: " + code;
}

void AssistantPanelState::switchLanguageWhileRecording(const QString &code)
{
    // Takes the new code before the recorder is asked. A refusal therefore concerns the running
    // recording, while the choice made in the settings still stands here.
    m_selectedLanguage = code;
    if (const std::optional<QString> refusal = m_services.recorder->changeLanguage(code)) {
        languageRefused(*refusal);
        return;
    }
    qCInfo(lcPanel).noquote() << "🎤 [InlineChatBar] Switched language mid-recording to: " + code;
}

// Asks for a change in the running recording and leaves m_selectedLanguage alone, unlike a change
// that comes from the settings.
void AssistantPanelState::pickRecordingLanguage(const QString &code)
{
    if (const std::optional<QString> refusal = m_services.recorder->changeLanguage(code))
        languageRefused(*refusal);
}

QString AssistantPanelState::languageMenuText(const TranscriptionLanguage &language) const
{
    return TranscriptionTabText::menuEntry(language, m_services.recorder->hasSpeechModel(language.code));
}

// The recording goes on as it was; the panel says why and in which language.
void AssistantPanelState::languageRefused(const QString &refusal)
{
    qCInfo(lcPanel) << "🎤 [InlineChatBar] The language has no speech model; the recording stays as it was";
    // The language is asked of the recorder, because m_selectedLanguage may already hold the
    // refused one.
    const QString current = m_services.recorder->detectedLanguageCode();
    Q_EMIT recordingNotice(
        qtTrId("transcription.languageNotChanged.title"),
        refusal + u' '
            + qtTrId("transcription.languageNotChanged.goesOn").arg(LanguageName::inInterfaceLanguage(current)),
        NoticeSpan::Once);
}

void AssistantPanelState::toggleTranscription()
{
    // During a recording this shows or hides its tab and does not end it; ending is left to
    // stopTranscription.
    if (isRecording())
        toggleTranscriptionTab();
    else
        startTranscription();
}

void AssistantPanelState::toggleTranscriptionTab()
{
    setViewMode(m_viewMode == ViewMode::Transcription ? ViewMode::Minimized : ViewMode::Transcription);
}

void AssistantPanelState::startTranscription()
{
    scheduleRecording(RecordingNoteOrigin::Chosen);
}

void AssistantPanelState::scheduleRecording(RecordingNoteOrigin origin)
{
    // A second start would reset the running recording and lose its transcript.
    if (isRecording() || m_startScheduled)
        return;
    // The voice conversation ends before the recording is queued, the counterpart of the refusal
    // in startVoiceConversation.
    if (m_services.voice->isActive())
        stopVoiceConversation();
    m_autoScroll = true;
    QString code;
    // The settings come first, then the language loaded earlier, then the system's. An empty code
    // in the settings also ends at the system language, by the check below.
    if (const AppSettings *record = settings()) {
        code = record->defaultTranscriptionLanguage();
        m_selectedLanguage = code;
    } else {
        code = m_selectedLanguage.isEmpty() ? AppSettings::systemDefaultLanguage() : m_selectedLanguage;
    }
    if (code.isEmpty())
        code = AppSettings::systemDefaultLanguage();
    qCInfo(lcPanel).noquote() << "🎤 [InlineChatBar] ========== START RECORDING ==========";
    qCInfo(lcPanel).noquote() << "🎤 [InlineChatBar] Language: " + code;
    // Until the queued call runs, isRecording is still false; this flag is what stops a second
    // click in between from queueing a second start.
    m_startScheduled = true;
    // Language and origin are copied into the closure, so a change made before it runs does not
    // affect this start. The note is read later, in beginRecording.
    m_services.queue->schedule(0, this, [this, code, origin] {
        m_startScheduled = false;
        beginRecording(code, origin);
    });
}

void AssistantPanelState::beginRecording(const QString &language, RecordingNoteOrigin origin)
{
    // Asked again, since a recording may have begun by another way between the scheduling and this
    // call.
    if (isRecording())
        return;
    if (const std::optional<QString> error = m_services.recorder->start(language, note(), origin)) {
        Q_EMIT recordingStartFailed(*error);
        return;
    }
    // A start that reports no error may still leave nothing recording; the app state, detector and
    // view are then left as they were.
    if (!isRecording())
        return;
    if (m_appState)
        m_appState->setIsRecordingTranscription(true);
    pauseDetector();
    setViewMode(ViewMode::Transcription);
    Q_EMIT controlsChanged();
    if (const std::optional<QString> notice = m_services.recorder->startNotice())
        Q_EMIT recordingNotice(m_services.recorder->startNoticeTitle(), *notice, NoticeSpan::WhileRecording);
}

void AssistantPanelState::stopTranscription()
{
    // A stop is already under way and its last words are coming in, so a second request is
    // ignored.
    if (isFinishingRecording())
        return;
    // The transcription tab stays while the last words come in.
    m_services.recorder->stopAndSave();
    Q_EMIT controlsChanged();
}

void AssistantPanelState::recordingStopped(RecordingStop outcome)
{
    setViewMode(ViewMode::Minimized);
    Q_EMIT controlsChanged();
    // A saved recording leads to the offer of a summary and a silent one to a notice; any other
    // outcome just minimizes the panel.
    if (outcome == RecordingStop::Saved)
        offerSummary();
    else if (outcome == RecordingStop::NothingHeard)
        Q_EMIT nothingHeard();
}

// However the recording ended (here, from the tray, at quit or by itself),
// the transcription tab of the recording that was on show closes with it.
void AssistantPanelState::recordingChanged()
{
    const bool recording = isRecording();
    // The signal alone does not say that a recording ended, so the state is compared with that of
    // the previous call. A tab shown while nothing was recorded is left open.
    if (m_sawRecording && !recording && m_viewMode == ViewMode::Transcription) {
        qCInfo(lcPanel) << "The recording ended: the transcription tab closes";
        setViewMode(ViewMode::Minimized);
    }
    m_sawRecording = recording;
    Q_EMIT controlsChanged();
    // The end of a recording may clear the way for a request that was held back while the last
    // words came in.
    if (!recording)
        answerPendingRecording();
}

void AssistantPanelState::offerSummary()
{
    if (!m_appState)
        return;
    m_appState->setShowSummarizeButton(true);
    // The offer ends after kSummarizeOfferMs; whether minutes are being written is checked at that
    // moment, not now.
    m_services.queue->schedule(kSummarizeOfferMs, this, [this] { hideSummarizeButtonIfIdle(); });
}

void AssistantPanelState::hideSummarizeButtonIfIdle()
{
    // While minutes are being written the offer stays until they end it.
    if (m_appState && !m_appState->isGeneratingSummary())
        m_appState->setShowSummarizeButton(false);
}

void AssistantPanelState::answerPendingRecording()
{
    // Called on appearing, when the pending flag changes and when the recorder is no longer
    // recording. The checks that return before the flag is cleared leave the request waiting for
    // one of the next calls.
    if (!m_appeared || !m_appState || !m_appState->pendingAutoTranscription())
        return;
    // A recording asked for while the last one's words are still being recognised starts once it has ended.
    if (isFinishingRecording())
        return;
    // Cleared before acting, so one request leads to one recording. If this raises the change
    // signal and comes back in here, the first check ends that inner call.
    m_appState->setPendingAutoTranscription(false);
    if (isRecording()) {
        qCInfo(lcPanel).noquote() << "🎤 [InlineChatBar] A recording runs already; the pending recording is dropped";
        return;
    }
    // Whoever asks for a recording this way made its note for it.
    scheduleRecording(RecordingNoteOrigin::MadeForRecording);
}

// --- Header and history ----------------------------------------------------------------

double AssistantPanelState::panelHeight() const
{
    bool ok = false;
    const double stored = preferences().value(PanelHeightKey, kDefaultPanelHeight).toDouble(&ok);
    // A stored value that is not a number gives the default height; a number outside the limits is
    // brought to the nearer one.
    return ok ? std::clamp(stored, kMinimumPanelHeight, kMaximumPanelHeight) : kDefaultPanelHeight;
}

void AssistantPanelState::setPanelHeight(double height)
{
    const double clamped = std::clamp(height, kMinimumPanelHeight, kMaximumPanelHeight);
    // panelHeight also returns the default when nothing is stored, so equal heights do not prove a
    // stored value. Without the contains check, choosing exactly the default height for the first
    // time would not be saved.
    if (qFuzzyCompare(clamped, panelHeight()) && preferences().contains(PanelHeightKey))
        return;
    preferences().setValue(PanelHeightKey, clamped);
    Q_EMIT panelHeightChanged();
}

void AssistantPanelState::dragResizeHandle(double translation)
{
    if (!m_dragging) {
        m_dragStartHeight = panelHeight();
        m_dragging = true;
        Q_EMIT draggingChanged();
    }
    // The translation counts from the start of the drag, so it is taken from the height remembered
    // then, not from the current one. A negative value makes the panel taller: from 300, -40 gives
    // 340 and a following -60 gives 360, limits permitting.
    setPanelHeight(m_dragStartHeight - translation);
}

void AssistantPanelState::endResizeDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    Q_EMIT draggingChanged();
}

ChatSession *AssistantPanelState::currentSession() const
{
    return m_services.engine->currentSession();
}

QList<ChatMessage *> AssistantPanelState::currentSessionMessages() const
{
    return m_services.engine->currentMessages();
}

QList<ChatSession *> AssistantPanelState::sessions() const
{
    return m_services.engine->messages().sessions();
}

QString AssistantPanelState::conversationTitle() const
{
    const ChatSession *session = currentSession();
    return session && !session->title().isEmpty() ? session->title() : qtTrId("chat.newChat");
}

QString AssistantPanelState::folderLabel() const
{
    if (const std::optional<QUuid> id = m_services.engine->workspace().sidebarFolderId()) {
        const QList<Folder *> folders = m_services.engine->workspace().folders();
        const auto found =
            std::find_if(folders.cbegin(), folders.cend(), [&id](const Folder *folder) { return folder->id() == *id; });
        // An id that matches no folder falls through to the label for all notes.
        if (found != folders.cend())
            return (*found)->name();
    }
    return qtTrId("sidebar.allNotes");
}

void AssistantPanelState::setShowSessionList(bool show)
{
    if (m_showSessionList == show)
        return;
    m_showSessionList = show;
    Q_EMIT showSessionListChanged();
}

void AssistantPanelState::startNewConversation()
{
    // Voice ends before the engine changes conversation, so that it is closed in the conversation
    // it was held in; selectSession keeps the same order.
    if (m_services.voice->isActive())
        stopVoiceConversation();
    m_services.engine->startNewConversation();
    setViewMode(ViewMode::ChatHistory);
    Q_EMIT conversationChanged();
}

// Changes the view and drops the focus; a reply, a voice conversation or a recording is not
// stopped here.
void AssistantPanelState::minimizePanel()
{
    setViewMode(ViewMode::Minimized);
    Q_EMIT inputFocusCleared();
}

void AssistantPanelState::selectSession(ChatSession *session)
{
    if (m_services.voice->isActive())
        stopVoiceConversation();
    m_services.engine->openConversation(session);
    setViewMode(ViewMode::ChatHistory);
    setShowSessionList(false);
    Q_EMIT conversationChanged();
}

// --- Transcription tab -----------------------------------------------------------------

QString AssistantPanelState::timerText() const
{
    const std::optional<Date> started = m_services.recorder->recordingStartedAt();
    if (!started)
        return QString();
    // A stopped recording's last words may still be coming in: its length is what was captured.
    const Date end = m_services.recorder->recordingStoppedAt().value_or(m_clock());
    // The cast drops the fraction of a second: 59.9 seconds count as 59.
    return TranscriptionTabText::elapsedText(qint64(end.timeIntervalSince(*started)));
}

QString AssistantPanelState::languageMark() const
{
    return TranscriptionTabText::languageMark(m_services.recorder->detectedLanguageCode());
}

bool AssistantPanelState::isDetectingLanguage() const
{
    return m_services.recorder->isDetectingLanguage();
}

QString AssistantPanelState::detectingText() const
{
    // The word follows the application's default locale, not the language being recorded.
    return u'(' + TranscriptionTabText::detectingWord(QLocale().name()) + u')';
}

bool AssistantPanelState::copyTranscript() const
{
    const QString text = TranscriptionTabText::copyText(m_services.recorder->liveTurns());
    QClipboard *clipboard = QGuiApplication::clipboard();
    // An empty transcript leaves the clipboard as it was, and false lets the caller tell that
    // nothing was copied.
    if (text.isEmpty() || !clipboard)
        return false;
    clipboard->setText(text);
    return true;
}

void AssistantPanelState::openTranscriptionSettings()
{
    Q_EMIT settingsWindowRequested();
    NotificationBus *bus = m_services.bus;
    bus->post(NotificationName::OpenSettings);
    // The second notice waits, because a settings window that is still opening could miss it. The
    // bus is captured as a plain pointer and must outlive the delay.
    m_services.queue->schedule(kSettingsTabDelayMs, this,
                               [bus] { bus->post(NotificationName::SwitchToTranscriptionTab); });
}

void AssistantPanelState::transcriptBottomChanged(double bottom, double visibleHeight)
{
    // New text is followed while the transcript's end lies less than kFollowMargin below the
    // visible part. Scrolling back further stops the following until the end is near again.
    m_autoScroll = bottom < visibleHeight + kFollowMargin;
}

// --- Deletion ---------------------------------------------------------------------------

bool AssistantPanelState::hasPendingDeletion() const
{
    // The engine holds the list awaiting an answer, so the title, the message and both answers
    // below refer to the same notes.
    return !m_services.engine->pendingDeletion().isEmpty();
}

QString AssistantPanelState::deletionTitle() const
{
    return DeletionPrompt::title(m_services.engine->pendingDeletion().size());
}

QString AssistantPanelState::deletionMessage() const
{
    return DeletionPrompt::message(m_services.engine->pendingDeletion());
}

void AssistantPanelState::confirmDeletion()
{
    m_services.engine->confirmDeletion();
}

void AssistantPanelState::cancelDeletion()
{
    m_services.engine->cancelDeletion();
}
