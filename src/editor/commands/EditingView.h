#pragma once

#include <QTextCharFormat>
#include <QTextCursor>

class QByteArray;
class QKeyEvent;
class QMimeData;
class QString;
class QTextDocument;
class QUrl;

// What the editing commands ask of the view the note is edited in: its text, its caret, whether the text takes
// edits now, and the few things the view does itself (the text edit's own key and paste, pictures, videos and
// links put in at the caret). The view routes keys, drops and pastes to the commands; the commands decide.
class EditingView
{
public:
    virtual ~EditingView() = default;

    virtual QTextDocument *editedDocument() const = 0;
    virtual QTextCursor caret() const = 0;
    virtual void placeCaret(const QTextCursor &caret) = 0;
    // True while the view is read-only (a long paste going in makes it so).
    virtual bool refusesEdits() const = 0;
    // The format typed text takes at the caret, and that format read again from the character before it.
    virtual QTextCharFormat typingFormat() const = 0;
    virtual void updateTypingFormat() = 0;
    // The text edit's own handling of a key and of pasted data, with nothing of the commands'.
    virtual void pressKeyAsTextEdit(QKeyEvent *event) = 0;
    virtual void pasteAsTextEdit(const QMimeData *source) = 0;
    // Pictures, videos and links put in at the caret by the view.
    virtual bool insertImageData(const QByteArray &data) = 0;
    virtual bool insertImageFile(const QString &path) = 0;
    virtual void insertYouTube(const QString &videoId, const QUrl &url) = 0;
    virtual void insertAddressLink(const QUrl &url, const QString &text) = 0;
};
