#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

// The note body format: a note's content is a body in a small Markdown dialect
// with whole-line markers of our own, optionally followed by the transcripts
// marker line and the saved transcripts. These plain functions split and join
// content, classify lines, read task metadata, markers and tables, and build
// lines in the normal form that the editor writes back.
namespace NoteBodyFormat {

// ---- Content: body and transcripts --------------------------------------

inline const QString TranscriptsMarker = QStringLiteral("<!-- TRANSCRIPTIONS -->");

struct ContentParts
{
    QString body;
    // The text after the marker, trimmed; absent without a marker or when only
    // white space follows it.
    std::optional<QString> transcripts;
};

// Splits at the first marker; exactly one trailing "\n\n" of the body belongs to the separator.
ContentParts splitContent(const QString &content);
// The body alone, or body + "\n\n" + marker + "\n\n" + transcripts.
QString joinContent(const QString &body, const std::optional<QString> &transcripts);
// Adds a transcript: behind a new marker, or directly after the existing one (newest first).
QString appendTranscript(const QString &content, const QString &transcript);

// ---- Lines ---------------------------------------------------------------

enum class LineKind {
    Table,
    Heading1,
    Heading2,
    Heading3,
    OpenTask,
    DoneTask,
    Bullet,
    Numbered,
    Quote,
    Rule,
    Video,
    Image,
    Attachment,
    Text,
};

// The construct of one line by its own text (every row but tables, which need
// the lines around it), first match wins in the format's order.
LineKind lineKind(QStringView line);

// The length of the "^(\d+)\. " prefix; 0 when the line is not numbered.
qsizetype numberedPrefixLength(QStringView line);

// Trims spaces and tabs (and nothing else) at both ends.
QStringView trimSpacesAndTabs(QStringView text);
bool isBlank(QStringView line); // only spaces and tabs
// Characters as the user sees them (grapheme clusters), not UTF-16 units.
qsizetype characterCount(QStringView text);

// Marker-only lines (" @p(...) @due(...)") below a checklist line are joined onto it.
QString rejoinTaskMetadataLines(const QString &body);

// ---- Tables --------------------------------------------------------------

// Trimmed line begins and ends with "|" and has at least 3 characters.
bool isPipeRow(QStringView line);
// Trimmed line begins and ends with "|" and holds only "-", "|", ":" and spaces in between, with a "-".
bool isTableSeparatorRow(QStringView line);
// The cells of a pipe row: cut at "|", trimmed; the piece before the first
// "|" and an empty piece after the last one are not cells.
QStringList tableCells(QStringView row);
// A tab line as the pipe row "| a | b |" (pieces not trimmed).
QString tabLineAsPipeRow(QStringView line);

// A run of consecutive lines read together: a table, or a single line.
struct BodyBlock
{
    LineKind kind = LineKind::Text;
    qsizetype lineCount = 1;
    // For tables: the row lines in pipe form, separator rows left out.
    QStringList tableRows;
};

// The block that starts at lines[index]. A tab table starts and continues only
// on lines that would otherwise be text lines, so a task, heading or list item
// whose text holds a tab keeps its kind.
BodyBlock blockAt(const QStringList &lines, qsizetype index);

// The kind of every line of a body (after marker-only lines are joined).
QList<LineKind> classifyBody(const QString &body);

// ---- Task lines ------------------------------------------------------------

enum class TrimSet { SpacesAndTabs, WhitespaceAndNewlines };

struct TaskLineMetadata
{
    QString title;
    QString priority = QStringLiteral("none");
    std::optional<QString> dueDate;

    // The first "@p(high|medium|low|none)" (case-sensitive) is taken out, then
    // the first "@due(yyyy-MM-dd)" of what remains; the rest, trimmed, is the title.
    static TaskLineMetadata parse(const QString &text, TrimSet trim = TrimSet::SpacesAndTabs);
};

// "- [ ] " or "- [x] " + title + " @p(priority)" unless "none" + " @due(date)" when set.
QString taskLine(bool isChecked, const QString &title, const QString &priority, const std::optional<QString> &dueDate);

// ---- Markers ---------------------------------------------------------------

struct VideoMarker
{
    QString marker; // the whole matched text
    QString videoId;
    QString title;
};

struct MediaMarker
{
    QString marker; // the whole matched text, letter case as read
    QUuid id;
};

std::optional<VideoMarker> findVideoMarker(QStringView line);
// Image and attachment markers count only when their id is a UUID in the
// standard 8-4-4-4-12 form (either letter case).
std::optional<MediaMarker> findImageMarker(QStringView line);
std::optional<MediaMarker> findAttachmentMarker(QStringView line);

// A UUID in the standard 36-character form, either letter case; nothing else.
std::optional<QUuid> parseStrictUuid(QStringView text);
// Upper-case, 36 characters, no braces.
QString uuidText(const QUuid &id);

QString videoMarker(const QString &videoId, const QString &title);
QString imageMarker(const QUuid &id);
QString attachmentMarker(const QUuid &id);

// ---- Normal form of single constructs ---------------------------------------

// "| " + cells joined with " | " + " |".
QString tableRow(const QStringList &cells);
// "| --- | --- |" for two columns.
QString tableSeparator(qsizetype columns);

} // namespace NoteBodyFormat
