#include "OlderStore.h"
#include "PanelFixture.h"
#include "ShownTexts.h"
#include "TestStore.h"
#include "app/AppUpdater.h"
#include "app/widgets/Alert.h"
#include "app/widgets/PermissionAlert.h"
#include "app/widgets/SettingsWindow.h"
#include "app/widgets/StoreOpening.h"
#include "app/widgets/StoreRebuildNotice.h"
#include "app/widgets/UpdateNotice.h"
#include "chat/widgets/InlineChatBar.h"
#include "chat/widgets/TranscriptionTab.h"
#include "editor/widgets/TaskDatePickerViewController.h"
#include "import/GranolaImportRun.h"
#include "import/widgets/GranolaImportSheet.h"
#include "model/AppSettings.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/locale/LanguageName.h"
#include "platform/locale/NetworkErrorText.h"
#include "platform/locale/Translations.h"
#include "settings/BackupJobs.h"
#include "settings/DataMigrationService.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"
#include "shell/CurrentSettings.h"
#include "shell/widgets/NoticeStrip.h"
#include "transcription/TranscriptionLanguages.h"
#include "transcription/TranscriptionService.h"
#include "transcription/widgets/SystemAudioPermissionAlert.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// Names, which read the same in every language. Nothing else English may show.
const QStringList kNames{QStringLiteral("Quillet"), QStringLiteral("Granola"), QStringLiteral("Google"),
                         QStringLiteral("CSV"),     QStringLiteral("API"),     QStringLiteral("Markdown")};

// Qt's own English words, which the application's tables do not hold.
const QStringList kQtWords{
    QStringLiteral("OK"),         QStringLiteral("Cancel"),  QStringLiteral("Yes"),      QStringLiteral("Look"),
    QStringLiteral("Directory"),  QStringLiteral("already"), QStringLiteral("exists"),   QStringLiteral("replace"),
    QStringLiteral("Connection"), QStringLiteral("refused"), QStringLiteral("illegal"),  QStringLiteral("value"),
    QStringLiteral("Size"),       QStringLiteral("Kind"),    QStringLiteral("Modified"), QStringLiteral("Detail"),
};

QStringList wordsOf(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}]+"));
    QStringList words = text.split(separators, Qt::SkipEmptyParts);
    for (QString &word : words)
        word = word.toLower();
    return words;
}

// Each message's texts in one table ("translation" or its plural forms), by id.
QHash<QString, QStringList> tableTexts(const QString &language)
{
    QFile file(QFileInfo(QStringLiteral(__FILE__))
                   .dir()
                   .filePath(QStringLiteral("../../translations/quillet_%1.ts").arg(language)));
    QHash<QString, QStringList> texts;
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader xml(&file);
    QString id;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == u"message")
            id = xml.attributes().value(QStringLiteral("id")).toString();
        else if (xml.name() == u"numerusform"
                 || (xml.name() == u"translation" && xml.attributes().value(QStringLiteral("type")).isEmpty()))
            texts[id].append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return texts;
}

// The words of the English interface that no Spanish text uses, with Qt's own English words. A Spanish text
// left as its English one does not count, unless it is a single word both languages spell alike ("General").
QSet<QString> englishOnlyWords()
{
    const QHash<QString, QStringList> english = tableTexts(QStringLiteral("en"));
    const QHash<QString, QStringList> spanish = tableTexts(QStringLiteral("es"));
    QSet<QString> words;
    QSet<QString> spanishWords;
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        for (const QString &text : it.value())
            for (const QString &word : wordsOf(text))
                words.insert(word);
        for (const QString &text : spanish.value(it.key()))
            if (!it.value().contains(text) || wordsOf(text).size() == 1)
                for (const QString &word : wordsOf(text))
                    spanishWords.insert(word);
    }
    for (const QString &word : kQtWords)
        words.insert(word.toLower());
    words.subtract(spanishWords);
    for (const QString &name : kNames)
        words.remove(name.toLower());
    // The recording languages are named in their own language ("English (United States)") in every interface.
    for (const TranscriptionLanguage &language : TranscriptionLanguages::all())
        for (const QString &word : wordsOf(language.name))
            words.remove(word);
    return words;
}

