#pragma once

#include "TaskPriority.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <optional>

// The grammar of a task line in a note's content, shared by the task reader
// and its writers:
//
//   <blanks>- [ ] <text><blanks>     an open task
//   <blanks>- [x] <text><blanks>     a done task ("- [X] " too)
//
// Anywhere in the text may stand a priority marker "@p(high|medium|low|none)"
// and a due-date marker "@due(yyyy-MM-dd)"; the writers append them at the
// end of the line after one space. A marker inside a code span is the code's
// text, as the editor shows it: no reader takes it and no writer changes it. Dates are always written with ASCII digits
// in the Gregorian calendar, whatever the user's locale, so that a line stays
// readable when the locale changes; the time zone is the current one.
namespace TaskLine {

// A stretch of a text, in UTF-16 code units.
struct Range
{
    qsizetype start = 0;
    qsizetype length = 0;
};

struct Mark
{
    bool isCompleted = false;
    QStringView text; // what follows the six-character mark, untrimmed
};

struct PriorityMarker
{
    Range range;
    TaskPriority priority = TaskPriority::None;
};

struct DueDateMarker
{
    Range range;
    QStringView dateText; // the part between the parentheses
};

// What the markers of a task text say, and what they take out of its title:
// the first due-date marker once, and every copy of the first priority
// marker (looked for in the text before the due-date marker was cut) that
// stands outside a code span.
struct Markers
{
    std::optional<Range> dueDateMarker;
    std::optional<QDate> dueDay; // none when the marker names no calendar day
    TaskPriority priority = TaskPriority::None;
    bool hasPriorityMarker = false;
};

// The first c in text from pos on, or -1. Lines and task texts are short:
// a plain loop beats the set-up of a vectorised search.
inline qsizetype findChar(QStringView text, char16_t c, qsizetype from = 0)
{
    const char16_t *begin = text.utf16();
    const char16_t *end = begin + text.size();
    const char16_t *found = std::find(begin + from, end, c);
    return found == end ? -1 : found - begin;
}

// Calls visit(line, index) for every piece of content between line feeds,
// numbered from 0; a content ending in a line feed ends in an empty line.
template<class Visit> void forEachLine(QStringView content, Visit visit)
{
    int index = 0;
    qsizetype start = 0;
    for (qsizetype end = findChar(content, u'\n'); end >= 0; end = findChar(content, u'\n', start)) {
        visit(content.sliced(start, end - start), index++);
        start = end + 1;
    }
    visit(content.sliced(start), index);
}

// Removes tabs and Unicode space separators at both ends; line breaks stay.
QStringView trimmed(QStringView text);

// The checkbox mark of a line: the trimmed line begins with "- [ ] ",
// "- [x] " or "- [X] ", and the mark's closing blank is a character of its
// own (a combining mark right after it would make both one character).
std::optional<Mark> readMark(QStringView line);

// The first priority marker of a text outside its code spans (case-sensitive:
// "@p(HIGH)" is text).
std::optional<PriorityMarker> findPriorityMarker(QStringView text);
// The first due-date marker outside the code spans: "@due(" four digits "-"
// two digits "-" two digits ")". Digits of any script match here; only ASCII
// ones make a date.
std::optional<DueDateMarker> findDueDateMarker(QStringView text);

Markers readMarkers(QStringView text);
// Whether anything but blanks is left of the text once the markers are out.
bool hasTitle(QStringView text, const Markers &markers);
// The text without its markers, trimmed; blanks inside stay as they are.
QString title(QStringView text, const Markers &markers);

// A "yyyy-MM-dd" date in the Gregorian calendar; none for anything that is
// no calendar day (2025-02-30, month 13, year 0, non-ASCII digits).
std::optional<QDate> readDate(QStringView text);
QString formatDate(QDate date);

// The line rewrites behind the writers; each takes and returns one line.
// The checkbox is flipped in place, and so is every other mark of the line
// outside a code span: indentation and everything else stay.
QString withCompletion(QString line, bool completed);
// The first marker of its kind is cut out, the line trimmed, and the new
// marker (if any; priority none is never written) appended after one space.
QString withPriority(QStringView line, TaskPriority priority);
QString withDueDate(QStringView line, std::optional<QDate> day);

} // namespace TaskLine
