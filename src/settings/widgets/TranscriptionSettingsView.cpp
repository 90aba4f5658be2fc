/*
 * Ties the transcription tab's controls to the settings record, and its permission rows to probes
 * of the microphone, the speech models and the system sound. Control handlers write to the record
 * and save it; loadSettings() runs at each showing, fills the controls from the record and then
 * starts checkPermissions(). The microphone is probed on a worker thread and the system sound
 * through m_systemAudio, so their rows change again when the answers arrive, while the speech row
 * is settled at once. A probe asked for by the user leaves a written finding; a silent one renews
 * a finding that is already there.
 */
#include "TranscriptionSettingsView.h"

#include "PermissionRow.h"
#include "SettingsPage.h"
#include "SettingsSlider.h"
#include "model/AppSettings.h"
#include "platform/AppPaths.h"
#include "platform/FutureResult.h"
#include "platform/Preferences.h"
#include "platform/locale/LanguageName.h"
#include "platform/locale/PreferredLanguages.h"
#include "platform/store/ModelContext.h"
#include "shell/CurrentSettings.h"
#include "transcription/AudioRecordingPermission.h"
#include "transcription/SpeechModels.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/SystemAudioPermission.h"
#include "transcription/TranscriptText.h"
#include "transcription/TranscriptionBackend.h"
#include "transcription/TranscriptionLanguages.h"
#include "transcription/TranscriptionService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcSettings, "quillet.settings")

namespace {

// The listening switch is kept in Preferences under this key, not in the settings record like the
// other controls.
const QString kListeningKey = QStringLiteral("listeningForConversations");
// The order matters: a position here is also the button's id in m_quality and the index into
// qualityKeys. Loading and saving both translate through it, so the lists must change together.
const QStringList kQualities = {QStringLiteral("high"), QStringLiteral("medium"), QStringLiteral("low")};

QCheckBox *checkBox(const char *key, const QString &name)
{
    auto *box = new QCheckBox(qtTrId(key));
    box->setObjectName(name);
    return box;
}

} // namespace