// The English words of a text. A path is a name, whatever words its folders and file have, and so is the
// name of a setting or an environment variable (QUILLET_AI_PROXY_KEY).
QStringList englishWordsIn(const QString &text)
{
    static const QSet<QString> english = englishOnlyWords();
    static const QRegularExpression path(QStringLiteral("[^\\s«»“”\"]*/[^\\s«»“”\"]*"));
    static const QRegularExpression variable(QStringLiteral("\\b[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+\\b"));
    QStringList found;
    for (const QString &word : wordsOf(QString(text).remove(path).remove(variable)))
        if (english.contains(word))
            found.append(word);
    return found;
}

// Besides labels, buttons, text views and tool tips: window titles, field hints, list headers and choices.
QStringList everyText(const QWidget *root)
{
    QStringList texts = shownTexts(root);
    QList<const QWidget *> widgets{root};
    for (const QWidget *child : root->findChildren<QWidget *>())
        widgets.append(child);
    for (const QWidget *widget : std::as_const(widgets)) {
        if (widget->isWindow())
            texts << widget->windowTitle();
        if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
            texts << edit->placeholderText();
        if (const auto *combo = qobject_cast<const QComboBox *>(widget))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        if (const auto *header = qobject_cast<const QHeaderView *>(widget); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                texts << header->model()->headerData(i, header->orientation()).toString();
    }
    return texts;
}

QStringList settingsWindow(const QString &tab, const std::function<void(ModelContext *)> &prepare = {})
{
    TestStore store;
    if (prepare)
        prepare(store.context());
    AppState state;
    BackupJobs jobs(store.context(), &state);
    SettingsWindow window(store.context(), &jobs);
    window.setSelectedTab(tab);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, TestWaits::untilDoneMs()))
        return {};
    return everyText(window.tabs()->currentWidget())
        << window.windowTitle() << window.tabs()->tabText(window.tabs()->currentIndex());
}

QStringList granolaSheet(GranolaImportMethod method)
{
    TestStore store;
    QTemporaryDir home;
    Preferences preferences(home.filePath(QStringLiteral("Quillet.conf")));
    ServiceSettings settings(preferences);
    AnalyticsService analytics(preferences);
    auto *run = new GranolaImportRun(store.context(), settings, analytics);
    GranolaImportSheet sheet(run);
    sheet.setMethod(method);
    sheet.show();
    return QTest::qWaitForWindowExposed(&sheet, TestWaits::untilDoneMs()) ? everyText(&sheet) : QStringList();
}

// A save dialog as the application opens one, over a folder holding "Foto.png".
struct SaveDialog
{
    SaveDialog() : dialog(nullptr, qtTrId("editor.saveImageAs"))
    {
        QFile file(folder.filePath(QStringLiteral("Foto.png")));
        file.open(QIODevice::WriteOnly);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setDirectory(folder.path());
        dialog.setNameFilter(QStringLiteral("PNG (*.png)"));
    }
    QTemporaryDir folder;
    QFileDialog dialog;
};

QStringList updateNotice(const UpdateCheckResult &result)
{
    return shownInUpdateNotice(result, everyText);
}

// The assistant's answer to a question when the request fails with the error.
QStringList assistantFailure(const GeminiError &error)
{
    PanelFixture p;
    p.fixture.state.setSelectedNote(p.fixture.note(QStringLiteral("Compras")));
    InlineChatBar bar(&p.state);
    bar.resize(700, 400);
    bar.show();
    if (!QTest::qWaitForWindowExposed(&bar, TestWaits::untilDoneMs())
        || !p.state.sendMessage(QStringLiteral("¿Qué falta?")))
        return {};
    p.gateway.promise->addResult(GeminiResult<ChatReply>(error));
    p.gateway.promise->finish();
    if (!TestWaits::until([&bar] { return everyText(&bar).join(u' ').contains(u"⚠️"); }))
        return {QStringLiteral("the failure was never shown")};
    return everyText(&bar);
}

// The assistant panel recording without a microphone, its language menu marking the languages without a speech
// model, and the notice of a pick of one.
QStringList recordingPanel()
{
    PanelFixture p;
    p.recorder.notice = TranscriptionService::microphoneLeftOutText();
    p.recorder.withoutModel = QStringList{QStringLiteral("fr-FR")};
    InlineChatBar bar(&p.state);
    bar.resize(700, 500);
    bar.show();
    if (!QTest::qWaitForWindowExposed(&bar, TestWaits::untilDoneMs()))
        return {};
    p.state.toggleTranscription();
    p.runQueue();
    QStringList texts = everyText(&bar);
    QMenu *menu = bar.transcriptionTab()->languageButton()->menu();
    Q_EMIT menu->aboutToShow();
    QAction *french = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->data().toString() == QLatin1String("fr-FR")) {
            texts << action->text();
            french = action;
        }
    }
    if (!french)
        return {};
    french->trigger();
    return texts << everyText(&bar);
}

