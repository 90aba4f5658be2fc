#pragma once

#include "model/Note.h"
#include "model/QuilletSchema.h"
#include "platform/store/ModelContainer.h"

#include <QFile>
#include <QString>
#include <sqlite3.h>

// A store as the previous version of Quillet left it: made without giving
// back the pages of deleted records (auto_vacuum NONE), with notes of its own
// and the free pages a deleted note left behind.
namespace OlderStore {

// The text of the index-th note: chars characters, each note's its own.
inline QString noteText(int index, int chars)
{
    const QString line = QStringLiteral("Note %1, a line of its words that goes on. ").arg(index);
    return line.repeated(chars / line.size() + 1).left(chars);
}

// notes notes of noteChars characters each, titled "Note <i>", and freeChars
// characters' worth of free pages.
inline bool make(const QString &path, int notes, int noteChars, int freeChars)
{
    {
        StoreError error;
        auto container = ModelContainer::create(QuilletSchema::schema(), ModelConfiguration{path}, &error);
        if (!container)
            return false;
        ModelContext *context = container->mainContext();
        for (int i = 0; i < notes; ++i)
            context->insert(new Note(QStringLiteral("Note %1").arg(i), noteText(i, noteChars), std::nullopt));
        context->insert(new Note(QStringLiteral("Deleted"), QString(freeChars, u'd'), std::nullopt));
        if (!context->save())
            return false;
    }
    sqlite3 *db = nullptr;
    const bool made = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db,
                        "PRAGMA auto_vacuum=NONE; VACUUM; DELETE FROM Note WHERE title='Deleted';"
                        "PRAGMA wal_checkpoint(TRUNCATE);",
                        nullptr, nullptr, nullptr)
            == SQLITE_OK;
    sqlite3_close(db);
    return made;
}

} // namespace OlderStore
