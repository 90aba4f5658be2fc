#include "ChatFixture.h"
#include "ChatReplies.h"
#include "FakeAiProxy.h"
#include "FakeCalendarTool.h"
#include "FakeEmailOpener.h"
#include "FutureSettled.h"
#include "ai/ChatPromptBlocks.h"
#include "ai/GeminiService.h"
#include "chat/ChatEngine.h"
#include "chat/ChatGateway.h"
#include "chat/ChatMessageStore.h"
#include "chat/FolderCombiner.h"
#include "chat/VoicePrompt.h"
#include "model/ChatMessage.h"
#include "model/ChatSession.h"
#include "note/NoteLockService.h"
#include "platform/ServiceSettings.h"
#include "platform/locale/Translations.h"
#include "shell/AnalyticsService.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

namespace {

using ChatReplies::call;
using ChatReplies::reply;

// The real gateway, keeping the answer of each request it was asked for.
class RecordingGateway : public ChatGateway
{
public:
    explicit RecordingGateway(GeminiService &service) : m_real(service) {}
    QFuture<GeminiResult<ChatReply>> chat(const ChatRequest &request) override
    {
        answers.append(m_real.chat(request));
        return answers.constLast();
    }
    QString cleanResponseText(const QString &text) const override { return m_real.cleanResponseText(text); }
    void abort() override { m_real.abort(); }

    QList<QFuture<GeminiResult<ChatReply>>> answers;

private:
    GeminiChatGateway m_real;
};

// The real gateway against the fake proxy, with the engine on a fixture store.
struct Chat
{
    Chat()
        : settings(fixture.preferences), analytics(fixture.preferences), service(settings, analytics), gateway(service),
          engine(fixture.context(), &fixture.state, {&gateway, &calendar, &email, &analytics})
    {
        analytics.initialize();
        engine.workspace().setClock([] { return QDateTime(QDate(2026, 12, 11), QTime(10, 0)); });
        note = fixture.note("Groceries", "- [ ] Buy milk");
        fixture.state.setSelectedNote(note);
        engine.setPanelNote(note);
    }

    bool answered()
    {
        return TestWaits::until([this] { return !engine.isLoading(); });
    }

    QList<ChatMessage *> messages() const { return const_cast<ChatEngine &>(engine).currentMessages(); }
    QString lastReply() const { return messages().isEmpty() ? QString() : messages().last()->content(); }

    // The text of the last turn of a recorded request.
    QString lastTurn(int request) const
    {
        const QJsonObject body = QJsonDocument::fromJson(proxy.chatRequests().at(request).body).object();
        const QJsonArray turns = body.value("messages").toArray();
        return turns.last().toObject().value("parts").toArray().first().toObject().value("text").toString();
    }

    FakeAiProxy proxy;
    ChatFixture fixture;
    ServiceSettings settings;
    AnalyticsService analytics;
    GeminiService service;
    RecordingGateway gateway;
    FakeCalendarTool calendar;
    FakeEmailOpener email;
    ChatEngine engine;
    Note *note = nullptr;
};

} // namespace

class ConversationLoopTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainReply()
    {
        Chat chat;
        chat.proxy.server().once("POST", FakeAiProxy::ChatPath, reply("Hello **there**"));
        QVERIFY(chat.engine.send("Hi [APPLY_TO_NOTE]"));
        QVERIFY(chat.engine.isLoading());
        QVERIFY(!chat.engine.send("again")); // one answer at a time
        QVERIFY(chat.answered());
        QCOMPARE(chat.proxy.chatRequests().size(), 1);
        QCOMPARE(chat.messages().size(), 2);
        QCOMPARE(chat.messages().first()->content(), "Hi");
        QCOMPARE(chat.lastReply(), "Hello **there**");
        QCOMPARE(chat.messages().last()->statusRawValue(), "sent");
        QCOMPARE(chat.engine.currentSession()->messageCount(), 2);
        QCOMPARE(chat.engine.currentSession()->title(), QString());
        QCOMPARE(chat.proxy.lastChatBody().value("userMessage").toString(), "Hi [APPLY_TO_NOTE]");
    }

    void secondReplyTitlesSession()
    {
        Chat chat;
        QVERIFY(chat.engine.send("What is on my shopping list for the weekend please"));
        QVERIFY(chat.answered());
        QVERIFY(chat.engine.send("Thanks"));
        QVERIFY(chat.answered());
        QCOMPARE(chat.engine.currentSession()->messageCount(), 4);
        QCOMPARE(chat.engine.currentSession()->title(), "What is on my shopping list for the...");
    }

    void actionToolEndsAfterOneRequest()
    {
        Chat chat;
        chat.proxy.server().once("POST", FakeAiProxy::ChatPath,
                                 reply("Added.", {call("create_task", {{"title", "Eggs"}})}));
        chat.engine.send("add eggs");
        QVERIFY(chat.answered());
        QCOMPARE(chat.proxy.chatRequests().size(), 1);
        QCOMPARE(chat.note->content(), "- [ ] Buy milk\n- [ ] Eggs");
        QCOMPARE(chat.lastReply(), "Added.\n\nchat.tool.done chat.tool.taskCreated Eggs");
    }

    // Each tool driven end to end: the reply calls it, the store changes, the
    // stored reply carries its line and the follow-up request its results.
    void everyToolEndToEnd_data()
    {
        QTest::addColumn<QJsonObject>("toolCall");
        QTest::addColumn<QString>("resultLine");
        QTest::addColumn<QString>("noteContent");
        // A pass is told as done when it changed something, as not done when it was refused, and as it stands
        // when it only read (every pass here also searches, which reads).
        QTest::addColumn<QString>("intro");
        const auto row = [](const char *name, const QJsonObject &args, const QString &line, const QString &content) {
            const QString intro = !line.startsWith("chat.tool.") ? QString()
                : line.contains("NotFound")                      ? QStringLiteral("chat.tool.notDone ")
                                                                 : QStringLiteral("chat.tool.done ");
            QTest::newRow(name) << call(QString::fromLatin1(name), args) << line << content << intro;
        };
        row("mark_task_complete", {{"title", "milk"}}, "chat.tool.taskCompleted milk", "- [x] Buy milk");
        row("mark_task_incomplete", {{"title", "milk"}}, "chat.tool.taskNotFound milk", "- [ ] Buy milk");
        row("update_task_priority", {{"title", "milk"}, {"priority", "low"}}, "chat.tool.taskPriorityChanged Buy milk",
            "- [ ] Buy milk @p(low)");
        row("update_task_due_date", {{"title", "milk"}, {"due_date", "2026-12-20"}},
            "chat.tool.taskDueChanged Buy milk", "- [ ] Buy milk @due(2026-12-20)");
        row("create_task", {{"title", "Eggs"}}, "chat.tool.taskCreated Eggs", "- [ ] Buy milk\n- [ ] Eggs");
        row("delete_task", {{"title", "milk"}}, "chat.tool.taskDeleted milk", "");
        row("append_to_note", {{"content", "More"}}, "chat.tool.contentAppended", "- [ ] Buy milk\n\nMore");
        row("update_note_title", {{"new_title", "Shop"}}, "chat.tool.titleChanged Shop", "- [ ] Buy milk");
        row("replace_note_content", {{"new_content", "New"}}, "chat.tool.noteUpdated", "New");
        row("find_and_replace", {{"find", "milk"}, {"replace", "tea"}}, "chat.tool.findReplace milk tea",
            "- [ ] Buy tea");
        row("create_note", {{"title", "Plan"}}, "chat.tool.noteCreated Plan", "- [ ] Buy milk");
        row("create_folder", {{"name", "Home"}}, "chat.tool.folderCreated Home", "- [ ] Buy milk");
        row("move_note_to_folder", {{"folder_name", "Nope"}}, "chat.tool.folderNotFound Nope", "- [ ] Buy milk");
        row("rename_folder", {{"current_name", "x"}, {"new_name", "y"}}, "chat.tool.folderNotFound x",
            "- [ ] Buy milk");
        row("open_note", {{"title", "groc"}}, "chat.tool.noteOpened Groceries", "- [ ] Buy milk");
        row("list_folders", {}, "list_folders: the user has no folders yet.", "- [ ] Buy milk");
        row("open_folder", {{"name", "x"}}, "chat.tool.folderNotFound x", "- [ ] Buy milk");
        row("delete_note", {{"title", "Groceries"}}, "chat.tool.deleteConfirmRequested Groceries", "- [ ] Buy milk");
        row("create_email_draft", {{"to", "a@b.co"}}, "chat.tool.emailDraftCreated", "- [ ] Buy milk");
        row("read_note", {{"title", "groceries"}}, "read_note(groceries): - [ ] Buy milk", "- [ ] Buy milk");
        row("replace_other_note_content", {{"title", "groceries"}, {"new_content", "X"}},
            "chat.tool.noteUpdated (groceries)", "X");
        row("list_notes", {}, "list_notes (folder: All Notes, sorted by created, showing 1 of 1):", "- [ ] Buy milk");
        row("search_notes", {{"query", "zzz"}}, "search_notes(zzz): No notes found matching 'zzz'", "- [ ] Buy milk");
        row("list_tasks", {},
            "list_tasks(scope: all, ordered by due date then priority):\n"
            "• [ ] Buy milk — note: \"Groceries\" — no due date",
            "- [ ] Buy milk");
    }
    void everyToolEndToEnd()
    {
        QFETCH(QJsonObject, toolCall);
        QFETCH(QString, resultLine);
        QFETCH(QString, noteContent);
        QFETCH(QString, intro);
        Chat chat;
        // Together with a reading tool every pass is answered with a follow-up.
        chat.proxy.server().once("POST", FakeAiProxy::ChatPath,
                                 reply("", {toolCall, call("search_notes", {{"query", "qqq"}})}));
        chat.proxy.server().once("POST", FakeAiProxy::ChatPath, reply("Finished."));
        chat.engine.send("do it");
        QVERIFY(chat.answered());
        QCOMPARE(chat.proxy.chatRequests().size(), 2);
        QCOMPARE(chat.note->content(), noteContent);
        const QString prefix = "Tool results:\n";
        const QString suffix = "\n\nContinue with the NEXT pending items. Do NOT repeat anything already completed.";
        const QString turn = chat.lastTurn(1);
        QVERIFY(turn.startsWith(prefix) && turn.endsWith(suffix));
        const QString pass = turn.mid(prefix.size(), turn.size() - prefix.size() - suffix.size());
        QVERIFY2(pass.startsWith(intro + resultLine), qPrintable(pass));
        QVERIFY(pass.endsWith(" search_notes(qqq): No notes found matching 'qqq'"));
        const bool reading = QStringList{"read_note", "list_notes", "search_notes", "list_tasks"}.contains(
            toolCall.value("name").toString());
        // A refused pass is read before the model's text, what a pass did after it.
        const bool refused = intro.startsWith("chat.tool.notDone");
        QCOMPARE(chat.lastReply(),
                 reading       ? QString("Finished.")
                     : refused ? pass + "\n\nFinished."
                               : "Finished.\n\n" + pass);
    }

    void calendarToolAnswersInThePass()
    {
        Chat chat;
        chat.proxy.server().once("POST", FakeAiProxy::ChatPath, reply("", {call("list_calendar_events")}));
        chat.proxy.server().once("POST", FakeAiProxy::ChatPath, reply("Your day."));
        chat.engine.send("agenda?");
        QVERIFY(TestWaits::until([&] { return chat.calendar.calls == 1; }));
        chat.calendar.answer("calendar_events (none)");
        QVERIFY(chat.answered());
        QVERIFY(chat.lastTurn(1).startsWith("Tool results:\ncalendar_events (none)\n\n"));
        QCOMPARE(chat.lastReply(), "Your day.");
    }

    void endlessReadingStopsAfterTenRequests()
    {
        Chat chat;
        chat.proxy.answerChat(reply("Looking", {call("list_notes")}));
        chat.engine.send("find everything");
        QVERIFY(chat.answered());
        QCOMPARE(chat.proxy.chatRequests().size(), 10);
        QCOMPARE(chat.lastReply(), "Looking");
        QCOMPARE(chat.lastTurn(0), "find everything");
    }

    void emptyTextUsesToolsTurn()
    {
        Chat chat;
        chat.proxy.server().once("POST", FakeAiProxy::ChatPath, reply("", {call("list_tasks")}));
        chat.engine.send("tasks?");
        QVERIFY(chat.answered());
        const QJsonArray turns =
            QJsonDocument::fromJson(chat.proxy.chatRequests().at(1).body).object().value("messages").toArray();
        QCOMPARE(turns.at(turns.size() - 2).toObject().value("parts").toArray().first().toObject().value("text"),
                 "I will use tools now.");
    }

    void gatewayErrorIsStored()
    {
        Chat chat;
        chat.proxy.server().once("POST", FakeAiProxy::ChatPath, HttpReply::json(500, R"({"error":"boom"})"));
        chat.engine.send("hi");
        QVERIFY(chat.answered());
        QVERIFY(chat.lastReply().startsWith(QStringLiteral("⚠️ ")));
        QVERIFY(chat.lastReply().size() > 3);
        QVERIFY(!chat.engine.isLoading());
    }

    void stopDuringPassKeepsItsChanges()
    {
        Chat chat;
        chat.proxy.server().once("POST", FakeAiProxy::ChatPath,
                                 reply("", {call("create_task", {{"title", "Eggs"}}), call("list_calendar_events")}));
        chat.engine.send("plan");
        QVERIFY(TestWaits::until([&] { return chat.calendar.calls == 1; }));
        chat.engine.stop();
        QVERIFY(chat.engine.isLoading()); // the pass finishes first
        chat.calendar.answer("calendar_events (none)");
        QVERIFY(chat.answered());
        QCOMPARE(chat.proxy.chatRequests().size(), 1);
        QCOMPARE(chat.note->content(), "- [ ] Buy milk\n- [ ] Eggs");
        QCOMPARE(chat.lastReply(), "chat.generationStopped");
    }

    void stopWhileWaitingDropsTheReply()
    {
        Chat chat;
        chat.proxy.server().once(
            "POST", FakeAiProxy::ChatPath,
            reply("late", {call("create_task", {{"title", "Eggs"}})}).withDelay(std::chrono::milliseconds(300)));
        chat.engine.send("slow");
        QVERIFY(chat.proxy.waitForRequests(1));
        chat.engine.stop();
        QVERIFY(!chat.engine.isLoading());
        QCOMPARE(chat.lastReply(), "chat.generationStopped");
        // The request's answer has ended (called off, or come late) and the loop has had it.
        QCOMPARE(chat.gateway.answers.size(), 1);
        QVERIFY(futureSettled(chat.gateway.answers.constFirst()));
        QCOMPARE(chat.messages().size(), 2);
        QCOMPARE(chat.note->content(), "- [ ] Buy milk");
    }

    // Stop aborts the request on the wire: the gateway's answer is cancelled
    // at once, long before the proxy would answer, and is no error.
    void stopAbortsTheNetworkRequest()
    {
        Chat chat;
        chat.proxy.server().once("POST", FakeAiProxy::ChatPath,
                                 reply("late").withDelay(std::chrono::milliseconds(10000)));
        ChatRequest request;
        request.userMessage = "slow";
        QFuture<GeminiResult<ChatReply>> answer = chat.gateway.chat(request);
        QVERIFY(chat.proxy.waitForRequests(1));
        QElapsedTimer timer;
        timer.start();
        chat.gateway.abort();
        QVERIFY(TestWaits::until([&] { return answer.isFinished(); }));
        QVERIFY(timer.elapsed() < 2000);
        QVERIFY(answer.isCanceled());
        QCOMPARE(answer.resultCount(), 0);
    }

    void combineRequests_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("combine");
        QTest::newRow("spanish everything") << "Crea una nota con todo" << true;
        QTest::newRow("spanish all the points") << "Crea una nota con todos los puntos" << true;
        QTest::newRow("spanish all of them") << "Crea una nota con todas" << true;
        QTest::newRow("spanish task") << "Crea una tarea para mañana" << false;
        QTest::newRow("spanish merge") << "¿Puedes unificar las notas?" << true;
        QTest::newRow("spanish everything included") << "Una nota, TODO INCLUIDO." << true;
        QTest::newRow("spanish recreate") << "Recrear la lista de todos" << false;
        QTest::newRow("spanish method") << "Crea un nuevo método" << false;
        QTest::newRow("spanish new note") << "Nueva nota con todo lo que hay" << true;
        QTest::newRow("merge") << "please merge them" << true;
        QTest::newRow("merged") << "Merged notes please" << true;
        QTest::newRow("emerge") << "what will emerge from this?" << false;
        QTest::newRow("Emerge") << "Emerge" << false;
        QTest::newRow("create everything") << "Create a note with all the notes" << true;
        QTest::newRow("create small") << "create a small note" << false;
        QTest::newRow("create only") << "create a note about dogs" << false;
        QTest::newRow("create allergies") << "create a note about allergies" << false;
        QTest::newRow("with everything") << "a summary with everything" << true;
        QTest::newRow("ends with todo") << "crea una nota con todo" << true;
        QTest::newRow("recreate") << "recreate the allergy list" << false;
        QTest::newRow("recreate all") << "recreate all of it" << false;
        // An accent typed as a letter and a combining mark is read as the one letter it makes.
        QTest::newRow("spanish method, accent decomposed") << QStringLiteral("Crea un nuevo me\u0301todo") << false;
        QTest::newRow("spanish everything, accent decomposed")
            << QStringLiteral("Crea una nota con todo lo de la reunio\u0301n") << true;
        QTest::newRow("spanish one note, accent decomposed")
            << QStringLiteral("Pon todo en una sola nota, por favor, ¿si\u0301?") << true;
    }
    void combineRequests()
    {
        QFETCH(QString, text);
        QFETCH(bool, combine);
        QCOMPARE(FolderCombiner::isCombineAllRequest(text), combine);
    }

    void combineFolderNotes()
    {
        Chat chat;
        Folder *folder = chat.fixture.folder("Trip");
        chat.note->setFolderId(folder->id());
        chat.fixture.note("Hotel", "Book it", folder->id(), 5);
        chat.fixture.note("Empty", "  \n<!-- TRANSCRIPTIONS -->\nT", folder->id(), 3);
        chat.fixture.note("Elsewhere", "x", std::nullopt, 1);
        QVERIFY(chat.engine.send("Merge everything please"));
        QVERIFY(!chat.engine.isLoading());
        QCOMPARE(chat.proxy.chatRequests().size(), 0);
        Note *combined = chat.fixture.state.selectedNote();
        QCOMPARE(combined->title(), "Trip — Complete");
        QCOMPARE(combined->folderId(), folder->id());
        QCOMPARE(combined->content(), "## Groceries\n\n- [ ] Buy milk\n\n---\n\n## Hotel\n\nBook it");
        QCOMPARE(chat.lastReply(), "chat.folder.combinedNoteCreated Trip — Complete");
    }

    void voiceToolCallsGiveOneText()
    {
        Chat chat;
        chat.engine.startVoiceConversation();
        QFuture<QString> text =
            chat.engine.handleVoiceToolCalls({{"create_task", QHash<QString, QString>{{"title", "Eggs"}}},
                                              {"mark_task_complete", QHash<QString, QString>{{"title", "milk"}}}});
        QVERIFY(TestWaits::until([&] { return text.isFinished(); }));
        QCOMPARE(text.result(), "chat.tool.done chat.tool.taskCreated Eggs chat.tool.taskCompleted milk");
        QCOMPARE(chat.note->content(), "- [x] Buy milk\n- [ ] Eggs");
        QCOMPARE(chat.messages().size(), 0); // nothing stored but the changes
        QFuture<QString> none = chat.engine.handleVoiceToolCalls({{"list_calendar_event", std::nullopt}});
        QVERIFY(TestWaits::until([&] { return none.isFinished(); }));
        QCOMPARE(none.result(), QString());
        // A draft that nothing opens is reported as failed, once that is known, and the calls after it still run.
        chat.email.opens = false;
        QFuture<QString> failed =
            chat.engine.handleVoiceToolCalls({{"create_email_draft", QHash<QString, QString>{{"to", "a@b.co"}}},
                                              {"create_task", QHash<QString, QString>{{"title", "Ham"}}}});
        QVERIFY(TestWaits::until([&] { return failed.isFinished(); }));
        QCOMPARE(failed.result(), "chat.tool.done chat.tool.emailDraftFailed chat.tool.taskCreated Ham");
        QFuture<QString> refused =
            chat.engine.handleVoiceToolCalls({{"create_email_draft", QHash<QString, QString>{{"to", "a@b.co"}}}});
        QVERIFY(TestWaits::until([&] { return refused.isFinished(); }));
        QCOMPARE(refused.result(), "chat.tool.notDone chat.tool.emailDraftFailed");
    }

    // An e-mail draft counts as done only once the mail application has it; one the user dismissed or that
    // could not be opened is not done, and one whose fate is unknown is told as it is, neither done nor not.
    void anEmailDraftIsDoneOnlyWhenTheMailApplicationHasIt_data()
    {
        QTest::addColumn<EmailDraftOutcome>("outcome");
        QTest::addColumn<QString>("text");
        QTest::newRow("opened") << EmailDraftOutcome::Opened << "chat.tool.done chat.tool.emailDraftCreated";
        QTest::newRow("handed over") << EmailDraftOutcome::HandedOver
                                     << "chat.tool.done chat.tool.emailDraftHandedOver";
        QTest::newRow("link opened") << EmailDraftOutcome::LinkOpened << "chat.tool.done chat.tool.emailDraftCreated";
        QTest::newRow("dismissed") << EmailDraftOutcome::Dismissed << "chat.tool.notDone chat.tool.emailDraftDismissed";
        QTest::newRow("not opened") << EmailDraftOutcome::NotOpened << "chat.tool.notDone chat.tool.emailDraftFailed";
        QTest::newRow("unconfirmed") << EmailDraftOutcome::Unconfirmed << "chat.tool.emailDraftUnconfirmed";
    }

    void anEmailDraftIsDoneOnlyWhenTheMailApplicationHasIt()
    {
        QFETCH(EmailDraftOutcome, outcome);
        QFETCH(QString, text);
        Chat chat;
        chat.engine.startVoiceConversation();
        chat.email.outcome = outcome;
        QFuture<QString> result =
            chat.engine.handleVoiceToolCalls({{"create_email_draft", QHash<QString, QString>{{"to", "a@b.co"}}}});
        QVERIFY(TestWaits::until([&] { return result.isFinished(); }));
        QCOMPARE(result.result(), text);
    }

    // A pass that changed nothing is not told as done, whatever the model says it did: its refusals follow
    // the model's text as not done.
    // What was refused is read first, in the interface's language, before the model's claim of success.
    void aPassThatChangedNothingIsNotToldAsDone_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("tasksView");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("line");
        const QString noteEn = "The note “Groceries” is locked; nothing was changed. Its text can be changed once "
                               "the user opens it.";
        const QString noteEs = "La nota «Groceries» está bloqueada; no se cambió nada. Su texto se podrá cambiar "
                               "cuando el usuario la abra.";
        const QString tasksEn = "No task matched in the notes that can be read. The locked note “Groceries” cannot "
                                "be searched, so nothing was changed; its tasks can be changed once the user opens it.";
        const QString tasksEs = "Ninguna tarea coincide en las notas que se pueden leer. En la nota bloqueada "
                                "«Groceries» no se puede buscar, así que no se cambió nada; sus tareas se podrán "
                                "cambiar cuando el usuario la abra.";
        QTest::newRow("note view, complete") << "en_US" << false << "mark_task_complete" << noteEn;
        QTest::newRow("note view, priority") << "en_US" << false << "update_task_priority" << noteEn;
        QTest::newRow("Tasks view, complete") << "en_US" << true << "mark_task_complete" << tasksEn;
        QTest::newRow("Tasks view, priority") << "en_US" << true << "update_task_priority" << tasksEn;
        QTest::newRow("Spanish, note view") << "es_ES" << false << "mark_task_complete" << noteEs;
        QTest::newRow("Spanish, Tasks view") << "es_ES" << true << "update_task_priority" << tasksEs;
    }
    void aPassThatChangedNothingIsNotToldAsDone()
    {
        QFETCH(QString, language);
        QFETCH(bool, tasksView);
        QFETCH(QString, tool);
        QFETCH(QString, line);
        const QLocale before;
        const auto untranslated = qScopeGuard([before] {
            Translations::uninstall();
            QLocale::setDefault(before);
        });
        QVERIFY(Translations::install(QLocale(language)));
        Chat chat;
        NoteLockService lock;
        chat.engine.workspace().setNoteLock(lock);
        QVERIFY(lock.enableLock(chat.note, "482916"));
        lock.relock(chat.note);
        if (tasksView)
            chat.fixture.state.setSidebarSelection(AppState::SidebarItem::tasks());
        chat.proxy.server().once("POST", FakeAiProxy::ChatPath,
                                 reply("Marked it done.",
                                       {call(tool, {{"title", "Buy milk"}, {"priority", "high"}}),
                                        call("mark_task_complete", {{"title", "Buy milk"}})}));
        chat.engine.send("milk is done, and it matters");
        QVERIFY(chat.answered());
        QCOMPARE(chat.proxy.chatRequests().size(), 1);
        const QString notDone = language.startsWith("es") ? "No se hizo:" : "Not done:";
        QCOMPARE(chat.lastReply(), notDone + " " + line + " " + line + "\n\nMarked it done.");
        QVERIFY(chat.note->encryptedContent());
    }

    // Conversations are stored as they are: the stored reply keeps what a pass did to an open locked note
    // without its text, and leaves out the note's text that a tool read for the model, which the follow-up
    // still gets.
    void aLockedNotesTextStaysOutOfTheStoredReply()
    {
        Chat chat;
        NoteLockService lock;
        chat.engine.workspace().setNoteLock(lock);
        QVERIFY(lock.enableLock(chat.note, "482916"));
        chat.proxy.server().once(
            "POST", FakeAiProxy::ChatPath,
            reply("", {call("read_note", {{"title", "Groceries"}}), call("create_task", {{"title", "Saffron"}})}));
        chat.proxy.server().once("POST", FakeAiProxy::ChatPath, reply("Added."));
        chat.engine.send("add saffron");
        QVERIFY(chat.answered());
        QCOMPARE(chat.proxy.chatRequests().size(), 2);
        QVERIFY(chat.lastTurn(1).startsWith("Tool results:\nchat.tool.done read_note(Groceries): - [ ] Buy milk "
                                            "chat.tool.lockedNoteChanged Groceries\n\n"));
        QCOMPARE(chat.lastReply(), "Added.\n\nchat.tool.done chat.tool.lockedNoteChanged Groceries");
        QCOMPARE(lock.draftText(chat.note), "- [ ] Buy milk\n- [ ] Saffron");
        for (const ChatMessage *message : chat.messages()) {
            QVERIFY(!message->content().contains("milk"));
            QVERIFY(!message->content().contains("Saffron"));
        }
        lock.relock(chat.note);
    }

    void voiceTranscriptsGrowLiveMessages()
    {
        Chat chat;
        QSignalSpy errors(&chat.engine, &ChatEngine::voiceErrorOccurred);
        ChatSession *session = chat.engine.startVoiceConversation();
        for (const char *piece : {"Hel", "lo ", "there"})
            chat.engine.appendVoiceUserTranscript(QString::fromLatin1(piece));
        chat.engine.appendVoiceAssistantTranscript("Hi");
        chat.engine.appendVoiceAssistantTranscript("!");
        chat.engine.endVoiceTurn();
        chat.engine.appendVoiceUserTranscript("Bye");
        chat.engine.appendVoiceAssistantTranscript("Ciao");
        QStringList contents;
        for (const ChatMessage *message : chat.messages())
            contents.append(message->content());
        QCOMPARE(contents, (QStringList{"Hello there", "Hi!", "Bye", "Ciao"}));
        QCOMPARE(session->messageCount(), 4);
        QCOMPARE(session->title(), "Hello there");
        chat.engine.handleVoiceClose(std::nullopt);
        chat.engine.handleVoiceClose(QString("Connection lost"));
        QCOMPARE(errors.size(), 1);
    }

    void voicePrompt()
    {
        Chat chat;
        chat.fixture.state.setSelectedNote(nullptr);
        chat.engine.setPanelNote(nullptr);
        const QString prompt = chat.engine.voiceSystemPrompt();
        QVERIFY(prompt.startsWith(ChatPromptBlocks::securityPolicy() + "\n\nYou are Quillet's voice assistant."));
        QVERIFY(
            prompt.contains("one short sentence.\n\n\nACTIVE NOTE:\nTitle: (none)\nContent:\n\n\nTASKS IN NOTE:\n"));
        QVERIFY(prompt.contains(
            "\nFULL WORKSPACE STRUCTURE (use read_note(title) to open any note):\n- (root): Groceries\n"));
        QVERIFY(prompt.endsWith(VoicePrompt::toolRules()));
        QVERIFY(!prompt.contains("\nTASKS OVERVIEW — the user"));
        chat.fixture.state.setSidebarSelection(AppState::SidebarItem::tasks());
        QVERIFY(chat.engine.voiceSystemPrompt().contains("markers).\nNote \"Groceries\":\n- [ ] Buy milk\n"
                                                         + VoicePrompt::toolRules()));
        QVERIFY(VoicePrompt::timeLine(QDateTime(QDate(2026, 12, 11), QTime(10, 0), QTimeZone::utc()))
                    .contains(" — ISO: 2026-12-11T10:00:00Z. This is the authoritative"));
        QVERIFY(VoicePrompt::toolRules().endsWith("search_notes, list_tasks."));
    }
};

QTEST_MAIN(ConversationLoopTest)
#include "tst_conversation_loop.moc"
