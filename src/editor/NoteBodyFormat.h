#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <utility>

// The note body format: a note's content is a body in a small Markdown dialect
// with whole-line markers of our own, optionally followed by the transcripts
// marker line and the saved transcripts. These plain functions split and join
// content, classify lines, read task metadata, markers and tables, and build
// lines in the normal form that the editor writes back.
namespace NoteBodyFormat {

// ---- Content: body and transcripts --------------------------------------

inline const QString TranscriptsMarker = QStringLiteral("<!-- TRANSCRIPTIONS -->");
// The marker as body text: a zero-width space after "<!" keeps it reading as it does but makes it no marker.
inline const QString TranscriptsMarkerAsText = QStringLiteral("<!\u200B-- TRANSCRIPTIONS -->");

struct ContentParts
{
    QString body; // as the editor shows it (shownBody)
    // The text after the marker, trimmed; absent without a marker or when only white space follows it.
    std::optional<QString> transcripts;
};

// Where the transcripts marker stands: its first occurrence outside a fenced code block (a marker written in
// code is the code's text); -1 for none. Every reader and writer of a note's transcripts finds the marker here.
qsizetype transcriptsMarkerAt(QStringView content);
// The content before that marker, untrimmed; all of it without one.
QStringView textBeforeTranscripts(QStringView content);
// A body as it is stored: each marker outside code written as text (TranscriptsMarkerAsText), so that a marker
// typed or pasted into the body stays the body's text and the transcripts begin where they did.
QString storedBody(const QString &body);
// A stored body as the editor shows it: what storedBody wrote as text is the marker again.
QString shownBody(const QString &body);
// Splits at that marker; exactly one trailing "\n\n" of the body belongs to the separator.
ContentParts splitContent(const QString &content);
// The body alone, or body + "\n\n" + marker + "\n\n" + transcripts, a fence the body leaves open closed first
// (so that the marker is found); the body stored (storedBody) either way.
QString joinContent(const QString &body, const std::optional<QString> &transcripts);
// The content with its marker on a line of its own: where other text shares the marker's line, the body and the
// transcripts as the split reads them are joined again (the body's fence closed); otherwise the content as it is.
// Writers that work at the marker start from here, so that what the body shows as code stays code and the marker
// stays the one found.
QString withMarkerOnItsLine(const QString &content);
// Adds a transcript: behind a new marker, or directly after the existing one (newest first). A body that ends
// inside an open code fence gets its fence closed first, so the new marker is found.
QString appendTranscript(const QString &content, const QString &transcript);
// The length of the whole blank lines (white space up to a line break) the text begins with.
qsizetype blankLinesAtStart(QStringView text);
// The text without its leading blank lines and its trailing white space. The first line keeps its indentation,
// so no line changes whether it is code (an indented "```" opens no fence).
QString withoutBlankEnds(const QString &text);
// Outside text (a video's title, description or captions) that goes into the transcripts part, with every "## "
// written "##" + no-break space: it then holds no "### " and no "## YouTube:", the headings that open a transcript.
QString withoutTranscriptHeadings(QString text);
// The text with a code fence that is still open at its end closed by a line of as many backticks.
QString withClosedFence(const QString &text);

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
    CodeFence, // a fenced code block, from its opening line through its closing one
    Text,
};

// The construct of one line by its own text (every row but tables, which need
// the lines around it), first match wins in the format's order.
LineKind lineKind(QStringView line);
// The length of the prefix that makes a line's kind by its own text: a heading's "#"s, a task's "- [ ] ", a
// bullet's "- ", a quote's "> " or a number's "12. ", the space after it included; 0 for a line without one (a
// rule's or a fence's line is all its kind's).
qsizetype linePrefixLength(QStringView line);

// The number of backticks (three or more) that open a fenced code block on
// this line; 0 when it opens none.
qsizetype fenceOpening(QStringView line);
// Whether the line closes a fence opened by that many backticks: as many or
// more backticks and nothing else but spaces and tabs.
bool closesFence(QStringView line, qsizetype ticks);
// The backticks of the fence open after this line, given those open before it (0: none).
qsizetype fenceAfter(qsizetype open, QStringView line);
// The code of a text that is one fenced code block (its first line opens the fence, its last line closes it and
// no line between does, a line break after it taken along): the lines between the fences. Any other text as it is.
QString withoutWrappingFence(const QString &text);
// A text with the fences of every fenced code block that it closes taken out, the code between them kept, for
// text that goes into code: its lines are code, and a fence among them would close the code it goes into.
QString withoutClosedFences(const QString &text);
// Whether the text's last line closes a fence opened on an earlier line of it.
bool endsWithClosingFence(QStringView text);
// For every line, whether it belongs to a fenced code block (its fence lines
// included). A fence that is never closed runs to the end.
QList<bool> fencedLines(const QStringList &lines);

// The length of the "^(\d+)\. " prefix; 0 when the line is not numbered.
qsizetype numberedPrefixLength(QStringView line);

// Trims spaces and tabs (and nothing else) at both ends.
QStringView trimSpacesAndTabs(QStringView text);
bool isBlank(QStringView line); // only spaces and tabs
// Characters as the user sees them (grapheme clusters), not UTF-16 units.
qsizetype characterCount(QStringView text);

// Marker-only lines (" @p(...) @due(...)") below a checklist line are joined
// onto it (not onto one too long to style); lines of fenced code blocks are left as they are.
QString rejoinTaskMetadataLines(const QString &body);
// Whether line is made of task markers alone (spaces and tabs around them).
bool isTaskMarkersLine(QStringView line);
// Whether line is a marker-only line that reading joins onto the line above.
bool joinsTaskLineAbove(QStringView line, QStringView above);

