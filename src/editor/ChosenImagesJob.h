#pragma once

#include "ChosenPicture.h"
#include "NoteTextAccess.h"
#include "model/NoteImage.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTextCursor>
#include <functional>
#include <memory>
#include <optional>

class Note;

// Pictures chosen in the picture dialog, from the choice until they are in
// the note. Their files are read and copied under "NoteImages" on a worker
// while the user goes on typing; then the placer puts them into the editor's
// text at the place the caret had when they were chosen, a place that
// follows the edits made meanwhile. When the editor has gone by then
// (another note was opened), they land in the note's text instead, below
// the line that place was on (below the whole table on a table's line),
// through the given access (an open locked note's draft, sealed at once),
// and become image records of the note. Pictures that no note can take (it
// was deleted, or it is locked and closed) keep no copy. Deletes itself when
// done. Main thread only.
class ChosenImagesJob : public QObject
{
    Q_OBJECT

public:
    // Puts the pictures at place in the editor's text; how many went in.
    using Placer = std::function<int(const QList<NoteImageFile> &files, QTextCursor &place)>;

    // Starts reading at once.
    ChosenImagesJob(const QStringList &paths, std::shared_ptr<QTextCursor> place, Note *note, NoteTextAccess noteText,
                    Placer placer);

    // The content with the image markers put below body line `line` (below the table that line is a line of;
    // at the end of the body past its last line) as the editor puts pictures there: each on a line of its own
    // with an empty line after it. The transcripts stay where they are.
    static QString withImagesBelowLine(const QString &content, int line, const QStringList &markers);

    // The editor is going: the pictures will land in the note's text, below the line the place is on now.
    void editorClosed();

Q_SIGNALS:
    // The pictures are in the text: how many (0 when none could be read or placed).
    void finished(int placed);
    // After finished: the pictures that could not be read, each with why.
    void notRead(const QList<ChosenPicture> &pictures);

private:
    void read(const QList<ChosenPicture> &pictures);
    int landInNote(const QList<NoteImageFile> &files);

    std::shared_ptr<QTextCursor> m_place;
    QPointer<Note> m_note;
    NoteTextAccess m_noteText;
    Placer m_placer;
    int m_line = -1; // the place's body line once the editor has gone
};
