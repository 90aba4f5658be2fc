#include "FakeDetectorMachine.h"
#include "FakeTranscriptionBackend.h"
#include "PanelFixture.h"
#include "chat/ControllerRecordingEngine.h"
#include "chat/TranscriptionTabText.h"
#include "google/CalendarSyncManager.h"
#include "model/AppSettings.h"
#include "model/ChatMessage.h"
#include "model/ChatSession.h"
#include "model/Transcription.h"
#include "transcription/RecordingController.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/TranscriptionService.h"
#include "tray/MenuBarController.h"
#include "tray/MenuBarWindows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using Mode = AssistantPanelState::ViewMode;
using Control = AssistantPanelState::TrailingControl;
using Status = VoiceConversation::Status;
Q_DECLARE_METATYPE(RecordingStop)

namespace {

bool declaresTool(const QJsonArray &tools, const QString &name)
{
    for (const QJsonValue &group : tools) {
        for (const QJsonValue &declaration : group.toObject().value(QStringLiteral("functionDeclarations")).toArray()) {
            if (declaration.toObject().value(QStringLiteral("name")).toString() == name)
                return true;
        }
        if (group.toObject().value(QStringLiteral("name")).toString() == name)
            return true;
    }
    return false;
}

bool declaresAnyTool(const QJsonArray &tools)
{
    return !tools.isEmpty();
}

AppSettings *addSettings(PanelFixture &p, const QString &language)
{
    auto *settings = new AppSettings;
    settings->setDefaultTranscriptionLanguage(language);
    p.fixture.context()->insert(settings);
    return settings;
}

ConversationTurn turn(int id, const QString &speaker, const QString &text, bool live = false)
{
    ConversationTurn t;
    t.id = id;
    t.speaker = speaker;
    t.text = text;
    t.isLive = live;
    t.timestamp = Date::fromDateTime(QDateTime(QDate(2026, 12, 11), QTime(10, 0)));
    return t;
}

// Windows the tray's controller would open; nothing is shown here.
class NoWindows : public MenuBarWindows
{
public:
    void bringMainWindowToFront() override {}
    void activateApplication() override {}
    void focusMainWindow() override {}
    void placeMainWindowInRightThird() override {}
    void openSettingsWindow() override {}
    void quitApplication() override { ++quits; }
    int quits = 0;
};

// The panel over the real recording controls, with the tray's controller beside
// it, on one store and app state; the engine records without audio.
struct WholeRecording
{
    WholeRecording()
    {
        monitor.setMachine(machine.machine());
        monitor.setPreferences(&fixture.preferences);
        monitor.setMainQueue(&queue);
        engine.setMainQueue(&queue);
        state.appear();
    }
    ~WholeRecording() { gateway.promise.reset(); }

    // A recording started from the panel, or by Ctrl+R ("ctrlR").
    void start(const QString &how)
    {
        if (how == u"ctrlR") {
            bus.post(NotificationName::TriggerNewTranscription);
            queue.advance(MenuBarController::kNewTranscriptionDelayMs + MenuBarController::kAutoTranscriptionDelayMs);
        } else {
            state.startTranscription();
        }
        queue.runPending();
    }

    // The recognised words arrive as the capture reports them.
    void hear(const QString &text)
    {
        Q_EMIT backend->lastCapture->textRecognized(TranscriptionCapture::Microphone, text);
        QCoreApplication::sendPostedEvents(&engine, QEvent::MetaCall);
    }

    ChatFixture fixture;
    ManualGateway gateway;
    FakeEmailOpener email;
    AnalyticsService analytics{fixture.preferences};
    NoteLockService lock;
    LocalAttachmentIndex index{fixture.home.filePath(QStringLiteral("index.sqlite"))};
    ChatEngine chat{fixture.context(), &fixture.state, {&gateway, nullptr, &email, &analytics, &lock, &index}};
    ManualMainQueue queue;
    NotificationBus bus;
    FakeVoiceConversation voice;
    FakeMeetingDetector detector;
    FakeDetectorMachine machine;
    SystemAudioMonitor monitor;
    FakeBackend *backend = new FakeBackend;
    TranscriptionService engine{fixture.preferences, monitor, std::unique_ptr<TranscriptionBackend>(backend)};
    RecordingController controls{fixture.context(), &fixture.state, engine, monitor};
    ControllerRecordingEngine recorder{controls};
    AssistantPanelState state{{&chat, &voice, &recorder, &detector, &analytics, &queue, &bus}, &fixture.state};
    CalendarSyncManager calendar;
    NoWindows windows;
    MenuBarController tray{fixture.context(),
                           &fixture.state,
                           &windows,
                           {&engine, &monitor, &calendar, &fixture.preferences, &bus, &queue, NoteTextAccess(), {}}};
};

// A language picked for the recording under way, the panel's work run: what the recording had before (its language,
// the captures made) and the notices the panel gave from the pick on.
struct LanguagePick
{
    LanguagePick(WholeRecording &r, const QString &language)
        : before(r.engine.currentLanguage()), captures(r.backend->capturesMade),
          notices(&r.state, &AssistantPanelState::recordingNotice)
    {
        r.state.pickRecordingLanguage(language);
        r.queue.runPending();
    }

    const QString before;
    const int captures;
    QSignalSpy notices;
};

} // namespace

class PanelStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Events are only built, never sent, in tests; a token makes them built.
        qputenv("QUILLET_ANALYTICS_TOKEN", "0123456789abcdef0123456789abcdef");
    }

    // --- Sending

    void sending_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << "" << false << "" << 0;
        QTest::newRow("a word") << "hola" << true << "hola" << 4;
        QTest::newRow("only spaces") << "   " << true << "" << 0;
        QTest::newRow("marker alone") << "[APPLY_TO_NOTE]" << true << "" << 0;
        QTest::newRow("marker inside keeps both spaces") << "a [APPLY_TO_NOTE] b" << true << "a  b" << 4;
        QTest::newRow("lower-case marker is text") << "x [apply_to_note]" << true << "x [apply_to_note]" << 17;
        QTest::newRow("trailing newline kept") << "line\n" << true << "line\n" << 5;
        QTest::newRow("trailing tab trimmed") << "word\t" << true << "word" << 4;
        QTest::newRow("characters, not code units")
            << " 👨‍👩‍👧 é " << true << "👨‍👩‍👧 é" << 3;
    }
    void sending()
    {
        QFETCH(QString, text);
        QFETCH(bool, sent);
        QFETCH(QString, stored);
        QFETCH(int, length);
        PanelFixture p;
        p.analytics.initialize();
        p.state.setInputText(QStringLiteral("typed"));
        QSignalSpy events(&p.analytics, &AnalyticsService::eventPrepared);
        QCOMPARE(p.state.sendMessage(text), sent);
        QCOMPARE(p.state.inputText(), sent ? QString() : QStringLiteral("typed"));
        QCOMPARE(p.state.viewMode(), sent ? Mode::ChatHistory : Mode::Minimized);
        QCOMPARE(p.state.isLoading(), sent);
        QCOMPARE(p.state.currentSession() != nullptr, sent);
        if (!sent)
            return;
        const QList<ChatMessage *> messages = p.state.currentSessionMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.constFirst()->content(), stored);
        QCOMPARE(p.state.currentSession()->messageCount(), 1);
        QCOMPARE(p.gateway.requests, 1);
        // The assistant gets the text as typed, marker and spaces included.
        QCOMPARE(p.gateway.lastRequest.userMessage, text);
        QTRY_VERIFY(std::any_of(events.cbegin(), events.cend(), [](const QList<QVariant> &event) {
            return event.at(0).toString() == QStringLiteral("chat_message_sent");
        }));
        for (const QList<QVariant> &event : std::as_const(events)) {
            if (event.at(0).toString() == QStringLiteral("chat_message_sent"))
                QCOMPARE(event.at(1).toMap().value(QStringLiteral("message_length")).toInt(), length);
        }
    }

    void aSecondSendWhileLoadingIsIgnoredAndTheFirstStillStops()
    {
        PanelFixture p;
        QVERIFY(p.state.sendMessage(QStringLiteral("first")));
        // A quick-action chip while the first reply runs.
        QVERIFY(!p.state.sendMessage(QStringLiteral("Genera una minuta [APPLY_TO_NOTE]")));
        p.state.setInputText(QStringLiteral("typed"));
        p.state.submitInput();
        QCOMPARE(p.state.inputText(), QStringLiteral("typed"));
        QCOMPARE(p.gateway.requests, 1);
        QCOMPARE(p.state.currentSessionMessages().size(), 1);
        QCOMPARE(p.state.trailingControl(), Control::Stop);

        p.state.stopGeneration();
        QTRY_VERIFY(!p.state.isLoading());
        const QList<ChatMessage *> messages = p.state.currentSessionMessages();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.last()->content(), qtTrId("chat.generationStopped"));
    }

    // The quick actions ask about the meeting being recorded: its live turns go with the request.
    void quickActionsSeeTheRecordingInProgress()
    {
        PanelFixture p;
        p.state.setNote(p.fixture.note(QStringLiteral("Meeting")));
        p.recorder.setRecording(true);
        p.recorder.setTurns({turn(0, QStringLiteral("Tú"), QStringLiteral("Cerramos el presupuesto")),
                             turn(1, QStringLiteral("Otro"), QStringLiteral("Y la fecha"), true)});
        QVERIFY(p.state.sendMessage(
            QStringLiteral("Genera una minuta de reunión basada en la transcripción [APPLY_TO_NOTE]")));
        QCOMPARE(p.gateway.lastRequest.transcripts,
                 QStringLiteral("--- Transcripción EN CURSO (en vivo) ---\n[Tú]: Cerramos el presupuesto\n"
                                "[Otro]: Y la fecha"));
        p.gateway.answer(QStringLiteral("Minuta"));
        QTRY_VERIFY(!p.state.isLoading());
        // Once the recording stops, its turns are no longer sent as live.
        p.recorder.setRecording(false);
        QVERIFY(p.state.sendMessage(QStringLiteral(
            "¿Qué tareas hay que hacer según lo discutido? Crea las tareas en la nota [APPLY_TO_NOTE]")));
        QCOMPARE(p.gateway.lastRequest.transcripts, QString());
    }

    void trailingControl_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<int>("voice");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QString>("input");
        QTest::addColumn<Control>("control");
        QTest::addColumn<bool>("sendEnabled");
        QTest::newRow("nothing") << false << int(Status::Idle) << false << "" << Control::Microphone << false;
        QTest::newRow("typed") << false << int(Status::Idle) << false << "a" << Control::Send << true;
        QTest::newRow("spaces count") << false << int(Status::Idle) << false << "   " << Control::Send << true;
        QTest::newRow("voice error offers the mic")
            << false << int(Status::Error) << false << "" << Control::Microphone << false;
        QTest::newRow("recording, empty")
            << false << int(Status::Idle) << true << "" << Control::RecordingSend << false;
        QTest::newRow("recording, typed")
            << false << int(Status::Idle) << true << "a" << Control::RecordingSend << true;
        QTest::newRow("voice listening") << false << int(Status::Listening) << false << "a" << Control::VoiceControls
                                         << true;
        QTest::newRow("voice connecting")
            << false << int(Status::Connecting) << true << "" << Control::VoiceControls << false;
        QTest::newRow("loading first") << true << int(Status::Listening) << true << "a" << Control::Stop << true;
    }
    void trailingControl()
    {
        QFETCH(bool, loading);
        QFETCH(int, voice);
        QFETCH(bool, recording);
        QFETCH(QString, input);
        QFETCH(Control, control);
        QFETCH(bool, sendEnabled);
        PanelFixture p;
        if (loading)
            QVERIFY(p.state.sendMessage(QStringLiteral("question")));
        p.voice.setStatus(Status(voice));
        p.recorder.setRecording(recording);
        p.state.setInputText(input);
        QCOMPARE(p.state.trailingControl(), control);
        QCOMPARE(p.state.isSendEnabled(), sendEnabled);
    }

    // --- Voice

    void voiceIsRefusedWhileRecording()
    {
        PanelFixture p;
        p.recorder.setRecording(true);
        QSignalSpy errors(&p.state, &AssistantPanelState::voiceErrorRaised);
        p.state.startVoiceConversation();
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.constFirst().constFirst().toString(), qtTrId("voice.error.recordingActive"));
        QCOMPARE(p.voice.starts, 0);
        QCOMPARE(p.detector.pauses, 0);
        QVERIFY(!p.state.currentSession());
    }

    void voiceWithoutSettingsRecord()
    {
        PanelFixture p;
        QSignalSpy events(&p.analytics, &AnalyticsService::eventPrepared);
        p.state.startVoiceConversation();
        QCOMPARE(p.voice.starts, 1);
        QCOMPARE(p.voice.lastVoiceName, QStringLiteral("Aoede"));
        QVERIFY(declaresAnyTool(p.voice.lastTools));
        QVERIFY(!declaresTool(p.voice.lastTools, QStringLiteral("list_calendar_events")));
        QVERIFY(!p.voice.lastMute);
        QVERIFY(p.state.currentSession());
        QCOMPARE(p.state.viewMode(), Mode::ChatHistory);
        QCOMPARE(p.detector.pauses, 1);
        QCOMPARE(p.state.trailingControl(), Control::VoiceControls);

        // The service's speech lands in the conversation's messages.
        p.voice.onUserTranscriptDelta(QStringLiteral("hola "));
        p.voice.onUserTranscriptDelta(QStringLiteral("mundo"));
        p.voice.onModelTranscriptDelta(QStringLiteral("¡Hola!"));
        QCOMPARE(p.state.voiceScrollTick(), 3);
        const QList<ChatMessage *> messages = p.state.currentSessionMessages();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.constFirst()->content(), QStringLiteral("hola mundo"));

        p.state.stopVoiceConversation();
        QCOMPARE(p.voice.stops, 1);
        QCOMPARE(p.detector.resumes, 1);
        QCOMPARE(p.state.trailingControl(), Control::Microphone);
    }

    void voiceLeavesAnAlreadyPausedDetectorAlone()
    {
        PanelFixture p;
        p.detector.paused = true;
        p.state.startVoiceConversation();
        QCOMPARE(p.detector.pauses, 0);
    }

    void aCloseWithAReasonIsShown()
    {
        PanelFixture p;
        QSignalSpy errors(&p.state, &AssistantPanelState::voiceErrorRaised);
        p.state.startVoiceConversation();
        p.voice.onClose(QStringLiteral("Connection lost"));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.constFirst().constFirst().toString(), QStringLiteral("Connection lost"));
        p.voice.onClose(std::nullopt);
        QCOMPARE(errors.size(), 1);
    }

    void muteFollowsTheConversation()
    {
        PanelFixture p;
        p.state.toggleVoiceReplies(); // no conversation: stored only
        QVERIFY(p.state.voiceRepliesSilent());
        QVERIFY(p.voice.muteCalls.isEmpty());
        p.state.startVoiceConversation();
        QVERIFY(p.voice.lastMute);
        p.state.toggleVoiceReplies();
        QCOMPARE(p.voice.muteCalls, QList<bool>{false});
        QVERIFY(!p.fixture.preferences.boolValue(AssistantPanelState::VoiceRepliesSilentKey, true));
    }

    // --- Recording

    void pendingFlag_data()
    {
        QTest::addColumn<bool>("setBeforeShowing");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<int>("starts");
        QTest::newRow("before showing") << true << false << 1;
        QTest::newRow("while shown") << false << false << 1;
        QTest::newRow("while recording") << false << true << 0;
        QTest::newRow("before showing, while recording") << true << true << 0;
    }
    void pendingFlag()
    {
        QFETCH(bool, setBeforeShowing);
        QFETCH(bool, recording);
        QFETCH(int, starts);
        PanelFixture p;
        p.recorder.setRecording(recording);
        if (setBeforeShowing)
            p.fixture.state.setPendingAutoTranscription(true);
        QCOMPARE(p.fixture.state.pendingAutoTranscription(), setBeforeShowing); // not answered before showing
        p.state.appear();
        if (!setBeforeShowing)
            p.fixture.state.setPendingAutoTranscription(true);
        QVERIFY(!p.fixture.state.pendingAutoTranscription());
        // Raised again before the start ran: still one recording.
        p.fixture.state.setPendingAutoTranscription(true);
        p.runQueue();
        QVERIFY(!p.fixture.state.pendingAutoTranscription());
        QCOMPARE(p.recorder.starts.size(), starts);
        QCOMPARE(p.state.viewMode(), starts ? Mode::Transcription : Mode::Minimized);
        QCOMPARE(p.detector.pauses, starts);
    }

    void recordingLanguage_data()
    {
        QTest::addColumn<bool>("settings");
        QTest::addColumn<QString>("settingsLanguage");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("selectedAfter");
        QTest::newRow("settings auto") << true << "auto"
                                       << "auto"
                                       << "auto";
        QTest::newRow("settings code") << true << "fr-FR"
                                       << "fr-FR"
                                       << "fr-FR";
        QTest::newRow("no settings") << false << "" << AppSettings::systemDefaultLanguage() << "";
    }
    void recordingLanguage()
    {
        QFETCH(bool, settings);
        QFETCH(QString, settingsLanguage);
        QFETCH(QString, expected);
        QFETCH(QString, selectedAfter);
        PanelFixture p;
        if (settings)
            addSettings(p, settingsLanguage);
        QTest::ignoreMessage(QtInfoMsg, "🎤 [InlineChatBar] ========== START RECORDING ==========");
        QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("🎤 [InlineChatBar] Language: ") + expected));
        p.state.startTranscription();
        QCOMPARE(p.state.selectedLanguage(), selectedAfter);
        p.runQueue();
        QCOMPARE(p.recorder.starts, QStringList{expected});
    }

    void theLanguageLoadsOnceWhenShown()
    {
        PanelFixture p;
        QTest::ignoreMessage(QtInfoMsg,
                             qPrintable(QStringLiteral("🎤 [InlineChatBar] ⚠️ No settings found, using "
                                                       "system language: ")
                                        + AppSettings::systemDefaultLanguage()));
        p.state.appear();
        QCOMPARE(p.state.selectedLanguage(), AppSettings::systemDefaultLanguage());
        AppSettings *settings = addSettings(p, QStringLiteral("de-DE"));
        p.state.appear(); // the settings record is watched from now on
        QTest::ignoreMessage(QtInfoMsg, "🎤 [InlineChatBar] Language changed in settings: it-IT");
        settings->setDefaultTranscriptionLanguage(QStringLiteral("it-IT"));
        QCOMPARE(p.state.selectedLanguage(), QStringLiteral("it-IT"));
        p.recorder.setRecording(true);
        QTest::ignoreMessage(QtInfoMsg, "🎤 [InlineChatBar] Language changed while recording, restarting with: ko-KR");
        QTest::ignoreMessage(QtInfoMsg, "🎤 [InlineChatBar] Switched language mid-recording to: ko-KR");
        settings->setDefaultTranscriptionLanguage(QStringLiteral("ko-KR"));
        QCOMPARE(p.recorder.languageChanges, QStringList{QStringLiteral("ko-KR")});
    }

    // A transcript with text saved from the panel offers its summary for 10 s, longer while minutes are written;
    // a recording that heard nothing offers none and says so.
    void summarizeOffer_data()
    {
        QTest::addColumn<RecordingStop>("stop");
        QTest::addColumn<bool>("generating");
        QTest::addColumn<bool>("shownAfter");
        QTest::newRow("text") << RecordingStop::Saved << false << false;
        QTest::newRow("text, minutes running at 10 s") << RecordingStop::Saved << true << true;
        QTest::newRow("nothing heard") << RecordingStop::NothingHeard << false << false;
        QTest::newRow("no recording") << RecordingStop::NotRecording << false << false;
    }
    void summarizeOffer()
    {
        QFETCH(RecordingStop, stop);
        QFETCH(bool, generating);
        QFETCH(bool, shownAfter);
        const bool withText = stop == RecordingStop::Saved;
        PanelFixture p;
        QSignalSpy nothingHeard(&p.state, &AssistantPanelState::nothingHeard);
        p.state.toggleTranscription();
        p.runQueue();
        QVERIFY(p.recorder.isRecording());
        p.recorder.savesText = withText;
        p.recorder.heardNothing = stop == RecordingStop::NothingHeard;
        p.state.stopTranscription();
        QCOMPARE(p.state.viewMode(), Mode::Minimized);
        QCOMPARE(nothingHeard.size(), stop == RecordingStop::NothingHeard ? 1 : 0);
        QCOMPARE(p.fixture.state.showSummarizeButton(), withText);
        p.runQueue(AssistantPanelState::kSummarizeOfferMs - 1);
        QCOMPARE(p.fixture.state.showSummarizeButton(), withText);
        p.fixture.state.setIsGeneratingSummary(generating);
        p.runQueue(1);
        QCOMPARE(p.fixture.state.showSummarizeButton(), shownAfter);
    }

    void aFailedStartLeavesThePanelIdle()
    {
        PanelFixture p;
        p.recorder.startError = QStringLiteral("Se requiere permiso de micrófono.");
        QSignalSpy failures(&p.state, &AssistantPanelState::recordingStartFailed);
        p.state.toggleTranscription();
        p.runQueue();
        QCOMPARE(failures.size(), 1);
        QCOMPARE(p.state.viewMode(), Mode::Minimized);
        QCOMPARE(p.detector.pauses, 0);
        QVERIFY(!p.fixture.state.isRecordingTranscription());
    }

    void recordDuringAVoiceConversation()
    {
        PanelFixture p;
        p.state.startVoiceConversation();
        p.voice.setStatus(Status::Listening);
        p.state.toggleTranscription();
        QCOMPARE(p.voice.stops, 1);
        p.runQueue();
        QCOMPARE(p.recorder.starts.size(), 1);
        QVERIFY(p.fixture.state.isRecordingTranscription());
        QCOMPARE(p.state.viewMode(), Mode::Transcription);
        // While recording the record button only toggles the tab.
        p.state.setViewMode(Mode::ChatHistory);
        p.state.toggleTranscription();
        QCOMPARE(p.state.viewMode(), Mode::Transcription);
        p.state.toggleTranscription();
        QCOMPARE(p.state.viewMode(), Mode::Minimized);
        QCOMPARE(p.recorder.starts.size(), 1);
        p.state.stopTranscription();
        QCOMPARE(p.recorder.stops, 1);
        QCOMPARE(p.state.viewMode(), Mode::Minimized);
    }

    void theRecordingIsForThePanelsNote()
    {
        PanelFixture p;
        Note *note = p.fixture.note(QStringLiteral("Meeting"));
        p.state.setNote(note);
        p.state.startTranscription();
        p.runQueue();
        QCOMPARE(p.recorder.startNote, note);
    }

    // However a recording ends, the panel stops showing it: the transcription tab closes and the record
    // button is back.
    void theTabClosesHoweverTheRecordingEnds_data()
    {
        QTest::addColumn<QString>("start"); // "panel" or "ctrlR"
        QTest::addColumn<QString>("end");
        QTest::newRow("the panel's stop") << "panel"
                                          << "panel";
        QTest::newRow("the tray's stop") << "panel"
                                         << "tray";
        QTest::newRow("quit") << "panel"
                              << "quit";
        QTest::newRow("Ctrl+R, then the tray's stop") << "ctrlR"
                                                      << "tray";
        QTest::newRow("a capture that does not come back") << "panel"
                                                           << "capture";
    }
    void theTabClosesHoweverTheRecordingEnds()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        WholeRecording r;
        r.start(start);
        QVERIFY(r.state.isRecording());
        QCOMPARE(r.state.viewMode(), Mode::Transcription);
        r.hear(QStringLiteral("hello there"));
        QSignalSpy controls(&r.state, &AssistantPanelState::controlsChanged);

        if (end == u"panel") {
            r.state.stopTranscription();
        } else if (end == u"tray") {
            r.tray.stopRecordingAndSave();
        } else if (end == u"quit") {
            r.tray.quitApplication();
            QCOMPARE(r.windows.quits, 1);
        } else {
            // The language changes and neither language's capture starts again: the recording ends by itself.
            r.backend->nextStartFailures = {RecognitionError::from(TranscriptionError::AudioEngineError),
                                            RecognitionError::from(TranscriptionError::AudioEngineError)};
            r.engine.switchRecognizerLanguage(QStringLiteral("es-ES"));
            r.queue.runPending();
        }
        QVERIFY(!r.engine.isRecording());
        QVERIFY(!r.state.isRecording());
        QCOMPARE(r.state.viewMode(), Mode::Minimized);
        QVERIFY(!controls.isEmpty());
        QVERIFY(!r.fixture.state.isRecordingTranscription());
        // The words went into a note whichever way it ended.
        const QList<Transcription *> saved = r.fixture.context()->fetch<Transcription>();
        QCOMPARE(saved.size(), 1);
        QVERIFY(saved.constFirst()->content().contains(QStringLiteral("hello there")));
    }

    // A recording that leaves a side out says which under its own title, and the side it records speaks: without
    // a microphone the computer's sound (the other side), without an output the microphone (the user).
    void aRecordingWithoutOneSideSaysWhich_data()
    {
        QTest::addColumn<bool>("microphone");
        QTest::addColumn<int>("recorded");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("speaker");
        QTest::newRow("no microphone") << false << int(TranscriptionSource::SystemAudio)
                                       << qtTrId("transcription.notice.microphoneLeftOut.title")
                                       << TranscriptionService::microphoneLeftOutText() << qtTrId("speaker.other");
        QTest::newRow("no output") << true << int(TranscriptionSource::Microphone)
                                   << qtTrId("transcription.notice.systemAudioLeftOut.title")
                                   << TranscriptionService::systemAudioLeftOutText() << qtTrId("speaker.you");
    }
    void aRecordingWithoutOneSideSaysWhich()
    {
        QFETCH(bool, microphone);
        QFETCH(int, recorded);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, speaker);
        WholeRecording r;
        if (microphone)
            r.backend->systemAudio = false;
        else
            r.backend->micProblem = MicrophoneProblem::NoMicrophone;
        QSignalSpy notices(&r.state, &AssistantPanelState::recordingNotice);
        r.start(QStringLiteral("panel"));
        QVERIFY(r.state.isRecording());
        QCOMPARE(r.backend->madeFor, std::optional(TranscriptionSource(recorded)));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().at(0).toString(), title);
        QCOMPARE(notices.first().at(1).toString(), text);
        Q_EMIT r.backend->lastCapture->textRecognized(microphone ? TranscriptionCapture::Microphone
                                                                 : TranscriptionCapture::SystemAudio,
                                                      QStringLiteral("the budget is approved"));
        QCoreApplication::sendPostedEvents(&r.engine, QEvent::MetaCall);
        QCOMPARE(r.recorder.liveTurns().size(), 1);
        QCOMPARE(r.recorder.liveTurns().first().speaker, speaker);
        r.state.stopTranscription();
        const QList<Transcription *> saved = r.fixture.context()->fetch<Transcription>();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.constFirst()->sourceRawValue(), rawValue(TranscriptionSource(recorded)));
        QVERIFY(saved.constFirst()->content().contains(speaker + QStringLiteral(":** the budget is approved")));
    }

    // A recording that cannot start (no sound server) leaves behind no note the user did not write: neither the
    // one the panel's record button makes on Home nor the one Ctrl+R makes for it. A note with words in it stays,
    // and so does a blank note the user had made before pressing record.
    void aRecordingThatCannotStartLeavesNoNewNote_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("notesAdded");
        QTest::newRow("the panel's record button on Home") << "panel" << 0;
        QTest::newRow("Ctrl+R") << "ctrlR" << 0;
        QTest::newRow("Ctrl+R, a word written meanwhile") << "ctrlR written" << 1;
        QTest::newRow("the panel's record button on the user's new note") << "panel on a note" << 0;
    }
    void aRecordingThatCannotStartLeavesNoNewNote()
    {
        QFETCH(QString, how);
        QFETCH(int, notesAdded);
        WholeRecording r;
        r.backend->micProblem = MicrophoneProblem::NoSoundServer;
        QPointer<Note> own;
        if (how == u"panel on a note") {
            own = r.fixture.note(qtTrId("note.new"));
            r.fixture.context()->save();
            r.fixture.state.setSelectedNote(own);
            r.state.setNote(own);
        }
        const qsizetype before = r.fixture.context()->fetch<Note>().size();
        QSignalSpy failed(&r.state, &AssistantPanelState::recordingStartFailed);
        if (how.startsWith(u"ctrlR")) {
            r.bus.post(NotificationName::TriggerNewTranscription);
            r.queue.advance(MenuBarController::kNewTranscriptionDelayMs);
            Note *made = r.fixture.state.selectedNote();
            QVERIFY(made);
            r.state.setNote(made); // as the main view does with the selected note
            if (how.endsWith(u"written"))
                made->setContent(QStringLiteral("Agenda"));
            r.queue.advance(MenuBarController::kAutoTranscriptionDelayMs);
        } else {
            r.state.startTranscription();
        }
        r.queue.runPending();
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), qtTrId("transcription.error.noSoundServer"));
        QVERIFY(!r.engine.isRecording());
        QCOMPARE(r.fixture.context()->fetch<Note>().size(), before + notesAdded);
        if (own) {
            QVERIFY(!own->isDeleted());
            QCOMPARE(r.fixture.state.selectedNote(), own.data());
        } else if (notesAdded == 0) {
            QCOMPARE(r.fixture.state.selectedNote(), static_cast<Note *>(nullptr));
            QVERIFY(!r.fixture.context()->hasChanges()); // the removal is stored
        }
    }

    // Without a microphone the panel's recording takes the computer's sound alone and says so; its words show in
    // the transcription tab as the other side's turn, live until the stop, and go into the note.
    void aRecordingWithoutAMicrophone()
    {
        WholeRecording r;
        r.backend->micProblem = MicrophoneProblem::NoMicrophone;
        AnalyticsService::shared().initialize();
        QSignalSpy events(&AnalyticsService::shared(), &AnalyticsService::eventPrepared);
        const auto sourceOf = [&events](const QString &name) {
            for (const QList<QVariant> &event : events) {
                if (event.at(0).toString() == name)
                    return event.at(1).toMap().value(QStringLiteral("source")).toString();
            }
            return QString();
        };
        QSignalSpy notices(&r.state, &AssistantPanelState::recordingNotice);
        r.state.startTranscription();
        r.queue.runPending();
        QVERIFY(r.state.isRecording());
        QCOMPARE(r.engine.currentSource(), TranscriptionSource::SystemAudio);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().at(1).toString(), TranscriptionService::microphoneLeftOutText());
        // Usage counts what is recorded, the computer's sound alone.
        QTRY_COMPARE(sourceOf(QStringLiteral("transcription_started")), rawValue(TranscriptionSource::SystemAudio));
        QVERIFY(r.recorder.liveTurns().isEmpty());
        QSignalSpy turns(&r.recorder, &RecordingEngine::turnsChanged);
        Q_EMIT r.backend->lastCapture->textRecognized(TranscriptionCapture::SystemAudio,
                                                      QStringLiteral("the budget is approved"));
        QCoreApplication::sendPostedEvents(&r.engine, QEvent::MetaCall);
        QVERIFY(!turns.isEmpty());
        QList<ConversationTurn> shown = r.recorder.liveTurns();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().speaker, qtTrId("speaker.other"));
        QCOMPARE(shown.first().text, QStringLiteral("the budget is approved"));
        QVERIFY(shown.first().isLive);
        r.state.stopTranscription();
        shown = r.recorder.liveTurns();
        QCOMPARE(shown.size(), 1);
        QVERIFY(!shown.first().isLive);
        const QList<Transcription *> saved = r.fixture.context()->fetch<Transcription>();
        QCOMPARE(saved.size(), 1);
        QVERIFY(saved.constFirst()->content().contains(QStringLiteral("the budget is approved")));
        QTRY_COMPARE(sourceOf(QStringLiteral("transcription_completed")), rawValue(TranscriptionSource::SystemAudio));
    }

    // A language without a speech model picked during a recording leaves the recording as it was, and the panel
    // says why, naming the language it goes on in; the menu's entries mark such languages.
    void aLanguageWithoutAModelIsSaid()
    {
        WholeRecording r;
        r.backend->localesWithoutModel = QStringList{QStringLiteral("fr-FR")};
        r.start(QStringLiteral("panel"));
        QVERIFY(r.state.isRecording());
        LanguagePick pick(r, QStringLiteral("fr-FR"));
        QCOMPARE(pick.notices.size(), 1);
        QVERIFY(pick.notices.first().at(1).toString().startsWith(
            TranscriptionService::noSpeechModelText(QStringLiteral("fr-FR"))));
        QCOMPARE(r.engine.currentLanguage(), pick.before);
        QCOMPARE(r.backend->capturesMade, pick.captures);
        QCOMPARE(r.state.languageMenuText(TranscriptionLanguage{QStringLiteral("fr-FR"), QStringLiteral("Français")}),
                 qtTrId("transcription.language.withoutModel").arg(QStringLiteral("Français")));
        QCOMPARE(r.state.languageMenuText(TranscriptionLanguage{QStringLiteral("de-DE"), QStringLiteral("Deutsch")}),
                 QStringLiteral("Deutsch"));
        r.state.pickRecordingLanguage(QStringLiteral("de-DE"));
        r.queue.runPending();
        QCOMPARE(pick.notices.size(), 1);
        QCOMPARE(r.engine.currentLanguage(), QStringLiteral("de-DE"));
        r.state.stopTranscription();
    }

    // The tab's timer stops at Stop: while the recogniser still goes through what was captured it shows the
    // captured length, and the next recording counts from its own start again.
    void theTimerStopsAtStop()
    {
        WholeRecording r;
        r.backend->capturesFinishLater = true;
        double engineSeconds = 0;
        double panelSeconds = 0;
        const Date origin = Date::now();
        r.engine.setClock([&] { return origin.addingTimeInterval(engineSeconds); });
        r.state.setClock([&] { return origin.addingTimeInterval(panelSeconds); });
        r.start(QStringLiteral("panel"));
        QVERIFY(r.state.isRecording());
        const Date started = *r.recorder.recordingStartedAt();
        const double sinceOrigin = started.timeIntervalSince(origin);
        engineSeconds = panelSeconds = sinceOrigin + 12.5;
        QCOMPARE(r.state.timerText(), QStringLiteral("00:12"));

        r.state.stopTranscription();
        QVERIFY(r.state.isFinishingRecording());
        panelSeconds = sinceOrigin + 75;
        QCOMPARE(r.state.timerText(), QStringLiteral("00:12"));
        Q_EMIT r.backend->lastCapture->finished();
        QCoreApplication::sendPostedEvents(&r.engine, QEvent::MetaCall);
        QVERIFY(!r.state.isRecording());
        QCOMPARE(r.state.timerText(), QStringLiteral("00:12"));

        r.start(QStringLiteral("panel"));
        QVERIFY(r.state.isRecording());
        const Date restarted = *r.recorder.recordingStartedAt();
        panelSeconds = restarted.timeIntervalSince(origin) + 3;
        QCOMPARE(r.state.timerText(), QStringLiteral("00:03"));
        r.state.stopTranscription();
    }

    // A language whose model files are there and do not load is refused like one without a model: found before
    // anything stops, or by its capture's recogniser once it runs (where a real model loads), the recording goes
    // on in the language it had and the panel says why.
    void aLanguageWhoseModelDoesNotLoadIsSaid_data()
    {
        QTest::addColumn<bool>("onItsThread");
        QTest::addColumn<int>("capturesAdded");
        QTest::newRow("before anything stops") << false << 0;
        QTest::newRow("by the new capture's recogniser") << true << 2;
    }
    void aLanguageWhoseModelDoesNotLoadIsSaid()
    {
        QFETCH(bool, onItsThread);
        QFETCH(int, capturesAdded);
        WholeRecording r;
        if (!onItsThread)
            r.backend->unavailableLocales = QStringList{QStringLiteral("fr-FR")};
        r.start(QStringLiteral("panel"));
        QVERIFY(r.state.isRecording());
        LanguagePick pick(r, QStringLiteral("fr-FR"));
        if (onItsThread) {
            QCOMPARE(r.engine.currentLanguage(), QStringLiteral("fr-FR"));
            QVERIFY(pick.notices.isEmpty());
            RecognitionError notLoaded{QStringLiteral("PocketSphinx"), int(TranscriptionError::RecognizerNotAvailable),
                                       QStringLiteral("not available")};
            Q_EMIT r.backend->lastCapture->failed(notLoaded);
            QCoreApplication::sendPostedEvents(&r.engine, QEvent::MetaCall);
            QVERIFY(r.state.isRecording());
            QVERIFY(!r.engine.error());
        }
        QCOMPARE(pick.notices.size(), 1);
        QVERIFY2(pick.notices.first().at(1).toString().startsWith(
                     TranscriptionService::speechModelDoesNotLoadText(QStringLiteral("fr-FR"))),
                 qPrintable(pick.notices.first().at(1).toString()));
        QCOMPARE(r.engine.currentLanguage(), pick.before);
        QCOMPARE(r.backend->capturesMade, pick.captures + capturesAdded);
        QVERIFY(!r.engine.isSwitchingLanguage());
        r.state.stopTranscription();
    }

    // A recording without a microphone, stopped from the panel while its recogniser is behind, finishes like any
    // other: the tab stays, its turn the other side's and live, while the last words come in; a language picked
    // meanwhile (in the tab, one without a speech model too, or in Settings) moves nothing and says nothing, and
    // the whole transcript goes into the note once.
    void aRecordingWithoutAMicrophoneFinishesLikeAnyOther()
    {
        WholeRecording r;
        r.backend->micProblem = MicrophoneProblem::NoMicrophone;
        r.backend->capturesFinishLater = true;
        r.backend->localesWithoutModel = QStringList{QStringLiteral("fr-FR")};
        QSignalSpy notices(&r.state, &AssistantPanelState::recordingNotice);
        r.start(QStringLiteral("panel"));
        QVERIFY(r.state.isRecording());
        QCOMPARE(r.engine.currentSource(), TranscriptionSource::SystemAudio);
        QCOMPARE(notices.size(), 1); // the microphone left out
        Note *note = r.engine.recordingNote();
        QVERIFY(note);
        const QString language = r.engine.currentLanguage();
        FakeCapture *capture = r.backend->lastCapture;
        Q_EMIT capture->textRecognized(TranscriptionCapture::SystemAudio, QStringLiteral("the budget"));
        QCoreApplication::sendPostedEvents(&r.engine, QEvent::MetaCall);

        r.state.stopTranscription();
        QVERIFY(r.state.isFinishingRecording());
        QVERIFY(capture->finishing);
        QCOMPARE(r.state.viewMode(), Mode::Transcription);
        r.state.pickRecordingLanguage(QStringLiteral("fr-FR"));
        r.state.pickRecordingLanguage(QStringLiteral("de-DE"));
        r.state.settingsLanguageChanged(QStringLiteral("it-IT"));
        r.queue.runPending();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(r.backend->capturesMade, 1);
        QCOMPARE(r.engine.currentLanguage(), language);
        QCOMPARE(r.state.selectedLanguage(), QStringLiteral("it-IT")); // the next recording's
        QVERIFY(r.state.isFinishingRecording());

        Q_EMIT capture->textRecognized(TranscriptionCapture::SystemAudio, QStringLiteral("the budget is approved"));
        QCoreApplication::sendPostedEvents(&r.engine, QEvent::MetaCall);
        QList<ConversationTurn> shown = r.recorder.liveTurns();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().speaker, qtTrId("speaker.other"));
        QCOMPARE(shown.first().text, QStringLiteral("the budget is approved"));
        QVERIFY(shown.first().isLive);
        QVERIFY(r.fixture.context()->fetch<Transcription>().isEmpty());

        Q_EMIT capture->finished();
        QCoreApplication::sendPostedEvents(&r.engine, QEvent::MetaCall);
        QVERIFY(!r.engine.isRecording());
        QVERIFY(!r.state.isFinishingRecording());
        QCOMPARE(r.state.viewMode(), Mode::Minimized);
        shown = r.recorder.liveTurns();
        QCOMPARE(shown.size(), 1);
        QVERIFY(!shown.first().isLive);
        const QList<Transcription *> saved = r.fixture.context()->fetch<Transcription>();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(note->transcriptions(), saved);
        QCOMPARE(saved.constFirst()->language(), language);
        QVERIFY2(saved.constFirst()->content().endsWith(QStringLiteral("the budget is approved")),
                 qPrintable(saved.constFirst()->content()));
        QCOMPARE(note->content().count(QStringLiteral("the budget is approved")), 1);
        QCOMPARE(notices.size(), 1);
    }

    // Every stop (the panel's, the tray's, a quit, a Ctrl+R recording stopped from the tray, a quit while the
    // panel's stop finishes) ends the sound at once and waits for the recogniser to go through what it had not
    // reached: the panel says it is finishing and keeps the transcription tab, the last words still come in, and
    // only then is the transcript saved, once.
    void everyStopWaitsForTheLastWords_data()
    {
        QTest::addColumn<QString>("start"); // "panel" or "ctrlR"
        QTest::addColumn<QString>("end");
        QTest::newRow("the panel's stop") << "panel"
                                          << "panel";
        QTest::newRow("the tray's stop") << "panel"
                                         << "tray";
        QTest::newRow("the tray's record button") << "panel"
                                                  << "trayToggle";
        QTest::newRow("quit") << "panel"
                              << "quit";
        QTest::newRow("Ctrl+R, then the tray's stop") << "ctrlR"
                                                      << "tray";
        QTest::newRow("the panel's stop, then a quit") << "panel"
                                                       << "panelThenQuit";
    }
    void everyStopWaitsForTheLastWords()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        WholeRecording r;
        r.backend->capturesFinishLater = true;
        r.start(start);
        QVERIFY(r.state.isRecording());
        Note *note = r.engine.recordingNote();
        QVERIFY(note);
        FakeCapture *capture = r.backend->lastCapture;
        r.hear(QStringLiteral("hello there"));
        Q_EMIT capture->levelChanged(TranscriptionCapture::Microphone, 40.0F);
        QCoreApplication::sendPostedEvents(&r.engine, QEvent::MetaCall);
        QCOMPARE(r.engine.audioLevel(), 40.0F);

        if (end == u"panel" || end == u"panelThenQuit")
            r.state.stopTranscription();
        else if (end == u"tray")
            r.tray.stopRecordingAndSave();
        else if (end == u"trayToggle")
            r.tray.toggleTranscription();
        if (end == u"quit" || end == u"panelThenQuit")
            r.tray.quitApplication();
        QVERIFY(capture->finishing);
        QVERIFY(!capture->stopped);
        QVERIFY(r.engine.isFinishing());
        QVERIFY(r.state.isRecording());
        QVERIFY(r.state.isFinishingRecording());
        QVERIFY(r.tray.isFinishing());
        QCOMPARE(r.engine.audioLevel(), 0.0F); // no sound any more
        QCOMPARE(r.state.viewMode(), Mode::Transcription);
        QVERIFY(r.fixture.context()->fetch<Transcription>().isEmpty());
        QCOMPARE(r.windows.quits, 0);
        // Asked again meanwhile, a stop changes nothing.
        r.state.stopTranscription();
        r.tray.stopRecordingAndSave();
        QVERIFY(r.engine.isFinishing());

        r.hear(QStringLiteral("hello there and the last words"));
        QVERIFY(r.engine.isFinishing());
        Q_EMIT capture->finished();
        QCoreApplication::sendPostedEvents(&r.engine, QEvent::MetaCall);
        QVERIFY(!r.engine.isRecording());
        QVERIFY(!r.state.isFinishingRecording());
        QCOMPARE(r.backend->aliveCaptures, 0);
        QCOMPARE(r.state.viewMode(), Mode::Minimized);
        QCOMPARE(r.windows.quits, end == u"quit" || end == u"panelThenQuit" ? 1 : 0);
        const QList<Transcription *> saved = r.fixture.context()->fetch<Transcription>();
        QCOMPARE(saved.size(), 1);
        QVERIFY2(saved.constFirst()->content().endsWith(QStringLiteral("hello there and the last words")),
                 qPrintable(saved.constFirst()->content()));
        QCOMPARE(note->transcriptions(), saved);
        QCOMPARE(note->content().count(QStringLiteral("the last words")), 1);
        QVERIFY(!r.fixture.context()->hasChanges());
    }

    // A new recording asked for (Ctrl+R) while the last one's words are still being recognised starts once
    // that one has ended and saved its transcript into its own note.
    void aRecordingAskedForWhileTheLastFinishesStartsAfterIt()
    {
        WholeRecording r;
        r.backend->capturesFinishLater = true;
        r.start(QStringLiteral("panel"));
        Note *first = r.engine.recordingNote();
        FakeCapture *capture = r.backend->lastCapture;
        r.hear(QStringLiteral("first meeting"));
        r.state.stopTranscription();
        QVERIFY(r.engine.isFinishing());
        r.start(QStringLiteral("ctrlR"));
        Note *second = r.fixture.state.selectedNote();
        QVERIFY(second && second != first);
        r.state.setNote(second); // as the main view does with the selected note
        QCOMPARE(r.backend->capturesMade, 1);
        QVERIFY(r.fixture.state.pendingAutoTranscription());

        Q_EMIT capture->finished();
        QCoreApplication::sendPostedEvents(&r.engine, QEvent::MetaCall);
        QVERIFY(!r.fixture.state.pendingAutoTranscription());
        QCOMPARE(first->transcriptions().size(), 1);
        QVERIFY(first->content().endsWith(QStringLiteral("first meeting")));
        r.queue.runPending();
        QCOMPARE(r.backend->capturesMade, 2);
        QVERIFY(r.engine.isRecording());
        QCOMPARE(r.engine.recordingNote(), second);
        QVERIFY(second->transcriptions().isEmpty());
    }

    // A quit waits for the last words at most a few seconds, and not at all when asked again; a stop from the
    // panel waits longer. Either keeps what the recogniser had by then.
    void aStopWaitsForTheLastWordsOnlySoLong_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("limit"); // 0: asked again
        QTest::newRow("quit") << "quit" << TranscriptionService::QuitFinishLimitMs;
        QTest::newRow("quit asked again") << "quit" << 0;
        QTest::newRow("the panel's stop") << "panel" << TranscriptionService::FinishLimitMs;
        QTest::newRow("the panel's stop, then a quit") << "panelThenQuit" << TranscriptionService::QuitFinishLimitMs;
    }
    void aStopWaitsForTheLastWordsOnlySoLong()
    {
        QFETCH(QString, end);
        QFETCH(int, limit);
        WholeRecording r;
        r.backend->capturesFinishLater = true;
        r.start(QStringLiteral("panel"));
        FakeCapture *capture = r.backend->lastCapture;
        r.hear(QStringLiteral("hello there"));
        if (end != u"quit")
            r.state.stopTranscription();
        if (end != u"panel")
            r.tray.quitApplication();
        r.hear(QStringLiteral("hello there and more"));
        if (limit == 0) {
            r.tray.quitApplication();
        } else {
            r.queue.advance(limit - 1);
            QVERIFY(r.engine.isFinishing());
            QVERIFY(!capture->stopped);
            QCOMPARE(r.windows.quits, 0);
            r.queue.advance(1);
        }
        QVERIFY(!r.engine.isRecording());
        QCOMPARE(r.backend->aliveCaptures, 0);
        QCOMPARE(r.windows.quits, end == u"panel" ? 0 : 1);
        const QList<Transcription *> saved = r.fixture.context()->fetch<Transcription>();
        QCOMPARE(saved.size(), 1);
        QVERIFY(saved.constFirst()->content().endsWith(QStringLiteral("hello there and more")));
    }

    // A tab the user opened on a recording that ended earlier is left as it is; only a recording that ends
    // closes it.
    void aTabOpenedAfterTheEndStaysOpen()
    {
        WholeRecording r;
        r.state.startTranscription();
        r.queue.runPending();
        r.tray.stopRecordingAndSave();
        QCOMPARE(r.state.viewMode(), Mode::Minimized);
        r.state.toggleTranscriptionTab();
        QCOMPARE(r.state.viewMode(), Mode::Transcription);
        r.tray.stopRecordingAndSave(); // nothing is recording
        QCOMPARE(r.state.viewMode(), Mode::Transcription);
    }

    // --- Header

    void resizeHandle_data()
    {
        QTest::addColumn<QList<double>>("moves");
        QTest::addColumn<double>("height");
        QTest::newRow("up grows") << QList<double>{-40} << 340.0;
        QTest::newRow("down shrinks") << QList<double>{25} << 275.0;
        QTest::newRow("never below 180") << QList<double>{500} << 180.0;
        QTest::newRow("never above 600") << QList<double>{-900} << 600.0;
        QTest::newRow("back within the drag") << QList<double>{-900, -50} << 350.0;
    }
    void resizeHandle()
    {
        QFETCH(QList<double>, moves);
        QFETCH(double, height);
        PanelFixture p;
        QCOMPARE(p.state.panelHeight(), 300.0);
        for (double move : moves)
            p.state.dragResizeHandle(move);
        QVERIFY(p.state.isDragging());
        p.state.endResizeDrag();
        QVERIFY(!p.state.isDragging());
        QCOMPARE(p.state.panelHeight(), height);
        QCOMPARE(p.fixture.preferences.value(AssistantPanelState::PanelHeightKey).toDouble(), height);
    }

    void folderLabel_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("label");
        QTest::newRow("folder") << "folder"
                                << "Work";
        QTest::newRow("home") << "home" << qtTrId("sidebar.allNotes");
        QTest::newRow("tasks") << "tasks" << qtTrId("sidebar.allNotes");
        QTest::newRow("gone folder") << "gone" << qtTrId("sidebar.allNotes");
    }
    void folderLabel()
    {
        QFETCH(QString, selection);
        QFETCH(QString, label);
        PanelFixture p;
        Folder *work = p.fixture.folder(QStringLiteral("Work"));
        using Item = AppState::SidebarItem;
        p.fixture.state.setSidebarSelection(selection == u"folder"      ? Item::folder(work->id())
                                                : selection == u"gone"  ? Item::folder(QUuid::createUuid())
                                                : selection == u"tasks" ? Item::tasks()
                                                                        : Item::home());
        QCOMPARE(p.state.folderLabel(), label);
    }

    void newConversation_data()
    {
        QTest::addColumn<int>("voice");
        QTest::addColumn<int>("stops");
        QTest::newRow("while connecting") << int(Status::Connecting) << 1;
        QTest::newRow("while listening") << int(Status::Listening) << 1;
        QTest::newRow("idle") << int(Status::Idle) << 0;
        QTest::newRow("error") << int(Status::Error) << 0;
    }
    void newConversation()
    {
        QFETCH(int, voice);
        QFETCH(int, stops);
        PanelFixture p;
        p.state.startVoiceConversation();
        p.voice.stops = 0;
        p.voice.setStatus(Status(voice));
        QVERIFY(p.state.currentSession());
        p.state.startNewConversation();
        QCOMPARE(p.voice.stops, stops);
        QVERIFY(!p.state.currentSession());
        QCOMPARE(p.state.viewMode(), Mode::ChatHistory);
        QCOMPARE(p.state.conversationTitle(), qtTrId("chat.newChat"));
    }

    void scopeFollowsTheNote()
    {
        PanelFixture p;
        p.state.appear();
        QCOMPARE(p.state.contextScope(), ChatWorkspace::Scope::ActiveFolder);
        Note *a = p.fixture.note(QStringLiteral("A"));
        Note *b = p.fixture.note(QStringLiteral("B"));
        p.state.setNote(a);
        QCOMPARE(p.state.contextScope(), ChatWorkspace::Scope::ActiveNote);
        p.state.setContextScope(ChatWorkspace::Scope::ActiveFolder);
        p.state.setNote(b);
        QCOMPARE(p.state.contextScope(), ChatWorkspace::Scope::ActiveNote);
    }

    void collapseAndFocus()
    {
        PanelFixture p;
        QSignalSpy cleared(&p.state, &AssistantPanelState::inputFocusCleared);
        p.state.inputFocusGained();
        QCOMPARE(p.state.viewMode(), Mode::ChatHistory);
        p.state.minimizePanel();
        QCOMPARE(p.state.viewMode(), Mode::Minimized);
        QCOMPARE(cleared.size(), 1);
        p.state.setViewMode(Mode::Transcription);
        p.state.inputFocusGained(); // focus alone does not leave the tab
        QCOMPARE(p.state.viewMode(), Mode::Transcription);
        p.state.focusInput(); // a click does
        QCOMPARE(p.state.viewMode(), Mode::ChatHistory);
    }

    // --- History

    void history()
    {
        PanelFixture p;
        QVERIFY(p.state.sessions().isEmpty());
        p.state.appear();
        QVERIFY(!p.state.currentSession());
        QList<ChatSession *> made;
        for (int minutes : {30, 5, 60}) {
            auto *session = new ChatSession(QStringLiteral("S%1").arg(minutes));
            session->setUpdatedAt(
                Date::fromDateTime(QDateTime(QDate(2026, 12, 11), QTime(9, 0)).addSecs(60 * minutes)));
            p.fixture.context()->insert(session);
            made.append(session);
        }
        const QList<ChatSession *> sessions = p.state.sessions();
        QCOMPARE(sessions, (QList<ChatSession *>{made.at(2), made.at(0), made.at(1)}));

        PanelFixture q;
        auto *only = new ChatSession(QString());
        q.fixture.context()->insert(only);
        q.state.appear(); // reopens the last conversation
        QCOMPARE(q.state.currentSession(), only);
        QCOMPARE(q.state.conversationTitle(), qtTrId("chat.newChat"));
    }

    void choosingASessionStopsTheVoice()
    {
        PanelFixture p;
        auto *older = new ChatSession(QStringLiteral("Older"));
        p.fixture.context()->insert(older);
        p.state.startVoiceConversation();
        p.voice.setStatus(Status::Listening);
        p.state.setShowSessionList(true);
        p.state.selectSession(older);
        QCOMPARE(p.voice.stops, 1);
        QCOMPARE(p.state.currentSession(), older);
        QCOMPARE(p.state.viewMode(), Mode::ChatHistory);
        QVERIFY(!p.state.showSessionList());
    }

    void messagesOfASession()
    {
        PanelFixture p;
        auto *session = new ChatSession(QStringLiteral("S"));
        p.fixture.context()->insert(session);
        const auto message = [&](const QString &text, int minute, std::optional<QUuid> id) {
            auto *m = new ChatMessage(text, MessageRole::User, id);
            m->setCreatedAt(Date::fromDateTime(QDateTime(QDate(2026, 12, 11), QTime(9, minute))));
            p.fixture.context()->insert(m);
        };
        message(QStringLiteral("late"), 30, session->id());
        message(QStringLiteral("early"), 10, session->id());
        message(QStringLiteral("loose"), 20, std::nullopt);
        p.state.selectSession(session);
        QStringList texts;
        for (const ChatMessage *m : p.state.currentSessionMessages())
            texts.append(m->content());
        QCOMPARE(texts, (QStringList{QStringLiteral("early"), QStringLiteral("late")}));
        message(QStringLiteral("middle"), 20, session->id());
        QCOMPARE(p.state.currentSessionMessages().size(), 3);
        QCOMPARE(p.state.currentSessionMessages().at(1)->content(), QStringLiteral("middle"));
    }

    // --- Transcription tab

    void timerPastAnHour()
    {
        PanelFixture p;
        QCOMPARE(p.state.timerText(), QString());
        p.recorder.startedAt = Date::fromDateTime(QDateTime(QDate(2026, 12, 11), QTime(10, 0)).addSecs(-3725));
        QCOMPARE(p.state.timerText(), QStringLiteral("62:05"));
        QCOMPARE(TranscriptionTabText::elapsedText(6000 * 60 + 7), QStringLiteral("6000:07"));
    }

    void languageMarks_data()
    {
        QTest::addColumn<QString>("inUse");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QStringList>("checked");
        // Only the entry in use is ticked, not its language's other regions.
        QTest::newRow("pt-BR") << "pt-BR"
                               << "PT" << QStringList{"pt-BR"};
        QTest::newRow("es-MX") << "es-MX"
                               << "ES" << QStringList{"es-MX"};
        QTest::newRow("en-GB") << "en-GB"
                               << "EN" << QStringList{"en-GB"};
        QTest::newRow("en-US") << "en-US"
                               << "EN" << QStringList{"en-US"};
        QTest::newRow("ja-JP") << "ja-JP"
                               << "JA" << QStringList{"ja-JP"};
        // A region the menu lacks ticks its language's first entry.
        QTest::newRow("en-AU") << "en-AU"
                               << "EN" << QStringList{"en-US"};
    }
    void languageMarks()
    {
        QFETCH(QString, inUse);
        QFETCH(QString, mark);
        QFETCH(QStringList, checked);
        QCOMPARE(TranscriptionTabText::languageMark(inUse), mark);
        QStringList found;
        for (const TranscriptionTabText::Language &language : TranscriptionTabText::languages()) {
            if (TranscriptionTabText::isCheckedLanguage(language.code, inUse))
                found.append(language.code);
        }
        QCOMPARE(found, checked);
        QCOMPARE(TranscriptionTabText::languages().size(), 12);
    }

    void detectingWord_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("word");
        QTest::newRow("es_ES") << "es_ES"
                               << "Detectando";
        QTest::newRow("es_MX") << "es_MX"
                               << "Detectando";
        QTest::newRow("en_US") << "en_US"
                               << "Detecting";
        QTest::newRow("C") << "C"
                           << "Detecting";
    }
    void detectingWord()
    {
        QFETCH(QString, locale);
        QFETCH(QString, word);
        QCOMPARE(TranscriptionTabText::detectingWord(locale), word);
    }

    void copy()
    {
        PanelFixture p;
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("before"));
        QVERIFY(!p.state.copyTranscript());
        QCOMPARE(clipboard->text(), QStringLiteral("before"));
        p.recorder.turns = {turn(0, QStringLiteral("Tú"), QStringLiteral("Hola")),
                            turn(1, QStringLiteral("Otro"), QStringLiteral("Buenas"), true)};
        QVERIFY(p.state.copyTranscript());
        QCOMPARE(clipboard->text(), QStringLiteral("[Tú] Hola\n\n[Otro] Buenas"));
    }

    void followRule_data()
    {
        QTest::addColumn<double>("bottom");
        QTest::addColumn<bool>("follows");
        QTest::newRow("at the end") << 300.0 << true;
        QTest::newRow("49 above") << 349.0 << true;
        QTest::newRow("50 above") << 350.0 << false;
        QTest::newRow("far up") << 1200.0 << false;
    }
    void followRule()
    {
        QFETCH(double, bottom);
        QFETCH(bool, follows);
        PanelFixture p;
        p.state.transcriptBottomChanged(bottom, 300);
        QCOMPARE(p.state.transcriptShouldAutoScroll(), follows);
        p.state.startTranscription(); // a new recording follows again
        QVERIFY(p.state.transcriptShouldAutoScroll());
    }

    void settingsButtonSwitchesTheTab()
    {
        PanelFixture p;
        QSignalSpy posted(&p.bus, &NotificationBus::posted);
        p.state.openTranscriptionSettings();
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.at(0).at(0).toString(), NotificationName::OpenSettings);
        p.queue.advance(299);
        QCOMPARE(posted.size(), 1);
        p.queue.advance(1);
        QCOMPARE(posted.size(), 2);
        QCOMPARE(posted.at(1).at(0).toString(), NotificationName::SwitchToTranscriptionTab);
    }
};

QTEST_MAIN(PanelStateTest)
#include "tst_panel_state.moc"
