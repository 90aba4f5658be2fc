#pragma once

#include "editor/MainQueue.h"

#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class AppSettings;
class EditorToolbar;
class EditorScreenModel;
class KeysWhileLoading;
class LiveQueryModel;
class ModelContext;
class Note;
class NoteImage;
class NoteTextAccess;
class NotesEditorView;
class NotesTextEditor;
class QLabel;
class TranscriptsPanel;

// The editor screen of one note: the text view edits the body (the content
// above the transcripts marker) through the bridge, and every body written
// back is joined with the saved transcripts again, so the stored note never
// loses them while the user types. It adds video transcripts, turns images
// placed into the text into image records of the note, and follows the
// editor font size of the settings. One screen per shown note.
class RichTextEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal DefaultFontSize = 18;
    static constexpr int BottomContentInset = 110;
    static constexpr int TranscriptsMaxWidth = 730;
    static constexpr int TranscriptsSideMargin = 34;

    RichTextEditor(Note *note, ModelContext *context, QWidget *parent = nullptr,
                   MainQueue &queue = MainQueue::shared());
    // Writes back what is still waiting for its delay.
    ~RichTextEditor() override;

    Note *note() const;
    NotesEditorView *editorView() const { return m_view; }
    NotesTextEditor *textEditor() const { return m_bridge; }
    EditorScreenModel *model() const { return m_model; }

    // Gives the text view the focus when the screen is first shown.
    void setFocusOnAppear(bool focus) { m_focusOnAppear = focus; }
    bool focusOnAppear() const { return m_focusOnAppear; }

    // Set when the host can attach files: called with the caret's offset
    // (nothing without a text view). The toolbar shows its attach button
    // while one is set.
    void setOnAttach(std::function<void(std::optional<int>)> onAttach);
    EditorToolbar *toolbar() const { return m_toolbar; }
    TranscriptsPanel *transcriptsPanel() const { return m_transcripts; }
    // The line under the toolbar that says long lines are shown as they stand.
    QLabel *longLinesNotice() const { return m_longLinesNotice; }
    // Holds the keys typed while a long note is still coming in.
    KeysWhileLoading *keysWhileLoading() const { return m_keysWhileLoading; }
    // Told the files dropped on the text and the offset of the drop.
    std::function<void(const QList<QUrl> &, std::optional<int>)> onFilesDropped;

    // Adds a video transcript to the note's transcripts (newest first).
    void appendTranscript(const QString &transcript);
    // How a video's card and transcript reach the note once this screen is gone.
    void setNoteTextAccess(const NoteTextAccess &text);
    // Makes the image record of an image just placed into the text.
    NoteImage *registerInsertedImage(const QUuid &id);
    // Runs a write-back that waits for its delay, now.
    void flushPendingWriteBack();

    // The first settings record's editor font size, 18 without one.
    qreal editorFontSize() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void followFontSize();
    void showOutsideChange();
    void showTop();

    MainQueue &m_queue;
    EditorScreenModel *m_model;
    NotesEditorView *m_view;
    EditorToolbar *m_toolbar;
    NotesTextEditor *m_bridge;
    TranscriptsPanel *m_transcripts = nullptr;
    QLabel *m_longLinesNotice;
    KeysWhileLoading *m_keysWhileLoading = nullptr;
    LiveQueryModel *m_settings = nullptr;
    bool m_focusOnAppear = false;
    bool m_appeared = false;
    // Where the caret was in the view before a render from outside.
    std::optional<int> m_caretTop;
};
