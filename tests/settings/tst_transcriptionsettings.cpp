#include "MicrophoneOnlySoundServer.h"
#include "MissingRig.h"
#include "SpeakersOnlySoundServer.h"
#include "TestStore.h"
#include "model/AppSettings.h"
#include "platform/Preferences.h"
#include "platform/audio/PulseCapture.h"
#include "platform/locale/PreferredLanguages.h"
#include "platform/locale/Translations.h"
#include "settings/widgets/PermissionRow.h"
#include "settings/widgets/TranscriptionSettingsView.h"
#include "shell/CurrentSettings.h"
#include "transcription/AudioRecordingPermission.h"
#include "transcription/SpeechModels.h"
#include "transcription/SystemAudioPermission.h"
#include "transcription/TranscriptionBackend.h"
#include "transcription/TranscriptionLanguages.h"
#include "transcription/TranscriptionService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <atomic>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<MicrophoneProblem>)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// The tab with the real probes of the sound server PULSE_SERVER names, shown; the spies hear their answers.
struct ProbedView
{
    explicit ProbedView(ModelContext *context) : view(context, permission)
    {
        view.setListening = [](bool) {};
        view.show();
    }
    AudioRecordingPermission permission{[] { return PulseCapture::probe(PulseCapture::Device::SystemAudio); }};
    TranscriptionSettingsView view;
    QSignalSpy mic{&view, &TranscriptionSettingsView::microphoneAnswered};
    QSignalSpy system{&permission, &AudioRecordingPermission::answered};
};

} // namespace

class TestTranscriptionSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Translations::install(QLocale(QLocale::English)); }
    void init() { m_store = std::make_unique<TestStore>(); }
    void cleanup() { m_store.reset(); }

    void freshStoreShowsTheDefaults();
    void languageMenuListsTheRecordingLanguages();
    void speechRowNamesTheInstalledModels();
    void eachControlWritesAndSaves();
    void sensitivityLoadsAsStored();
    void showingWritesTheLanguageBack_data();
    void showingWritesTheLanguageBack();
    void listeningSwitchFollowsThePreference();
    void permissionRows_data();
    void permissionRows();
    void systemSoundSwitchNeedsThePermissionToTurnOn();
    void soundSettingsThatCannotOpenAreSaid();
    void refusedWithNoSoundServer();
    void theMicrophoneRowNamesWhatItFound_data();
    void theMicrophoneRowNamesWhatItFound();
    void theSystemSoundRowNamesWhatItFound_data();
    void theSystemSoundRowNamesWhatItFound();
    void rowsOnSpeakersWithoutAMicrophone();
    void theSystemSoundRowWithoutAnOutput();
    void theSpeechRowNamesTheMissingModel_data();
    void theSpeechRowNamesTheMissingModel();

private:
    std::unique_ptr<TranscriptionSettingsView> makeView(AudioRecordingPermission &permission, bool microphone = true)
    {
        auto view = std::make_unique<TranscriptionSettingsView>(m_store->context(), permission);
        view->probeMicrophone = [microphone] {
            return microphone ? std::nullopt : std::optional(MicrophoneProblem::AccessRefused);
        };
        view->hasSpeechModel = [](const QString &language) { return language.startsWith(u"en"_s); };
        view->setListening = [this](bool on) { m_listening.append(on); };
        return view;
    }

    std::unique_ptr<TestStore> m_store;
    QList<bool> m_listening;
};

void TestTranscriptionSettings::freshStoreShowsTheDefaults()
{
    AudioRecordingPermission permission([] { return std::optional<bool>(true); });
    auto view = makeView(permission);
    view->show();
    QCOMPARE(m_store->context()->fetch<AppSettings>().size(), 1);
    QCOMPARE(view->findChild<QComboBox *>(u"language"_s)->currentData().toString(), u"auto"_s);
    QVERIFY(view->findChild<QRadioButton *>(u"high"_s)->isChecked());
    for (const char *name : {"detectSpeakers", "listenMicrophone", "listenSystem", "showNotifications"})
        QVERIFY2(view->findChild<QCheckBox *>(QLatin1String(name))->isChecked(), name);
    QCOMPARE(view->findChild<QSlider *>(u"sensitivity"_s)->value(), 5);
    QVERIFY(!m_store->context()->hasChanges());
}