// The notice at the end of the launch's "Check Again" when no sound server answers.
QStringList noSoundServerNotice()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    SystemAudioPermissionAlert::show(
        [layout](QWidget *notice) {
            layout->addWidget(notice);
            notice->show();
        },
        {}, SystemAudioPermission::Problem::NoSoundServer);
    window.show();
    return QTest::qWaitForWindowExposed(&window, TestWaits::untilDoneMs()) ? everyText(&window) : QStringList();
}

// The launch's notice of what recording lacks, and the one after "Check Again" naming what is still missing.
QStringList launchPermissionNotices()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    const NoticeStrip::Place place = [layout](QWidget *notice) {
        layout->addWidget(notice);
        notice->show();
    };
    PermissionAlert::present(
        {false, false, true}, QStringLiteral("es-ES"), [](bool) {}, place);
    PermissionAlert::tellStillMissing({false, true, false}, QStringLiteral("es-ES"), place);
    window.show();
    return QTest::qWaitForWindowExposed(&window, TestWaits::untilDoneMs()) ? everyText(&window) : QStringList();
}

// The assistant panel while a stopped recording's last words are recognised.
QStringList finishingRecording()
{
    PanelFixture p;
    InlineChatBar bar(&p.state);
    bar.resize(700, 400);
    bar.show();
    if (!QTest::qWaitForWindowExposed(&bar, TestWaits::untilDoneMs()))
        return {};
    p.state.startTranscription();
    p.runQueue();
    p.recorder.finishesLater = true;
    p.state.stopTranscription();
    const QStringList texts = everyText(&bar);
    if (!texts.contains(qtTrId("transcription.finishing")))
        return {QStringLiteral("the finishing text is not shown")};
    return texts;
}

} // namespace

using Place = std::function<QStringList()>;
Q_DECLARE_METATYPE(Place)

