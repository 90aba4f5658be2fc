#include "TypingDriver.h"

#include "app/DriverOutput.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>

namespace {

// Words of five letters, a line break after every eighth word.
QChar typedCharacter(int index)
{
    const int word = index / 6;
    if (index % 6 < 5)
        return QChar(u'a' + (word * 7 + index % 6) % 26);
    return word % 8 == 7 ? u'\n' : u' ';
}

} // namespace

TypingDriver::TypingDriver(ModelContext *context, AppState *appState, QWidget *window, QObject *parent)
    : QObject(parent), m_context(context), m_appState(appState), m_window(window)
{
    m_timer.setTimerType(Qt::PreciseTimer);
}

QString TypingDriver::typedText(int count)
{
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text += typedCharacter(i);
    return text;
}

void TypingDriver::start()
{
    m_note = new Note(QStringLiteral("Typing"), QString(), std::nullopt);
    m_context->insert(m_note);
    m_context->save();
    m_appState->selectNote(m_note);
    connect(&m_timer, &QTimer::timeout, this, &TypingDriver::findEditor);
    m_timer.start(50);
}

// The note's editor once it is on screen and takes keys.
void TypingDriver::findEditor()
{
    if (!m_window || !m_note)
        return;
    const QList<RichTextEditor *> editors = m_window->findChildren<RichTextEditor *>();
    for (RichTextEditor *editor : editors) {
        NotesEditorView *view = editor->editorView();
        if (editor->note() != m_note || !view || !view->isVisible() || view->isReadOnly())
            continue;
        m_editor = view;
        m_timer.disconnect(this);
        connect(&m_timer, &QTimer::timeout, this, &TypingDriver::typeKey);
        m_timer.start(KeyInterval);
        DriverOutput::printLine("ready " + m_note->id().toString(QUuid::WithoutBraces).toLatin1());
        return;
    }
}

void TypingDriver::typeKey()
{
    if (!m_editor)
        return;
    const QChar c = typedCharacter(m_typed);
    const int key = c == u'\n' ? Qt::Key_Return : c == u' ' ? Qt::Key_Space : Qt::Key_A + (c.unicode() - u'a');
    const QString text = c == u'\n' ? QStringLiteral("\r") : QString(c);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(m_editor, &press);
    QApplication::sendEvent(m_editor, &release);
    ++m_typed;
    DriverOutput::printLine("typed " + QByteArray::number(m_typed) + ' '
                            + QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
}
