/*
 * Builds the body of a chat request as one JSON object from a ChatRequest and a given moment.
 * requestBody is the entry that joins the parts: systemPrompt strings fixed blocks and the
 * request's own text into one long string, messageList turns stored history, the new message and
 * extra turns into role records, and the tool list comes from ToolDeclarations. The language the
 * model is told to answer in is found first, from the message or else from the note. Nothing is
 * kept between calls except constant strings, so the same request, moment, locale and time zone
 * give the same body.
 */
#include "ChatPrompt.h"

#include "ChatPromptBlocks.h"
#include "ToolDeclarations.h"
#include "platform/locale/DateTimeFormat.h"
#include "platform/locale/Graphemes.h"
#include "platform/locale/LanguageIdentifier.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

namespace {

// The rules block tells the model that this text in a message allows it to use tools on the note.
// Here it is stripped only to compare messages; the text that is sent keeps it.
const QLatin1String kApplyMarker("[APPLY_TO_NOTE]");

// Earlier replies that were failures are not shown to the model again.
const QStringList &failureMarkers()
{
    // Matched with exact case as parts of a reply. The list is built on the first call and shared
    // afterwards, which C++ makes thread-safe for a local static.
    static const QStringList markers = {
        QStringLiteral("Lo siento"),    QStringLiteral("API Error"),        QStringLiteral("The request took too long"),
        QStringLiteral("Server error"), QStringLiteral("problema técnico"),
    };
    return markers;
}

// Removes each occurrence of the marker and then the outer whitespace, so "[APPLY_TO_NOTE] Fix
// typos" and "Fix typos" compare equal.
QString withoutMarker(const QString &text)
{
    QString plain = text;
    plain.remove(kApplyMarker);
    return plain.trimmed();
}

// One marker anywhere in the text is enough, not just at its start.
bool isFailureReply(const QString &content)
{
    for (const QString &marker : failureMarkers()) {
        if (content.contains(marker))
            return true;
    }
    return false;
}

// Gives one turn in the shape {"role":"user","parts":[{"text":"Hi"}]}, with the whole text as a
// single part.
QJsonObject messageRecord(const QString &role, const QString &text)
{
    return QJsonObject{{QStringLiteral("role"), role},
                       {QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), text}}}}};
}

// Gives a line such as "- [x] Pay rent (Date: 12 dic 2026)"; a task without a due date ends after
// its title.
QString taskLine(const ChatRequest::Task &task)
{
    QString line = (task.isCompleted ? QStringLiteral("- [x] ") : QStringLiteral("- [ ] ")) + task.title;
    if (task.dueDate)
        line += QStringLiteral(" (Date: ") + ChatPrompt::spanishDateString(*task.dueDate) + QLatin1Char(')');
    return line;
}

// Appended in place: the note may be megabytes long.
void appendNoteBlock(QString &out, const ChatRequest &request)
{
    // The title, content and task headings are written even when nothing follows them, so the
    // block has the same layout for an empty note.
    out += QStringLiteral("ACTIVE NOTE:\nTitle: ");
    out += request.noteTitle;
    out += QStringLiteral("\nContent:\n");
    out += request.noteContent;
    out += QStringLiteral("\n\nTASKS IN NOTE:\n");
    // Line breaks go between tasks and not after the last one; what comes next brings its own
    // spacing.
    for (qsizetype i = 0; i < request.noteTasks.size(); ++i) {
        if (i > 0)
            out += QLatin1Char('\n');
        out += taskLine(request.noteTasks.at(i));
    }
    // The heading opens a quotation mark before the folder name, and folderNotesParagraph starts
    // with the closing one. The three appends therefore form one sentence and must stay together
    // in this order.
    if (request.folderMode) {
        out += QStringLiteral("\n\nOTHER NOTES IN FOLDER \"");
        out += request.folderName;
        out += ChatPromptBlocks::folderNotesParagraph();
        out += request.otherNotes;
    }
}

// Seconds become whole milliseconds for Qt. A plain local QDateTime prints in ISO form without its
// offset, so the value is turned into one with a fixed offset first; the text then ends in, for
// example, +02:00 and names one exact moment.
QString isoDateTime(const Date &now)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(qint64(now.timeIntervalSince1970() * 1000.0));
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

} // namespace