TranscriptionSettingsView::TranscriptionSettingsView(ModelContext *context, AudioRecordingPermission &systemAudio,
                                                     QWidget *parent)
    : QWidget(parent), m_context(context), m_systemAudio(systemAudio), m_language(new QComboBox),
      m_quality(new QButtonGroup(this)),
      m_detectSpeakers(checkBox("settings.detectSpeakers", QStringLiteral("detectSpeakers"))),
      m_microphone(checkBox("settings.listenMicrophone", QStringLiteral("listenMicrophone"))),
      m_systemAudioSwitch(checkBox("settings.listenSystem", QStringLiteral("listenSystem"))),
      m_systemAudioWarning(SettingsPage::caption(u"⚠ "_qs + qtTrId("settings.systemAudioRequiresPermission"))),
      m_sensitivity(new SettingsSlider(0, 10, 1, 10, QStringLiteral("sensitivity"))),
      m_listening(checkBox("settings.suggestOnMeeting", QStringLiteral("suggestOnMeeting"))),
      m_notifications(checkBox("settings.showNotifications", QStringLiteral("showNotifications")))
{
    // These function members are the page's way to the system, and the rest of the class calls
    // them instead of the services. probeMicrophone runs on a worker thread, which is why it makes
    // a backend of its own and must not touch widgets or other members of the page.
    probeMicrophone = [] { return SystemTranscriptionBackend().microphoneProblem(); };
    hasSpeechModel = [](const QString &language) { return SpeechModels::filesFor(language).has_value(); };
    setListening = [](bool on) {
        if (on)
            SystemAudioMonitor::shared().startMonitoring();
        else
            SystemAudioMonitor::shared().stopMonitoring();
    };
    // The result tells whether a settings program could be started; permissionsSection() shows its
    // hint when it is false.
    openSoundSettings = [] { return SystemAudioPermission::openSoundSettings(); };
    openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };

    m_language->setObjectName(QStringLiteral("language"));
    m_language->addItem(qtTrId("settings.language.auto"), QStringLiteral("auto"));
    // The separator takes an index of its own, so the first listed language sits at 2. Entries are
    // therefore found by their code with findData() and not by counting.
    m_language->insertSeparator(1);
    for (const TranscriptionLanguage &language : TranscriptionLanguages::all())
        m_language->addItem(language.name, language.code);
    auto *languageRow = new QWidget;
    auto *languageLayout = new QHBoxLayout(languageRow);
    languageLayout->setContentsMargins(0, 0, 0, 0);
    languageLayout->addWidget(new QLabel(qtTrId("settings.defaultLanguage")));
    languageLayout->addWidget(m_language, 1);

    QList<QWidget *> qualityRows{new QLabel(qtTrId("settings.transcriptionQuality"))};
    const char *qualityKeys[] = {"settings.quality.high", "settings.quality.medium", "settings.quality.low"};
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(qtTrId(qualityKeys[i]));
        radio->setObjectName(kQualities[i]);
        // The id ties the button to kQualities[i]: button 1 is "medium" for both loading and
        // saving.
        m_quality->addButton(radio, i);
        qualityRows.append(radio);
    }
    qualityRows.append(m_detectSpeakers);

    auto *sensitivityRow = new QWidget;
    auto *sensitivityLayout = new QHBoxLayout(sensitivityRow);
    sensitivityLayout->setContentsMargins(0, 0, 0, 0);
    sensitivityLayout->addWidget(new QLabel(qtTrId("settings.sensitivity")));
    sensitivityLayout->addWidget(SettingsPage::caption(qtTrId("settings.low")));
    sensitivityLayout->addWidget(m_sensitivity, 1);
    sensitivityLayout->addWidget(SettingsPage::caption(qtTrId("settings.high")));
    m_systemAudioWarning->setObjectName(QStringLiteral("systemAudioWarning"));

    SettingsPage::setColumn(
        this,
        {SettingsPage::section(qtTrId("settings.language"), {languageRow}),
         SettingsPage::section(qtTrId("settings.quality"), qualityRows),
         SettingsPage::section(qtTrId("settings.audioSources"),
                               {m_microphone, m_systemAudioSwitch, m_systemAudioWarning, sensitivityRow}),
         SettingsPage::section(qtTrId("settings.automation"), {m_listening, m_notifications}), permissionsSection()});

    // The values held before the first loading; a loaded value that differs
    // from the held one runs its control's handler once, like a user's change.
    m_language->setCurrentIndex(m_language->findData(QStringLiteral("en-US")));
    // These starting values are set before the handlers are connected below, so they are not
    // written to the record.
    m_quality->button(0)->setChecked(true);
    for (QCheckBox *box : {m_detectSpeakers, m_microphone, m_systemAudioSwitch, m_notifications})
        box->setChecked(true);
    // At 10 positions for each unit, 0.5 puts the slider at position 5.
    m_sensitivity->load(0.5);

    // Fetches the record for each write, applies the change and saves it at once. The handlers
    // capture this lambda by value, since it is local to the constructor and they outlive it.
    const auto saveRecord = [this](auto write) {
        write(CurrentSettings::settings(m_context));
        m_context->save();
    };
    // The activated signal comes from a user's choice and not from setCurrentIndex(). That is why
    // loadSettings() calls saveLanguage() itself when it moves the choice.
    connect(m_language, &QComboBox::activated, this,
            [this](int index) { saveLanguage(m_language->itemData(index).toString()); });
    // A change of quality toggles two buttons, the old one off and the new one on. Only the one
    // switched on is saved, which makes one write for each change.
    connect(m_quality, &QButtonGroup::idToggled, this, [saveRecord](int id, bool checked) {
        if (checked)
            saveRecord([id](AppSettings *s) { s->setTranscriptionQuality(kQualities.value(id)); });
    });
    connect(m_detectSpeakers, &QCheckBox::toggled, this,
            [saveRecord](bool on) { saveRecord([on](AppSettings *s) { s->setDetectSpeakerChanges(on); }); });
    connect(m_microphone, &QCheckBox::toggled, this, [this, saveRecord](bool on) {
        saveRecord([on](AppSettings *s) { s->setListenToMicrophone(on); });
        // Turning the microphone on looks at it again without adding a finding to a row that has
        // none.
        if (on)
            probeMicrophoneThen(false);
    });
    connect(m_systemAudioSwitch, &QCheckBox::toggled, this, [this, saveRecord](bool on) {
        saveRecord([on](AppSettings *s) { s->setListenToSystemAudio(on); });
        // Whether the switch is enabled depends on its own state, so it is worked out again after
        // each toggle. Turned off without the permission, it becomes disabled.
        updateSystemAudio();
    });
    connect(m_sensitivity, &SettingsSlider::changed, this, [saveRecord](double value) {
        saveRecord([value](AppSettings *s) { s->setAudioDetectionSensitivity(value); });
    });
    connect(m_notifications, &QCheckBox::toggled, this,
            [saveRecord](bool on) { saveRecord([on](AppSettings *s) { s->setShowTranscriptionNotifications(on); }); });
    connect(m_listening, &QCheckBox::toggled, this, [this](bool on) {
        // The choice is stored first and monitoring then started or stopped to match it. No record
        // is saved here.
        Preferences::shared().setValue(kListeningKey, on);
        setListening(on);
    });
    // A changed status redraws the row; an answer, handled by the next connection, also counts as
    // a completed probe and may write a finding.
    connect(&m_systemAudio, &AudioRecordingPermission::statusChanged, this,
            &TranscriptionSettingsView::updateSystemAudio);
    connect(&m_systemAudio, &AudioRecordingPermission::answered, this, &TranscriptionSettingsView::systemAudioAnswered);
}

