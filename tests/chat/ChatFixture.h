#pragma once

#include "TestStore.h"
#include "chat/ChatWorkspace.h"
#include "model/Attachment.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "platform/Preferences.h"
#include "shell/AppState.h"

#include <QTemporaryDir>

// A fixture store with the app state, the assistant's workspace on them, and
// a clock fixed at Friday 2026-12-11 10:00 local time.
class ChatFixture
{
public:
    ChatFixture()
        : preferences(home.filePath(QStringLiteral("Quillet.conf"))), state(preferences),
          workspace(store.context(), &state)
    {
        workspace.setClock([] { return QDateTime(QDate(2026, 12, 11), QTime(10, 0)); });
    }

    ModelContext *context() const { return store.context(); }

    // A note updated `minutesAgo` before the fixed clock, created a day earlier still.
    Note *note(const QString &title, const QString &content = QString(), const std::optional<QUuid> &folderId = {},
               int minutesAgo = 0)
    {
        auto *note = new Note(title, content, folderId);
        const QDateTime updated = workspace.now().addSecs(-60 * minutesAgo);
        note->setUpdatedAt(Date::fromDateTime(updated));
        note->setCreatedAt(Date::fromDateTime(updated.addDays(-1)));
        store.context()->insert(note);
        return note;
    }

    Folder *folder(const QString &name, const std::optional<QUuid> &parentId = {}, qint64 sortOrder = 0)
    {
        auto *folder = new Folder(name, QStringLiteral("folder"), QStringLiteral("#007AFF"), parentId, sortOrder);
        store.context()->insert(folder);
        return folder;
    }

    static Attachment *attach(Note *note, const QString &fileName, const QString &extension, const QString &text,
                              AttachmentType type = AttachmentType::Document)
    {
        auto *attachment = new Attachment(fileName, extension, QStringLiteral("text/plain"), 1024,
                                          QStringLiteral("Attachments/") + fileName, type);
        if (!text.isEmpty())
            attachment->setExtractedText(text);
        note->appendToAttachments(attachment);
        return attachment;
    }

    TestStore store;
    QTemporaryDir home;
    Preferences preferences;
    AppState state;
    ChatWorkspace workspace;
};