// "auto", a divider, then the one list of recording languages by their own names.
void TestTranscriptionSettings::languageMenuListsTheRecordingLanguages()
{
    AudioRecordingPermission permission([] { return std::optional<bool>(true); });
    auto view = makeView(permission);
    auto *language = view->findChild<QComboBox *>(u"language"_s);
    QCOMPARE(language->count(), 2 + 12);
    QCOMPARE(language->itemData(0).toString(), u"auto"_s);
    QStringList codes, names;
    for (int i = 2; i < language->count(); ++i) {
        codes << language->itemData(i).toString();
        names << language->itemText(i);
    }
    QCOMPARE(codes, TranscriptionLanguages::codes());
    QCOMPARE(codes,
             (QStringList{u"es-ES"_s, u"es-MX"_s, u"en-US"_s, u"en-GB"_s, u"fr-FR"_s, u"de-DE"_s, u"it-IT"_s,
                          u"pt-BR"_s, u"pt-PT"_s, u"zh-CN"_s, u"ja-JP"_s, u"ko-KR"_s}));
    for (const char *name : {"Español (España)", "Español (México)", "Português (Brasil)", "Português (Portugal)",
                             "English (United States)", "中文 (中国)"})
        QVERIFY2(names.contains(QString::fromUtf8(name)), name);
    QCOMPARE(TranscriptionLanguages::name(u"en-GB"_s), u"English (United Kingdom)"_s);
    QVERIFY(TranscriptionLanguages::name(u"es-AR"_s).isEmpty());
}

// Below the speech row: the languages with a model here, and where another one goes.
void TestTranscriptionSettings::speechRowNamesTheInstalledModels()
{
    AudioRecordingPermission permission([] { return std::optional<bool>(true); });
    auto view = makeView(permission);
    view->show();
    const QString text = view->findChild<QLabel *>(u"speechModels"_s)->text();
    QVERIFY2(text.contains(u"English (United States), English (United Kingdom)"_s), qPrintable(text));
    QVERIFY2(!text.contains(u"Español"_s), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(m_store->root() + u"/SpeechModels/<locale>/"_s)), qPrintable(text));

    view->hasSpeechModel = [](const QString &) { return false; };
    view->checkPermissions();
    QVERIFY(
        view->findChild<QLabel *>(u"speechModels"_s)->text().startsWith(u"Speech models on this computer: none."_s));
}

void TestTranscriptionSettings::eachControlWritesAndSaves()
{
    AudioRecordingPermission permission([] { return std::optional<bool>(true); });
    auto view = makeView(permission);
    view->show();
    AppSettings *settings = CurrentSettings::settings(m_store->context());
    auto *language = view->findChild<QComboBox *>(u"language"_s);
    const int french = language->findData(u"fr-FR"_s);
    QVERIFY(french > 0);
    language->setCurrentIndex(french);
    Q_EMIT language->activated(french);
    QCOMPARE(settings->defaultTranscriptionLanguage(), u"fr-FR"_s);
    QVERIFY(!settings->autoDetectLanguage());
    QVERIFY(!view->findChild<PermissionRow *>(u"speechPermission"_s)->isGranted()); // no French model
    Q_EMIT language->activated(0);
    QVERIFY(settings->autoDetectLanguage());
    QCOMPARE(settings->defaultTranscriptionLanguage(), u"auto"_s);

    view->findChild<QRadioButton *>(u"low"_s)->click();
    QCOMPARE(settings->transcriptionQuality(), u"low"_s);
    view->findChild<QCheckBox *>(u"detectSpeakers"_s)->click();
    QVERIFY(!settings->detectSpeakerChanges());
    view->findChild<QCheckBox *>(u"showNotifications"_s)->click();
    QVERIFY(!settings->showTranscriptionNotifications());
    view->findChild<QSlider *>(u"sensitivity"_s)->setValue(8);
    QCOMPARE(settings->audioDetectionSensitivity(), 0.8);
    view->findChild<QCheckBox *>(u"listenMicrophone"_s)->click();
    QVERIFY(!settings->listenToMicrophone());
    QVERIFY(!m_store->context()->hasChanges());
}

