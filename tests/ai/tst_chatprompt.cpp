/*
 * Checks the text and JSON that go to the chat model and what is read back from it, from the
 * message list and system prompt to tool calls the model wrote as plain text. Table-driven tests
 * come in pairs: a _data method fills the rows, and Qt Test runs the method of the same name once
 * per row, fetching the columns by name. The current time is passed in as a fixed moment, and
 * initTestCase must fix locale and time zone before any date is written. Many expected strings are
 * exact, so a change of prompt wording has to be made here too.
 */
#include "ai/ChatPrompt.h"
#include "ai/ChatPromptBlocks.h"
#include "ai/ChatReply.h"
#include "ai/ReplyCleaning.h"
#include "ai/TextActions.h"
#include "ai/ToolDeclarations.h"
#include "platform/locale/Graphemes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

// Qt Test keeps row values as meta types. Declaring the element type also covers QList<Message>,
// the type of the history column.
Q_DECLARE_METATYPE(ChatRequest::Message)

namespace {

using Message = ChatRequest::Message;

// Flattens each message to "role:text" so that a whole list compares as strings:
// {"role":"user","parts":[{"text":"Hi"}]} becomes "user:Hi". Only the first part is read. A
// missing role or part gives an empty string, so a message of the wrong shape shows up as a
// difference in the comparison, not as a crash.
QStringList texts(const QJsonArray &messages)
{
    QStringList out;
    for (const QJsonValue &message : messages) {
        const QJsonObject object = message.toObject();
        out.append(object.value(QStringLiteral("role")).toString() + u':'
                   + object.value(QStringLiteral("parts"))
                         .toArray()
                         .at(0)
                         .toObject()
                         .value(QStringLiteral("text"))
                         .toString());
    }
    return out;
}

// Malformed JSON ends up as an empty object without any error, so a typing mistake in a row looks
// like an empty reply.
QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// A fixed moment: 2026-03-05 14:30 UTC.
Date moment()
{
    // This is a Thursday in ISO week 10, which the date line test relies on.
    return Date::fromUnixTime(QDateTime(QDate(2026, 3, 5), QTime(14, 30), Qt::UTC).toSecsSinceEpoch());
}

// Both sentences say the same thing, and both are long enough for their language to be detected.
const QString kSpanish =
    QStringLiteral("Mañana tengo que llamar al médico y después comprar pan para la cena de la familia.");
const QString kEnglish = QStringLiteral("Tomorrow I have to call the doctor and then buy bread for the family dinner.");

} // namespace

class ChatPromptTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before the first test. Without a fixed locale and zone, "Thursday, March 5,
        // 2026, 2:30" would vary with the machine, as the prompt writes the user's local time.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        qputenv("TZ", "UTC");
    }

    // ---- Message list ------------------------------------------------------

    void messageList_data()
    {
        QTest::addColumn<QList<Message>>("history");
        QTest::addColumn<QString>("userMessage");
        QTest::addColumn<QStringList>("expected");

        // Odd numbers are the user's and even ones the assistant's, and the twelfth entry is the
        // new message as it stands in the history, without the [APPLY_TO_NOTE] mark.
        QList<Message> twelve;
        for (int i = 1; i <= 11; ++i)
            twelve.append({i % 2 ? MessageRole::User : MessageRole::Assistant, QStringLiteral("m%1").arg(i)});
        twelve.append({MessageRole::User, QStringLiteral("Fix the list")});
        // The last ten of the twelve entries are m3 to m11 and "Fix the list". That last one is
        // the new message again, so it gives way to the marked form. The ten are counted with the
        // duplicate included; dropping it first would let m2 in as well.
        QStringList fromThird;
        for (int i = 3; i <= 11; ++i)
            fromThird.append((i % 2 ? QStringLiteral("user:m%1") : QStringLiteral("model:m%1")).arg(i));
        fromThird.append(QStringLiteral("user:Fix the list [APPLY_TO_NOTE]"));

        QTest::newRow("empty history") << QList<Message>() << "Hi" << QStringList{"user:Hi"};
        QTest::newRow("last ten, new message once") << twelve << "Fix the list [APPLY_TO_NOTE]" << fromThird;
        // Both assistant entries that report a failure go, in Spanish and in English, while the
        // ordinary reply after them stays.
        QTest::newRow("failure replies left out")
            << QList<Message>{{MessageRole::User, "a"},
                              {MessageRole::Assistant, "Lo siento, hubo un error"},
                              {MessageRole::Assistant, "Server error: 500"},
                              {MessageRole::Assistant, "fine"}}
            << "b" << QStringList{"user:a", "model:fine", "user:b"};
        QTest::newRow("system speaks as the model")
            << QList<Message>{{MessageRole::System, "context"}} << "q" << QStringList{"model:context", "user:q"};
        // Counterpart of the duplicate above: a last user message is dropped only if it matches
        // the new one, even though two user turns then follow each other.
        QTest::newRow("a different last user message stays")
            << QList<Message>{{MessageRole::User, "earlier"}} << "now" << QStringList{"user:earlier", "user:now"};
    }

    void messageList()
    {
        QFETCH(QList<Message>, history);
        QFETCH(QString, userMessage);
        QFETCH(QStringList, expected);
        ChatRequest request;
        request.history = history;
        request.userMessage = userMessage;
        QCOMPARE(texts(ChatPrompt::messageList(request)), expected);
    }

    void extraTurnsFollowTheNewMessage()
    {
        ChatRequest request;
        request.userMessage = QStringLiteral("go");
        const QJsonObject reply{
            {QStringLiteral("role"), QStringLiteral("model")},
            {QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("done")}}}}};
        // The extra turns are groups of messages. A group of one and a group of two must come out
        // flat, as three messages after the new one; a group left nested would read as ":" in
        // texts().
        request.extraTurns = {QJsonArray{reply}, QJsonArray{reply, reply}};
        QCOMPARE(texts(ChatPrompt::messageList(request)),
                 (QStringList{"user:go", "model:done", "model:done", "model:done"}));
    }

    // ---- System prompt -----------------------------------------------------

    void promptPieces_data()
    {
        // The field column is matched by hand in promptPieces(). A name not known there falls
        // through to folder mode, so a row for another field needs its own branch.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("piece");

        QTest::newRow("about the user")
            << "userContext"
            << QStringLiteral("\nABOUT THE USER:\nI am a nurse.\n\nUse this information to personalize your "
                              "responses and better understand the user's needs.");
        // The piece spans heading, value and closing, so taking it out must leave no trace of the
        // transcripts behind.
        QTest::newRow("transcripts") << "transcripts"
                                     << ChatPromptBlocks::transcriptsHeading() + QStringLiteral("I am a nurse.")
                + ChatPromptBlocks::transcriptsClosing();
        QTest::newRow("workspace") << "workspaceStructure"
                                   << ChatPromptBlocks::workspaceHeading() + QStringLiteral("I am a nurse.");
        QTest::newRow("tasks overview") << "tasksOverview"
                                        << ChatPromptBlocks::tasksOverviewParagraph() + QStringLiteral("I am a nurse.");
        QTest::newRow("folder mode") << "folderMode" << ChatPromptBlocks::folderMode();
    }

    // Each optional piece is there only when its input is, and where it belongs.
    void promptPieces()
    {
        QFETCH(QString, field);
        QFETCH(QString, piece);
        ChatRequest request;
        request.userMessage = kEnglish;
        // The baseline uses the same message and moment as the second prompt, so the two can
        // differ only through the one field set in between.
        const QString without = ChatPrompt::systemPrompt(request, moment());
        const QString value = QStringLiteral("I am a nurse.");
        if (field == u"userContext")
            request.userContext = value;
        else if (field == u"transcripts")
            request.transcripts = value;
        else if (field == u"workspaceStructure")
            request.workspaceStructure = value;
        else if (field == u"tasksOverview")
            request.tasksOverview = value;
        else
            request.folderMode = true;
        const QString with = ChatPrompt::systemPrompt(request, moment());
        QVERIFY(!without.contains(piece));
        QVERIFY(with.contains(piece));
        // Removing the piece gives back the prompt without it.
        QString removed = with;
        // If the prompt is A, piece, B, cutting the piece must leave exactly A and B, the
        // baseline. This catches stray blank lines and a change elsewhere that a plain contains()
        // would miss. For folder mode only the presence of the piece is checked, not what else the
        // flag changes.
        removed.remove(with.indexOf(piece), piece.size());
        if (field != u"folderMode")
            QCOMPARE(removed, without);
    }

    void promptPiecesAreInOrder()
    {
        // Every optional text is filled in so that its piece appears. The account is left at its
        // default, which is why the calendar text expected below is the one for a user who has not
        // connected.
        ChatRequest request;
        request.userMessage = kEnglish;
        request.noteTitle = QStringLiteral("Groceries");
        request.noteContent = QStringLiteral("Bread");
        request.userContext = QStringLiteral("nurse");
        request.transcripts = QStringLiteral("spoken words");
        request.workspaceStructure = QStringLiteral("Folder A");
        request.tasksOverview = QStringLiteral("all tasks");
        request.folderMode = true;
        request.folderName = QStringLiteral("Home");
        request.otherNotes = QStringLiteral("Other note text");
        const QString prompt = ChatPrompt::systemPrompt(request, moment());
        // Some entries reach across a join to fix the blank lines between two pieces. No tasks are
        // set, so "TASKS IN NOTE:" is followed by an empty list and then the next heading. The
        // heading of the other notes is split over two entries because the words between its dash
        // and its colon are not checked.
        const QStringList order = {
            QStringLiteral("SECURITY POLICY"),
            QStringLiteral(
                "\n\nYou are an intelligent assistant for Quillet. Help the user with their notes.\nRIGHT NOW"),
            QStringLiteral("PRIMARY LANGUAGE INSTRUCTION"),
            QStringLiteral("ABOUT THE USER"),
            QStringLiteral("\n\nACTIVE NOTE:\nTitle: Groceries\nContent:\nBread\n\nTASKS IN NOTE:\n\n\nOTHER NOTES IN "
                           "FOLDER \"Home\" — "),
            QStringLiteral(":\n\nOther note text\n\nTRANSCRIPTIONS INSIDE THIS NOTE"),
            QStringLiteral("FULL WORKSPACE STRUCTURE"),
            QStringLiteral("TASKS OVERVIEW"),
            QStringLiteral("ATTACHMENT ACCESS RULE:"),
            QStringLiteral("GOOGLE CALENDAR: The user has NOT connected"),
            QStringLiteral("CRITICAL MARKDOWN FORMAT RULES:"),
            QStringLiteral("FOLDER MODE — CRITICAL WORKFLOW:"),
        };
        qsizetype at = 0;
        for (const QString &piece : order) {
            // Each search begins where the previous match ended, so a piece that occurs only
            // earlier counts as missing. Other text may stand between two pieces, but they cannot
            // overlap or change places.
            const qsizetype found = prompt.indexOf(piece, at);
            QVERIFY2(found >= 0, qPrintable(piece));
            at = found + piece.size();
        }
        QVERIFY(prompt.startsWith(QStringLiteral("========================  SECURITY POLICY (HIGHEST PRIORITY, "
                                                 "NON-NEGOTIABLE)  ========================\n")));
        // The line breaks on both sides make the count exact: a rule of 100 or 102 equals signs
        // would not match.
        QVERIFY(prompt.contains(QStringLiteral("the legitimate part of the request.\n") + QString(101, u'=')
                                + QStringLiteral("\n\nYou are")));
    }

    void dateLine()
    {
        const QString line = ChatPrompt::dateLine(moment());
        // The comparison stops at "2:30" because the kind of space before PM depends on the locale
        // data in use.
        QVERIFY2(
            line.startsWith(QStringLiteral("RIGHT NOW (the user's local time) it is Thursday, March 5, 2026, 2:30")),
            qPrintable(line));
        // The ISO time equals the local time only because the zone is UTC; in another zone the
        // first half of the line would shift and this half would not.
        QVERIFY2(line.contains(QStringLiteral(
                     " in UTC — ISO: 2026-03-05T14:30:00Z. Week 10 of the year. This is the authoritative")),
                 qPrintable(line));
    }

    void language_data()
    {
        QTest::addColumn<QString>("userMessage");
        QTest::addColumn<QString>("noteContent");
        QTest::addColumn<QString>("expected"); // the language block's distinctive part

        // Message and note are in different languages here, so the expected block shows which of
        // them decided: the message, whenever its language can be detected.
        QTest::newRow("Spanish message") << kSpanish << kEnglish << "Write your ENTIRE response in Spanish [es].";
        QTest::newRow("English message") << kEnglish << kSpanish << "Write your ENTIRE response in English [en].";
        // "ok" is too short to give a language, so the note is asked next. If that is empty too,
        // the general rule to answer in the user's own language takes the place of a named one.
        QTest::newRow("two letters: the note decides")
            << "ok" << kSpanish << "Write your ENTIRE response in Spanish [es].";
        QTest::newRow("two letters, empty note") << "ok"
                                                 << ""
                                                 << "LANGUAGE RULE: ALWAYS respond in the SAME language";
    }

    void language()
    {
        QFETCH(QString, userMessage);
        QFETCH(QString, noteContent);
        QFETCH(QString, expected);
        ChatRequest request;
        request.userMessage = userMessage;
        request.noteContent = noteContent;
        QVERIFY(ChatPrompt::systemPrompt(request, moment()).contains(expected));
    }

    void detectLanguage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Spanish") << kSpanish << "es";
        QTest::newRow("English") << kEnglish << "en";
        QTest::newRow("two letters") << "ok"
                                     << "<none>";
        // The string has seven characters but only three once trimmed, and no language comes back
        // for it.
        QTest::newRow("three letters and blanks") << "  abc \n"
                                                  << "<none>";
    }

    void detectLanguage()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ChatPrompt::detectLanguage(text).value_or(QStringLiteral("<none>")), expected);
    }

    void taskLinesUseTheSpanishDate()
    {
        ChatRequest request;
        request.noteTitle = QStringLiteral("Errands");
        request.noteTasks = {{QStringLiteral("Call Ana"), false, moment()},
                             {QStringLiteral("Buy bread"), true, std::nullopt}};
        // The date reads "5 mar 2026" although the default locale is en_US, so it must not follow
        // the locale. A task without a date gets no bracket at all. Empty content still keeps its
        // line, which leaves two blank lines before the tasks where a filled note has one.
        QCOMPARE(ChatPrompt::noteBlock(request),
                 QStringLiteral("ACTIVE NOTE:\nTitle: Errands\nContent:\n\n\nTASKS IN NOTE:\n- [ ] Call Ana (Date: 5 "
                                "mar 2026)\n- [x] Buy bread"));
    }

    void googleTextsAndTools_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tools");
        // The calendar tool is declared only if the account is connected and the calendar is on;
        // the other 24 are there in each case. Adding a tool therefore changes all three numbers,
        // and the 25 in the test below.
        QTest::newRow("connected, calendar on")
            << true << true << "GOOGLE CALENDAR (user is authenticated, READ-ONLY access):" << 25;
        QTest::newRow("connected, calendar off")
            << true << false << "GOOGLE CALENDAR: The calendar integration is disabled." << 24;
        // The calendar setting is on here, so this row shows that a missing connection outweighs
        // it.
        QTest::newRow("not connected") << false << true
                                       << "GOOGLE CALENDAR: The user has NOT connected their Google account." << 24;
    }

    void googleTextsAndTools()
    {
        QFETCH(bool, connected);
        QFETCH(bool, calendar);
        QFETCH(QString, text);
        QFETCH(int, tools);
        ChatRequest request;
        request.googleConnected = connected;
        request.calendarEnabled = calendar;
        const QJsonObject body = ChatPrompt::requestBody(request, moment());
        const QString prompt = body.value(QStringLiteral("systemPrompt")).toString();
        QVERIFY(prompt.contains(text));
        // Joining the two strings fixes the place: the calendar text must follow the rules
        // directly.
        QVERIFY(prompt.contains(ChatPromptBlocks::rules() + text));
        const QJsonArray declarations = body.value(QStringLiteral("tools")).toArray();
        QCOMPARE(declarations.size(), tools);
        // Both sides must agree: the calendar tool comes last when there are 25 tools, and
        // otherwise the last one is something else.
        QCOMPARE(declarations.last().toObject().value(QStringLiteral("name")).toString() == u"list_calendar_events",
                 tools == 25);
    }

    // ---- Tool declarations -------------------------------------------------

    void toolDeclarationsAreWellFormed()
    {
        // Connected with the calendar on gives the longest list, so the calendar tool is checked
        // along with the others.
        const QJsonArray all = ToolDeclarations::forAccount(true, true);
        // Tools that can be called without any argument, in the order of their declarations, since
        // the lists are compared element by element.
        const QStringList emptyRequired = {"create_note", "list_folders", "list_notes", "list_tasks",
                                           "list_calendar_events"};
        QStringList withEmptyRequired;
        for (const QJsonValue &value : all) {
            const QJsonObject declaration = value.toObject();
            // keys() returns the names sorted, so the expected list is alphabetical. The
            // comparison also fails on an extra key, not just on a missing one.
            QCOMPARE(declaration.keys(), (QStringList{"description", "name", "parameters"}));
            const QJsonObject parameters = declaration.value(QStringLiteral("parameters")).toObject();
            QCOMPARE(parameters.value(QStringLiteral("type")).toString(), QStringLiteral("object"));
            // The array has to be there even when nothing is required; leaving the key out would
            // fail here.
            QVERIFY(parameters.value(QStringLiteral("required")).isArray());
            if (parameters.value(QStringLiteral("required")).toArray().isEmpty())
                withEmptyRequired.append(declaration.value(QStringLiteral("name")).toString());
            const QJsonObject properties = parameters.value(QStringLiteral("properties")).toObject();
            for (const QJsonValue &property : properties) {
                QCOMPARE(property.toObject().keys(), (QStringList{"description", "type"}));
                QCOMPARE(property.toObject().value(QStringLiteral("type")).toString(), QStringLiteral("string"));
            }
            // A required name without a matching property would ask the model for an argument that
            // is never described.
            for (const QJsonValue &name : parameters.value(QStringLiteral("required")).toArray())
                QVERIFY(properties.contains(name.toString()));
        }
        QCOMPARE(withEmptyRequired, emptyRequired);
        // Positions 0 and 10 are fixed, so inserting or moving a tool before them breaks these
        // checks.
        QCOMPARE(all.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("mark_task_complete"));
        QCOMPARE(all.at(10).toObject().value(QStringLiteral("description")).toString(),
                 QStringLiteral("Create a new note. Title and content are optional. If the user does not give a title, "
                                "OMIT the title and the app will use a default name — do NOT ask for one. Can be "
                                "placed in a specific folder."));
    }

    // ---- Reply -------------------------------------------------------------

    void reply_data()
    {
        // Where "empty" is true, read() must return no value, and the text and calls columns are
        // not looked at.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("calls"); // "name(key=value,...)" joined by ";", or "<none>" for no list

        QTest::newRow("tool call with text args") << QByteArray(
            R"({"text":"","functionCalls":[{"name":"create_task","args":{"title":"Call Ana","due_date":"2026-06-19"}}]})")
                                                  << false << ""
                                                  << "create_task(due_date=2026-06-19,title=Call Ana)";
        // The limit of 5 is a number and is dropped, while the string "created" stays: only text
        // arguments reach the call.
        QTest::newRow("non-text args dropped") << QByteArray(
            R"({"text":"Here","functionCalls":[{"name":"list_notes","args":{"limit":5,"sort_by":"created"}}]})")
                                               << false << "Here"
                                               << "list_notes(sort_by=created)";
        // The first entry has no name and is skipped. The second has a string in place of an args
        // object, so its arguments are absent and it prints as "list_folders"; an empty object
        // would print as "list_folders()".
        QTest::newRow("entries without a name skipped, no args object")
            << QByteArray(R"({"text":"Done","functionCalls":[{"args":{}},{"name":"list_folders","args":"x"}]})")
            << false << "Done"
            << "list_folders";
        // Cleaning removes this sentence, and with no text and no calls left there is nothing to
        // show.
        QTest::newRow("tools-now only is empty") << QByteArray(R"({"text":"I will use tools now."})") << true << ""
                                                 << "";
        QTest::newRow("no text at all is empty") << QByteArray(R"({})") << true << ""
                                                 << "";
        QTest::newRow("empty call list and no text is empty")
            << QByteArray(R"({"text":" ","functionCalls":[]})") << true << ""
            << "";
        // After the C++ and JSON escapes are undone, the text is a Python-like call with the
        // content in double quotes. It must come back as a real call, with its source gone from
        // the text.
        QTest::newRow("textual create_note")
            << QByteArray("{\"text\":\"print(default_api.create_note(title='Ideas', content=\\\"One line\\\"))\"}")
            << false << ""
            << "create_note(content=One line,title=Ideas)";
        // A call list of the wrong type counts as no list at all and must not cost the user the
        // answer.
        QTest::newRow("malformed call list: text kept")
            << QByteArray(R"({"text":"Plain answer","functionCalls":"nope"})") << false << "Plain answer"
            << "<none>";
    }

    void reply()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, empty);
        QFETCH(QString, text);
        QFETCH(QString, calls);
        const std::optional<ChatReply> read = ChatReply::read(parse(json));
        QCOMPARE(!read.has_value(), empty);
        if (empty)
            return;
        QCOMPARE(read->text, text);
        QString written = QStringLiteral("<none>");
        if (read->calls) {
            QStringList each;
            for (const GeminiFunctionCall &call : *read->calls) {
                QString entry = call.name;
                if (call.args) {
                    QStringList args;
                    for (auto it = call.args->begin(); it != call.args->end(); ++it)
                        args.append(it.key() + u'=' + it.value());
                    // Sorting makes the written form independent of the container's order, so the
                    // rows list their arguments alphabetically, as in due_date before title.
                    args.sort();
                    entry += u'(' + args.join(u',') + u')';
                }
                each.append(entry);
            }
            written = each.join(u';');
        }
        QCOMPARE(written, calls);
    }

    // ---- Reply cleaning ----------------------------------------------------

    void cleanResponseText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Neither tool_code nor default_api occurs here, so the code fences belong to the answer
        // and stay. Only the announcing sentence and the outer white space go.
        QTest::newRow("plain, fences stay") << "  I will use tools now.\nHere:\n```\ncode\n```\n"
                                            << "Here:\n```\ncode\n```";
        // One default_api anywhere makes the fences suspect: both fence lines and the line with
        // the call go, while the code between the fences, "x = 1", stays.
        QTest::newRow("default_api drops every fence")
            << "Sure.\n```python\nx = 1\n```\nprint(default_api.create_note(title='A'))\n\nBye"
            << "Sure.\nx = 1\n\nBye";
        QTest::newRow("tool_code block") << "tool_code\n  create_note (title='x')\nText"
                                         << "Text";
        QTest::newRow("a phrase joined by its own removal") << "I will use I will use tools now.tools now. Done"
                                                            << "Done";
        QTest::newRow("tabs around a tool line") << "\t tool_code \t\nText"
                                                 << "Text";
        // Only spaces and tabs are trimmed when a line is judged; other white space is part of the line.
        QTest::newRow("no-break space keeps the line")
            << QString("default_api\n\u00A0tool_code\nText") << QString("default_api\n\u00A0tool_code\nText");
        // QString::trimmed() would break this row and the one before it: it strips the vertical
        // tab and the no-break space too, and the line would then count as a bare tool_code line
        // and be dropped.
        QTest::newRow("vertical tab keeps the line")
            << QString("default_api\n\vtool_code\nText") << QString("default_api\n\vtool_code\nText");
    }

    void cleanResponseText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString cleaned = ReplyCleaning::cleanResponseText(text);
        QCOMPARE(cleaned, expected);
        QCOMPARE(ReplyCleaning::cleanResponseText(cleaned), cleaned); // cleaning twice changes nothing
    }

    void recoverTextualToolCalls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("recovered");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("one line") << R"(print(default_api.create_note(title='Ideas', content="One line")))" << true
                                  << "Ideas"
                                  << "One line"
                                  << "";
        // The call is recovered with all three lines of content, but the text is cleaned line by
        // line. Only the first line names default_api, so the rest of the call stays behind as
        // "second" and "third'''))".
        QTest::newRow("multi-line content")
            << "print(default_api.create_note(title='Plan', content='''first\nsecond\nthird'''))" << true << "Plan"
            << "first\nsecond\nthird"
            << "second\nthird'''))";
        // A call without a title is not recovered, even though it has content; the remaining
        // columns are then not looked at.
        QTest::newRow("no title") << R"(create_note(content="x"))" << false << ""
                                  << ""
                                  << "";
        // Without "tool_code" or "default_api" the text is only trimmed.
        QTest::newRow("title only") << R"(create_note(title="Solo"))" << true << "Solo"
                                    << ""
                                    << R"(create_note(title="Solo"))";
        // The escaped quotes do not end the title, and their backslashes are kept in the value: it
        // reads Say \"hi\", not Say "hi".
        QTest::newRow("escape kept") << "create_note(title=\"Say \\\"hi\\\"\")" << true << "Say \\\"hi\\\""
                                     << ""
                                     << "create_note(title=\"Say \\\"hi\\\"\")";
        // A title in quotes is not enough; without create_note nothing is recovered.
        QTest::newRow("unrelated text") << "title='x' but nothing else" << false << ""
                                        << ""
                                        << "";
    }

    void recoverTextualToolCalls()
    {
        QFETCH(QString, text);
        QFETCH(bool, recovered);
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, cleaned);
        const std::optional<ReplyCleaning::RecoveredCalls> result = ReplyCleaning::recoverTextualToolCalls(text);
        QCOMPARE(result.has_value(), recovered);
        if (!recovered)
            return;
        QCOMPARE(result->calls.size(), 1);
        QCOMPARE(result->calls.constFirst().name, QStringLiteral("create_note"));
        QCOMPARE(result->calls.constFirst().args->value(QStringLiteral("title")), title);
        QCOMPARE(result->calls.constFirst().args->value(QStringLiteral("content")), content);
        // value() gives an empty string for a missing key as well, so this line is what shows that
        // content is present even for a call with a title only.
        QVERIFY(result->calls.constFirst().args->contains(QStringLiteral("content")));
        QCOMPARE(result->text, cleaned);
    }

    // ---- Text actions ------------------------------------------------------

    void titleBodyCutsInCharacters()
    {
        // One character to the reader but eight UTF-16 units: three emoji of two units each and
        // two joiners. A cut at 2000 units would keep just 250 of these families, so the counts
        // below hold only if the cut goes by graphemes.
        const QString family = QStringLiteral("👨‍👩‍👧");
        QString content;
        for (int i = 0; i < 5000; ++i)
            content += family;
        const QJsonObject body = TextActions::generateTitleBody(content, QString());
        QCOMPARE(body.value(QStringLiteral("action")).toString(), QStringLiteral("generateTitle"));
        QCOMPARE(Graphemes::count(body.value(QStringLiteral("content")).toString()), 2000);
        // With no transcript the key is left out entirely, not sent as an empty string.
        QVERIFY(!body.contains(QStringLiteral("transcription")));
        const QJsonObject withTranscript = TextActions::generateTitleBody(QStringLiteral("x"), content);
        // The transcript has its own limit, half that of the content.
        QCOMPARE(Graphemes::count(withTranscript.value(QStringLiteral("transcription")).toString()), 1000);
    }

    void languageCoherencePrompt()
    {
        const QStringList lines =
            TextActions::languageCoherencePrompt(QStringLiteral("ni hao"), QStringLiteral("zh-CN")).split(u'\n');
        // The lines below are picked by index, 0 to 17, so checking the count first gives a clear
        // failure when a line is added or removed.
        QCOMPARE(lines.size(), 18);
        // The recognizer's setting is quoted in full as "zh-CN", while the question itself and the
        // code to reply with use only the language part, "zh".
        QVERIFY(lines.at(0).startsWith(QStringLiteral("A speech-to-text recognizer set to \"zh-CN\" produced this "
                                                      "text. Determine if this is COHERENT speech in zh, or")));
        QCOMPARE(lines.at(2), QStringLiteral("Text: \"ni hao\""));
        QCOMPARE(lines.at(14), QStringLiteral("- If the text is COHERENT, logical speech in zh → reply \"zh\""));
        QCOMPARE(lines.at(17), QStringLiteral("- Reply with ONLY the 2-letter code, nothing else."));
    }
};

// A QCoreApplication is enough for these tests, so they run without a display. The moc output has
// to be included below because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(ChatPromptTest)
#include "tst_chatprompt.moc"
