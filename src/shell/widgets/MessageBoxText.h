#pragma once

class QMessageBox;

// Message boxes that show a title, a name or an answer from outside.
namespace MessageBoxText {

// Makes the box show its text and its informative text as written, never as
// markup or links: Qt reads either as rich text when it looks like HTML, and
// the box's own format setting reaches only the text. Call it once both are set.
void setPlain(QMessageBox *box);

// Makes the box wide enough for the desktop to show its whole window title
// (a question such as "Delete note?"): the title bar draws it in bold,
// centred between its buttons, and cuts what does not fit; the box's text
// still wraps within that width. Call it once the title and the informative
// text are set.
void fitTitle(QMessageBox *box);
// The width fitTitle() makes room for: the title in bold, with room on each
// side for three of the title bar's buttons.
int titleWidth(const QMessageBox *box);

} // namespace MessageBoxText
