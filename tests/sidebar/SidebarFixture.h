#pragma once

#include "TestStore.h"
#include "model/AppSettings.h"
#include "model/CalendarEvent.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "platform/Preferences.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/locale/Translations.h"
#include "shell/AppState.h"
#include "sidebar/FolderTree.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A temporary store, preferences file and app state for the sidebar tests,
// with helpers that make folders and notes and read the tree back.
class SidebarFixture
{
public:
    SidebarFixture()
        : store(std::make_unique<TestStore>()),
          preferences(std::make_unique<Preferences>(store->root() + QStringLiteral("/Quillet.conf"))),
          appState(std::make_unique<AppState>(*preferences))
    {
    }

    // Once per test program: an in-memory keychain, English (United States)
    // formats and texts.
    static void useTestEnvironment()
    {
        KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Translations::install(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    ModelContext *context() const { return store->context(); }

    Folder *addFolder(const QString &name, qint64 sortOrder, Folder *parent = nullptr)
    {
        auto *folder = new Folder(name, QStringLiteral("folder"), QStringLiteral("#007AFF"),
                                  parent ? std::optional<QUuid>(parent->id()) : std::nullopt, sortOrder);
        context()->insert(folder);
        return folder;
    }

    Note *addNote(const QString &title, const QString &content = {}, Folder *folder = nullptr)
    {
        auto *note = new Note(title, content, folder ? std::optional<QUuid>(folder->id()) : std::nullopt);
        note->setUpdatedAt(Date(1000));
        context()->insert(note);
        return note;
    }

    CalendarEvent *addEvent(const QString &title, const Date &start, const Date &end,
                            const std::optional<QString> &meetingLink = std::nullopt)
    {
        auto *event = new CalendarEvent(QUuid::createUuid().toString(), title, std::nullopt, start, end, std::nullopt,
                                        meetingLink);
        context()->insert(event);
        return event;
    }

    // A settings record of a connected Google account (the token goes to the
    // keychain, which the test must have replaced by an in-memory one).
    AppSettings *connectCalendar(bool syncOn = true)
    {
        auto *settings = new AppSettings;
        settings->setGoogleAccessToken(QStringLiteral("token"));
        settings->setGoogleEmail(QStringLiteral("someone@example.com"));
        settings->setCalendarSyncEnabled(syncOn);
        context()->insert(settings);
        return settings;
    }

    // Every folder by ascending sortOrder, as the sidebar's query gives them.
    QList<Folder *> folders() const
    {
        return context()->fetch(FetchDescriptor<Folder>{{}, {SortDescriptor<Folder>(&Folder::sortOrder)}});
    }
    FolderTree tree() const { return FolderTree(folders()); }

    static QStringList names(const QList<Folder *> &folders)
    {
        QStringList result;
        for (const Folder *folder : folders)
            result.append(folder->name());
        return result;
    }
    static QList<qint64> sortOrders(const QList<Folder *> &folders)
    {
        QList<qint64> result;
        for (const Folder *folder : folders)
            result.append(folder->sortOrder());
        return result;
    }
    // "name@depth" for each flattened row.
    static QStringList rows(const QList<FlatFolderItem> &items)
    {
        QStringList result;
        for (const FlatFolderItem &item : items)
            result.append(item.folder->name() + u'@' + QString::number(item.depth));
        return result;
    }

    std::unique_ptr<TestStore> store;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<AppState> appState;
};
