#pragma once

#include <QList>
#include <QString>

// The AI summary's reply, made safe to show: Markdown marks and every tag
// but <b> and </b> taken out, and the result cut into plain and bold runs.
// Nothing here is ever read as HTML.
namespace SummaryText {

// The reply's clean form: trimmed, bold Markdown and <strong> turned into
// <b>...</b>, heading and list marks at line starts, links, inline code and
// every other tag reduced to their text, leftover marks removed.
QString sanitize(const QString &reply);

struct Run
{
    QString text;
    bool bold = false;
};
// The text cut at each literal <b> (bold from there) and </b> (plain from
// there); the tags themselves are not part of any run. Empty runs are left out.
QList<Run> runs(const QString &text);

} // namespace SummaryText
