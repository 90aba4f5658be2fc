#pragma once

#include "ChatWorkspace.h"
#include "VoiceConversation.h"
#include "transcription/RecordingNoteOrigin.h"
#include "transcription/RecordingStop.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class AnalyticsService;
class AppSettings;
class AppState;
class ChatEngine;
class ChatMessage;
class ChatSession;
class MainQueue;
class MeetingDetector;
class Note;
class NotificationBus;
struct TranscriptionLanguage;
class Preferences;
class RecordingEngine;

// Everything the assistant panel knows and does apart from drawing: its
// mode, the input, sending and stopping, the voice conversation, recording
// for the note on screen (and the app state's pending recording flag), the
// header's height, scope, conversations and folder label, the transcription
// tab's texts, and the confirmation of deletions. The conversation itself
// and the assistant's work go through the chat engine. Main thread.
class AssistantPanelState : public QObject
{
    Q_OBJECT

public:
    enum class ViewMode { Minimized, Transcription, ChatHistory };
    // The control at the end of the input row, by precedence.
    enum class TrailingControl { Stop, VoiceControls, RecordingSend, Send, Microphone };
    // How long a recording notice holds: said once (a language it could not move to), or while the recording
    // runs (a side it leaves out).
    enum class NoticeSpan { Once, WhileRecording };
    Q_ENUM(NoticeSpan)

    static constexpr double kDefaultPanelHeight = 300;
    static constexpr double kMinimumPanelHeight = 180;
    static constexpr double kMaximumPanelHeight = 600;
    // How far above the end of the transcript the view still follows it.
    static constexpr double kFollowMargin = 50;
    static constexpr int kSettingsTabDelayMs = 300;
    static constexpr int kSummarizeOfferMs = 10000;
    static inline const QString PanelHeightKey = QStringLiteral("inlineChatPanelHeight");
    static inline const QString VoiceRepliesSilentKey = QStringLiteral("voiceRepliesSilent");
    static inline const QString DefaultVoiceName = QStringLiteral("Aoede");

    struct Services
    {
        ChatEngine *engine = nullptr;
        VoiceConversation *voice = nullptr;
        RecordingEngine *recorder = nullptr;
        MeetingDetector *detector = nullptr;
        AnalyticsService *analytics = nullptr;
        MainQueue *queue = nullptr;     // the shared one when none
        NotificationBus *bus = nullptr; // the shared one when none
    };
    using Clock = std::function<Date()>;

    AssistantPanelState(Services services, AppState *appState, QObject *parent = nullptr);
    ~AssistantPanelState() override;

    ChatEngine &engine() const { return *m_services.engine; }
    VoiceConversation &voice() const { return *m_services.voice; }
    RecordingEngine &recorder() const { return *m_services.recorder; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // The panel came on screen: language, scope, last conversation, a
    // pending recording, missing attachment texts.
    void appear();
    bool hasAppeared() const { return m_appeared; }

    // --- Mode, note and scope
    ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ViewMode mode);
    Note *note() const;
    // The note on screen; the scope goes back to the note (or to the folder without one).
    void setNote(Note *note);
    ChatWorkspace::Scope contextScope() const;
    void setContextScope(ChatWorkspace::Scope scope);

    // --- Input and sending
    QString inputText() const { return m_inputText; }
    void setInputText(const QString &text);
    bool isLoading() const;
    // Stores the message and starts the reply; nothing for an empty text or
    // while a reply runs (a second reply would run beside the first one
    // without a way to stop it).
    bool sendMessage(const QString &text);
    void submitInput();
    void sendInput();
    void focusInput();
    void inputFocusGained();
    void stopGeneration();
    TrailingControl trailingControl() const;
    bool isSendEnabled() const { return !m_inputText.isEmpty(); }

    // --- Voice
    bool voiceRepliesSilent() const;
    void toggleVoiceReplies();
    void startVoiceConversation();
    void stopVoiceConversation();
    int voiceScrollTick() const { return m_voiceScrollTick; }

