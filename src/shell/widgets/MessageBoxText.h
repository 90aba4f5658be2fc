#pragma once

class QMessageBox;

// Message boxes that show a title, a name or an answer from outside.
namespace MessageBoxText {

// Makes the box show its text and its informative text as written, never as
// markup or links: Qt reads either as rich text when it looks like HTML, and
// the box's own format setting reaches only the text. Call it once both are set.
void setPlain(QMessageBox *box);

} // namespace MessageBoxText