namespace ChatPrompt {

// Uses two samples of the trimmed text: a short one to see whether there is enough to judge, and a
// longer one to judge by. Trimming comes first so that leading blank lines don't use up either
// sample. The text itself is only viewed, and just the samples are copied.
std::optional<QString> detectLanguage(const QString &text)
{
    // A few thousand characters tell the language as well as the whole note,
    // at a fraction of the cost on the main thread.
    const QStringView trimmed = QStringView(text).trimmed();
    // Counts what a reader sees as characters, not UTF-16 units. "ok" has 2 and gives no language;
    // a text with 4 or more within its first 64 units passes, however long it is.
    if (Graphemes::count(trimmed.left(LanguageCheckLength).toString()) < 4)
        return std::nullopt;
    return LanguageIdentifier::dominantLanguage(trimmed.left(LanguageSampleLength).toString());
}

QString spanishDateString(const Date &date)
{
    return DateTimeFormat::withStyles(date, DateTimeFormat::Style::Medium, DateTimeFormat::Style::None,
                                      QLocale(QStringLiteral("es_ES")));
}

// Gives the moment in words, with its time zone and again as ISO, so the model has no need to
// convert anything. Date and time are formatted by separate calls, each with the other half
// switched off, and joined here by a comma.
QString dateLine(const Date &now)
{
    using Style = DateTimeFormat::Style;
    return QStringLiteral("RIGHT NOW (the user's local time) it is ")
        + DateTimeFormat::withStyles(now, Style::Full, Style::None) + QStringLiteral(", ")
        + DateTimeFormat::withStyles(now, Style::None, Style::Short) + QStringLiteral(" in ")
        + QString::fromUtf8(QTimeZone::systemTimeZoneId()) + QStringLiteral(" — ISO: ") + isoDateTime(now)
        + QStringLiteral(". Week ") + QString::number(DateTimeFormat::weekOfYear(now))
        + QStringLiteral(" of the year. This is the authoritative current date/time; ALWAYS use exactly this when "
                         "asked what day/time it is and never convert to UTC or state a different day.");
}

// Without a code the fixed rule leaves the choice to the model. With one, say fr, the text gives
// the language's English name followed by [fr], and still lets the model switch if the user later
// does.
QString languageBlock(const std::optional<QString> &code)
{
    if (!code)
        return ChatPromptBlocks::languageRule();
    return QStringLiteral("PRIMARY LANGUAGE INSTRUCTION (highest priority — overrides everything else, including "
                          "the language used in these instructions or in the note/transcription context):\nWrite "
                          "your ENTIRE response in ")
        + LanguageIdentifier::englishName(*code) + QStringLiteral(" [") + *code
        + QStringLiteral("]. Do not switch to any other language. If the user later writes in a different "
                         "language, switch to that language instead.");
}

// The same text that systemPrompt holds, for callers that need the note alone; both go through
// appendNoteBlock, so a change there reaches both.
QString noteBlock(const ChatRequest &request)
{
    QString block;
    appendNoteBlock(block, request);
    return block;
}

// The calendar setting counts only once an account is connected: false with true still gives the
// not-connected text.
QString googleBlock(bool googleConnected, bool calendarEnabled)
{
    if (!googleConnected)
        return ChatPromptBlocks::googleNotConnected();
    return calendarEnabled ? ChatPromptBlocks::googleCalendarConnected() : ChatPromptBlocks::googleCalendarDisabled();
}

QString systemPrompt(const ChatRequest &request, const Date &now)
{
    // The message decides the language, and the note is asked only when the message gives none. A
    // bare "ok" under a Spanish note thus takes the note's language. If neither gives one,
    // languageBlock falls back to its general rule.
    std::optional<QString> language = detectLanguage(request.userMessage);
    if (!language)
        language = detectLanguage(request.noteContent);

    QString prompt;
    // One allocation up front spares repeated copying while a large note is appended. Each task
    // line is estimated at 64 characters and the fixed text at 32 * 1024, so 3 tasks add 192. This
    // is only an estimate: the string still grows if the parts turn out longer.
    prompt.reserve(request.noteTitle.size() + request.noteContent.size() + request.otherNotes.size()
                   + request.folderName.size() + request.transcripts.size() + request.userContext.size()
                   + request.workspaceStructure.size() + request.tasksOverview.size() + 64 * request.noteTasks.size()
                   + 32 * 1024);
    // The policy comes before all text taken from the request, and says of itself that it
    // overrides what follows.
    prompt += ChatPromptBlocks::securityPolicy();
    prompt += ChatPromptBlocks::roleLine();
    prompt += dateLine(now);
    prompt += QLatin1Char('\n');
    prompt += languageBlock(language);
    prompt += QLatin1Char('\n');
    // Optional sections bring their heading only when they have text, so the model is not shown a
    // heading with nothing under it.
    if (!request.userContext.isEmpty()) {
        prompt += QStringLiteral("\nABOUT THE USER:\n");
        prompt += request.userContext;
        prompt += QStringLiteral("\n\nUse this information to personalize your responses and better understand the "
                                 "user's needs.");
    }
    prompt += QStringLiteral("\n\n");
    // Written straight into the prompt instead of through noteBlock, which would build a second
    // copy of the note.
    appendNoteBlock(prompt, request);
    prompt += QLatin1Char('\n');
    if (!request.transcripts.isEmpty()) {
        prompt += ChatPromptBlocks::transcriptsHeading();
        prompt += request.transcripts;
        prompt += ChatPromptBlocks::transcriptsClosing();
    }
    prompt += QLatin1Char('\n');
    if (!request.workspaceStructure.isEmpty()) {
        prompt += ChatPromptBlocks::workspaceHeading();
        prompt += request.workspaceStructure;
    }
    prompt += QLatin1Char('\n');
    if (!request.tasksOverview.isEmpty()) {
        prompt += ChatPromptBlocks::tasksOverviewParagraph();
        prompt += request.tasksOverview;
    }
    // These three blocks rely on each other's line breaks: the rules end with a blank line, the
    // Google text starts without a break and ends with one, and the format block opens with
    // another. Reordering them needs a look at those edges.
    prompt += ChatPromptBlocks::rules();
    prompt += googleBlock(request.googleConnected, request.calendarEnabled);
    prompt += ChatPromptBlocks::format();
    if (request.folderMode)
        prompt += ChatPromptBlocks::folderMode();
    return prompt;
}

// Order matters here: the limit is applied first, then the repeated message is dropped, then
// failed replies are skipped. Dropped entries are not replaced by older ones, so 10 kept messages
// with 2 failed replies give 8 records of history.
QJsonArray messageList(const ChatRequest &request)
{
    // With 14 stored messages this starts at index 4 and keeps the last 10; with 3 the start would
    // be -7, and is raised to 0 to keep them all.
    QList<ChatRequest::Message> kept = request.history.mid(qMax<qsizetype>(0, request.history.size() - HistoryLimit));
    // The history may already end with the message being sent, with or without the marker. It is
    // dropped there because it is appended below, and the model would otherwise read it twice.
    // Only the last entry is compared, so an earlier message with the same words stays.
    if (!kept.isEmpty() && kept.constLast().role == MessageRole::User
        && withoutMarker(kept.constLast().content) == withoutMarker(request.userMessage))
        kept.removeLast();

    QJsonArray messages;
    for (const ChatRequest::Message &message : std::as_const(kept)) {
        // Only the assistant's replies are filtered: a user who quotes "API Error" keeps the
        // message. The question before a failed reply also stays, so two user records can stand
        // next to each other.
        if (message.role == MessageRole::Assistant && isFailureReply(message.content))
            continue;
        const bool fromUser = message.role == MessageRole::User;
        messages.append(messageRecord(fromUser ? QStringLiteral("user") : QStringLiteral("model"), message.content));
    }
    // Sent as written, marker included, since that is what the rules block tells the model to look
    // for.
    messages.append(messageRecord(QStringLiteral("user"), request.userMessage));
    // Extra turns follow the user's message in their given order. Each is an array of finished
    // records, copied one by one so that the result stays a flat list.
    for (const QJsonArray &turn : request.extraTurns) {
        for (const QJsonValue &message : turn)
            messages.append(message);
    }
    return messages;
}

// The new message appears twice on purpose of the format: as the last user record before any extra
// turns, and alone under "userMessage". The prompt and the tool list get the same two account
// flags, so both describe the same state of the connection.
QJsonObject requestBody(const ChatRequest &request, const Date &now)
{
    return QJsonObject{
        {QStringLiteral("action"), QStringLiteral("chat")},
        {QStringLiteral("systemPrompt"), systemPrompt(request, now)},
        {QStringLiteral("messages"), messageList(request)},
        {QStringLiteral("tools"), ToolDeclarations::forAccount(request.googleConnected, request.calendarEnabled)},
        {QStringLiteral("userMessage"), request.userMessage},
    };
}

} // namespace ChatPrompt
