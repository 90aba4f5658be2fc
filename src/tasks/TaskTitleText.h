#pragma once

#include <QString>

// A task title as the views outside the editor show it: the words the line's
// inline markup styles (bold, italic, strikethrough, code, links), without
// the marks. The stored title keeps its markup; this is only what is shown.
namespace TaskTitleText {

QString shown(const QString &title);

} // namespace TaskTitleText