// 0.55 shows at the nearest tenth and is written back as 0.55; a move stores the tenth it lands on.
void TestTranscriptionSettings::sensitivityLoadsAsStored()
{
    AppSettings *settings = CurrentSettings::settings(m_store->context());
    settings->setAudioDetectionSensitivity(0.55);
    QVERIFY(m_store->context()->save());
    AudioRecordingPermission permission([] { return std::optional<bool>(true); });
    auto view = makeView(permission);
    view->show();
    auto *slider = view->findChild<QSlider *>(u"sensitivity"_s);
    QCOMPARE(slider->value(), 6);
    QCOMPARE(settings->audioDetectionSensitivity(), 0.55);
    slider->setValue(3);
    QCOMPARE(settings->audioDetectionSensitivity(), 0.3);
    QVERIFY(!m_store->context()->hasChanges());
}

void TestTranscriptionSettings::showingWritesTheLanguageBack_data()
{
    QTest::addColumn<bool>("autoDetect");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("written");
    QTest::newRow("automatic with another code") << true << u"de-DE"_s << u"auto"_s << u"auto"_s;
    QTest::newRow("English (US)") << false << u"en-US"_s << u"en-US"_s << u"en-US"_s;
    QTest::newRow("French") << false << u"fr-FR"_s << u"fr-FR"_s << u"fr-FR"_s;
    QTest::newRow("unlisted code") << false << u"xx-XX"_s << QString() << u"xx-XX"_s;
}

// Showing the tab counts as a change of each value it loads: a language that
// differs from the held "en-US" is saved again as loaded, so that a record with
// automatic detection on gets "auto" written where the meeting detector reads it.
void TestTranscriptionSettings::showingWritesTheLanguageBack()
{
    QFETCH(bool, autoDetect);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, written);
    ModelContext *ctx = m_store->context();
    AppSettings *settings = CurrentSettings::settings(ctx);
    settings->setAutoDetectLanguage(autoDetect);
    settings->setDefaultTranscriptionLanguage(stored);
    QVERIFY(ctx->save());
    QSignalSpy saves(ctx, &ModelContext::didSave);
    AudioRecordingPermission permission([] { return std::optional<bool>(true); });
    auto view = makeView(permission);
    view->show();
    QCOMPARE(view->findChild<QComboBox *>(u"language"_s)->currentData().toString(), shown);
    QCOMPARE(settings->defaultTranscriptionLanguage(), written);
    QCOMPARE(settings->autoDetectLanguage(), autoDetect);
    QCOMPARE(saves.isEmpty(), stored == u"en-US" || shown.isEmpty());
    QVERIFY(!ctx->hasChanges());
}

void TestTranscriptionSettings::listeningSwitchFollowsThePreference()
{
    AudioRecordingPermission permission([] { return std::optional<bool>(true); });
    auto view = makeView(permission);
    view->show();
    auto *box = view->findChild<QCheckBox *>(u"suggestOnMeeting"_s);
    QVERIFY(box->isChecked());
    box->click();
    QCOMPARE(Preferences::shared().value(u"listeningForConversations"_s).toBool(), false);
    box->click();
    QCOMPARE(Preferences::shared().value(u"listeningForConversations"_s).toBool(), true);
    QCOMPARE(m_listening, (QList<bool>{false, true}));
}

void TestTranscriptionSettings::permissionRows_data()
{
    QTest::addColumn<bool>("microphone");
    QTest::addColumn<bool>("systemSound");
    QTest::newRow("all granted") << true << true;
    QTest::newRow("none") << false << false;
    QTest::newRow("microphone only") << true << false;
}