// Makes the three rows, their helper texts and the button that requests everything. The
// constructor calls it while filling the column, before it connects to m_systemAudio, because the
// handlers of those signals use these widgets without checking for null.
QWidget *TranscriptionSettingsView::permissionsSection()
{
    m_micRow = new PermissionRow(qtTrId("transcription.microphone"), qtTrId("settings.permissions.micDescription"),
                                 QStringLiteral("mic.fill"));
    m_micRow->setObjectName(QStringLiteral("microphonePermission"));
    m_speechRow = new PermissionRow(qtTrId("transcription.speechRecognition"),
                                    qtTrId("settings.permissions.speechDescription"), QStringLiteral("waveform"));
    m_speechRow->setObjectName(QStringLiteral("speechPermission"));
    // Nothing to ask anyone for: the button looks for a model again, the gear opens the models' folder.
    m_speechRow->setButtonTexts(qtTrId("settings.permissions.checkAgain"),
                                qtTrId("settings.permissions.openSpeechModels"));
    // Empty until checkPermissions() fills in the installed models and the folder.
    m_speechModels = SettingsPage::caption(QString());
    m_speechModels->setObjectName(QStringLiteral("speechModels"));
    m_speechModels->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_systemRow =
        new PermissionRow(qtTrId("settings.permissions.systemAudio"),
                          qtTrId("settings.permissions.systemAudioDescription"), QStringLiteral("speaker.wave.2.fill"));
    m_systemRow->setObjectName(QStringLiteral("systemAudioPermission"));
    m_requestAll = new QPushButton(qtTrId("settings.permissions.requestAll"));
    m_requestAll->setObjectName(QStringLiteral("requestAll"));

    connect(m_micRow, &PermissionRow::requestClicked, this, &TranscriptionSettingsView::requestMicrophonePermission);
    connect(m_speechRow, &PermissionRow::requestClicked, this, &TranscriptionSettingsView::requestSpeechPermission);
    connect(m_systemRow, &PermissionRow::requestClicked, this, &TranscriptionSettingsView::requestSystemAudio);
    // With no sound settings program to start, the page says what to install or open instead.
    m_soundSettingsMissing = SettingsPage::caption(u"⚠ "_qs + qtTrId("permission.soundSettingsMissing.message"));
    m_soundSettingsMissing->setObjectName(QStringLiteral("soundSettingsMissing"));
    m_soundSettingsMissing->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_soundSettingsMissing->hide();
    // The hint follows the latest attempt: a failed start shows it, and a later one that works
    // hides it again. Both sound rows share this handler.
    const auto openSettings = [this] { m_soundSettingsMissing->setVisible(!openSoundSettings()); };
    connect(m_micRow, &PermissionRow::openSettingsClicked, this, openSettings);
    connect(m_systemRow, &PermissionRow::openSettingsClicked, this, openSettings);
    connect(m_speechRow, &PermissionRow::openSettingsClicked, this, [this] {
        const QString folder = SpeechModels::userModelsFolder();
        AppPaths::ensurePrivateFolder(folder);
        openUrl(QUrl::fromLocalFile(folder));
    });
    connect(m_requestAll, &QPushButton::clicked, this, &TranscriptionSettingsView::requestAllPermissions);
    return SettingsPage::section(
        qtTrId("settings.permissions"),
        {m_micRow, m_speechRow, m_speechModels, m_systemRow, m_soundSettingsMissing, m_requestAll});
}

