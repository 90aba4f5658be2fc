#pragma once

#include "ManualMainQueue.h"
#include "TestStore.h"
#include "attachments/LocalAttachmentIndex.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Attachment.h"
#include "model/Note.h"
#include "note/NoteAutosave.h"
#include "note/NoteDetailController.h"
#include "note/NoteLockService.h"
#include "note/NoteWorkRegistry.h"
#include "note/widgets/NoteDetailView.h"
#include "note/widgets/NoteHeaderView.h"
#include "platform/AppPaths.h"
#include "platform/Preferences.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

// A note titled "Plan" in a store, shown by a note screen on a clock the test moves.
class NoteDetailFixture
{
public:
    explicit NoteDetailFixture(const QString &content = QStringLiteral("Body"))
        : m_preferences(m_store.root() + QStringLiteral("/Quillet.conf")), m_appState(m_preferences),
          note(new Note(QStringLiteral("Plan"), content, std::nullopt))
    {
        KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());
        context()->insert(note);
        context()->save();
        window.resize(900, 600);
        auto *layout = new QVBoxLayout(&window);
        screen = new NoteDetailView(context(), &m_appState, &work, &window, queue);
        layout->addWidget(screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, TestWaits::untilDoneMs()));
    }
    ~NoteDetailFixture()
    {
        // Index clean-ups still running use the fixture's index.
        QThreadPool::globalInstance()->waitForDone();
        // An open locked note closes again, as at every start.
        if (m_shown && m_shown->isLocked())
            NoteLockService::shared().relock(m_shown);
        KeychainStore::setBackend(nullptr);
    }

    void open()
    {
        noteId = note->id();
        m_shown = note;
        m_appState.setSelectedNote(note);
        screen->setNote(note);
        queue.advance(NoteAutosave::ReadyDelay);
        screen->controller()->setAnalytics(&analytics);
        screen->controller()->setAttachmentIndex(&index);
    }
    // What the detail column does on every note change: the screen goes and a
    // new one shows the note; work the old one started runs on in work.
    void reopen(Note *shown)
    {
        delete screen;
        screen = new NoteDetailView(context(), &m_appState, &work, &window, queue);
        window.layout()->addWidget(screen);
        screen->setNote(shown);
        queue.advance(NoteAutosave::ReadyDelay);
    }
    void type(const QString &text)
    {
        NotesEditorView *view = screen->editor()->editorView();
        QTextCursor caret = view->textCursor();
        caret.movePosition(QTextCursor::End);
        view->setTextCursor(caret);
        QTest::keyClicks(view, text);
    }
    NoteHeaderView *header() const { return screen->header(); }
    ModelContext *context() const { return m_store.context(); }
    QString documents() const { return AppPaths::documentsFolder(); }
    // Writes a file below the documents folder and returns its path.
    QString writeFile(const QString &relative, const QByteArray &bytes)
    {
        const QString path = QDir(documents()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(bytes);
        return path;
    }
    Attachment *attach(const QString &localPath, const QString &name)
    {
        auto *attachment = new Attachment(name, QStringLiteral("txt"), QStringLiteral("text/plain"), 4, localPath,
                                          AttachmentType::Document);
        context()->insert(attachment);
        note->appendToAttachments(attachment);
        return attachment;
    }

    TestStore m_store;
    Preferences m_preferences;
    AppState m_appState;
    AnalyticsService analytics{m_preferences};
    LocalAttachmentIndex index{m_store.root() + QStringLiteral("/AttachmentIndex.sqlite")};
    ManualMainQueue queue;
    NoteWorkRegistry work{m_store.context(), &m_appState};
    Note *note;
    QUuid noteId;
    QPointer<Note> m_shown;
    QWidget window;
    NoteDetailView *screen = nullptr;
};

// "{{kind:id}}", a marker of the note body.
inline QString noteMarker(const char *kind, const QUuid &id)
{
    return QStringLiteral("{{%1:%2}}").arg(QString::fromLatin1(kind), id.toString(QUuid::WithoutBraces));
}
