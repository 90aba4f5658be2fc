#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace TranscriptList {
struct Item;
}

class ModelContext;
class Note;
class NoteImage;

// What the editor screen does with a note's content, apart from the text
// view: it splits the content at the transcripts marker so that the editor
// edits only the body, puts the saved transcripts back behind every body it
// writes, adds new transcripts, and turns images placed into the text into
// image records of the note. Main thread only.
class EditorScreenModel : public QObject
{
    Q_OBJECT

public:
    using ContentReader = std::function<QString()>;
    using ContentWriter = std::function<void(const QString &)>;

    // Bound to the note's content, followed as it changes.
    EditorScreenModel(Note *note, ModelContext *context, QObject *parent = nullptr);

    // Binds another text instead (an open locked note's draft); the owner
    // calls splitContent() whenever that text changes from elsewhere.
    void setContentBinding(ContentReader read, ContentWriter write);

    Note *note() const { return m_note; }
    QString content() const;

    // Splits the content again when it changed since the last split.
    void splitContent();
    // The text before the marker, without the one pair of line breaks that separates them.
    const QString &body() const { return m_cachedMainContent; }
    // The text after the marker, trimmed; none without a marker or when only white space follows it.
    const std::optional<QString> &transcripts() const { return m_cachedTranscriptionContent; }

    // Writes a body back: the content becomes the body, followed by the
    // transcripts part (when there is one) behind the marker.
    void setBody(const QString &body);
    // Adds a transcript: behind a new marker, or first after the marker.
    void appendTranscript(const QString &transcript);
    // Removes one transcript that the panel lists (nothing when it has moved since).
    void removeTranscript(const TranscriptList::Item &item);

    // Creates the image record of an image file that was placed into the
    // text: the first file of "NoteImages" whose name begins with the id's
    // upper-case text, with the same id, inserted, added to the note's
    // images and saved. None when no such file can be read as an image (or
    // its name leads out of the folder).
    NoteImage *registerInsertedImage(const QUuid &id);
    // The same for any note in a context.
    static NoteImage *registerImage(Note *note, ModelContext *context, const QUuid &id);

    bool isTranscriptionExpanded() const { return m_isTranscriptionExpanded; }
    void setTranscriptionExpanded(bool expanded) { m_isTranscriptionExpanded = expanded; }

Q_SIGNALS:
    // The body or the transcripts part was split anew from changed content.
    void contentSplit();

private:
    void writeTranscripts(const QString &content);

    QPointer<Note> m_note;
    QPointer<ModelContext> m_context;
    ContentReader m_read;
    ContentWriter m_write;
    QMetaObject::Connection m_noteConnection;

    QString m_cachedMainContent;
    std::optional<QString> m_cachedTranscriptionContent;
    std::optional<QString> m_lastSplitContent; // equal content skips the split
    bool m_isTranscriptionExpanded = false;
};
