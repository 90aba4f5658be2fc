#include "ManualMainQueue.h"
#include "PanelFixture.h"
#include "ShownTexts.h"
#include "TestStore.h"
#include "app/AppUpdater.h"
#include "app/SaveFailureMonitor.h"
#include "app/widgets/Alert.h"
#include "app/widgets/SaveFailureNotice.h"
#include "app/widgets/SaveFailurePrompts.h"
#include "app/widgets/StoreOpening.h"
#include "app/widgets/UpdateNotice.h"
#include "attachments/widgets/AttachmentImportOverlay.h"
#include "chat/ToolExecutor.h"
#include "chat/widgets/ChatHistoryList.h"
#include "chat/widgets/InlineChatBar.h"
#include "editor/widgets/RichTextEditor.h"
#include "editor/widgets/TranscriptsPanel.h"
#include "model/ChatSession.h"
#include "model/Note.h"
#include "note/widgets/NoteHeaderView.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/locale/Translations.h"
#include "shell/widgets/ContentUnavailableView.h"
#include "shell/widgets/HoverTooltip.h"
#include "shell/widgets/NoticeStrip.h"
#include "tasks/TaskItemData.h"
#include "tasks/TaskSnapshot.h"
#include "tray/widgets/MenuBarNoteRow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <SQLiteCpp/Database.h>
#include <functional>
#include <memory>

namespace {

// A title, file name or reply that looks like markup: as rich text it would be a link of any scheme in bold,
// and a button would take its "&" for a shortcut. No slash, so it can name a folder too.
const QString kMarkup = QStringLiteral("<a href=x-quillet:run>R&D <b>bold");

// Whether a shown text holds the markup read as more than text: rich text drops its tags ("R&D bold"), a
// button takes "&D" for a shortcut ("RD <b>bold"), and text escaped twice shows its entities.
bool showsTheMarkupMisread(const QString &text)
{
    static const QStringList traces{QStringLiteral("D bold"), QStringLiteral("RD "), QStringLiteral("&lt;"),
                                    QStringLiteral("&gt;"), QStringLiteral("&amp;")};
    return std::any_of(traces.cbegin(), traces.cend(), [&text](const QString &trace) { return text.contains(trace); });
}

struct PanelBar : PanelFixture
{
    PanelBar() : bar(&state) { bar.resize(700, 400); }
    void show()
    {
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar, TestWaits::untilDoneMs()));
    }
    InlineChatBar bar;
};

QStringList assistantAlert(const std::function<void(PanelBar &)> &raise)
{
    PanelBar b;
    b.show();
    raise(b);
    const auto shownOne = [&b]() -> QWidget * {
        if (b.bar.alert())
            return b.bar.alert();
        return b.bar.notice();
    };
    if (!TestWaits::until([&] { return shownOne() != nullptr; }))
        return {};
    return shownTexts(shownOne());
}

// A store whose notes can no longer be written, and a change to the note titled with the markup.
QStringList quitQuestion()
{
    TestStore store;
    auto *note = new Note(kMarkup, QStringLiteral("Body"), std::nullopt);
    store.context()->insert(note);
    if (!store.context()->save())
        return {};
    SQLite::Database(store.path().toStdString(), SQLite::OPEN_READWRITE)
        .exec("CREATE TRIGGER refuse BEFORE UPDATE ON Note BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    note->setContent(QStringLiteral("Changed"));
    QWidget window;
    SaveFailureMonitor monitor(store.context());
    SaveFailurePrompts prompts(&monitor, &window, {});
    return shownInModalBox([&] { prompts.saveOrConfirmLossBeforeQuit(); });
}

// The tool tip of the all-tasks view's row of a note titled and holding a task written as the markup.
QString taskToolTip(bool ofNote)
{
    Note note(kMarkup, "- [ ] " + kMarkup, std::nullopt);
    TaskItemData data;
    data.setSnapshot(std::make_shared<TaskSnapshot>(
        TaskSnapshot::build({&note}, TaskFilter::All, TaskSortMode::ByNote, DateUrgencyRater(QDate::currentDate()))));
    const QVariant tip = ofNote ? data.groupData(0, Qt::ToolTipRole) : data.taskData(0, Qt::ToolTipRole);
    return shown(tip.toString(), Qt::AutoText);
}

QStringList updateNotice(const UpdateCheckResult &result)
{
    return shownInUpdateNotice(result, shownTexts);
}

} // namespace

using Place = std::function<QStringList()>;
Q_DECLARE_METATYPE(Place)

