#include "EveryEventPrepared.h"
#include "FakeAiProxy.h"
#include "FakeMailDesktop.h"
#include "FutureSettled.h"
#include "KeyTyping.h"
#include "ManualMainQueue.h"
#include "NoteDetailFixture.h"
#include "SmallDisk.h"
#include "TestStore.h"
#include "ai/GeminiService.h"
#include "attachments/LocalAttachmentIndex.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorObjectLocator.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NotesTextEditor.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/AppSettings.h"
#include "model/Attachment.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/NoteImage.h"
#include "model/NoteTask.h"
#include "model/Transcription.h"
#include "note/MeetingMinutes.h"
#include "note/NoteAutosave.h"
#include "note/NoteDetailController.h"
#include "note/NoteLockController.h"
#include "note/NoteLockService.h"
#include "note/widgets/CopiedNotice.h"
#include "note/widgets/FolderBreadcrumb.h"
#include "note/widgets/FolderPickerList.h"
#include "note/widgets/ForceCursorView.h"
#include "note/widgets/NoteDetailView.h"
#include "note/widgets/NoteHeaderView.h"
#include "note/widgets/TaskProgressView.h"
#include "platform/AppPaths.h"
#include "platform/Preferences.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"
#include "shell/widgets/HoverTooltip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using Fixture = NoteDetailFixture;
// Starts some slow work of the note screen that ends with something to tell.
using StartWork = std::function<void(Fixture &)>;
// The notice that work's end shows, while it shows.
using ShownNotice = std::function<NoticeStrip *(NoteDetailView *)>;
Q_DECLARE_METATYPE(StartWork)
Q_DECLARE_METATYPE(ShownNotice)

namespace {

// The text of the widget's own hover bubble; the plain Qt tooltip stays unset.
QString hoverTip(const QWidget *widget)
{
    const HoverTooltip *tip = HoverTooltip::of(widget);
    return tip && widget->toolTip().isEmpty() ? tip->text() : QString();
}

} // namespace

