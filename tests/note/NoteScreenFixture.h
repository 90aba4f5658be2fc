#pragma once

#include "ManualMainQueue.h"
#include "TestStore.h"
#include "model/Note.h"
#include "note/NoteWorkRegistry.h"
#include "note/widgets/NoteDetailView.h"
#include "platform/Preferences.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// Two saved notes ("First" with the given body, "Second") and a note screen in a shown window, on a clock the
// test moves.
class NoteScreenFixture
{
public:
    explicit NoteScreenFixture(const QString &firstBody)
        : m_preferences(m_store.root() + QStringLiteral("/Quillet.conf")), m_appState(m_preferences),
          first(addNote(QStringLiteral("First"), firstBody)),
          second(addNote(QStringLiteral("Second"), QStringLiteral("Two")))
    {
        m_store.context()->save();
        window.resize(800, 600);
        auto *layout = new QVBoxLayout(&window);
        screen = new NoteDetailView(m_store.context(), &m_appState, &work, &window, queue);
        layout->addWidget(screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, TestWaits::untilDoneMs()));
    }

    bool saved() const { return !m_store.context()->hasChanges(); }
    // What the detail column does on every note change: the screen goes and a
    // new one shows the note; work the old one started runs on in work.
    void reopen(Note *note)
    {
        delete screen;
        screen = new NoteDetailView(m_store.context(), &m_appState, &work, &window, queue);
        window.layout()->addWidget(screen);
        screen->setNote(note);
    }
    ModelContext *context() const { return m_store.context(); }

    TestStore m_store;
    Preferences m_preferences;
    AppState m_appState;
    ManualMainQueue queue;
    NoteWorkRegistry work{m_store.context(), &m_appState};
    Note *first;
    Note *second;
    QWidget window;
    NoteDetailView *screen = nullptr;

private:
    Note *addNote(const QString &title, const QString &content)
    {
        auto *note = new Note(title, content, std::nullopt);
        m_store.context()->insert(note);
        return note;
    }
};
