#include "TestStore.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "platform/Preferences.h"
#include "shell/AppState.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using SidebarItem = AppState::SidebarItem;

namespace {

const QString kNoteKey = QStringLiteral("lastSelectedNoteId");
const QString kSelectionKey = QStringLiteral("lastSidebarSelection");
const QString kFolderKey = QStringLiteral("lastSidebarFolderId");
const QUuid kFolderId = QUuid::fromString(QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301"));
const QString kFolderText = QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301");

} // namespace

class TestAppState : public QObject
{
    Q_OBJECT

private:
    // The stored text of a key, or "<none>".
    QString stored(const QString &key) const
    {
        Preferences reread(m_preferences->fileName());
        return reread.contains(key) ? reread.stringValue(key) : QStringLiteral("<none>");
    }
    void store(const QString &key, const QString &value)
    {
        if (value == u"<none>")
            m_preferences->remove(key);
        else
            m_preferences->setValue(key, value);
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<Preferences>(m_dir->filePath(QStringLiteral("Quillet.conf")));
        m_state = std::make_unique<AppState>(*m_preferences);
    }
    void cleanup()
    {
        m_state.reset();
        m_preferences.reset();
    }

    void startsWithTheInitialValues()
    {
        m_preferences->setValue(kSelectionKey, QStringLiteral("tasks"));
        AppState state(*m_preferences);
        QCOMPARE(state.sidebarSelection(), SidebarItem::home());
        QVERIFY(!state.selectedNoteId());
        QVERIFY(!state.selectedNote());
        QVERIFY(!state.isNoteMaximized());
        QVERIFY(!state.pendingAutoTranscription());
        QVERIFY(!state.attachmentImportProgress());
        QVERIFY(state.recentlyDeletedNoteIds().isEmpty());
        QVERIFY(state.searchQuery().isEmpty());
    }

    void selectingANoteRemembersItsId()
    {
        Note note(QStringLiteral("t"), QString(), std::nullopt);
        QSignalSpy idChanged(m_state.get(), &AppState::selectedNoteIdChanged);

        m_state->selectNote(&note);
        QCOMPARE(m_state->selectedNote(), &note);
        QCOMPARE(m_state->selectedNoteId(), std::optional<QUuid>(note.id()));
        const QString text = note.id().toString(QUuid::WithoutBraces).toUpper();
        QCOMPARE(stored(kNoteKey), text);
        QCOMPARE(m_state->lastSelectedNoteId(), std::optional<QUuid>(note.id()));

        m_state->selectNote(&note); // the same note again writes the same text again
        QCOMPARE(idChanged.count(), 2);
        QCOMPARE(stored(kNoteKey), text);

        m_state->selectNote(nullptr);
        QVERIFY(!m_state->selectedNote());
        QVERIFY(!m_state->selectedNoteId());
        QCOMPARE(stored(kNoteKey), QStringLiteral("<none>"));
    }

    void assigningTheNoteDirectlyKeepsTheIdInStep()
    {
        Note first(QStringLiteral("a"), QString(), std::nullopt);
        Note second(QStringLiteral("b"), QString(), std::nullopt);
        QSignalSpy idChanged(m_state.get(), &AppState::selectedNoteIdChanged);
        QSignalSpy noteChanged(m_state.get(), &AppState::selectedNoteChanged);

        m_state->setSelectedNote(&first);
        QCOMPARE(m_state->selectedNoteId(), std::optional<QUuid>(first.id()));
        m_state->setSelectedNote(&first); // same id: the id is not assigned again
        QCOMPARE(idChanged.count(), 1);
        QCOMPARE(noteChanged.count(), 2);

        m_state->setSelectedNote(&second);
        QCOMPARE(stored(kNoteKey), second.id().toString(QUuid::WithoutBraces).toUpper());
        m_state->setSelectedNote(nullptr);
        QCOMPARE(stored(kNoteKey), QStringLiteral("<none>"));
        QCOMPARE(idChanged.count(), 3);
    }

    void aDestroyedNoteIsNoLongerSelected()
    {
        auto *note = new Note(QStringLiteral("t"), QString(), std::nullopt);
        m_state->selectNote(note);
        delete note;
        QVERIFY(!m_state->selectedNote());
    }

    void lastSelectedNoteId_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("missing") << QStringLiteral("<none>") << false;
        QTest::newRow("upper case") << kFolderText << true;
        QTest::newRow("lower case") << kFolderText.toLower() << true;
        QTest::newRow("braces") << u'{' + kFolderText + u'}' << false;
        QTest::newRow("not a UUID") << QStringLiteral("yesterday's note") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void lastSelectedNoteId()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        store(kNoteKey, text);
        QCOMPARE(m_state->lastSelectedNoteId(), valid ? std::optional<QUuid>(kFolderId) : std::nullopt);
    }