// Reading again at each showing picks up values changed elsewhere and looks at the permissions
// anew.
void TranscriptionSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadSettings();
}

void TranscriptionSettingsView::loadSettings()
{
    // Loading counts as a change: each control whose value it changes runs its
    // handler once, so the loaded values are written back. A record with
    // automatic detection on and another code stored gets "auto" written, which
    // the meeting detector reads. The listening switch only reads its preference.
    AppSettings *settings = CurrentSettings::settings(m_context);
    // In force until the end of the method, so setting the switch from its preference neither
    // writes it back nor starts or stops monitoring.
    const QSignalBlocker listeningBlocker(m_listening);
    const QString language =
        settings->autoDetectLanguage() ? QStringLiteral("auto") : settings->defaultTranscriptionLanguage();
    // Gives -1 for a code that is not in the list. A listed language that is already selected
    // falls through both branches below, and nothing is saved for it.
    const int languageIndex = m_language->findData(language);
    if (languageIndex >= 0 && languageIndex != m_language->currentIndex()) {
        m_language->setCurrentIndex(languageIndex);
        // Besides the record, this also brings the speech row up to date for the loaded language.
        saveLanguage(language);
    } else if (languageIndex < 0) {
        // A code of no listed language: no choice shows, the stored one stays until the user picks.
        const QSignalBlocker languageBlocker(m_language);
        m_language->setCurrentIndex(-1);
    }
    // An unknown quality gives index -1, for which the group has no button. The selection then
    // stays as it was and the stored text is left alone.
    if (QAbstractButton *button = m_quality->button(int(kQualities.indexOf(settings->transcriptionQuality()))))
        button->setChecked(true);
    // setChecked() emits toggled only when the state really changes, so a box that already agrees
    // with the record causes no write.
    m_detectSpeakers->setChecked(settings->detectSpeakerChanges());
    m_microphone->setChecked(settings->listenToMicrophone());
    m_systemAudioSwitch->setChecked(settings->listenToSystemAudio());
    // load() compares with the held value in the same way: loading 0.5 right after construction
    // emits nothing, while 0.55 is held, announced and saved.
    m_sensitivity->load(settings->audioDetectionSensitivity());
    m_notifications->setChecked(settings->showTranscriptionNotifications());
    m_listening->setChecked(Preferences::shared().boolValue(kListeningKey, true));
    // Comes last because the speech row depends on the stored language, which the steps above may
    // have rewritten.
    checkPermissions();
}

// Stores one choice as two fields that have to agree: "auto" sets the code to "auto" and detection
// on, while "en-US" sets that code and detection off. The speech row is renewed at the end, since
// another language may need another model.
void TranscriptionSettingsView::saveLanguage(const QString &code)
{
    AppSettings *settings = CurrentSettings::settings(m_context);
    settings->setDefaultTranscriptionLanguage(code);
    settings->setAutoDetectLanguage(code == u"auto");
    m_context->save();
    qCInfo(lcSettings).noquote() << "⚙️ [Settings] Language changed and saved to:" << code;
    updateSpeechRow(false);
}

// The language a recording would use now: the chosen one, "auto" resolved.
QString TranscriptionSettingsView::speechLanguage() const
{
    const AppSettings *settings = CurrentSettings::settings(m_context);
    const QString chosen =
        settings->autoDetectLanguage() ? QStringLiteral("auto") : settings->defaultTranscriptionLanguage();
    // The user's preferred languages are what "auto" is resolved against, so the row speaks of a
    // particular language and not of the automatic entry.
    return TranscriptText::resolveLanguage(chosen, PreferredLanguages::list());
}

