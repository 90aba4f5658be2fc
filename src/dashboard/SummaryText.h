#pragma once

#include <QList>
#include <QString>

// The AI summary's reply, made safe to show: Markdown marks and every tag
// but <b> and </b> taken out, and the result cut into plain and bold runs.
// Nothing here is ever read as HTML.
namespace SummaryText {

// The reply's clean form: trimmed, bold Markdown and <strong> turned into
// <b>...</b>, heading and list marks at line starts, links, inline code and
// every other tag reduced to their text, leftover marks removed; all of it
// again until nothing changes, so that cleaning a clean text changes nothing.
QString sanitize(const QString &reply);

// The most characters of a summary the card shows (its words, without the
// bold tags): a summary of two or three sentences is far shorter, and a
// reply of any size is laid out, stored and read back at this cost at most.
inline constexpr qsizetype kShownLength = 1200;

// The clean form (sanitize) of a reply or a stored summary, cut after
// kShownLength - 1 characters of words, at a space where there is one, and
// ended with "…"; a shorter one unchanged. Only the reply's beginning is
// read, so the cost does not grow with the reply's size. Applying it again
// changes nothing.
QString shownForm(const QString &reply);

struct Run
{
    QString text;
    bool bold = false;
};
// The text cut at each literal <b> (bold from there) and </b> (plain from
// there); the tags themselves are not part of any run. Empty runs are left out.
QList<Run> runs(const QString &text);

} // namespace SummaryText