    void sidebarSelectionIsRemembered_data()
    {
        QTest::addColumn<SidebarItem>("item");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("folderId");

        const QUuid other = QUuid::createUuid();
        QTest::newRow("folder") << SidebarItem::folder(other) << QStringLiteral("folder")
                                << other.toString(QUuid::WithoutBraces).toUpper();
        QTest::newRow("home") << SidebarItem::home() << QStringLiteral("home") << QStringLiteral("<none>");
        QTest::newRow("tasks") << SidebarItem::tasks() << QStringLiteral("tasks") << QStringLiteral("<none>");
        QTest::newRow("search leaves the stored selection")
            << SidebarItem::search() << QStringLiteral("folder") << kFolderText;
    }
    void sidebarSelectionIsRemembered()
    {
        QFETCH(SidebarItem, item);
        QFETCH(QString, selection);
        QFETCH(QString, folderId);
        store(kSelectionKey, QStringLiteral("folder"));
        store(kFolderKey, kFolderText);

        m_state->setSidebarSelection(item);
        QCOMPARE(m_state->sidebarSelection(), item);
        QCOMPARE(stored(kSelectionKey), selection);
        QCOMPARE(stored(kFolderKey), folderId);
    }

    void restoreSidebarSelection_data()
    {
        QTest::addColumn<QString>("selection"); // stored before, "<none>" for missing
        QTest::addColumn<QString>("folderId");  // stored before
        QTest::addColumn<SidebarItem>("expected");
        QTest::addColumn<QString>("selectionAfter"); // stored after
        QTest::addColumn<QString>("folderIdAfter");

        const QString none = QStringLiteral("<none>");
        const QString folder = QStringLiteral("folder");
        const QString home = QStringLiteral("home");
        QTest::newRow("missing") << none << kFolderText << SidebarItem::home() << home << none;
        QTest::newRow("home") << home << none << SidebarItem::home() << home << none;
        QTest::newRow("unknown text") << QStringLiteral("inbox") << kFolderText << SidebarItem::home() << home << none;
        QTest::newRow("search was never stored")
            << QStringLiteral("search") << none << SidebarItem::home() << home << none;
        QTest::newRow("tasks") << QStringLiteral("tasks") << kFolderText << SidebarItem::tasks()
                               << QStringLiteral("tasks") << none;
        QTest::newRow("folder") << folder << kFolderText << SidebarItem::folder(kFolderId) << folder << kFolderText;
        QTest::newRow("folder, lower-case id")
            << folder << kFolderText.toLower() << SidebarItem::folder(kFolderId) << folder << kFolderText;
        QTest::newRow("folder without id") << folder << none << SidebarItem::home() << folder << none;
        QTest::newRow("folder, malformed id")
            << folder << QStringLiteral("not-a-uuid") << SidebarItem::home() << folder << QStringLiteral("not-a-uuid");
    }
    void restoreSidebarSelection()
    {
        QFETCH(QString, selection);
        QFETCH(QString, folderId);
        QFETCH(SidebarItem, expected);
        QFETCH(QString, selectionAfter);
        QFETCH(QString, folderIdAfter);
        store(kSelectionKey, selection);
        store(kFolderKey, folderId);

        m_state->restoreSidebarSelection();
        QCOMPARE(m_state->sidebarSelection(), expected);
        QCOMPARE(stored(kSelectionKey), selectionAfter);
        QCOMPARE(stored(kFolderKey), folderIdAfter);
    }

    void restoringAMalformedFolderKeepsTheCurrentSelection()
    {
        m_state->setSidebarSelection(SidebarItem::tasks());
        store(kSelectionKey, QStringLiteral("folder"));
        store(kFolderKey, QStringLiteral("{3F2504E0-4F89-41D3-9A0C-0305E82C3301}"));
        QSignalSpy changed(m_state.get(), &AppState::sidebarSelectionChanged);
        m_state->restoreSidebarSelection();
        QCOMPARE(m_state->sidebarSelection(), SidebarItem::tasks());
        QCOMPARE(changed.count(), 0);
    }

