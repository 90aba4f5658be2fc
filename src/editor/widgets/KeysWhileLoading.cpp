#include "KeysWhileLoading.h"

#include "NotesEditorView.h"
#include "editor/NotesTextEditor.h"
#include "model/Note.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

// Whether a key would change the text: it types something, or it is one of the keys that edit.
bool edits(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return true;
    default: break;
    }
    if (key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Undo)
        || key.matches(QKeySequence::Redo))
        return true;
    const QString text = key.text();
    return !text.isEmpty() && !(key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && text.front().isPrint();
}

} // namespace

KeysWhileLoading::KeysWhileLoading(NotesEditorView *view, NotesTextEditor *bridge)
    : QObject(view), m_view(view), m_bridge(bridge)
{
    view->installEventFilter(this);
    // After the view has become editable again (the bridge tells it first: its connection is older).
    connect(bridge, &NotesTextEditor::loadingChanged, this, [this](bool loading) {
        if (!loading)
            release();
    });
    connect(view, &NotesEditorView::pastingChanged, this, [this](bool pasting) {
        if (!pasting)
            release();
    });
}

bool KeysWhileLoading::holdsKeys() const
{
    return (m_bridge && m_bridge->isLoading()) || (m_view && m_view->isPasting());
}

KeysWhileLoading::~KeysWhileLoading() = default;

bool KeysWhileLoading::eventFilter(QObject *watched, QEvent *event)
{
    // The view as a plain object: while it is being destroyed it is no longer a text edit.
    const QEvent::Type type = event->type();
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::InputMethod;
    if (!key || watched != parent() || m_releasing || !holdsKeys())
        return QObject::eventFilter(watched, event);
    if (m_held.empty()) {
        const bool passes = type == QEvent::InputMethod
            ? static_cast<QInputMethodEvent *>(event)->commitString().isEmpty()
            : !edits(*static_cast<QKeyEvent *>(event));
        if (passes)
            return false;
    }
    m_held.emplace_back(event->clone());
    return true;
}

void KeysWhileLoading::release()
{
    m_releasing = true;
    std::vector<std::unique_ptr<QEvent>> held;
    held.swap(m_held);
    for (const std::unique_ptr<QEvent> &event : held) {
        if (m_view)
            QCoreApplication::sendEvent(m_view, event.get());
    }
    m_releasing = false;
}