// Text that comes from the user or from outside (note, folder and event titles, file names, imported text,
// what a service or the assistant answers) shows as written wherever a window shows it.
class TestPlainText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Translations::install(QLocale(QLocale::English)); }

    void markupShowsAsWritten_data()
    {
        QTest::addColumn<Place>("place");
        QTest::newRow("assistant's deletion prompt") << Place([] {
            return assistantAlert([](PanelBar &b) {
                b.fixture.note(kMarkup);
                QStringList results;
                b.engine.executor().execute(QStringLiteral("delete_note"),
                                            QHash<QString, QString>{{QStringLiteral("title"), kMarkup}}, results);
            });
        });
        QTest::newRow("voice conversation error")
            << Place([] { return assistantAlert([](PanelBar &b) { Q_EMIT b.state.voiceErrorRaised(kMarkup); }); });
        QTest::newRow("recording that cannot start")
            << Place([] { return assistantAlert([](PanelBar &b) { Q_EMIT b.state.recordingStartFailed(kMarkup); }); });
        QTest::newRow("conversation in the panel's header") << Place([] {
            PanelBar b;
            auto *session = new ChatSession(kMarkup);
            b.fixture.context()->insert(session);
            b.state.selectSession(session);
            b.show();
            return shownTexts(&b.bar);
        });
        QTest::newRow("stored conversations") << Place([] {
            PanelFixture p;
            p.fixture.context()->insert(new ChatSession(kMarkup));
            ChatHistoryList list(&p.state);
            list.reload();
            return shownTexts(&list);
        });
        QTest::newRow("folder of the panel") << Place([] {
            PanelFixture p;
            Folder *folder = p.fixture.folder(kMarkup);
            p.fixture.state.setSidebarSelection(AppState::SidebarItem::folder(folder->id()));
            InlineChatBar bar(&p.state);
            return shownTexts(&bar);
        });
        QTest::newRow("transcript card") << Place([] {
            TestStore store;
            ManualMainQueue queue;
            auto *note = new Note(QStringLiteral("Call"),
                                  "Body\n\n<!-- TRANSCRIPTIONS -->\n\n### " + kMarkup + "\n" + kMarkup, std::nullopt);
            store.context()->insert(note);
            RichTextEditor editor(note, store.context(), nullptr, queue);
            editor.show();
            QTest::mouseClick(editor.transcriptsPanel()->header(), Qt::LeftButton);
            return shownTexts(editor.transcriptsPanel());
        });
        QTest::newRow("search without results") << Place([] {
            ContentUnavailableView view;
            view.setContent(QStringLiteral("magnifyingglass"), qtTrId("noteList.noResults"),
                            qtTrId("noteList.noNotesFound %@").arg(kMarkup));
            return shownTexts(&view);
        });
        QTest::newRow("cut note title") << Place([] {
            NoteHeaderView header;
            header.resize(300, 80);
            header.show();
            header.titleField()->setText(kMarkup + QString(80, u'x'));
            return shownTexts(&header);
        });
        QTest::newRow("task") << Place([] { return QStringList{taskToolTip(false)}; });
        QTest::newRow("note of tasks") << Place([] { return QStringList{taskToolTip(true)}; });
        QTest::newRow("file being attached") << Place([] {
            AttachmentImportProgress progress;
            progress.total = 1;
            progress.currentFileName = kMarkup + QString(80, u'x') + QStringLiteral(".pdf");
            AttachmentImportOverlay overlay(progress, [] {});
            return shownTexts(&overlay);
        });
        QTest::newRow("failed save") << Place([] {
            TestStore store;
            QWidget window;
            SaveFailureMonitor monitor(store.context());
            SaveFailurePrompts prompts(&monitor, &window, [&window](QWidget *notice) { notice->setParent(&window); });
            Q_EMIT monitor.messageRequested(QStringLiteral("Not saved"), kMarkup);
            return prompts.message() ? shownTexts(prompts.message()) : QStringList();
        });
        QTest::newRow("quitting with unsaved notes") << Place(quitQuestion);
        QTest::newRow("update available") << Place([] {
            UpdateCheckResult result;
            result.outcome = UpdateCheckResult::Outcome::UpdateAvailable;
            result.version = kMarkup;
            return updateNotice(result);
        });
        QTest::newRow("update available, asked for") << Place([] {
            UpdateCheckResult result;
            result.outcome = UpdateCheckResult::Outcome::UpdateAvailable;
            result.userInitiated = true;
            result.version = kMarkup;
            result.notes = kMarkup;
            return updateNotice(result);
        });
        QTest::newRow("update notes") << Place([] {
            UpdateCheckResult result;
            result.outcome = UpdateCheckResult::Outcome::UpdateAvailable;
            result.version = QStringLiteral("2.0");
            result.notes = kMarkup;
            return updateNotice(result);
        });
        QTest::newRow("update check failed") << Place([] {
            UpdateCheckResult result;
            result.error = kMarkup;
            return updateNotice(result);
        });
        QTest::newRow("store that cannot be opened") << Place([] {
            QTemporaryDir dir;
            const QString folder = dir.filePath(kMarkup);
            QDir().mkpath(folder);
            QFile file(folder + QStringLiteral("/Quillet.store"));
            if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(4096, 'x')) < 0)
                return QStringList();
            file.close();
            return shownInModalBox([&] { StoreOpening::openOrExplain(file.fileName(), [] {}); });
        });
        QTest::newRow("folder import alert") << Place([] {
            const std::unique_ptr<NoticeStrip> notice(
                Alert::notice(Alert{Alert::Style::Warning, QStringLiteral("Import failed"), kMarkup}));
            return shownTexts(notice.get());
        });
        QTest::newRow("note in the tray panel") << Place([] {
            Note note(kMarkup, QString(), std::nullopt);
            MenuBarNoteRow row(&note);
            return shownTexts(&row);
        });
    }
    void markupShowsAsWritten()
    {
        QFETCH(Place, place);
        const QStringList texts = place();
        // The place shows the text as written, and none of its texts shows it read as markup.
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(), [](const QString &text) { return text.contains(kMarkup); }),
                 qPrintable(texts.join(QStringLiteral(" | "))));
        for (const QString &text : texts)
            QVERIFY2(!showsTheMarkupMisread(text), qPrintable(text));
    }
};

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
