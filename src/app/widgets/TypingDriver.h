#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class AppState;
class ModelContext;
class Note;
class QWidget;

// Types for scripts/kill-test.sh, which starts Quillet with --typing-driver
// and kills it while it types. Makes a new note, opens it in the main window
// and, once its editor is shown, prints "ready <note id>" and presses one key
// every KeyInterval ms through the editor's own key handling, never pausing:
// the letters of typedText(), a line break now and then. After each key it
// prints "typed <keys so far> <milliseconds since the epoch>". Lines go to
// standard output unbuffered, so that a line printed is a line the script
// reads after the kill.
class TypingDriver : public QObject
{
    Q_OBJECT

public:
    static constexpr char Option[] = "--typing-driver";
    static constexpr int KeyInterval = 60; // ms between two keys, a brisk typist

    TypingDriver(ModelContext *context, AppState *appState, QWidget *window, QObject *parent = nullptr);

    void start();
    // The first count characters the driver types.
    static QString typedText(int count);

private:
    void findEditor();
    void typeKey();

    QPointer<ModelContext> m_context;
    QPointer<AppState> m_appState;
    QPointer<QWidget> m_window;
    QPointer<Note> m_note;
    QPointer<QWidget> m_editor;
    QTimer m_timer;
    int m_typed = 0;
};
