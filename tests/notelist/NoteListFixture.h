#pragma once

#include "TestStore.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "notelist/NoteListModel.h"
#include "platform/Preferences.h"
#include "shell/AppState.h"

#include <QStringList>
#include <memory>

// A temporary store with an app state (its own preferences file) and the
// note list's model over them. Notes get distinct change dates counted back
// from a fixed moment, so their order is known.
class NoteListFixture
{
public:
    NoteListFixture()
        : preferences(store.root() + QStringLiteral("/Quillet.conf")), appState(preferences),
          model(std::make_unique<NoteListModel>(store.context(), &appState))
    {
    }

    ModelContext *context() const { return store.context(); }

    Note *addNote(const QString &title, const QString &content, double minutesAgo, bool pinned = false,
                  const std::optional<QUuid> &folderId = std::nullopt)
    {
        auto *note = new Note(title, content, folderId);
        note->setUpdatedAt(kNow.addingTimeInterval(-60.0 * minutesAgo));
        note->setIsPinned(pinned);
        store.context()->insert(note);
        return note;
    }

    Folder *addFolder(const QString &name, qint64 sortOrder = 0, const std::optional<QUuid> &parentId = std::nullopt)
    {
        auto *folder = new Folder(name, QStringLiteral("folder"), QStringLiteral("#007AFF"), parentId, sortOrder);
        store.context()->insert(folder);
        return folder;
    }

    // The titles of the listed notes, in order.
    QStringList titles() { return titlesOf(model->filteredNotes()); }

    static QStringList titlesOf(const QList<Note *> &notes)
    {
        QStringList titles;
        for (const Note *note : notes)
            titles.append(note->title());
        return titles;
    }

    static inline const Date kNow = Date::fromUnixTime(1735689600.0); // 2025-01-01

    TestStore store;
    Preferences preferences;
    AppState appState;
    std::unique_ptr<NoteListModel> model;
};