void TestTranscriptionSettings::permissionRows()
{
    QFETCH(bool, microphone);
    QFETCH(bool, systemSound);
    PreferredLanguages::setOverride(QStringList{u"en-US"_s});
    AudioRecordingPermission permission([systemSound] { return std::optional<bool>(systemSound); });
    auto view = makeView(permission, microphone);
    QSignalSpy mic(view.get(), &TranscriptionSettingsView::microphoneAnswered);
    view->show();
    QVERIFY(TestWaits::another(mic));
    QTRY_COMPARE(permission.status() == AudioRecordingPermission::Status::Authorized, systemSound);
    auto *micRow = view->findChild<PermissionRow *>(u"microphonePermission"_s);
    auto *systemRow = view->findChild<PermissionRow *>(u"systemAudioPermission"_s);
    QCOMPARE(micRow->isGranted(), microphone);
    QVERIFY(view->findChild<PermissionRow *>(u"speechPermission"_s)->isGranted());
    QTRY_COMPARE(systemRow->isGranted(), systemSound);
    QCOMPARE(micRow->findChild<QPushButton *>(u"request"_s)->isHidden(), microphone);
    QCOMPARE(view->findChild<QPushButton *>(u"requestAll"_s)->isHidden(), microphone && systemSound);
    QCOMPARE(view->findChild<QLabel *>(u"systemAudioWarning"_s)->isHidden(), systemSound);
    int opened = 0;
    view->openSoundSettings = [&] { return ++opened, true; };
    if (!microphone) {
        micRow->findChild<QPushButton *>(u"openSettings"_s)->click();
        QCOMPARE(opened, 1);
    }
    PreferredLanguages::setOverride(std::nullopt);
}

void TestTranscriptionSettings::systemSoundSwitchNeedsThePermissionToTurnOn()
{
    AudioRecordingPermission permission([] { return std::optional<bool>(false); });
    auto view = makeView(permission);
    view->show();
    auto *box = view->findChild<QCheckBox *>(u"listenSystem"_s);
    QVERIFY(box->isChecked());
    QVERIFY(box->isEnabled()); // on: it can be turned off
    box->click();
    QVERIFY(!CurrentSettings::settings(m_store->context())->listenToSystemAudio());
    QVERIFY(!box->isEnabled()); // off and not permitted: it cannot be turned on
}

void TestTranscriptionSettings::refusedWithNoSoundServer()
{
    qputenv("PULSE_SERVER", "unix:/nonexistent/quillet-no-server");
    ProbedView probed(m_store->context());
    QVERIFY(TestWaits::another(probed.mic));
    AudioRecordingPermission &permission = probed.permission;
    TranscriptionSettingsView &view = probed.view;
    QSignalSpy &mic = probed.mic;
    QSignalSpy &system = probed.system;
    auto *micRow = view.findChild<PermissionRow *>(u"microphonePermission"_s);
    QVERIFY(!micRow->isGranted());
    // The row names the cause, as a recording's start would; Request says it in full.
    QCOMPARE(micRow->findChild<QLabel *>(u"badge"_s)->text(), qtTrId("settings.permissions.noSoundServer"));
    QCOMPARE(micRow->finding(), QString());
    micRow->findChild<QPushButton *>(u"request"_s)->click();
    QVERIFY(TestWaits::another(mic));
    QCOMPARE(micRow->finding(), TranscriptionService::microphoneProblemText(MicrophoneProblem::NoSoundServer));
    // The computer's sound row names the same cause once its probe has answered, and its Request says it.
    QVERIFY(system.count() > 0 || TestWaits::another(system));
    QCOMPARE(permission.status(), AudioRecordingPermission::Status::Unknown);
    auto *systemRow = view.findChild<PermissionRow *>(u"systemAudioPermission"_s);
    QVERIFY(!systemRow->isGranted());
    QCOMPARE(systemRow->findChild<QLabel *>(u"badge"_s)->text(), qtTrId("settings.permissions.noSoundServer"));
    QCOMPARE(systemRow->finding(), QString());
    system.clear();
    systemRow->findChild<QPushButton *>(u"request"_s)->click();
    QVERIFY(TestWaits::another(system));
    QCOMPARE(systemRow->findChild<QLabel *>(u"badge"_s)->text(), qtTrId("settings.permissions.noSoundServer"));
    QCOMPARE(systemRow->finding(), TranscriptionService::microphoneProblemText(MicrophoneProblem::NoSoundServer));
    // The launch's wider request ("Check Again"): nobody answered, so nothing was refused; its notice names the
    // missing server, and the row still does.
    std::optional<SystemAudioPermission::Problem> told;
    SystemAudioPermission::setAlertPresenter([&told](SystemAudioPermission::Problem problem) { told = problem; });
    std::optional<bool> granted;
    SystemAudioPermission::requestInBackground(permission, &view, [&granted](bool answer) { granted = answer; });
    QTRY_VERIFY_WITH_TIMEOUT(granted.has_value(), 15000);
    SystemAudioPermission::setAlertPresenter({});
    QVERIFY(!*granted);
    QCOMPARE(told, std::optional(SystemAudioPermission::Problem::NoSoundServer));
    QCOMPARE(permission.status(), AudioRecordingPermission::Status::Unknown);
    QCOMPARE(systemRow->findChild<QLabel *>(u"badge"_s)->text(), qtTrId("settings.permissions.noSoundServer"));
    qunsetenv("PULSE_SERVER");
}