    // --- Recording
    QString selectedLanguage() const { return m_selectedLanguage; }
    bool isRecording() const;
    // The recording was stopped and the recogniser goes through the sound captured before the stop.
    bool isFinishingRecording() const;
    void toggleTranscription();
    void toggleTranscriptionTab();
    void startTranscription();
    // Stops the recording; once the recogniser has gone through the sound
    // captured before the stop, the transcript is saved into the note and the
    // panel is minimised; a transcript with text is followed by the offer to
    // summarise it, for 10 s; a recording that heard nothing says so
    // (nothingHeard).
    void stopTranscription();
    void hideSummarizeButtonIfIdle();
    // The settings' language changed during a recording; a language without a
    // speech model leaves the recording as it was and says so (recordingNotice).
    void switchLanguageWhileRecording(const QString &code);
    // A pick in the transcription tab's language menu: the running recording
    // moves to it, or, without a speech model for it, says so (recordingNotice);
    // a stopped one whose last words are still coming in moves no more.
    void pickRecordingLanguage(const QString &code);
    // A language menu entry: its name, and that it has no speech model when so.
    QString languageMenuText(const TranscriptionLanguage &language) const;
    // The settings record's recognition language became code: a running
    // recording moves to it; otherwise, and while a stopped one finishes, the
    // next recording takes it.
    void settingsLanguageChanged(const QString &code);
    // Starts at most one recording for a raised pending flag; while a stopped
    // recording finishes, once it has ended.
    void answerPendingRecording();

    // --- Header and history
    double panelHeight() const;
    void setPanelHeight(double height);
    bool isDragging() const { return m_dragging; }
    // translation: the drag's vertical distance since it began, downwards positive.
    void dragResizeHandle(double translation);
    void endResizeDrag();
    QString conversationTitle() const;
    QString folderLabel() const;
    QList<ChatSession *> sessions() const;
    ChatSession *currentSession() const;
    QList<ChatMessage *> currentSessionMessages() const;
    bool showSessionList() const { return m_showSessionList; }
    void setShowSessionList(bool show);
    void startNewConversation();
    void minimizePanel();
    void selectSession(ChatSession *session);

    // --- Transcription tab
    QString timerText() const;
    QString languageMark() const;
    bool isDetectingLanguage() const;
    QString detectingText() const;
    bool copyTranscript() const;
    void openTranscriptionSettings();
    bool transcriptShouldAutoScroll() const { return m_autoScroll; }
    // The transcript's content ends at bottom (in its own coordinates) of a
    // view visibleHeight high: following resumes near the end and stops above it.
    void transcriptBottomChanged(double bottom, double visibleHeight);

    // --- Deletion confirmation and voice errors
    bool hasPendingDeletion() const;
    QString deletionTitle() const;
    QString deletionMessage() const;
    void confirmDeletion();
    void cancelDeletion();
    QString voiceErrorMessage() const;

Q_SIGNALS:
    void viewModeChanged();
    void inputTextChanged();
    void noteChanged();
    void contextScopeChanged();
    void controlsChanged();
    void panelHeightChanged();
    void draggingChanged();
    void conversationChanged();
    void showSessionListChanged();
    void inputFocusCleared();
    void inputFocusRequested();
    void voiceScrollTickChanged();
    void voiceErrorRaised(const QString &message);
    void deletionRequested();
    void settingsWindowRequested();
    void recordingStartFailed(const QString &error);
    // What the user should know about the running recording: a side it
    // leaves out, a language it could not move to.
    void recordingNotice(const QString &title, const QString &text, NoticeSpan span);
    // The recording stopped here heard nothing, so nothing was saved.
    void nothingHeard();

private:
    void loadLanguage();
    void watchSettings();
    void raiseVoiceError(const QString &message);
    void pauseDetector();
    void offerSummary();
    void recordingChanged();
    void recordingStopped(RecordingStop outcome);
    void scheduleRecording(RecordingNoteOrigin origin);
    void beginRecording(const QString &language, RecordingNoteOrigin origin);
    void languageRefused(const QString &refusal);
    void installVoiceHandlers(ChatSession *session);
    AppSettings *settings() const;
    Preferences &preferences() const;

    Services m_services;
    QPointer<AppState> m_appState;
    Clock m_clock;
    ViewMode m_viewMode = ViewMode::Minimized;
    QString m_inputText;
    QString m_selectedLanguage;
    bool m_languageInitialized = false;
    bool m_appeared = false;
    bool m_startScheduled = false;
    bool m_sawRecording = false; // the recorder was recording at its last change
    bool m_autoScroll = true;
    bool m_dragging = false;
    double m_dragStartHeight = 0;
    bool m_showSessionList = false;
    int m_voiceScrollTick = 0;
    std::optional<QString> m_voiceError;
    QPointer<AppSettings> m_watchedSettings;
};
