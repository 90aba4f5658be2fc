#include "KeysWhileLoading.h"

#include "editor/NotesTextEditor.h"
#include "model/Note.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextEdit>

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

KeysWhileLoading::KeysWhileLoading(QTextEdit *view, NotesTextEditor *bridge)
    : QObject(view), m_view(view), m_bridge(bridge)
{
    view->installEventFilter(this);
    // After the view has become editable again (the bridge tells it first: its connection is older).
    connect(bridge, &NotesTextEditor::loadingChanged, this, [this](bool loading) {
        if (!loading)
            release();
    });
}

KeysWhileLoading::~KeysWhileLoading() = default;

bool KeysWhileLoading::eventFilter(QObject *watched, QEvent *event)
{
    // The view as a plain object: while it is being destroyed it is no longer a text edit.
    if (watched != parent() || m_releasing || !m_bridge || !m_bridge->isLoading())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (m_held.empty() && !edits(*static_cast<QKeyEvent *>(event)))
            return false;
        break;
    case QEvent::InputMethod:
        if (m_held.empty() && static_cast<QInputMethodEvent *>(event)->commitString().isEmpty())
            return false;
        break;
    default: return false;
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