// A line holds one media marker and nothing else: the body with every marker that shares its line with other
// text (outside fenced code, tables and lines too long to style) on a line of its own, and the text before and
// after it on lines of their own, trimmed of spaces and tabs where they were cut off the marker (a part of white
// space alone goes). "see {{img:…}} here" is the three lines "see", the marker and "here": no word beside a
// marker is lost, and each part is read as the line it now is.
QString withMediaOnOwnLines(const QString &body);
// Where the marker stands in a line that the body reads as a media line holding other text too (a line that
// withMediaOnOwnLines() puts apart): the marker's first character and its length. None for a line that holds
// no marker, the marker alone, or is a table row or too long to style. Lines of fenced code are the caller's.
std::optional<std::pair<qsizetype, qsizetype>> mediaMarkerAmongText(QStringView line);

// ---- Tables --------------------------------------------------------------

// Column alignment as the separator row gives it: ":--" left, "--:" right,
// ":-:" centre.
enum class Alignment { None, Left, Right, Centre };

// Trimmed line begins and ends with "|" and has at least 3 characters.
bool isPipeRow(QStringView line);
// Trimmed line begins and ends with "|" and holds only "-", "|", ":" and spaces in between, with a "-".
bool isTableSeparatorRow(QStringView line);
// The cells of a pipe row: cut at every "|" that is not escaped as "\|",
// trimmed, "\|" read as "|"; the piece before the first "|" and an empty
// piece after the last one are not cells. A row whose cells are all dashes
// written with a leading backslash (so that it is no separator row) loses
// those backslashes.
QStringList tableCells(QStringView row);
// The alignment of each column of a separator row.
QList<Alignment> tableAlignments(QStringView separatorRow);
// A line holding a tab that is not blank and would otherwise be a text line: a row of a tab table. A line that,
// indented, begins with a task's mark is none: the task views read it as a task.
bool isTabRow(QStringView line);
// A tab line as the pipe row "| a | b |" (pieces not trimmed, "|" escaped).
QString tabLineAsPipeRow(QStringView line);
// How many cells a line that reads as a table's row holds of its own (a pipe row's, a tab line's pieces): a table of
// more columns draws it with empty cells after them. None for a line of no row.
std::optional<qsizetype> rowCells(QStringView line);

// A run of consecutive lines read together: a table, or a single line.
struct BodyBlock
{
    LineKind kind = LineKind::Text;
    qsizetype lineCount = 1;
    // For tables: the row lines in pipe form, separator rows left out.
    QStringList tableRows;
    // For tables: the column alignments of the first separator row.
    QList<Alignment> alignments;
};

// The block that starts at lines[index]. A fenced code block comes first. A tab table starts and continues only
// on lines that would otherwise be text lines, so a task, heading or list item
// whose text holds a tab keeps its kind.
BodyBlock blockAt(const QStringList &lines, qsizetype index);
BodyBlock blockAt(const QList<QStringView> &lines, qsizetype index);

// Whether a line may be one of a table's: a pipe row, a separator row, or a line holding a tab that is not blank.
bool mayBeTableLine(QStringView line);
// Whether a line reads as one of a table's: a pipe row, a separator row or a tab row.
bool readsAsTableLine(QStringView line);
// The index of the last line of the table that holds lines[index]; none when that line is no table's. No fenced
// code block is open before the first line.
std::optional<qsizetype> lastTableLine(const QList<QStringView> &lines, qsizetype index);
// Where the table that holds the line beginning at lineStart ends (after its last line's text); -1 when that line
// is no table's (a line of a fenced code block is none).
qsizetype tableEndAt(QStringView text, qsizetype lineStart);

// The kind of every line of a body (after marker-only lines are joined).
QList<LineKind> classifyBody(const QString &body);

// ---- Task lines ------------------------------------------------------------

// What a task title is trimmed of, as the note stores it: spaces, tabs, carriage returns and no-break spaces.
bool isTaskTitleEdge(QChar c);
QStringView trimmedTaskTitle(QStringView title);

enum class TrimSet { SpacesAndTabs, WhitespaceAndNewlines };

struct TaskLineMetadata
{
    QString title;
    QString priority = QStringLiteral("none");
    std::optional<QString> dueDate;

    // The first "@p(high|medium|low|none)" (case-sensitive) is taken out, then
    // the first "@due(yyyy-MM-dd)" of what remains; the rest, trimmed, is the
    // title. A marker inside a code span or a link is title text.
    static TaskLineMetadata parse(const QString &text, TrimSet trim = TrimSet::SpacesAndTabs);
};

// Where the priority and due-date markers of a text stand: [start, end) pairs.
QList<std::pair<qsizetype, qsizetype>> markerRanges(QStringView text);
// The same, without those that stand in a code span or a link: the markers a task line reads.
QList<std::pair<qsizetype, qsizetype>> markerRangesOutsideCode(const QString &text);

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

// "| " + cells joined with " | " + " |", with "|" in a cell escaped as "\|"
// and the cells of a row of dashes escaped so that it stays a row.
QString tableRow(const QStringList &cells);
// "| --- | --- |" for two columns, with the alignment colons.
QString tableSeparator(qsizetype columns, const QList<Alignment> &alignments = {});

} // namespace NoteBodyFormat
