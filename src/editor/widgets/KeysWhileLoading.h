#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class NotesTextEditor;
class QEvent;
class NotesEditorView;

// Keys typed while a long note is still coming into the editor (after it
// opened, or after a change from elsewhere showed it anew), or while a long
// paste is going in, are not lost: the view is read-only meanwhile, so from the first key that would edit, every
// key is held, in order, and given to the view once the whole note (or
// paste) is in and the caret is back in its place (after the paste). Keys that only move or scroll pass while
// nothing is held. Main thread only.
class KeysWhileLoading : public QObject
{
    Q_OBJECT

public:
    KeysWhileLoading(NotesEditorView *view, NotesTextEditor *bridge);
    ~KeysWhileLoading() override;

    int heldCount() const { return int(m_held.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void release();
    bool holdsKeys() const;

    QPointer<NotesEditorView> m_view;
    QPointer<NotesTextEditor> m_bridge;
    std::vector<std::unique_ptr<QEvent>> m_held;
    bool m_releasing = false;
};