    void restoringAFolderThatIsGoneFallsBackToHome_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("folder exists") << true;
        QTest::newRow("folder deleted") << false;
    }
    void restoringAFolderThatIsGoneFallsBackToHome()
    {
        QFETCH(bool, folderExists);
        TestStore db;
        auto *folder =
            new Folder(QStringLiteral("Work"), QStringLiteral("folder"), QStringLiteral("#007AFF"), std::nullopt, 0);
        db.context()->insert(folder);
        QVERIFY(db.context()->save());
        const QUuid id = folder->id();
        if (!folderExists) {
            db.context()->remove(folder);
            QVERIFY(db.context()->save());
        }
        store(kSelectionKey, QStringLiteral("folder"));
        store(kFolderKey, id.toString(QUuid::WithoutBraces).toUpper());

        m_state->restoreSidebarSelection(*db.context());
        if (folderExists) {
            QCOMPARE(m_state->sidebarSelection(), SidebarItem::folder(id));
            QCOMPARE(stored(kSelectionKey), QStringLiteral("folder"));
        } else {
            QCOMPARE(m_state->sidebarSelection(), SidebarItem::home());
            QCOMPARE(stored(kSelectionKey), QStringLiteral("home"));
            QCOMPARE(stored(kFolderKey), QStringLiteral("<none>"));
        }
    }

    void sidebarItemsCompareAndHashByCaseAndFolder()
    {
        const QUuid a = QUuid::createUuid();
        const QUuid b = QUuid::createUuid();
        QCOMPARE(SidebarItem::folder(a), SidebarItem::folder(a));
        QVERIFY(SidebarItem::folder(a) != SidebarItem::folder(b));
        QVERIFY(SidebarItem::home() != SidebarItem::tasks());
        QVERIFY(SidebarItem::search() != SidebarItem::home());
        QCOMPARE(qHash(SidebarItem::folder(a), 7), qHash(a, 7));
        const QSet<SidebarItem> items{SidebarItem::folder(a), SidebarItem::folder(a), SidebarItem::folder(b),
                                      SidebarItem::home(),    SidebarItem::tasks(),   SidebarItem::search()};
        QCOMPARE(items.size(), 5);
    }

    void maximizedSwitches()
    {
        QSignalSpy changed(m_state.get(), &AppState::isNoteMaximizedChanged);
        m_state->toggleNoteMaximized();
        QVERIFY(m_state->isNoteMaximized());
        m_state->toggleNoteMaximized();
        QVERIFY(!m_state->isNoteMaximized());
        m_state->maximizeNote();
        m_state->maximizeNote();
        QVERIFY(m_state->isNoteMaximized());
        QCOMPARE(changed.count(), 4);
    }

    void deletedNoteIdsGrowInPlace()
    {
        QSignalSpy changed(m_state.get(), &AppState::recentlyDeletedNoteIdsChanged);
        const QUuid id = QUuid::createUuid();
        m_state->insertRecentlyDeletedNoteId(id);
        m_state->insertRecentlyDeletedNoteId(QUuid::createUuid());
        QCOMPARE(m_state->recentlyDeletedNoteIds().size(), 2);
        QVERIFY(m_state->recentlyDeletedNoteIds().contains(id));
        QCOMPARE(changed.count(), 2);
    }

    void importProgressChangesInPlace()
    {
        QSignalSpy changed(m_state.get(), &AppState::attachmentImportProgressChanged);
        m_state->updateAttachmentImportProgress([](AttachmentImportProgress &p) { ++p.completed; });
        QVERIFY(!m_state->attachmentImportProgress());
        QCOMPARE(changed.count(), 0);

        m_state->setAttachmentImportProgress(
            AttachmentImportProgress{3, 0, 1, QStringLiteral("a.pdf"), AttachmentImportStage::Copying});
        m_state->updateAttachmentImportProgress([](AttachmentImportProgress &p) {
            ++p.completed;
            p.stage = AttachmentImportStage::Extracting;
        });
        QCOMPARE(m_state->attachmentImportProgress()->completed, 1);
        QCOMPARE(m_state->attachmentImportProgress()->stage, AttachmentImportStage::Extracting);
        QCOMPARE(changed.count(), 2);
        m_state->setAttachmentImportProgress(std::nullopt);
        QVERIFY(!m_state->attachmentImportProgress());
    }

    void propertiesAreReachableByName()
    {
        QVERIFY(m_state->setProperty("pendingAutoTranscription", true));
        QVERIFY(m_state->pendingAutoTranscription());
        QVERIFY(m_state->setProperty("sidebarSelection", QVariant::fromValue(SidebarItem::tasks())));
        QCOMPARE(m_state->property("sidebarSelection").value<SidebarItem>(), SidebarItem::tasks());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AppState> m_state;
};

QTEST_GUILESS_MAIN(TestAppState)
#include "tst_appstate.moc"
