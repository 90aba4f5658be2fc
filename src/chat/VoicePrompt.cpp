/*
 * Assembles the one long instruction text that a spoken conversation starts with. build() joins
 * fixed English passages with data read from the workspace through ChatContextBuilder and
 * WorkspaceStructure, and closes with the tool rules. Order matters, because later passages refer
 * back to earlier ones: the tool rules resolve relative dates from "the current date above" and
 * mention the tasks overview. Passages bring their own line breaks, so moving one can run two
 * together.
 */
#include "VoicePrompt.h"

#include "AttachmentText.h"
#include "ChatContextBuilder.h"
#include "ChatWorkspace.h"
#include "WorkspaceStructure.h"
#include "ai/ChatPromptBlocks.h"
#include "model/AppSettings.h"
#include "model/Note.h"
#include "model/NoteTask.h"
#include "platform/locale/DateTimeFormat.h"

#include <QTimeZone>

namespace VoicePrompt {

namespace {

// Starts with two line breaks because it is appended directly to the security policy, and ends
// with one so that the time line begins on its own line.
const QString kIntro = QStringLiteral(
    "\n\nYou are Quillet's voice assistant. You are having a SPOKEN, real-time conversation with the user about their "
    "notes. You can both ANSWER questions and TAKE ACTIONS using tools, exactly like the text chat.\n");

// Follows the time line, which has no line break at its end; the two at the start here separate
// them. The two at the end let the user's self-description start on a fresh line.
const QString kStyle = QStringLiteral(
    "\n\nLANGUAGE: Always reply in the SAME language the user is speaking. Detect it from their speech and mirror it. "
    "Never default to a fixed language.\n\nVOICE STYLE: Keep spoken replies natural, warm and concise. Avoid reading "
    "long lists or markdown out loud; summarize instead. When you perform an action, briefly confirm what you did in "
    "one short sentence.\n\n");

// Begins with the quotation mark that closes the folder name, so it only reads correctly straight
// after that name in noteBlock. The marks it quotes, "[NOTE TRUNCATED …]" and "use read_note to
// open", tell the model when a preview is incomplete; they need to agree with the wording used in
// the folder text.
const QString kFolderRule = QStringLiteral(
    "\" — the content of each note (including text extracted from its attached files) is provided below, so you can "
    "consult, summarize and compare them DIRECTLY. IMPORTANT: if a note is marked \"[NOTE TRUNCATED …]\" or \"use "
    "read_note to open\" (e.g. it has a large attached file like a JSON/PDF), you MUST call read_note(title) to load "
    "its COMPLETE content and the full text of its attachments BEFORE answering about that file — never claim the "
    "file/content doesn't exist just because the preview was cut:\n");

// Placed after the note block, outside the note's "Content" part, so the text has to say that the
// transcripts belong to the active note. It appears only when there are transcripts, which is why
// it can speak of "this section" being present.
const QString kTranscriptsHead = QStringLiteral(
    "\nTRANSCRIPTIONS INSIDE THIS NOTE — this IS part of the active note's content. It may be the transcript of a "
    "recorded meeting/audio OR the FULL transcript of a video/YouTube link in the note. Treat it as the note's own "
    "content and use it fully to answer about what was said, the video, or \"the full/complete transcript\". NEVER "
    "say you don't have access to the transcript when this section is present:\n");

const QString kWorkspaceHead = QStringLiteral("\nFULL WORKSPACE STRUCTURE (use read_note(title) to open any note):\n");

// Used only in the Tasks view. The tool rules refer to this heading by its words "TASKS OVERVIEW"
// to allow priority and due date changes in any note, so both texts must be renamed together. The
// markers it tells the model to ignore are part of the listed lines, not of the task titles.
const QString kTasksOverviewHead = QStringLiteral(
    "\nTASKS OVERVIEW — the user is in the TASKS view (no single active note). This is the COMPLETE list of tasks "
    "across ALL their notes, grouped by note. You CAN act on any of them by title using mark_task_complete, "
    "mark_task_incomplete, update_task_priority, update_task_due_date and delete_task — the app finds the task in "
    "whichever note it lives in. Match by the visible title (ignore the [ ]/[x], @p(...) and @due(...) markers).\n");

// Writes the local clock time followed by its offset from UTC, taken from now itself rather than
// from the system's zone. An offset of 19800 seconds is 330 minutes and gives "+05:30"; -12600
// gives "-03:30".
QString isoWithOffset(const QDateTime &now)
{
    const int offset = now.offsetFromUtc();
    const QString local = now.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    // Any zone whose offset is zero at that moment gets "Z", not only UTC itself.
    if (offset == 0)
        return local + u'Z';
    // The sign is written separately, so the division and remainder work on a positive number;
    // with a negative one both parts would carry a minus. Seconds of an offset are dropped.
    const int minutes = std::abs(offset) / 60;
    return local + (offset < 0 ? u'-' : u'+')
        + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

// Describes the active note: title, content, its tasks as checklist lines and, if there are any,
// the other notes of its folder. Without an active note the title reads "(none)" and the task list
// is empty, but the headings stay, so the model sees the same layout either way.
QString noteBlock(const ChatWorkspace &workspace, const ChatContextBuilder &context)
{
    const Note *note = workspace.activeNote();
    QString block = QStringLiteral("ACTIVE NOTE:\nTitle: ") + (note ? note->title() : QStringLiteral("(none)"));
    block += QStringLiteral("\nContent:\n") + context.noteText();
    QStringList tasks;
    if (note) {
        // The list is kept in a const local so that looping over it does not detach and copy it.
        const QList<NoteTask *> records = note->tasks();
        for (const NoteTask *task : records)
            tasks.append(QStringLiteral("- [") + (task->isCompleted() ? u'x' : u' ') + QStringLiteral("] ")
                         + task->title());
    }
    block += QStringLiteral("\n\nTASKS IN NOTE:\n") + tasks.join(u'\n');
    const ChatContextBuilder::FolderSection folder = context.folderSection(true);
    // The folder name sits inside a quotation that kFolderRule closes, so name and rule are added
    // together or not at all.
    if (!folder.text.isEmpty())
        block += QStringLiteral("\n\nOTHER NOTES IN FOLDER \"") + folder.folderName + kFolderRule + folder.text;
    return block;
}

// Drops the heading along with an empty text. Otherwise the model would read a heading such as the
// transcripts one, which claims that content is present, with nothing below it.
QString section(const QString &head, const QString &text)
{
    return text.isEmpty() ? QString() : head + text + u'\n';
}

} // namespace

// States the date in words, the time, the zone and an ISO form in one sentence. The zone name is
// the system's while the ISO offset comes from now, so now has to be in local time for the two to
// agree.
QString timeLine(const QDateTime &now)
{
    const Date date = Date::fromDateTime(now);
    // Two calls, each with the other half switched off by Style::None, allow a full date next to a
    // short time with a fixed ", " between them.
    return QStringLiteral("RIGHT NOW (the user's local time) it is ")
        + DateTimeFormat::withStyles(date, DateTimeFormat::Style::Full, DateTimeFormat::Style::None)
        + QStringLiteral(", ")
        + DateTimeFormat::withStyles(date, DateTimeFormat::Style::None, DateTimeFormat::Style::Short)
        + QStringLiteral(" in ") + QString::fromUtf8(QTimeZone::systemTimeZoneId()) + QStringLiteral(" — ISO: ")
        + isoWithOffset(now)
        + QStringLiteral(". This is the authoritative current date and time. ALWAYS use exactly this when asked "
                         "what day/time it is; never convert to UTC or state a different day.");
}

// Reads the workspace once and returns plain text, so later changes to notes or tasks do not reach
// a prompt already built. The caller passes the moment in, which fixes the date the whole prompt
// relies on.
QString build(const ChatWorkspace &workspace, const QDateTime &now)
{
    const ChatContextBuilder context(workspace);
    const AppSettings *settings = workspace.settings();
    // Missing settings count as an empty self-description, and the heading "ABOUT THE USER" is
    // then left out altogether.
    const QString userContext = settings ? settings->userContext() : QString();
    QString prompt = ChatPromptBlocks::securityPolicy() + kIntro + timeLine(now) + kStyle;
    if (!userContext.isEmpty())
        prompt += QStringLiteral("ABOUT THE USER:\n") + userContext + u'\n';
    prompt += u'\n' + noteBlock(workspace, context) + u'\n';
    // The line break is added even when the section is empty, so a missing transcript leaves just
    // a blank line before the workspace outline.
    prompt += section(kTranscriptsHead, context.transcriptsSection(kTranscriptsCut)) + u'\n';
    prompt += section(kWorkspaceHead, WorkspaceStructure::text(workspace.notes(), workspace.folders())) + u'\n';
    // Outside the Tasks view the overview is not even built, and the empty string makes section()
    // drop its heading. No line break is added here because the tool rules begin with their own.
    prompt += section(kTasksOverviewHead, workspace.isTasksView() ? context.tasksOverview() : QString());
    return prompt + toolRules();
}

// Holds no workspace data or date, so one text serves every conversation. Tool names here have to
// match those the tools answer to, such as "create_email_draft" and "list_calendar_events" in
// ToolPass. The closing list of actions omits list_calendar_events and end_conversation, which are
// introduced in the paragraphs before it.
const QString &toolRules()
{
    // Built on the first call and kept until the program ends, which makes returning a reference
    // valid. The two empty strings at the front turn into two line breaks when joined, so the
    // heading is set apart from whatever precedes it; the other empty strings become blank lines
    // between groups.
    static const QString rules =
        QStringList{
            QString(),
            QString(),
            QStringLiteral("WHEN TO USE TOOLS:"),
            QStringLiteral("- By DEFAULT, just answer by voice. Do NOT modify notes unless the user clearly asks to "
                           "create, edit, delete, mark, move, or organize something."),
            QStringLiteral("- When the user asks you to DO something with their notes, tasks or folders, do not just "
                           "describe it: call the appropriate tool via the native function-calling API."),
            QStringLiteral("- ADDING TASKS: when the user dictates or asks for tasks, in Spanish or English (\"tengo "
                           "que…\", \"recuérdame…\", \"I have to…\", \"remind me to…\"), that is an explicit request: "
                           "call create_task ONCE PER TASK (one call for each). Do NOT just say you added them."),
            QStringLiteral(
                "- NEVER claim you added/created/saved/marked anything unless you ACTUALLY called the "
                "matching tool in this turn. If you have not called it yet, call it now instead of saying so."),
            QStringLiteral(
                "- create_task accepts an optional priority (high/medium/low) and an optional due_date "
                "(YYYY-MM-DD). Set them when the user mentions them. Resolve relative dates using the current "
                "date above."),
            QStringLiteral(
                "- update_task_priority(task_title, priority) and update_task_due_date(task_title, "
                "due_date): change the priority ('none' clears) or the due date ('none' clears) of an "
                "existing task. When a TASKS OVERVIEW is present these act on the matching task in ANY note."),
            QStringLiteral("- create_note: when the user asks for a note without giving a title, create it right away "
                           "without a title (the app uses a default name); do not ask for one. A given title is passed "
                           "exactly once, never repeated."),
            QStringLiteral(
                "- For creating/editing note content, use Markdown: headings, bullets and checklists written "
                "'- [ ] pending task' and '- [x] done task'. Do NOT repeat the note title inside the content."),
            QStringLiteral("- TASK PRIORITY/DUE DATE: in note content a task's priority and due date are written ONLY "
                           "as the markers @p(high|medium|low) and @due(YYYY-MM-DD) at the end of its line, never as "
                           "plain words, emojis or icons; the app renders the markers as chips automatically."),
            QStringLiteral("- open_note: to open, show, go to or select a note, call open_note(title), then confirm "
                           "briefly by voice."),
            QStringLiteral("- delete_note: calling delete_note(title) only opens a confirmation dialog on screen; the "
                           "note is removed only when the user clicks Delete there. Never say the note was deleted, do "
                           "not call it again when the user insists, and use delete_task for a single task."),
            QStringLiteral("  LIMIT: you can delete only ONE specific note at a time. Decline bulk deletion by voice "
                           "and explain that notes are deleted one at a time or in the app."),
            QStringLiteral(
                "- create_email_draft: write a complete, ready-to-send body as simple HTML, never a "
                "description of it and never Markdown. The subject, the recipients found in the note and the "
                "note's files are added automatically, so usually pass only 'body'. Quillet only opens an "
                "editable draft; it never sends."),
            QStringLiteral("- rename_folder: when the user asks to rename a folder, call rename_folder(current_name, "
                           "new_name)."),
            QStringLiteral("- Never read tool/function syntax out loud and never output code. Just call the tool, then "
                           "confirm briefly by voice."),
            QString(),
            QStringLiteral(
                "WHAT DO I HAVE TO DO / AGENDA: when the user asks what they have to do or what is due, "
                "call list_tasks with the right scope (it covers the tasks of all notes, ordered by due date "
                "then priority). When the Google Calendar is connected, also call list_calendar_events and "
                "summarise both by voice. Don't rely only on the active note."),
            QStringLiteral("CALENDAR BY DATE/PERIOD: for a specific day or period, with the calendar connected, call "
                           "list_calendar_events with start_date (and end_date for a range) as YYYY-MM-DD, resolving "
                           "relative dates from the authoritative current date above."),
            QString(),
            QStringLiteral("ENDING THE CONVERSATION: when the user says goodbye or wants to finish, first say a brief, "
                           "warm goodbye in their language, then call the end_conversation tool, and do not keep "
                           "talking afterwards."),
            QString(),
            QStringLiteral(
                "Available actions: mark_task_complete, mark_task_incomplete, create_task, "
                "update_task_priority, update_task_due_date, delete_task, append_to_note, update_note_title, "
                "replace_note_content, find_and_replace, create_note, create_folder, rename_folder, "
                "move_note_to_folder, open_note, delete_note, create_email_draft, read_note, "
                "replace_other_note_content, list_notes, search_notes, list_tasks."),
        }
            .join(u'\n');
    return rules;
}

} // namespace VoicePrompt