// A press of "Open Sound Settings" that starts nothing says what to install or open instead; one that
// starts the settings takes the words away again.
void TestTranscriptionSettings::soundSettingsThatCannotOpenAreSaid()
{
    AudioRecordingPermission permission([] { return std::optional<bool>(false); });
    auto view = makeView(permission, false);
    view->show();
    auto *missing = view->findChild<QLabel *>(u"soundSettingsMissing"_s);
    QVERIFY(missing->isHidden());
    bool starts = false;
    view->openSoundSettings = [&starts] { return starts; };
    auto *systemRow = view->findChild<PermissionRow *>(u"systemAudioPermission"_s);
    systemRow->findChild<QPushButton *>(u"openSettings"_s)->click();
    QVERIFY(!missing->isHidden());
    QVERIFY(missing->text().contains(u"pavucontrol"_s));
    starts = true;
    systemRow->findChild<QPushButton *>(u"openSettings"_s)->click();
    QVERIFY(missing->isHidden());
}

// The microphone row's badge names what keeps the microphone from opening; a request says below the row what it
// found, and the next probe keeps that true.
void TestTranscriptionSettings::theMicrophoneRowNamesWhatItFound_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<std::optional<MicrophoneProblem>>("problem");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("finding");
    using P = std::optional<MicrophoneProblem>;
    QTest::newRow("no sound server") << "en" << P(MicrophoneProblem::NoSoundServer) << "No sound server"
                                     << "No sound server answers, so nothing can be recorded. Check that PulseAudio "
                                        "or PipeWire is running.";
    QTest::newRow("no microphone") << "en" << P(MicrophoneProblem::NoMicrophone) << "No microphone"
                                   << "No microphone was found. Connect one, or choose an input device in the sound "
                                      "settings.";
    QTest::newRow("does not open") << "en" << P(MicrophoneProblem::DoesNotOpen) << "Does not open"
                                   << "The microphone is there but could not be opened for recording. Check it in "
                                      "the sound settings.";
    QTest::newRow("refused") << "en" << P(MicrophoneProblem::AccessRefused) << "Not granted"
                             << TranscriptionService::microphoneRefusedText();
    QTest::newRow("opens") << "en" << P() << "Granted"
                           << "The microphone opens for recording.";
    QTest::newRow("sin servidor de sonido")
        << "es" << P(MicrophoneProblem::NoSoundServer) << "Sin servidor de sonido"
        << "No responde ningún servidor de sonido, así que no se puede grabar. Comprueba que PulseAudio o PipeWire "
           "esté en marcha.";
    QTest::newRow("sin micrófono") << "es" << P(MicrophoneProblem::NoMicrophone) << "Sin micrófono"
                                   << "No se ha encontrado ningún micrófono. Conecta uno o elige un dispositivo de "
                                      "entrada en los ajustes de sonido.";
    QTest::newRow("no se abre") << "es" << P(MicrophoneProblem::DoesNotOpen) << "No se abre"
                                << "El micrófono está conectado, pero no se ha podido abrir para grabar. Revísalo en "
                                   "los ajustes de sonido.";
    QTest::newRow("se abre") << "es" << P() << "Concedido"
                             << "El micrófono se abre para grabar.";
}

