#pragma once

#include <QString>

// A task title as the views outside the editor show it: the words the line's
// inline markup styles (bold, italic, strikethrough, code, links), without
// the marks. The stored title keeps its markup; this is only what is shown.
namespace TaskTitleText {

QString shown(const QString &title);
// A task record's title (the line's text after its box, markers and all) as
// shown: its words only, without the priority and due-date markers; a title
// that is nothing but markers shows as it stands.
QString shownOfRecord(const QString &recordTitle);

} // namespace TaskTitleText