class TestNoteDetailViewHeader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What the note screen tells when slow work ends comes while the user types on in the note: it shows on
    // the screen, takes no key (Space and Return go on into the text), has no default button, and the next
    // one of its kind replaces it.
    void aNoticeWhenWorkEndsTakesNoKey_data()
    {
        QTest::addColumn<StartWork>("start");
        QTest::addColumn<ShownNotice>("shown");
        QTest::addColumn<QString>("titleId");
        QTest::addColumn<QString>("text");
        QTest::newRow("minutes failed") << StartWork([](Fixture &f) { f.screen->controller()->startMeetingMinutes(); })
                                        << ShownNotice([](NoteDetailView *screen) { return screen->summaryAlert(); })
                                        << "summary.error.title" << QString();
        QTest::newRow("e-mail draft not opened")
            << StartWork([](Fixture &f) { f.screen->createEmailDraft(); })
            << ShownNotice([](NoteDetailView *screen) { return screen->emailAlert(); }) << "note.emailDraftFailed.title"
            << qtTrId("note.emailDraftFailed.message");
        QTest::newRow("export failed") << StartWork([](Fixture &f) {
            f.screen->pickExportPath = [&f](QWidget *, const QString &) {
                return f.m_store.root() + QStringLiteral("/missing/Plan.txt");
            };
            // After the save dialog, while the user is back at the text.
            QTimer::singleShot(0, f.screen, [&f] { f.screen->exportMarkdownFile(); });
        }) << ShownNotice([](NoteDetailView *screen) { return screen->exportAlert(); })
                                       << "note.exportFailed.title"
                                       << qtTrId("note.exportFailed.message").arg(QStringLiteral("Plan.txt")) + u'\n'
                + QStringLiteral("That folder does not exist.");
        QTest::newRow("refused files") << StartWork([](Fixture &f) {
            // A kind of file nothing knows.
            const QString blob = f.writeFile(QStringLiteral("in/blob.qqqz"), QByteArray("\x01\x02\x03", 3));
            QTimer::singleShot(0, f.screen,
                               [&f, blob] { f.screen->onFilesDropped({QUrl::fromLocalFile(blob)}, std::nullopt); });
        }) << ShownNotice([](NoteDetailView *screen) { return screen->refusedFilesAlert(); })
                                       << "attachment.unsupported.title"
                                       << qtTrId("attachment.unreadable.message %@").arg(QStringLiteral("blob.qqqz"));
    }
    void aNoticeWhenWorkEndsTakesNoKey()
    {
        QFETCH(StartWork, start);
        QFETCH(ShownNotice, shown);
        QFETCH(QString, titleId);
        QFETCH(QString, text);
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(500, R"({"error":"boom"})").withDelay(std::chrono::milliseconds(300)));
        FakeMailDesktop desktop(false);
        Fixture f(QStringLiteral("To ana@example.com"));
        f.open();
        f.m_appState.setShowSummarizeButton(true);
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window, TestWaits::untilDoneMs()));
        NotesEditorView *view = f.screen->editor()->editorView();
        view->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), view);
        view->moveCursor(QTextCursor::End);
        const QString before = view->document()->toPlainText();

        QString typed;
        const auto type = [&](const QString &keys) {
            typeWhereTheKeyboardIs(&f.window, keys);
            typed += keys;
        };
        start(f);
        const QDeadlineTimer &patience = TestWaits::limit(); // the work's end shows it, however long it takes
        while (!shown(f.screen) && !patience.hasExpired()) {
            type(QStringLiteral(" x"));
            QTest::qWait(10); // a typist's pace, while the work runs
        }
        QPointer<NoticeStrip> notice = shown(f.screen);
        QVERIFY(notice);
        type(QStringLiteral("\n more \nwords"));
        QCOMPARE(QApplication::focusWidget(), view);
        QCOMPARE(QApplication::activeWindow(), &f.window);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(view->document()->toPlainText(), before + typed);
        QVERIFY(notice->isVisible());
        QVERIFY(f.screen->isAncestorOf(notice));
        QCOMPARE(notice->title(), qtTrId(titleId.toLatin1().constData()));
        QVERIFY(!notice->text().isEmpty());
        if (!text.isEmpty())
            QCOMPARE(notice->text(), text);
        for (const QPushButton *button : notice->findChildren<QPushButton *>())
            QVERIFY(!button->isDefault() && !button->autoDefault() && !button->hasFocus());

        start(f);
        QTRY_VERIFY_WITH_TIMEOUT(shown(f.screen) && shown(f.screen) != notice, 30'000);
        QTRY_VERIFY(!notice);
        QCOMPARE(QApplication::focusWidget(), view);
    }

    void initTestCase() { QVERIFY(Translations::install(QLocale(QLocale::English))); }

    void progress_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("settings"); // -1 none, 0 hidden, 1 shown
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("no checklist") << "plain" << -1 << false << QString();
        QTest::newRow("no settings record") << "- [x] a\n- [ ] b" << -1 << true << "1/2";
        QTest::newRow("settings hide it") << "- [x] a\n- [ ] b" << 0 << false << QString();
        QTest::newRow("settings show it") << "- [X] a" << 1 << true << "1/1";
    }
    void progress()
    {
        QFETCH(QString, content);
        QFETCH(int, settings);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        Fixture f(content);
        if (settings >= 0) {
            auto *record = new AppSettings;
            record->setShowTaskProgress(settings == 1);
            f.context()->insert(record);
        }
        f.open();
        TaskProgressView *progress = f.header()->progressView();
        QCOMPARE(progress->isVisibleTo(&f.window), shown);
        if (shown)
            QCOMPARE(progress->text(), text);
    }

    void openingSyncsTasksAndEditedTimeRefreshes()
    {
        Fixture f(QStringLiteral("- [ ] call\n- [x] write"));
        f.note->setUpdatedAt(Date::now().addingTimeInterval(-120));
        f.open();
        QCOMPARE(f.note->tasks().size(), 2);
        const QString before = f.header()->editedLabel()->text();
        QVERIFY(before.startsWith(qtTrId("note.edited %@").arg(QString())));
        f.note->setUpdatedAt(Date::now().addingTimeInterval(-3 * 3600));
        QVERIFY(f.header()->editedLabel()->text() != before);
    }

    // The edited time reads in the language of the loaded tables; with none loaded (as in most tests) it
    // reads in English, with the time in place and no complaint about a missing placeholder.
    void theEditedTimeReadsInTheTablesLanguage_data()
    {
        QTest::addColumn<QString>("language"); // empty: no tables loaded
        QTest::addColumn<QString>("shown");
        QTest::newRow("no tables") << QString() << QStringLiteral("Edited 2 minutes ago");
        QTest::newRow("English") << QStringLiteral("en") << QStringLiteral("Edited 2 minutes ago");
        QTest::newRow("Spanish") << QStringLiteral("es") << QStringLiteral("Editada hace 2 minutos");
    }
    void theEditedTimeReadsInTheTablesLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        const auto backToEnglish = qScopeGuard([] { Translations::install(QLocale(QLocale::English)); });
        if (language.isEmpty())
            Translations::uninstall();
        else
            QVERIFY(Translations::install(QLocale(language)));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QString::arg")));
        Fixture f;
        f.note->setUpdatedAt(Date::now().addingTimeInterval(-150));
        f.open();
        QCOMPARE(f.header()->editedLabel()->text(), shown);
    }

    // Seconds count on each second: "Edited 5 seconds ago" does not stand for a minute.
    void theEditedTimeCountsOn()
    {
        Fixture f(QStringLiteral("Start"));
        f.open();
        f.note->setUpdatedAt(Date::now().addingTimeInterval(-5));
        const QString before = f.header()->editedLabel()->text();
        QVERIFY(before.contains(QStringLiteral("5 seconds")));
        QTest::qWait(1100);
        f.queue.advance(1100);
        const QString after = f.header()->editedLabel()->text();
        QVERIFY2(after != before && after.contains(QStringLiteral("seconds")), qPrintable(after));
    }

    void savingSyncsTasks()
    {
        Fixture f(QStringLiteral("Start"));
        f.open();
        f.type(QString()); // the caret goes to the end
        QTest::keyClick(f.screen->editor()->editorView(), Qt::Key_Return);
        f.type(QStringLiteral("- [ ] new task"));
        f.screen->flush();
        QCOMPARE(f.note->tasks().size(), 1);
        QCOMPARE(f.note->tasks().first()->title(), QStringLiteral("new task"));
    }

    // A checkbox ticked in the editor reaches the task record with the autosave that follows, as a tick in the
    // other views does with theirs.
    void aTickInTheEditorReachesTheTaskRecord()
    {
        Fixture f(QStringLiteral("- [ ] sweep attic @p(low)\n- [ ] b"));
        f.open();
        QCOMPARE(f.note->tasks().size(), 2);
        QVERIFY(!f.note->tasks().at(0)->isCompleted());
        NotesEditorView *view = f.screen->editor()->editorView();
        const QList<EditorObjectLocator::Hit> objects =
            view->objectLocator()->objectsOf(view->document()->firstBlock());
        QVERIFY(!objects.isEmpty());
        QCOMPARE(objects.first().objectType, int(EditorAttribute::CheckboxObject));
        const QPoint scroll(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, objects.first().rect.center().toPoint() - scroll);
        f.queue.advance(NotesTextEditor::DebounceInterval);
        QCOMPARE(f.note->content(), QStringLiteral("- [x] sweep attic @p(low)\n- [ ] b"));
        f.queue.advance(NoteAutosave::SaveDelay);
        QVERIFY(!f.context()->hasChanges());
        QCOMPARE(f.note->tasks().size(), 2);
        QVERIFY(f.note->tasks().at(0)->isCompleted());
        QVERIFY(!f.note->tasks().at(1)->isCompleted());
    }

    void closedLockedNoteDimsDeleteAndShare()
    {
        Fixture f;
        f.open();
        QVERIFY(f.header()->deleteButton()->isEnabled());
        QCOMPARE(hoverTip(f.header()->shareButton()), qtTrId("note.share"));
        QVERIFY(NoteLockService::shared().enableLock(f.note, QStringLiteral("482916")));
        NoteLockService::shared().relock(f.note);
        QVERIFY(!f.header()->deleteButton()->isEnabled());
        QVERIFY(!f.header()->shareButton()->isEnabled());
        QCOMPARE(hoverTip(f.header()->deleteButton()), qtTrId("lock.unlockToDelete"));
        QCOMPARE(hoverTip(f.header()->shareButton()), qtTrId("lock.unlockToShare"));
        // The dimmed button still says why, in the bubble, when the pointer comes over it.
        QVERIFY(QTest::qWaitForWindowExposed(&f.window, TestWaits::untilDoneMs()));
        QTest::mouseMove(f.header()->deleteButton(), f.header()->deleteButton()->rect().center());
        QTRY_VERIFY(HoverTooltip::of(f.header()->deleteButton())->bubble());
        QCOMPARE(HoverTooltip::of(f.header()->deleteButton())->bubble()->text(), qtTrId("lock.unlockToDelete"));
        QVERIFY(NoteLockService::shared().unlock(f.note, QStringLiteral("482916")));
        QVERIFY(f.header()->deleteButton()->isEnabled());
        QVERIFY(f.header()->shareButton()->isEnabled());
    }

    void copiesOfAnOpenLockedNoteCarryItsText()
    {
        Fixture f(QStringLiteral("Secret plan"));
        f.open();
        QVERIFY(NoteLockService::shared().enableLock(f.note, QStringLiteral("482916")));
        f.screen->controller()->setAnalytics(&f.analytics);
        QCOMPARE(f.note->content(), QString());
        f.screen->copyMarkdown();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("# Plan\n\nSecret plan"));
    }

    void copiesAndNotice()
    {
        Fixture f(QStringLiteral("- [ ] **call** Ana"));
        f.open();
        f.screen->copyRichText();
        const QMimeData *data = QApplication::clipboard()->mimeData();
        QVERIFY(data->hasFormat(QStringLiteral("text/rtf")));
        QCOMPARE(data->text(), QStringLiteral("Plan\n\n\u2610  call Ana"));
        CopiedNotice *notice = f.screen->copiedNotice();
        QVERIFY(notice->isVisible());
        QVERIFY(notice->isShown());
        // It slides down from the top edge to its place, 60 below it, and shows a green check.
        QTRY_COMPARE(notice->cardGeometry().top(), CopiedNotice::TopInset);
        QTRY_COMPARE(notice->opacity(), 1.0);
        const QImage picture = notice->grab().toImage();
        bool green = false;
        for (int y = 0; y < picture.height() && !green; ++y) {
            for (int x = 0; x < picture.width() && !green; ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                green = pixel.green() > 150 && pixel.red() < 120 && pixel.blue() < 120;
            }
        }
        QVERIFY(green);
        f.queue.advance(1000);
        f.screen->copyMarkdown(); // a second copy does not move the first one's hide
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("# Plan\n\n- [ ] **call** Ana"));
        f.queue.advance(1000);
        QVERIFY(!notice->isShown());
        QTRY_VERIFY(!notice->isVisible()); // once faded out
    }

    void exportFile_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("written") << "folder";
        QTest::newRow("failure reported without the path") << "missing folder";
        QTest::newRow("full disk keeps the earlier file") << "full disk";
    }
    void exportFile()
    {
        QFETCH(QString, place);
        const bool writable = place == u"folder";
        // A body of 87,332 bytes does not fit on a disk of 64 KB.
        const QString body = place == u"full disk" ? QString(87332 - 8, u'w') : QStringLiteral("Body");
        Fixture f(body + QStringLiteral("\n<!-- TRANSCRIPTIONS -->\nhidden"));
        f.open();
        SmallDisk disk(64);
        QString folder = f.m_store.root() + QStringLiteral("/out");
        if (place == u"full disk") {
            if (!disk.isMounted())
                QSKIP(disk.skipReason());
            folder = disk.path();
        }
        QDir().mkpath(folder);
        const QString path = place == u"missing folder" ? folder + QStringLiteral("/missing/Plan.txt")
                                                        : folder + QStringLiteral("/Plan.txt");
        const QByteArray earlier = "the export of last week";
        if (place == u"full disk") {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write(earlier) == earlier.size());
        }
        QString offeredName;
        f.screen->pickExportPath = [&](QWidget *, const QString &name) {
            offeredName = name;
            return path;
        };
        qputenv("QUILLET_ANALYTICS_TOKEN", "0123456789abcdef0123456789abcdef");
        f.analytics.initialize();
        QSignalSpy prepared(&f.analytics, &AnalyticsService::eventPrepared);
        f.screen->exportMarkdownFile();
        QCOMPARE(offeredName, QStringLiteral("Plan.txt"));
        QFile file(path);
        QCOMPARE(file.open(QIODevice::ReadOnly), place != u"missing folder");
        if (writable) {
            QCOMPARE(file.readAll(), QByteArray("# Plan\n\nBody"));
            QVERIFY(!f.screen->exportAlert());
        } else {
            if (place == u"full disk")
                QCOMPARE(file.readAll(), earlier); // whole, never the start of the new export
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     place == u"full disk" ? QStringList{QStringLiteral("Plan.txt")} : QStringList{});
            // The user is told which file and why, in the interface's language.
            NoticeStrip *alert = f.screen->exportAlert();
            QVERIFY(alert);
            QVERIFY(f.screen->isAncestorOf(alert));
            QCOMPARE(alert->title(), qtTrId("note.exportFailed.title"));
            QCOMPARE(alert->text(),
                     qtTrId("note.exportFailed.message").arg(QStringLiteral("Plan.txt")) + u'\n'
                         + (place == u"full disk" ? QStringLiteral("There is no room left on the disk.")
                                                  : QStringLiteral("That folder does not exist.")));
            QVERIFY(everyEventPrepared(f.analytics, prepared));
            int found = 0;
            for (const QList<QVariant> &event : prepared) {
                const QVariantMap properties = event.at(1).toMap();
                if (event.at(0).toString() != QStringLiteral("error_occurred")
                    || properties.value(QStringLiteral("error_type")).toString() != QStringLiteral("markdown_export"))
                    continue;
                ++found;
                const QString message = properties.value(QStringLiteral("error_message")).toString();
                QVERIFY2(!message.contains(folder), qPrintable(message));
                QVERIFY(message.size() <= 200);
            }
            QCOMPARE(found, 1);
            alert->close();
        }
        qputenv("QUILLET_ANALYTICS_TOKEN", "");
    }

    void deleteCancelChangesNothing()
    {
        Fixture f;
        f.open();
        QTest::mouseClick(f.header()->deleteButton(), Qt::LeftButton);
        QMessageBox *alert = f.screen->deleteConfirmation();
        QVERIFY(alert);
        QCOMPARE(alert->windowModality(), Qt::WindowModal);
        alert->buttons().first()->click(); // cancel comes first
        f.queue.advance(0);
        QCOMPARE(f.context()->fetchCount<Note>(), 1);
    }

    void deleteRemovesTheNoteAndOnlyItsFiles()
    {
        Fixture f;
        const QString outside = f.writeFile(QStringLiteral("Keep/target.txt"), "keep");
        const QString inside = f.writeFile(QStringLiteral("Attachments/a.txt"), "gone");
        const QString image = f.writeFile(QStringLiteral("NoteImages/p.png"), "png");
        f.attach(QStringLiteral("Attachments/a.txt"), QStringLiteral("a.txt"));
        f.attach(QStringLiteral("Attachments/../Keep/target.txt"), QStringLiteral("target.txt"));
        f.attach(QStringLiteral("Attachments/missing.txt"), QStringLiteral("missing.txt"));
        f.context()->save();
        f.m_appState.setIsNoteMaximized(true);
        f.open();
        qputenv("QUILLET_ANALYTICS_TOKEN", "0123456789abcdef0123456789abcdef");
        f.analytics.initialize();
        QSignalSpy prepared(&f.analytics, &AnalyticsService::eventPrepared);
        f.type(QStringLiteral(" typed"));
        f.queue.advance(1000);
        f.screen->confirmDelete();
        QPushButton *remove = nullptr;
        for (QAbstractButton *button : f.screen->deleteConfirmation()->buttons()) {
            if (button->text() == qtTrId("action.delete"))
                remove = qobject_cast<QPushButton *>(button);
        }
        QVERIFY(remove);
        remove->click();
        f.queue.advance(0);
        QCOMPARE(f.context()->fetchCount<Note>(), 0);
        QVERIFY(!f.context()->hasChanges());
        QVERIFY(!f.m_appState.isNoteMaximized());
        QVERIFY(!f.m_appState.selectedNoteId());
        QVERIFY(!QFile::exists(inside));
        QVERIFY(QFile::exists(outside));
        QVERIFY(QFile::exists(image));
        f.queue.advance(NoteAutosave::SaveDelay); // the dropped edit never saves
        QVERIFY(!f.context()->hasChanges());
        QVERIFY(everyEventPrepared(f.analytics, prepared));
        int deletions = 0;
        for (const QList<QVariant> &event : prepared)
            deletions += event.at(0).toString() == QStringLiteral("note_deleted");
        QCOMPARE(deletions, 1);
        qputenv("QUILLET_ANALYTICS_TOKEN", "");
    }

    void breadcrumbShowsThePathAndMoves()
    {
        Fixture f;
        auto *root =
            new Folder(QStringLiteral("Work"), QStringLiteral("folder"), QStringLiteral("blue"), std::nullopt, 0);
        f.context()->insert(root);
        auto *middle =
            new Folder(QStringLiteral("Projects"), QStringLiteral("folder"), QStringLiteral("blue"), root->id(), 0);
        f.context()->insert(middle);
        auto *leaf =
            new Folder(QStringLiteral("Quillet"), QStringLiteral("folder"), QStringLiteral("blue"), middle->id(), 0);
        f.context()->insert(leaf);
        f.note->setFolderId(leaf->id());
        f.context()->save();
        f.open();
        FolderBreadcrumb *crumb = f.screen->breadcrumb();
        QCOMPARE(crumb->pathText(), QStringLiteral("Work \u203A Projects \u203A Quillet"));
        QCOMPARE(crumb->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(crumb, Qt::LeftButton);
        FolderPickerList *picker = crumb->picker();
        QVERIFY(picker);
        QVERIFY(picker->windowFlags() & Qt::Popup);
        QCOMPARE(picker->rows().size(), 4);
        picker->rows().first()->click(); // no folder
        QVERIFY(!f.note->folderId());
        QVERIFY(!f.context()->hasChanges());
        QCOMPARE(crumb->pathText(), qtTrId("note.noFolder"));
    }

    void breadcrumbSurvivesAParentLoop()
    {
        Fixture f;
        auto *a = new Folder(QStringLiteral("A"), QStringLiteral("folder"), QStringLiteral("blue"), std::nullopt, 0);
        f.context()->insert(a);
        auto *b = new Folder(QStringLiteral("B"), QStringLiteral("folder"), QStringLiteral("blue"), a->id(), 0);
        f.context()->insert(b);
        a->setParentId(b->id());
        f.note->setFolderId(b->id());
        f.open();
        QCOMPARE(f.screen->breadcrumb()->pathText(), QStringLiteral("A \u203A B"));
    }

    void emailWithoutFilesUsesTheMailLink()
    {
        Fixture f(
            QStringLiteral("Write to ana@example.com\n- [ ] **send** it\n<!-- TRANSCRIPTIONS -->\nbob@example.com"));
        f.open();
        FakeMailDesktop desktop;
        f.screen->createEmailDraft();
        QTRY_COMPARE(desktop.links().size(), 1);
        QCOMPARE(
            desktop.links().first().toString(QUrl::FullyEncoded),
            QStringLiteral(
                "mailto:ana@example.com?subject=Plan&body=Write%20to%20ana%40example.com%0A%E2%98%90%20send%20it"));
    }

    void maximisedHeaderMovesTheEditedTime()
    {
        Fixture f;
        f.open();
        auto *actions = new QWidget;
        f.screen->setQuickActions(actions);
        QVERIFY(!actions->isVisibleTo(&f.window));
        QTest::mouseClick(f.header()->maximizeButton(), Qt::LeftButton);
        QVERIFY(f.m_appState.isNoteMaximized());
        QVERIFY(actions->isVisibleTo(&f.window));
        QCOMPARE(hoverTip(f.header()->maximizeButton()), qtTrId("note.restore"));
    }

    // A double-click on a file's card opens it with the desktop's application for its kind; with none, the
    // screen says that nothing opens it, naming the file as its card does (not the library's name for its copy).
    void aFileCardOpensWithItsApplication_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("opens");
        // A PDF's compressed streams make it binary, never plain text.
        const char pdf[] = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\nstream\n\x78\x9c\x00\x01\x02\x03\nendstream\n";
        QTest::newRow("PDF, no viewer") << "report.pdf" << QByteArray(pdf, sizeof(pdf) - 1) << false;
        QTest::newRow("text, its application") << "notes.txt" << QByteArray("plain words\n") << true;
    }
    void aFileCardOpensWithItsApplication()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, opens);
        FakeMailDesktop desktop; // its one application opens plain text
        Fixture f;
        const QString copy =
            QStringLiteral("Attachments/E8EC2C40-5B1D-4E4A-9C3F-1A2B3C4D5E6F.") + QFileInfo(name).suffix();
        const QString path = f.writeFile(copy, bytes);
        QVERIFY(!path.isEmpty());
        Attachment *attachment = f.attach(copy, name);
        f.note->setContent(NoteBodyFormat::attachmentMarker(attachment->id()));
        f.context()->save();
        f.open();
        NotesEditorView *view = f.screen->editor()->editorView();
        QFuture<UriSchemeHandler::Launch> launched;
        view->setFileOpener([&launched](const QUrl &file) {
            launched = UriSchemeHandler::openInBackground(file);
            return launched;
        });
        const QList<EditorObjectLocator::Hit> cards = view->objectLocator()->objectsOf(view->document()->firstBlock());
        QCOMPARE(cards.size(), 1);
        const QPoint card = cards.first().rect.center().toPoint()
            - QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, card);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, card);
        QVERIFY(futureSettled(launched));

        if (opens) {
            // The application is started with the file's path.
            QCOMPARE(desktop.linksOnceThere(1).value(0).toString(), path);
            QVERIFY(!f.screen->fileNotOpenedAlert());
            return;
        }
        NoticeStrip *notice = f.screen->fileNotOpenedAlert();
        QVERIFY(notice);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->title(), qtTrId("note.fileNotOpened.noApplication.title"));
        QCOMPARE(notice->text(), qtTrId("note.fileNotOpened.noApplication.message").arg(name));
        QVERIFY(desktop.links().isEmpty());
    }

    // The maximise button's bubble names what a click does, also the bubble that shows while the pointer
    // stays over the button it has just clicked.
    void theMaximiseButtonSaysWhatAClickDoes_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("maximise") << false << "note.maximize"
                                  << "note.restore";
        QTest::newRow("restore") << true << "note.restore"
                                 << "note.maximize";
    }
    void theMaximiseButtonSaysWhatAClickDoes()
    {
        QFETCH(bool, maximised);
        QFETCH(QString, before);
        QFETCH(QString, after);
        Fixture f;
        f.m_appState.setIsNoteMaximized(maximised);
        f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window, TestWaits::untilDoneMs()));
        QAbstractButton *button = f.header()->maximizeButton();
        QCOMPARE(hoverTip(button), qtTrId(qPrintable(before)));
        QTest::mouseMove(button, button->rect().center());
        QTRY_VERIFY(HoverTooltip::of(button)->bubble());
        QCOMPARE(HoverTooltip::of(button)->bubble()->text(), qtTrId(qPrintable(before)));

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(f.m_appState.isNoteMaximized(), !maximised);
        QCOMPARE(hoverTip(button), qtTrId(qPrintable(after)));
        QVERIFY(HoverTooltip::of(button)->bubble());
        QCOMPARE(HoverTooltip::of(button)->bubble()->text(), qtTrId(qPrintable(after)));
    }

    void minutesPromptAndInsertion()
    {
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({"text":"Resumen breve"})"));
        Fixture f(QStringLiteral("Reunión con Ana\n- [ ] algo"));
        for (const char *text : {"primera", "segunda"}) {
            auto *transcription =
                new Transcription(TranscriptionSource::Microphone, QStringLiteral("es-ES"), std::nullopt, std::nullopt);
            transcription->setContent(QString::fromUtf8(text));
            f.context()->insert(transcription);
            f.note->appendToTranscriptions(transcription);
        }
        f.context()->save();
        f.open();
        f.work.minutes()->today = [] { return QDate(2026, 3, 5); };
        f.m_appState.setShowSummarizeButton(true);
        QVERIFY(f.screen->summarizeButton()->isVisible());
        QTest::mouseClick(f.screen->summarizeButton(), Qt::LeftButton);
        QVERIFY(f.m_appState.isGeneratingSummary());
        QVERIFY(!f.screen->summarizeButton()->isEnabled());
        // The button stays while minutes run, past its fade.
        f.queue.advance(NoteDetailController::SummarizeFadeDelay);
        QCOMPARE(f.screen->controller()->summarizeButtonOpacity(), 1.0);
        f.type(QStringLiteral(" typed meanwhile"));
        QTRY_VERIFY(!f.m_appState.isGeneratingSummary());
        QFile fixture(QStringLiteral(QUILLET_NOTE_TEST_DATA "/minutes_prompt.txt"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QCOMPARE(fake.lastChatBody().value(QStringLiteral("prompt")).toString().toUtf8(), fixture.readAll());
        f.screen->flush();
        const QString content = f.note->content();
        QVERIFY2(
            content.startsWith(QStringLiteral("## 📋 Minuta de Reunión\n\nResumen breve\n\n---\n\nReunión con Ana\n")),
            qPrintable(content));
        QVERIFY2(content.endsWith(QStringLiteral("typed meanwhile")), qPrintable(content));
        QVERIFY(!f.m_appState.showSummarizeButton());
        QVERIFY(!f.context()->hasChanges());
    }

    // The offer fades over a second, 9 s after it appears, and fades again before it goes.
    void theSummarizeOfferFades()
    {
        Fixture f(QStringLiteral("Notes"));
        f.open();
        QPushButton *button = f.screen->summarizeButton();
        const auto opacity = [button] {
            return static_cast<QGraphicsOpacityEffect *>(button->graphicsEffect())->opacity();
        };
        f.m_appState.setShowSummarizeButton(true);
        QVERIFY(button->isVisible());
        QCOMPARE(opacity(), 1.0);
        f.queue.advance(NoteDetailController::SummarizeFadeDelay);
        QCOMPARE(f.screen->controller()->summarizeButtonOpacity(), 0.0);
        QCOMPARE(opacity(), 1.0); // a fade, not a jump
        QTRY_COMPARE(opacity(), 0.0);
        QVERIFY(button->isVisible()); // it stays in place, unseen, until the offer ends
        f.m_appState.setShowSummarizeButton(false);
        QVERIFY(!button->isVisible());

        // Shown again, then withdrawn while fully visible: it fades out before it goes.
        f.m_appState.setShowSummarizeButton(true);
        QCOMPARE(opacity(), 1.0);
        f.m_appState.setShowSummarizeButton(false);
        QVERIFY(button->isVisible());
        QTRY_VERIFY(!button->isVisible());
        QCOMPARE(opacity(), 0.0);
    }

    void minutesFailureKeepsTheNote_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("configured");
        QTest::newRow("proxy error") << 500 << true;
        QTest::newRow("not configured") << 0 << false;
        QTest::newRow("connection refused") << -1 << true;
    }
    void minutesFailureKeepsTheNote()
    {
        QFETCH(int, status);
        QFETCH(bool, configured);
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(status, R"({"error":"boom"})"));
        if (!configured)
            qputenv("QUILLET_AI_PROXY_URL", "");
        if (status < 0)
            fake.refuseConnections();
        Fixture f(QStringLiteral("Notes"));
        f.open();
        f.m_appState.setShowSummarizeButton(true);
        f.screen->controller()->startMeetingMinutes();
        QTRY_VERIFY(f.screen->summaryAlert());
        NoticeStrip *alert = f.screen->summaryAlert();
        QVERIFY(f.screen->isAncestorOf(alert));
        QCOMPARE(alert->title(), qtTrId("summary.error.title"));
        QVERIFY(!alert->text().isEmpty());
        QCOMPARE(f.note->content(), QStringLiteral("Notes"));
        QVERIFY(f.m_appState.showSummarizeButton());
        QVERIFY(!f.m_appState.isGeneratingSummary());
        QVERIFY(f.screen->summarizeButton()->isEnabled());
    }

    // Another note is chosen while minutes are written: the screen goes, the
    // minutes still land in their note, the summarising state ends and the
    // offer with it; the note's next screen shows them running while they do,
    // and their failure when they failed meanwhile.
    void minutesOutliveTheScreen_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("answer") << 200;
        QTest::newRow("proxy error") << 500;
    }
    void minutesOutliveTheScreen()
    {
        QFETCH(int, status);
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(status, status == 200 ? R"({"text":"Acta breve"})" : R"({"error":"boom"})")
                            .withDelay(std::chrono::milliseconds(700)));
        Fixture f(QStringLiteral("Reunión"));
        auto *other = new Note(QStringLiteral("Other"), QStringLiteral("Elsewhere"), std::nullopt);
        f.context()->insert(other);
        f.context()->save();
        f.open();
        f.m_appState.setShowSummarizeButton(true);
        QTest::mouseClick(f.screen->summarizeButton(), Qt::LeftButton);
        QVERIFY(f.m_appState.isGeneratingSummary());

        f.reopen(other);
        QVERIFY(f.m_appState.isGeneratingSummary());
        // Another note's minutes are its own to start.
        QVERIFY(!f.screen->controller()->isGeneratingSummary());
        QVERIFY(f.screen->summarizeButton()->isEnabled());
        // The note shown again finds its minutes running.
        f.reopen(f.note);
        QVERIFY(f.screen->controller()->isGeneratingSummary());
        QVERIFY(!f.screen->summarizeButton()->isEnabled());
        QCOMPARE(f.screen->summarizeButton()->text(), qtTrId("chat.generating"));
        f.reopen(other);

        QTRY_VERIFY_WITH_TIMEOUT(!f.m_appState.isGeneratingSummary(), 10'000);
        QCOMPARE(other->content(), QStringLiteral("Elsewhere"));
        QVERIFY(!f.screen->summaryAlert());
        QVERIFY(!f.context()->hasChanges());
        if (status == 200) {
            QCOMPARE(f.note->content(), QStringLiteral("## 📋 Minuta de Reunión\n\nActa breve\n\n---\n\nReunión"));
            QVERIFY(!f.m_appState.showSummarizeButton());
            f.reopen(f.note);
            QVERIFY(!f.screen->summaryAlert());
            return;
        }
        QCOMPARE(f.note->content(), QStringLiteral("Reunión"));
        QVERIFY(f.m_appState.showSummarizeButton());
        // The failure is told on the note's own screen, once.
        f.reopen(f.note);
        QVERIFY(f.screen->summaryAlert());
        QVERIFY(!f.screen->summaryAlert()->text().isEmpty());
        QVERIFY(f.screen->summarizeButton()->isEnabled());
        f.reopen(f.note);
        QVERIFY(!f.screen->summaryAlert());
    }

    void minutesEmptyAnswer()
    {
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({})"));
        Fixture f(QStringLiteral("Notes"));
        f.open();
        f.screen->controller()->startMeetingMinutes();
        QTRY_VERIFY(!f.m_appState.isGeneratingSummary());
        QCOMPARE(f.note->content(), QStringLiteral("## 📋 Minuta de Reunión\n\n\n\n---\n\nNotes"));
    }

    // Minutes are body text: a code block they leave open ends with them, and a transcripts marker in them is
    // text, so the note's own text and transcripts stay what they were.
    void minutesAreBodyText()
    {
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({"text":"Acta <!-- TRANSCRIPTIONS --> y\n```\ncódigo"})"));
        const QString marker = QStringLiteral("<!-- TRANSCRIPTIONS -->");
        Fixture f("Notes\n\n" + marker + "\n\n### Call\nsaid");
        f.open();
        f.screen->controller()->startMeetingMinutes();
        QTRY_VERIFY(!f.m_appState.isGeneratingSummary());
        f.screen->flush();
        const NoteBodyFormat::ContentParts parts = NoteBodyFormat::splitContent(f.note->content());
        QCOMPARE(parts.body, "## 📋 Minuta de Reunión\n\nActa " + marker + " y\n```\ncódigo\n```\n\n---\n\nNotes");
        QCOMPARE(parts.transcripts, std::optional<QString>(QStringLiteral("### Call\nsaid")));
    }

    void minutesOfAnOpenLockedNoteAreSealed()
    {
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({"text":"Acta"})"));
        Fixture f(QStringLiteral("Private"));
        f.open();
        QVERIFY(NoteLockService::shared().enableLock(f.note, QStringLiteral("482916")));
        f.m_appState.setShowSummarizeButton(true);
        f.screen->controller()->startMeetingMinutes();
        QTRY_VERIFY(!f.m_appState.isGeneratingSummary());
        QCOMPARE(f.note->content(), QString());
        QCOMPARE(NoteLockService::shared().draftText(f.note),
                 QStringLiteral("## 📋 Minuta de Reunión\n\nActa\n\n---\n\nPrivate"));
        NoteLockService::shared().relock(f.note);
        f.m_appState.setShowSummarizeButton(true);
        QVERIFY(!f.screen->summarizeButton()->isEnabled()); // a closed note takes no minutes
    }

    // Minutes whose locked note was closed while they were written have no
    // text to go in: they fail with a text that says so on the note's screen,
    // the offer stays, nothing of the note changes, and they are counted as
    // failed, never as minutes made.
    void minutesOfANoteLockedMeanwhileFail()
    {
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({"text":"Acta"})").withDelay(std::chrono::milliseconds(500)));
        const QString pin = QStringLiteral("482916");
        Fixture f(QStringLiteral("Private"));
        f.open();
        QVERIFY(NoteLockService::shared().enableLock(f.note, pin));
        f.m_appState.setShowSummarizeButton(true);
        f.screen->controller()->startMeetingMinutes();
        QVERIFY(f.m_appState.isGeneratingSummary());
        f.screen->lockController()->relockNow();
        QTRY_VERIFY_WITH_TIMEOUT(!f.m_appState.isGeneratingSummary(), 10'000);
        QVERIFY(f.screen->summaryAlert());
        QCOMPARE(f.screen->summaryAlert()->text(), qtTrId("summary.error.noteLocked"));
        QVERIFY(f.m_appState.showSummarizeButton());
        QCOMPARE(f.note->content(), QString());
        QVERIFY(NoteLockService::shared().unlock(f.note, pin));
        QCOMPARE(NoteLockService::shared().draftText(f.note), QStringLiteral("Private"));

        LocalHttpServer analyticsServer;
        analyticsServer.on("POST", QStringLiteral("/track"), HttpReply::json(200, "1"));
        qputenv("QUILLET_ANALYTICS_URL", analyticsServer.url(QString()).toString().toUtf8());
        qputenv("QUILLET_ANALYTICS_TOKEN", "0123456789abcdef0123456789abcdef");
        const auto unset = qScopeGuard([] {
            qunsetenv("QUILLET_ANALYTICS_URL");
            qunsetenv("QUILLET_ANALYTICS_TOKEN");
        });
        f.analytics.initialize();
        QSignalSpy prepared(&f.analytics, &AnalyticsService::eventPrepared);
        MeetingMinutes minutes(f.context(), GeminiService::shared(), f.analytics);
        QSignalSpy inserted(&minutes, &MeetingMinutes::inserted);
        QSignalSpy failed(&minutes, &MeetingMinutes::failed);
        minutes.start(f.note);
        QVERIFY(minutes.isGenerating(f.note));
        NoteLockService::shared().relock(f.note);
        QVERIFY(TestWaits::another(failed));
        QCOMPARE(failed.first().at(1).toString(), qtTrId("summary.error.noteLocked"));
        QCOMPARE(inserted.size(), 0);
        QVERIFY(!minutes.isGenerating(f.note));
        const auto summaries = [&prepared] {
            QList<bool> results;
            for (const QList<QVariant> &event : std::as_const(prepared)) {
                if (event.at(0).toString() == QLatin1String("summary_generated"))
                    results << event.at(1).toMap().value(QStringLiteral("success")).toBool();
            }
            return results;
        };
        QVERIFY(everyEventPrepared(f.analytics, prepared));
        QCOMPARE(summaries(), QList<bool>{false});
    }

    void forceCursorView_data()
    {
        QTest::addColumn<QString>("ending"); // how the held cursor is released
        QTest::newRow("leaving") << "leave";
        QTest::newRow("hiding") << "hide";
        QTest::newRow("destruction") << "destroy";
    }
    void forceCursorView()
    {
        QFETCH(QString, ending);
        QWidget window;
        window.resize(200, 100);
        auto *button = new QPushButton(QStringLiteral("Press"), &window);
        button->setGeometry(0, 0, 100, 40);
        auto *layer = new ForceCursorView(Qt::ArrowCursor, &window);
        layer->setGeometry(button->geometry());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, TestWaits::untilDoneMs()));
        const auto move = [&](QPoint local) {
            QMouseEvent event(QEvent::MouseMove, QPointF(local), QPointF(window.mapToGlobal(local)), Qt::NoButton,
                              Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &event);
        };
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1); // the layer takes no click
        move(QPoint(10, 10));
        QVERIFY(layer->holdsCursor());
        QVERIFY(QApplication::overrideCursor());
        move(QPoint(20, 20)); // one cursor held, not one per move
        if (ending == QLatin1String("leave"))
            move(QPoint(150, 80));
        else if (ending == QLatin1String("hide"))
            layer->hide();
        else
            delete layer;
        QVERIFY(!QApplication::overrideCursor());
    }

    // The title reads as text until a click turns it into the field; leaving
    // the field shows the text again and commits, Return goes on to the body.
    void titleBecomesAFieldOnClick_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byReturn");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("saves");
        QTest::newRow("click and leave") << QString() << false << "Plan" << false;
        QTest::newRow("renamed, Return") << "Renamed" << true << "Renamed" << true;
        QTest::newRow("renamed, click away") << "Renamed" << false << "Renamed" << true;
        QTest::newRow("only spaces") << "   " << false << "" << false;
    }
    void titleBecomesAFieldOnClick()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byReturn);
        QFETCH(QString, title);
        QFETCH(bool, saves);
        Fixture f{QString()}; // no text: a blank title becomes "Untitled" at once
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window, TestWaits::untilDoneMs()));
        f.open();
        NoteHeaderView *header = f.header();
        QLineEdit *field = header->titleField();
        QLabel *label = header->titleLabel();
        QVERIFY(label->isVisible());
        QVERIFY(!field->isVisible());
        QCOMPARE(label->text(), QStringLiteral("Plan"));

        QTest::mouseClick(label, Qt::LeftButton);
        QVERIFY(header->isEditingTitle());
        QVERIFY(field->isVisible());
        QVERIFY(!label->isVisible());
        f.queue.advance(0); // focus follows on the next turn
        QTRY_COMPARE(QApplication::focusWidget(), field);
        if (!typed.isNull()) {
            field->selectAll();
            QTest::keyClicks(field, typed);
        }
        QCOMPARE(f.screen->autosave()->hasPendingSave(), saves);
        if (byReturn)
            QTest::keyClick(field, Qt::Key_Return);
        else
            f.screen->editor()->editorView()->setFocus();
        QTRY_VERIFY(!header->isEditingTitle());
        QVERIFY(!field->isVisible());
        QVERIFY(label->isVisible());
        const QString expected = title.isEmpty() ? qtTrId("note.untitled") : title;
        QCOMPARE(f.note->title(), expected);
        QCOMPARE(label->text(), expected);
        QCOMPARE(QApplication::focusWidget(), f.screen->editor()->editorView());
    }

    void focusGoesToANewEmptyNoteOnly_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<double>("age"); // seconds since the note was made
        QTest::addColumn<bool>("focused");
        QTest::newRow("new and empty") << "" << 0.0 << true;
        QTest::newRow("empty, made 3 s ago") << "" << 3.0 << false;
        QTest::newRow("new with text") << "text" << 0.0 << false;
    }
    void focusGoesToANewEmptyNoteOnly()
    {
        QFETCH(QString, content);
        QFETCH(double, age);
        QFETCH(bool, focused);
        Fixture f(content);
        f.note->setCreatedAt(Date::now().addingTimeInterval(-age));
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window, TestWaits::untilDoneMs()));
        f.open();
        QWidget *body = f.screen->editor()->editorView();
        // The focus moves on the screen's next turn, which opening it has run: at once, or never.
        QCOMPARE(QApplication::focusWidget() == body, focused);
    }

    void newNoteActions()
    {
        Fixture f;
        f.open();
        NoteDetailController *controller = f.screen->controller();
        Note *created = controller->createNoteForTranscription();
        QVERIFY(created);
        QCOMPARE(f.m_appState.selectedNote(), created);
        QVERIFY(!created->folderId());
        QVERIFY(!f.m_appState.pendingAutoTranscription());
        f.queue.advance(NoteDetailController::TranscriptionFlagDelay);
        QVERIFY(f.m_appState.pendingAutoTranscription());
    }
};

QTEST_MAIN(TestNoteDetailViewHeader)
#include "tst_notedetailview_header.moc"