void TestTranscriptionSettings::theMicrophoneRowNamesWhatItFound()
{
    QFETCH(QString, locale);
    QFETCH(std::optional<MicrophoneProblem>, problem);
    QFETCH(QString, badge);
    QFETCH(QString, finding);
    QVERIFY(Translations::install(QLocale(locale)));
    AudioRecordingPermission permission([] { return std::optional<bool>(true); });
    auto view = makeView(permission);
    std::optional<MicrophoneProblem> found = MicrophoneProblem::NoSoundServer;
    view->probeMicrophone = [&found] { return found; };
    QSignalSpy mic(view.get(), &TranscriptionSettingsView::microphoneAnswered);
    view->show();
    QVERIFY(TestWaits::another(mic));
    auto *micRow = view->findChild<PermissionRow *>(u"microphonePermission"_s);
    QCOMPARE(micRow->finding(), QString()); // nothing asked yet
    found = problem;
    view->requestMicrophonePermission();
    QVERIFY(TestWaits::another(mic));
    QCOMPARE(micRow->isGranted(), !problem);
    QCOMPARE(micRow->findChild<QLabel *>(u"badge"_s)->text(), badge);
    QCOMPARE(micRow->finding(), finding);
    // The next probe finds the sound server gone: what is said below the row follows.
    found = MicrophoneProblem::NoSoundServer;
    view->checkPermissions();
    QVERIFY(TestWaits::another(mic));
    QCOMPARE(micRow->finding(), TranscriptionService::microphoneProblemText(MicrophoneProblem::NoSoundServer));
    QVERIFY(Translations::install(QLocale(QLocale::English)));
}

// The computer's sound row: "Not granted" until its probe answers, then the badge names what the probe found
// (no sound server, an output that does not open); a request says it in full below the row, and the next probe
// keeps that true.
void TestTranscriptionSettings::theSystemSoundRowNamesWhatItFound_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<std::optional<bool>>("opens");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("finding");
    using O = std::optional<bool>;
    QTest::newRow("no sound server") << "en" << O() << "No sound server"
                                     << "No sound server answers, so nothing can be recorded. Check that PulseAudio "
                                        "or PipeWire is running.";
    QTest::newRow("does not open")
        << "en" << O(false) << "Does not open"
        << "The computer's sound could not be opened for recording. Check in your desktop's sound settings or in "
           "PulseAudio Volume Control (pavucontrol) that an output device is selected and that recording is "
           "allowed, then try again.";
    QTest::newRow("opens") << "en" << O(true) << "Granted"
                           << "The computer's sound opens for recording.";
    QTest::newRow("sin servidor de sonido")
        << "es" << O() << "Sin servidor de sonido"
        << "No responde ningún servidor de sonido, así que no se puede grabar. Comprueba que PulseAudio o PipeWire "
           "esté en marcha.";
    QTest::newRow("no se abre")
        << "es" << O(false) << "No se abre"
        << "No se ha podido abrir el sonido del equipo para grabarlo. Comprueba en la configuración de sonido de tu "
           "escritorio o en el Control de volumen de PulseAudio (pavucontrol) que hay un dispositivo de salida "
           "seleccionado y que se permite grabar, y vuelve a intentarlo.";
    QTest::newRow("se abre") << "es" << O(true) << "Concedido"
                             << "El sonido del ordenador se abre para grabar.";
}