// Which of the recording languages this computer has a speech model for, and
// where a model for another one goes.
QString TranscriptionSettingsView::speechModelsText() const
{
    QStringList names;
    for (const TranscriptionLanguage &language : TranscriptionLanguages::all()) {
        if (hasSpeechModel(language.code))
            names.append(LanguageName::inInterfaceLanguage(language.code));
    }
    // The <locale> part is shown to the user literally, standing for the name of the language's
    // own folder.
    const QString folder = QDir::toNativeSeparators(SpeechModels::userModelsFolder() + QStringLiteral("/<locale>/"));
    // Both texts are filled in by one call to arg(). With two calls in a row, a percent sign and
    // digit in the first text could be taken for a place to fill.
    return qtTrId("settings.permissions.speechModels")
        .arg(names.isEmpty() ? qtTrId("settings.permissions.speechModels.none") : names.join(QStringLiteral(", ")),
             folder);
}

// Starts a silent look at all three permissions. The speech row and the list of models are right
// when this returns; the microphone and system sound rows show what was known before until their
// answers come.
void TranscriptionSettingsView::checkPermissions()
{
    probeMicrophoneThen(false);
    updateSpeechRow(false);
    m_speechModels->setText(speechModelsText());
    // The answer arrives through the signals of m_systemAudio. The call after it draws the row
    // from the status held at this moment.
    m_systemAudio.refreshInBackground();
    updateSystemAudio();
}

void TranscriptionSettingsView::requestMicrophonePermission()
{
    // Here tell is true, so the answer is written below the row even when no finding was there
    // before.
    probeMicrophoneThen(true);
}

// Runs the probe on another thread, since opening a sound device can take time and would hold up
// the window. When it is done, the row is updated first, then microphoneAnswered is emitted, and
// then runs last, so both find the new state in place. An empty then is allowed.
void TranscriptionSettingsView::probeMicrophoneThen(bool tell, std::function<void()> then)
{
    using Answer = std::optional<MicrophoneProblem>;
    FutureResult::onResult(QtConcurrent::run(probeMicrophone), this, [this, tell, then](const Answer &problem) {
        setMicrophoneProblem(problem, tell);
        Q_EMIT microphoneAnswered();
        if (then)
            then();
    });
}

// The badge names the cause as the recording's start error does; what a request
// found is said in full below the row, and kept true by every later probe.
void TranscriptionSettingsView::setMicrophoneProblem(std::optional<MicrophoneProblem> problem, bool tell)
{
    // An empty optional means that the microphone opened.
    if (!problem)
        m_micRow->setGranted(true);
    else if (*problem == MicrophoneProblem::NoSoundServer)
        m_micRow->setMissing(qtTrId("settings.permissions.noSoundServer"));
    else if (*problem == MicrophoneProblem::NoMicrophone)
        m_micRow->setMissing(qtTrId("settings.permissions.noMicrophone"));
    else if (*problem == MicrophoneProblem::DoesNotOpen)
        m_micRow->setMissing(qtTrId("settings.permissions.microphoneDoesNotOpen"));
    else
        m_micRow->setGranted(false);
    // A silent probe leaves an empty finding empty. If an earlier request reported a missing
    // microphone, though, the next silent probe that succeeds replaces that text with the one
    // saying it opens.
    if (tell || !m_micRow->finding().isEmpty())
        m_micRow->setFinding(problem ? TranscriptionService::microphoneProblemText(*problem)
                                     : qtTrId("settings.permissions.microphoneOpens"));
    updateRequestAll();
}

void TranscriptionSettingsView::requestSpeechPermission()
{
    updateSpeechRow(true);
}

// Nothing is refused here: a model is there for the language or it is not.
// Without one the row names the language and the folder its model goes in;
// with one, a request (and every later look once it has) says so.
void TranscriptionSettingsView::updateSpeechRow(bool tell)
{
    // Works from the resolved language, so with "auto" chosen the model looked for is that of the
    // language a recording would use.
    const QString language = speechLanguage();
    if (!hasSpeechModel(language)) {
        m_speechRow->setMissing(qtTrId("settings.permissions.noSpeechModel"));
        // Set even on a silent look, unlike the success text below. Once a model has been added,
        // the finding is therefore not empty, and the next look turns it into the message that the
        // model is installed.
        m_speechRow->setFinding(TranscriptionService::noSpeechModelText(language));
    } else {
        m_speechRow->setGranted(true);
        if (tell || !m_speechRow->finding().isEmpty())
            m_speechRow->setFinding(
                qtTrId("settings.permissions.speechModelInstalled").arg(LanguageName::inInterfaceLanguage(language)));
    }
    updateRequestAll();
}

