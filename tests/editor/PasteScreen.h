#pragma once

#include "ManualMainQueue.h"
#include "TestStore.h"
#include "editor/NotesTextEditor.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <functional>
#include <memory>
#include <optional>

// One note open in an editor screen in an offscreen window, with the
// write-back on a clock the test moves; files dropped on it are recorded.
class PasteScreen
{
public:
    // prepare: what the note holds besides its content (attachments), before the editor opens it.
    explicit PasteScreen(const QString &content, const std::function<void(Note *, ModelContext *)> &prepare = {})
        : m_note(new Note(QStringLiteral("Note"), content, std::nullopt))
    {
        m_store.context()->insert(m_note);
        if (prepare)
            prepare(m_note, m_store.context());
        m_store.context()->save();
        m_editor = std::make_unique<RichTextEditor>(m_note, m_store.context(), nullptr, m_queue);
        m_editor->resize(800, 600);
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor.get(), TestWaits::untilDoneMs()));
        m_editor->onFilesDropped = [this](const QList<QUrl> &files, std::optional<int> offset) {
            dropped = files;
            dropOffset = offset;
        };
    }

    NotesEditorView *view() const { return m_editor->editorView(); }
    RichTextEditor *editor() const { return m_editor.get(); }
    void closeEditor() { m_editor.reset(); }
    QTextDocument *document() const { return view()->document(); }
    Note *note() const { return m_note; }
    ModelContext *context() const { return m_store.context(); }
    ManualMainQueue &queue() { return m_queue; }
    // A long body comes in a part at a time: all of it, now.
    void finishLoading() { m_editor->textEditor()->finishLoading(); }
    QString root() const { return m_store.root(); }
    void placeCaret(int position)
    {
        QTextCursor caret = view()->textCursor();
        caret.setPosition(position);
        view()->setTextCursor(caret);
    }
    void select(int start, int end)
    {
        QTextCursor caret = view()->textCursor();
        caret.setPosition(start);
        caret.setPosition(end, QTextCursor::KeepAnchor);
        view()->setTextCursor(caret);
    }
    void paste(QMimeData *data)
    {
        QGuiApplication::clipboard()->setMimeData(data);
        view()->paste();
    }
    QString writtenContent()
    {
        m_queue.advance(NotesTextEditor::DebounceInterval);
        // A write-back due while lines of a long paste are still unwritten lands once they are written.
        // (A long paste's lines are written a slice a turn: a sanitizer build on a busy machine takes seconds.)
        if (!TestWaits::until([this] { return !m_editor->textEditor()->hasPendingWriteBack(); }))
            qWarning("the write-back did not land");
        return m_note->content();
    }
    int objectCount(int type) const
    {
        int count = 0;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                count += it.fragment().charFormat().objectType() == type ? it.fragment().length() : 0;
        }
        return count;
    }

    QList<QUrl> dropped;
    std::optional<int> dropOffset;

private:
    TestStore m_store;
    ManualMainQueue m_queue;
    Note *m_note;
    std::unique_ptr<RichTextEditor> m_editor;
};