void TestTranscriptionSettings::theSystemSoundRowNamesWhatItFound()
{
    QFETCH(QString, locale);
    QFETCH(std::optional<bool>, opens);
    QFETCH(QString, badge);
    QFETCH(QString, finding);
    QVERIFY(Translations::install(QLocale(locale)));
    std::atomic<int> answer = 0; // 0 no sound server, 1 does not open, 2 opens
    const auto toAnswer = [](std::optional<bool> opened) { return !opened ? 0 : *opened ? 2 : 1; };
    AudioRecordingPermission permission([&answer]() -> std::optional<bool> {
        const int now = answer;
        return now == 0 ? std::nullopt : std::optional(now == 2);
    });
    auto view = makeView(permission);
    auto *systemRow = view->findChild<PermissionRow *>(u"systemAudioPermission"_s);
    // Before any probe has answered, nothing is known yet.
    QCOMPARE(systemRow->findChild<QLabel *>(u"badge"_s)->text(), qtTrId("settings.notGranted"));
    QSignalSpy system(&permission, &AudioRecordingPermission::answered);
    answer = 1;
    view->show();
    QVERIFY(TestWaits::another(system));
    QCOMPARE(systemRow->findChild<QLabel *>(u"badge"_s)->text(), qtTrId("settings.permissions.systemAudioDoesNotOpen"));
    QCOMPARE(systemRow->finding(), QString()); // nothing asked yet
    answer = toAnswer(opens);
    view->requestSystemAudio();
    QVERIFY(TestWaits::another(system));
    QCOMPARE(systemRow->isGranted(), opens.value_or(false));
    QCOMPARE(systemRow->findChild<QLabel *>(u"badge"_s)->text(), badge);
    QCOMPARE(systemRow->finding(), finding);
    QCOMPARE(view->findChild<QLabel *>(u"systemAudioWarning"_s)->isHidden(), opens.value_or(false));
    // The next probe finds the sound server gone: what is said below the row follows.
    answer = 0;
    view->checkPermissions();
    QVERIFY(TestWaits::another(system));
    QCOMPARE(systemRow->findChild<QLabel *>(u"badge"_s)->text(), qtTrId("settings.permissions.noSoundServer"));
    QCOMPARE(systemRow->finding(), TranscriptionService::microphoneProblemText(MicrophoneProblem::NoSoundServer));
    QVERIFY(Translations::install(QLocale(QLocale::English)));
}

// A sound server with speakers and no input offers the speakers' monitor as its default source: that is no
// microphone, and the row says so, while the computer's sound opens.
void TestTranscriptionSettings::rowsOnSpeakersWithoutAMicrophone()
{
    SpeakersOnlySoundServer speakers;
    QUILLET_REQUIRE_RIG(speakers.isRunning(), "pulseaudio did not start");
    ProbedView probed(m_store->context());
    QVERIFY(TestWaits::another(probed.mic));
    auto *micRow = probed.view.findChild<PermissionRow *>(u"microphonePermission"_s);
    QVERIFY(!micRow->isGranted());
    QCOMPARE(micRow->findChild<QLabel *>(u"badge"_s)->text(), u"No microphone"_s);
    micRow->findChild<QPushButton *>(u"request"_s)->click();
    QVERIFY(TestWaits::another(probed.mic));
    QCOMPARE(micRow->finding(), TranscriptionService::microphoneProblemText(MicrophoneProblem::NoMicrophone));
    QVERIFY(probed.system.count() > 0 || TestWaits::another(probed.system));
    QCOMPARE(probed.permission.status(), AudioRecordingPermission::Status::Authorized);
    QVERIFY(probed.view.findChild<PermissionRow *>(u"systemAudioPermission"_s)->isGranted());
}

// A sound server with a microphone and no output at all has no computer's sound to record: asked for it, the row
// says that there is no sound output, not that one should be selected.
void TestTranscriptionSettings::theSystemSoundRowWithoutAnOutput()
{
    MicrophoneOnlySoundServer microphone;
    QUILLET_REQUIRE_RIG(microphone.isRunning(), "pulseaudio did not start");
    ProbedView probed(m_store->context());
    QVERIFY(probed.system.count() > 0 || TestWaits::another(probed.system));
    auto *systemRow = probed.view.findChild<PermissionRow *>(u"systemAudioPermission"_s);
    QVERIFY(!systemRow->isGranted());
    probed.system.clear();
    probed.view.requestSystemAudio();
    QVERIFY(TestWaits::another(probed.system));
    QCOMPARE(probed.permission.status(), AudioRecordingPermission::Status::Denied);
    QTRY_COMPARE_WITH_TIMEOUT(systemRow->finding(), TranscriptionService::noSoundOutputText(), 10000);
}