// The flag is raised before the refresh starts, so that systemAudioAnswered() treats the answer as
// one the user asked for. It stays raised until an answer takes it down.
void TranscriptionSettingsView::requestSystemAudio()
{
    m_systemAudioRequested = true;
    m_systemAudio.refreshInBackground();
}

// In the order microphone, speech, system sound; the last two do not wait.
void TranscriptionSettingsView::requestAllPermissions()
{
    // The other two requests are passed on as the follow-up of the microphone probe, and so begin
    // after its finding is shown.
    probeMicrophoneThen(true, [this] {
        requestSpeechPermission();
        requestSystemAudio();
    });
}

// The badge names why the computer's sound cannot be recorded once a probe has
// answered: no sound server, or an output whose monitor does not open.
void TranscriptionSettingsView::updateSystemAudio()
{
    using Status = AudioRecordingPermission::Status;
    // Unknown has two meanings here, told apart by m_systemAudioProbed: before the first answer
    // the row shows the plain missing badge, and after it the badge names the missing sound
    // server.
    const Status status = m_systemAudio.status();
    const bool granted = status == Status::Authorized;
    if (status == Status::Denied)
        m_systemRow->setMissing(qtTrId("settings.permissions.systemAudioDoesNotOpen"));
    else if (status == Status::Unknown && m_systemAudioProbed)
        m_systemRow->setMissing(qtTrId("settings.permissions.noSoundServer"));
    else
        m_systemRow->setGranted(granted);
    m_systemAudioWarning->setVisible(!granted);
    // It can always be turned off; on only once the permission is known.
    m_systemAudioSwitch->setEnabled(granted || m_systemAudioSwitch->isChecked());
    updateRequestAll();
}

// A server without any sound output has no computer's sound to record: the row says so rather than send the
// user to look for a device that is not there.
void TranscriptionSettingsView::tellWhenNoOutput()
{
    // Looks for the reason on a worker thread, as a second step after systemAudioAnswered() has
    // already written the general refusal text.
    FutureResult::onResult(QtConcurrent::run(&SystemAudioPermission::outputProblem), this,
                           [this](SystemAudioPermission::Problem problem) {
                               // Another answer may have changed the finding in the meantime, so
                               // the text is replaced only where the refusal is still the one
                               // shown. A result that the sound now opens is not overwritten.
                               if (problem == SystemAudioPermission::Problem::NoOutput
                                   && m_systemRow->finding() == TranscriptionService::systemAudioRefusedText())
                                   m_systemRow->setFinding(TranscriptionService::noSoundOutputText());
                           });
}

// What a request found is said in full below the row, and kept true by every later probe.
void TranscriptionSettingsView::systemAudioAnswered()
{
    // Set before updateSystemAudio(), which reads it to choose the badge for an unknown status.
    m_systemAudioProbed = true;
    updateSystemAudio();
    // The answer to a silent refresh ends here when the row has no finding, with only the badge
    // updated.
    if (!m_systemAudioRequested && m_systemRow->finding().isEmpty())
        return;
    // One request accounts for one answer. Later answers still renew the text, because the finding
    // is no longer empty.
    m_systemAudioRequested = false;
    switch (m_systemAudio.status()) {
    case AudioRecordingPermission::Status::Authorized:
        m_systemRow->setFinding(qtTrId("settings.permissions.systemAudioOpens"));
        break;
    case AudioRecordingPermission::Status::Denied:
        m_systemRow->setFinding(TranscriptionService::systemAudioRefusedText());
        // The refusal is shown at once and made more exact afterwards if there turns out to be no
        // output.
        tellWhenNoOutput();
        break;
    case AudioRecordingPermission::Status::Unknown:
        m_systemRow->setFinding(TranscriptionService::microphoneProblemText(MicrophoneProblem::NoSoundServer));
        break;
    }
}

// Reads the state of the rows themselves, so each method that updates a row calls this after
// setting its badge. The button goes away once all three are granted and returns when one is lost.
void TranscriptionSettingsView::updateRequestAll()
{
    m_requestAll->setVisible(!(m_micRow->isGranted() && m_speechRow->isGranted() && m_systemRow->isGranted()));
}
