#pragma once

#include "editor/commands/ViewCommand.h"

#include <QList>
#include <QString>
#include <QTextCursor>

class DeletionRepair;
class NotePaste;

// The link button's command, decided here. A link goes on the user's words only: the editor's drawing (a bullet's
// or a quote's mark, a number's prefix, a task's checkbox and pills with the spaces the drawing puts before them, a
// table's bars, padding and separator line, a rule) is never its text, and every line keeps its kind, its task its
// priority and date. The line a link lands in is read again from its Markdown, so that the screen shows what the
// note stores (in a heading, a quote, a task's title; in a table's cell, whose text the note keeps as it stands, the
// link's Markdown as characters). One step on the undo stack.
class LinkInsertion : private ViewCommand
{
public:
    // paste: reads the lines a link lands in again; deletion: the Delete key's removal of a selection.
    LinkInsertion(EditingView &view, NotePaste &paste, DeletionRepair &deletion);

    // The user's words of a selection, what the link sheet offers as the link's text: each line's (each cell's)
    // selected words, the drawing left out, one space between them.
    static QString wordsOf(const QTextCursor &selection);

    // Puts a link to url (FormattingCommands::linkAddress) showing text at the view's selection:
    // - with the selection's own words (wordsOf), those words become the link where they stand, a link for each
    //   line's or cell's words;
    // - with other text, over words of one line or cell, the text takes their place;
    // - over words of several lines with other text, the selection goes as the Delete key takes it and the link
    //   goes where the caret is then;
    // - without a selection, or over drawing alone, where typed text would go there (a task's title, a list item's
    //   text, the row below a separator line).
    // The caret goes after the (last) link. False, with nothing done, when text or url is empty or url makes no
    // address.
    bool insertLink(const QString &text, const QString &url);

private:
    // A stretch of the user's words: document positions.
    struct Words
    {
        int from = 0;
        int to = 0;
    };
    static QList<Words> wordsInSelection(const QTextCursor &selection);
    // Where typed text goes at the caret (no selection).
    void placeAsTyped();
    // The link's Markdown in place of the stretch [from, to), the line read again; the caret after it.
    void linkStretch(int from, int to, const QString &markdown);
    // Each stretch of words a link of its own to href; the caret after the last.
    void linkWordsWhereTheyStand(const QList<Words> &words, const QString &href);
    static QString linkMarkdown(const QString &text, const QString &href);

    NotePaste &m_notePaste;
    DeletionRepair &m_deletion;
};