// Nothing is refused when a language has no speech model: the row says which language lacks one and where it
// goes, its button looks again, its gear opens the models' folder; once a model is there, the row says so.
void TestTranscriptionSettings::theSpeechRowNamesTheMissingModel_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("missing"); // %1: the folder
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("installed");
    QTest::newRow("English") << "en"
                             << "No speech model"
                             << u"No speech model is installed for Spanish (Spain). To transcribe in it, put a "
                                "PocketSphinx model (the hmm folder, language.lm.bin and dictionary.dict) in %1."_s
                             << "Check Again"
                             << "A speech model for Spanish (Spain) is installed.";
    QTest::newRow("Spanish") << "es"
                             << "Sin modelo de voz"
                             << u"No hay ningún modelo de voz instalado para español (España). Para transcribir en "
                                "ese idioma, coloca un modelo de PocketSphinx (la carpeta hmm, language.lm.bin y "
                                "dictionary.dict) en %1."_s
                             << "Volver a comprobar"
                             << "Hay un modelo de voz instalado para español (España).";
}

void TestTranscriptionSettings::theSpeechRowNamesTheMissingModel()
{
    QFETCH(QString, locale);
    QFETCH(QString, badge);
    QFETCH(QString, missing);
    QFETCH(QString, button);
    QFETCH(QString, installed);
    QVERIFY(Translations::install(QLocale(locale)));
    missing = missing.arg(QDir::toNativeSeparators(SpeechModels::userModelsFolder() + u"/es-ES/"_s));
    AppSettings *settings = CurrentSettings::settings(m_store->context());
    settings->setDefaultTranscriptionLanguage(u"es-ES"_s);
    settings->setAutoDetectLanguage(false);
    AudioRecordingPermission permission([] { return std::optional<bool>(true); });
    auto view = makeView(permission);
    QList<QUrl> opened;
    view->openUrl = [&opened](const QUrl &url) { opened.append(url); };
    view->show();
    auto *speechRow = view->findChild<PermissionRow *>(u"speechPermission"_s);
    QVERIFY(!speechRow->isGranted());
    QCOMPARE(speechRow->findChild<QLabel *>(u"badge"_s)->text(), badge);
    QCOMPARE(speechRow->finding(), missing);
    auto *check = speechRow->findChild<QPushButton *>(u"request"_s);
    QCOMPARE(check->text(), button);
    QVERIFY(!view->findChild<QPushButton *>(u"requestAll"_s)->isHidden());
    speechRow->findChild<QPushButton *>(u"openSettings"_s)->click();
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(SpeechModels::userModelsFolder())});
    // Made private, as the library's other folders are.
    const QFileDevice::Permissions groupAndOthers{0x0077};
    QCOMPARE(int(QFileInfo(SpeechModels::userModelsFolder()).permissions() & groupAndOthers), 0);
    check->click(); // still none: the row keeps saying so
    QCOMPARE(speechRow->finding(), missing);

    view->hasSpeechModel = [](const QString &) { return true; };
    check->click();
    QVERIFY(speechRow->isGranted());
    QCOMPARE(speechRow->finding(), installed);
    // Another language without a model is named as soon as it is chosen.
    view->hasSpeechModel = [](const QString &language) { return language == u"es-ES"_s; };
    auto *language = view->findChild<QComboBox *>(u"language"_s);
    language->setCurrentIndex(language->findData(u"fr-FR"_s));
    Q_EMIT language->activated(language->currentIndex());
    QVERIFY(!speechRow->isGranted());
    QVERIFY2(speechRow->finding().contains(u"/fr-FR/"_s), qPrintable(speechRow->finding()));
    QVERIFY(Translations::install(QLocale(QLocale::English)));
}

QTEST_MAIN(TestTranscriptionSettings)
#include "tst_transcriptionsettings.moc"