// Under a Spanish interface the windows, dialogs and messages speak Spanish, Qt's own included: no English
// word shows but the names above.
class TestSpanishTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());
        QVERIFY(Translations::install(QLocale(QStringLiteral("es_ES"))));
    }

    // The check itself tells an English sentence from a Spanish one.
    void englishWordsAreFound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("english");
        QTest::newRow("Qt's question") << "Foto.png already exists.\nDo you want to replace it?" << true;
        QTest::newRow("Qt's network error") << "⚠️ Connection refused" << true;
        QTest::newRow("Qt's button") << "OK" << true;
        QTest::newRow("mixed") << "Error del servidor: Server error (500)" << true;
        QTest::newRow("the store's lead") << "Could not create ModelContainer: No se pudo abrir" << true;
        QTest::newRow("Spanish") << "Foto.png ya existe.\n¿Quiere reemplazarlo?" << false;
        QTest::newRow("Spanish with names") << "Clave de API de Granola para Quillet" << false;
        QTest::newRow("Spanish with a variable")
            << "Se define con la variable de entorno QUILLET_AI_PROXY_KEY." << false;
        QTest::newRow("words in capitals") << "CONNECTION REFUSED" << true;
    }
    void englishWordsAreFound()
    {
        QFETCH(QString, text);
        QFETCH(bool, english);
        QCOMPARE(!englishWordsIn(text).isEmpty(), english);
    }

    void noEnglishShows_data()
    {
        QTest::addColumn<Place>("place");
        for (const QString &tab : SettingsWindow::kTabs)
            QTest::newRow(qPrintable(u"settings, "_s + tab)) << Place([tab] { return settingsWindow(tab); });
        QTest::newRow("settings, transcription, no Spanish speech model") << Place([] {
            return settingsWindow(QStringLiteral("transcription"), [](ModelContext *context) {
                AppSettings *settings = CurrentSettings::settings(context);
                settings->setDefaultTranscriptionLanguage(QStringLiteral("es-ES"));
                settings->setAutoDetectLanguage(false);
            });
        });
        QTest::newRow("recording without a microphone, a language without a model") << Place(recordingPanel);
        QTest::newRow("no sound server") << Place(noSoundServerNotice);
        QTest::newRow("recording without an output, the voice without a sound server") << Place([] {
            return QStringList{qtTrId("transcription.notice.systemAudioLeftOut.title"),
                               TranscriptionService::systemAudioLeftOutText(), qtTrId("voice.error.noSoundServer")};
        });
        QTest::newRow("launch, what recording lacks") << Place(launchPermissionNotices);
        QTest::newRow("a speech model that does not load") << Place(
            [] { return QStringList{TranscriptionService::speechModelDoesNotLoadText(QStringLiteral("fr-FR"))}; });
        QTest::newRow("what is wrong with a speech model") << Place([] {
            return QStringList{qtTrId("transcription.speechModel.readerStopped"),
                               qtTrId("transcription.speechModel.trialTooLong").arg(120)};
        });
        QTest::newRow("automatic detection without a model for the interface's language") << Place([] {
            const QString english = QStringLiteral("en-US");
            return QStringList{
                TranscriptionService::autoLanguageWithoutModelText(QStringLiteral("es-ES"), english),
                qtTrId("transcription.notice.autoLanguage.title").arg(LanguageName::inInterfaceLanguage(english))};
        });
        QTest::newRow("Granola import, key") << Place([] { return granolaSheet(GranolaImportMethod::ApiKey); });
        QTest::newRow("Granola import, CSV") << Place([] { return granolaSheet(GranolaImportMethod::Csv); });
        QTest::newRow("file dialog") << Place([] {
            SaveDialog save;
            save.dialog.show();
            return QTest::qWaitForWindowExposed(&save.dialog, TestWaits::untilDoneMs()) ? everyText(&save.dialog)
                                                                                        : QStringList();
        });
        QTest::newRow("replacing a file") << Place([] {
            SaveDialog save;
            save.dialog.show();
            save.dialog.selectFile(save.folder.filePath(QStringLiteral("Foto.png")));
            return shownInModalBox([&save] { static_cast<QDialog &>(save.dialog).accept(); });
        });
        QTest::newRow("store that cannot be opened") << Place([] {
            QTemporaryDir dir;
            QFile file(dir.filePath(QStringLiteral("Quillet.store")));
            if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(4096, 'x')) < 0)
                return QStringList();
            file.close();
            return shownInModalBox([&file] { StoreOpening::openOrExplain(file.fileName(), [] {}); });
        });
        QTest::newRow("library open in another Quillet") << Place([] {
            QTemporaryDir dir;
            return shownInModalBox([&dir] { StoreOpening::explainLibraryInUse(dir.path()); });
        });
        QTest::newRow("library open in a Quillet that does not answer") << Place([] {
            QTemporaryDir dir;
            return shownInModalBox(
                [&dir] { StoreOpening::explainLibraryInUse(dir.path(), StoreOpening::LibraryHolder::NotAnswering); });
        });
        QTest::newRow("library lock file blocked") << Place([] {
            QTemporaryDir dir;
            return shownInModalBox([&dir] {
                StoreOpening::explainBlockedLock(LibraryLock::fileName(dir.path()), LibraryLock::Fault::Folder);
            });
        });
        QTest::newRow("library being updated") << Place([] {
            StoreRebuildNotice notice;
            notice.show();
            return QTest::qWaitForWindowExposed(&notice, TestWaits::untilDoneMs()) ? everyText(&notice) : QStringList();
        });
        QTest::newRow("library update put off") << Place([] {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("Quillet.store"));
            if (!OlderStore::make(path, 2, 1000, 2'000'000))
                return QStringList();
            StoreRebuild::setRoomProbe([](const QString &) { return qint64(0); });
            StoreError error;
            const auto container = ModelContainer::create(QuilletSchema::schema(), ModelConfiguration{path}, &error);
            StoreRebuild::setRoomProbe({});
            if (!container || !container->putOffRebuild())
                return QStringList();
            std::unique_ptr<NoticeStrip> strip(
                Alert::notice(StoreRebuildNotice::putOffAlert(*container->putOffRebuild())));
            return everyText(strip.get());
        });
        QTest::newRow("up to date") << Place([] {
            UpdateCheckResult result;
            result.outcome = UpdateCheckResult::Outcome::UpToDate;
            result.userInitiated = true;
            return updateNotice(result);
        });
        QTest::newRow("update check failed") << Place([] {
            UpdateCheckResult result;
            result.outcome = UpdateCheckResult::Outcome::Failed;
            result.userInitiated = true;
            result.error = NetworkErrorText::describe(QNetworkReply::HostNotFoundError);
            return updateNotice(result);
        });
        QTest::newRow("task date") << Place([] {
            TaskDatePickerViewController picker(QDate(2026, 12, 11), true, {});
            return everyText(&picker);
        });
        QTest::newRow("assistant, connection refused") << Place([] {
            return assistantFailure(
                GeminiError::transport(QNetworkReply::ConnectionRefusedError, QStringLiteral("Connection refused")));
        });
        QTest::newRow("assistant, answer not JSON")
            << Place([] { return assistantFailure(GeminiError::jsonSyntax(QStringLiteral("illegal value"))); });
        QTest::newRow("assistant, error page")
            << Place([] { return assistantFailure(GeminiError::apiError(500, GeminiError::errorPageMessage(500))); });
        QTest::newRow("assistant, the server's own words") << Place(
            [] { return assistantFailure(GeminiError::apiError(500, QStringLiteral("Internal Server Error"))); });
        const GeminiError::SettingsPlace inTheFile{QStringLiteral("/home/ana/.config/Quillet/Quillet.conf"), false,
                                                   false};
        const GeminiError::SettingsPlace inVariables{QString(), true, true};
        QTest::newRow("assistant, key refused, in the settings file") << Place([inTheFile] {
            return assistantFailure(GeminiError::apiError(401, QStringLiteral("Invalid API key"), inTheFile));
        });
        QTest::newRow("assistant, key refused, in a variable") << Place([inVariables] {
            return assistantFailure(GeminiError::apiError(403, QStringLiteral("Forbidden"), inVariables));
        });
        QTest::newRow("assistant, key refused, place unknown")
            << Place([] { return assistantFailure(GeminiError::apiError(401, QStringLiteral("Invalid API key"))); });
        QTest::newRow("assistant, address not found, in the settings file") << Place([inTheFile] {
            return assistantFailure(GeminiError::apiError(404, QStringLiteral("Not Found"), inTheFile));
        });
        QTest::newRow("assistant, address not found, in a variable") << Place([inVariables] {
            return assistantFailure(GeminiError::apiError(404, QStringLiteral("Not Found"), inVariables));
        });
        QTest::newRow("assistant, no AI service set up")
            << Place([inTheFile] { return assistantFailure(GeminiError::notConfigured(inTheFile)); });
        QTest::newRow("assistant, no AI service set up, file unknown")
            << Place([] { return assistantFailure(GeminiError::notConfigured({})); });
        QTest::newRow("assistant, finishing a recording") << Place([] { return finishingRecording(); });
        QTest::newRow("backup with nothing new") << Place([] {
            ImportResult result;
            result.foldersSkipped = 1;
            result.notesSkipped = 8;
            return QStringList{BackupJobs::importSuccessText(DataMigrationService::importSummary(result))};
        });
        QTest::newRow("a file no application opens") << Place([] {
            return QStringList{qtTrId("note.fileNotOpened.noApplication.title"),
                               qtTrId("note.fileNotOpened.noApplication.message").arg(u"informe.pdf"_s),
                               qtTrId("note.fileNotOpened.title"),
                               qtTrId("note.fileNotOpened.message").arg(u"informe.pdf"_s)};
        });
        QTest::newRow("backup restored") << Place([] {
            ImportResult result;
            result.foldersImported = 1;
            result.notesImported = 1;
            result.notesSkipped = 1;
            return QStringList{BackupJobs::importSuccessText(DataMigrationService::importSummary(result))};
        });
    }
    void noEnglishShows()
    {
        QFETCH(Place, place);
        const QStringList texts = place();
        QVERIFY(!texts.isEmpty());
        for (const QString &text : texts) {
            const QStringList english = englishWordsIn(text);
            QVERIFY2(english.isEmpty(), qPrintable(u"\""_s + text + u"\": "_s + english.join(u", "_s)));
        }
    }
};

QTEST_MAIN(TestSpanishTexts)
#include "tst_spanishtexts.moc"
