#include "ToolDeclarations.h"

#include <QJsonObject>
#include <QList>

namespace {

struct Parameter
{
    const char *name;
    const char *description;
};

struct Declaration
{
    const char *name;
    const char *description;
    QList<Parameter> parameters; // in declaration order
    QList<const char *> required;
};

// Only offered with a connected Google account and the calendar switched on.
const char *const kCalendarTool = "list_calendar_events";

const QList<Declaration> &declarations()
{
    static const QList<Declaration> table = {
        {"mark_task_complete",
         "Mark a task as completed in the active note",
         {{"task_title", "Title of the task to complete"}},
         {"task_title"}},
        {"mark_task_incomplete",
         "Mark a task as pending in the active note",
         {{"task_title", "Title of the task"}},
         {"task_title"}},
        {"create_task",
         "Create a new task in the active note. Supports an optional priority and an optional due date.",
         {{"title", "Task title"},
          {"description", "Optional description"},
          {"priority", "Optional priority: one of 'high', 'medium', or 'low'"},
          {"due_date",
           "Optional due date in YYYY-MM-DD format (resolve relative dates like 'tomorrow' using the current date "
           "provided)"}},
         {"title"}},
        {"delete_task",
         "Delete a task. Targets the active note; when the Tasks view is open (no active note) it finds the matching "
         "task in ANY note.",
         {{"task_title", "Title of the task to delete"}},
         {"task_title"}},
        {"update_task_priority",
         "Change a task's priority. Works on the active note's task, or — when the Tasks view is open (TASKS OVERVIEW "
         "provided, no single active note) — on the matching task in ANY note.",
         {{"task_title", "Title of the task to update"},
          {"priority", "New priority: 'high', 'medium', 'low', or 'none' to clear it"}},
         {"task_title", "priority"}},
        {"update_task_due_date",
         "Change a task's due date. Works on the active note's task, or — when the Tasks view is open (TASKS OVERVIEW "
         "provided, no single active note) — on the matching task in ANY note.",
         {{"task_title", "Title of the task to update"},
          {"due_date",
           "New due date in YYYY-MM-DD (resolve relative dates like 'tomorrow' using the current date), or 'none' to "
           "clear it"}},
         {"task_title", "due_date"}},
        {"append_to_note",
         "Append content to the end of the active note",
         {{"content", "Content to append in Markdown format"}},
         {"content"}},
        {"update_note_title", "Change the title of the active note", {{"new_title", "New title"}}, {"new_title"}},
        {"replace_note_content",
         "Replace ALL content of the active note. Use for bulk changes. Markdown: - [ ] pending, - [x] completed.",
         {{"new_content", "The complete new note content in Markdown format"}},
         {"new_content"}},
        {"find_and_replace",
         "Find text in the active note and replace it with other text",
         {{"find", "Text to find"}, {"replace", "Replacement text"}},
         {"find", "replace"}},
        {"create_note",
         "Create a new note. Title and content are optional. If the user does not give a title, OMIT the title and the "
         "app will use a default name — do NOT ask for one. Can be placed in a specific folder.",
         {{"title",
           "Note title EXACTLY as the user gave it (do not repeat or duplicate it). Omit entirely if the user didn't "
           "specify a title."},
          {"content", "Note content in Markdown format (optional)"},
          {"folder_name", "Name of the folder (optional, uses current folder if omitted)"}},
         {}},
        {"create_folder",
         "Create a new folder or subfolder for organizing notes.",
         {{"name", "Folder name"},
          {"parent_folder_name", "Parent folder name (optional)"},
          {"icon", "SF Symbol name (optional, defaults to 'folder')"},
          {"color", "Hex color (optional, defaults to '#007AFF')"}},
         {"name"}},
        {"rename_folder",
         "Rename an existing folder.",
         {{"current_name", "Current name of the folder to rename"}, {"new_name", "New name for the folder"}},
         {"current_name", "new_name"}},
        {"move_note_to_folder",
         "Move the active note to a different folder.",
         {{"folder_name", "Name of the destination folder"}},
         {"folder_name"}},
        {"open_note",
         "Open a note by its title and show it on screen (select it for the user). Use when the user asks to open, "
         "show, go to, or select a note.",
         {{"title", "Title of the note to open"}},
         {"title"}},
        {"list_folders",
         "List all the user's folders (and subfolders) with how many notes each one has. Use this to help the user "
         "navigate their workspace, answer which folders exist, or before opening a folder.",
         {{"include_counts", "Optional. Pass 'true' to include note counts (default: true)."}},
         {}},
        {"open_folder",
         "Open/select a folder by its name and show ALL the notes inside it on screen (navigates the sidebar to that "
         "folder, like clicking it). Use when the user asks to open, go to, switch to, click, or show a folder and its "
         "notes.",
         {{"name", "Name of the folder to open"}},
         {"name"}},
        {"delete_note",
         "Request deletion of a SINGLE note by its title. This NEVER deletes immediately — it asks the user for "
         "confirmation through an on-screen dialog. Use ONLY for one specific note named by the user. Quillet can NOT "
         "delete all notes or groups/multiple notes from chat or voice.",
         {{"title", "Title of the single note to delete"}},
         {"title"}},
        {"create_email_draft",
         "Open a NEW editable email DRAFT in the user's default mail app to help them write an email. Quillet NEVER "
         "sends email — it only opens the draft for the user to review and send. You WRITE the email for the user. The "
         "subject defaults to the note title, the recipients are auto-detected from email addresses found in the note, "
         "and the note's images/files are attached automatically — so you normally only need to write a good 'body'. "
         "Use when the user asks to draft/compose/write/send an email about a note or its contents.",
         {{"to", "Recipient email(s), comma-separated (optional — emails in the note are added automatically)"},
          {"subject", "Email subject (optional — defaults to the note title)"},
          {"body",
           "The full email body you compose for the user, as SIMPLE HTML only (e.g. <p>, <br>, <b>, <ul><li>). Write a "
           "real, ready-to-send email (greeting, the actual content based on the note, closing) — NOT a description "
           "like 'here is the note content'. Do NOT use markdown."},
          {"include_attachments", "'false' to skip attaching the note's files (optional, defaults to attaching them)"}},
         {"body"}},
        {"read_note",
         "Read the full content of a note by its title. Use this to get content before modifying a note.",
         {{"title", "Title of the note to read"}},
         {"title"}},
        {"replace_other_note_content",
         "Replace ALL content of another note (not the active one). Use after read_note to modify it.",
         {{"title", "Title of the note to update"},
          {"new_content", "The complete new note content in Markdown format"}},
         {"title", "new_content"}},
        {"list_notes",
         "List all notes in the current folder with their creation and update dates. Use this to find notes, answer "
         "questions about recent notes, or get an overview. Results are sorted by creation date (newest first).",
         {{"sort_by", "Sort by 'created' (default) or 'updated'"},
          {"limit", "Maximum number of notes to return (default: 20)"}},
         {}},
        {"search_notes",
         "Search notes by title or content keywords. Returns matching notes with their dates.",
         {{"query", "Search query to find in note titles or content"}},
         {"query"}},
        {"list_tasks",
         "List the user's tasks across ALL their notes, already ordered by due date (soonest first) and then priority "
         "(high → low). Each task includes its note, status, priority and due date. Use this whenever the user asks "
         "what they have to do, their to-dos, what's pending/due today/tomorrow/this week, or their workload — combine "
         "it with list_calendar_events when the calendar is connected.",
         {{"scope", "Time scope: 'today', 'tomorrow', 'week' (next 7 days), 'overdue', or 'all' (default: 'all')"},
          {"include_completed", "'true' to include completed tasks (default: 'false', only pending)"}},
         {}},
        {"list_calendar_events",
         "List events from the user's Google Calendar (read-only) so you can use them as context. Use it to answer "
         "questions about the schedule, the next meeting, what the user has on a specific day or period, or what they "
         "have to do in a date range. Provide start_date/end_date for a specific day or period (resolve relative dates "
         "like 'tomorrow', 'next Monday', 'this week' or 'June 20' using the authoritative current date); otherwise "
         "pass 'days' to look ahead from today.",
         {{"start_date",
           "Optional start date of the period in YYYY-MM-DD format (the user's local day). Provide this when the user "
           "asks about a specific date or period."},
          {"end_date",
           "Optional end date of the period in YYYY-MM-DD format, inclusive. Defaults to start_date (single day) when "
           "only start_date is given."},
          {"days",
           "Number of days to look ahead from today (default: 1 for today only). Ignored when start_date is "
           "provided."}},
         {}},
    };
    return table;
}

QJsonObject toJson(const Declaration &declaration)
{
    QJsonObject properties;
    for (const Parameter &parameter : declaration.parameters) {
        properties.insert(QString::fromUtf8(parameter.name),
                          QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                                      {QStringLiteral("description"), QString::fromUtf8(parameter.description)}});
    }
    QJsonArray required;
    for (const char *name : declaration.required)
        required.append(QString::fromUtf8(name));
    return QJsonObject{
        {QStringLiteral("name"), QString::fromUtf8(declaration.name)},
        {QStringLiteral("description"), QString::fromUtf8(declaration.description)},
        {QStringLiteral("parameters"),
         QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                     {QStringLiteral("properties"), properties},
                     {QStringLiteral("required"), required}}},
    };
}

} // namespace

namespace ToolDeclarations {

QJsonArray forAccount(bool googleConnected, bool calendarEnabled)
{
    const bool offersCalendar = googleConnected && calendarEnabled;
    QJsonArray list;
    for (const Declaration &declaration : declarations()) {
        if (qstrcmp(declaration.name, kCalendarTool) == 0 && !offersCalendar)
            continue;
        list.append(toJson(declaration));
    }
    return list;
}

} // namespace ToolDeclarations
