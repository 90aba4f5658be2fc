/*
 * Builds the recording controls once and then keeps them in step with the engine and its
 * controller. Clicks and menu choices go out to the controller, and changes come back as signals
 * from the controller or the engine. The update methods read the current values afresh instead of
 * relying on what a signal carries, so they can be repeated without harm. The broadest is
 * updateState, which switches between the idle and recording looks and then refreshes levels,
 * transcript and language label as well.
 */
#include "RecordingStrip.h"

#include "LevelBars.h"
#include "RecordDotIcon.h"
#include "SystemAudioPermissionAlert.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"
#include "transcription/RecordingController.h"
#include "transcription/TranscriptText.h"
#include "transcription/TranscriptionService.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The switch has no default, so compilers can warn when a new source is left out; a value outside
// the enum yields an empty text.
QString sourceText(TranscriptionSource source)
{
    switch (source) {
    case TranscriptionSource::Microphone: return qtTrId("recording.source.microphone");
    case TranscriptionSource::SystemAudio: return qtTrId("recording.source.systemAudio");
    case TranscriptionSource::Both: return qtTrId("recording.source.both");
    }
    return {};
}

} // namespace

// The two menu makers run inside the initialiser list and read m_controller, so that member must
// stay declared before m_source and m_language in the class. The controller must not be null,
// since it is dereferenced here and throughout.
RecordingStrip::RecordingStrip(RecordingController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_record(new QToolButton(this)), m_levels(new LevelBars(this)),
      m_stop(new QToolButton(this)), m_source(makeSourceMenu()), m_language(makeLanguageMenu()),
      m_error(new QLabel(this)), m_live(new QPlainTextEdit(this))
{
    SystemAudioPermissionAlert::install(this);
    m_record->setObjectName(QStringLiteral("recordButton"));
    m_record->setAutoRaise(true);
    m_record->setIcon(recordDotIcon());
    m_record->setIconSize(QSize(28, 28));
    m_record->setToolTip(qtTrId("chat.startTranscription"));
    connect(m_record, &QToolButton::clicked, this, &RecordingStrip::recordClicked);
    m_stop->setObjectName(QStringLiteral("stopButton"));
    m_stop->setAutoRaise(true);
    m_stop->setIcon(Symbols::icon(QStringLiteral("stop.fill"), NamedColors::color(NamedColor::SystemRed)));
    m_stop->setText(qtTrId("recording.stop"));
    m_stop->setToolTip(qtTrId("recording.stop"));
    m_stop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_stop, &QToolButton::clicked, controller, &RecordingController::stopTranscription);
    m_error->setObjectName(QStringLiteral("recordingError"));
    m_error->setWordWrap(true);
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, NamedColors::color(NamedColor::SystemRed));
    m_error->setPalette(errorPalette);
    m_live->setObjectName(QStringLiteral("liveTranscript"));
    m_live->setReadOnly(true);
    m_live->setMinimumHeight(90);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(m_record);
    row->addWidget(m_levels);
    row->addWidget(m_stop);
    row->addWidget(m_source);
    row->addWidget(m_language);
    // The error line takes the spare width, so its wrapped text has room and the buttons keep
    // their own size.
    row->addWidget(m_error, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(m_live);
    layout->addLayout(row);

    TranscriptionService &engine = controller->engine();
    // Starting and recording are separate flags, and both affect the record button, so either
    // change runs the full refresh.
    connect(&engine, &TranscriptionService::isRecordingChanged, this, &RecordingStrip::updateState);
    connect(&engine, &TranscriptionService::isStartingChanged, this, &RecordingStrip::updateState);
    connect(&engine, &TranscriptionService::audioLevelChanged, this, &RecordingStrip::updateLevels);
    connect(&engine, &TranscriptionService::systemAudioLevelChanged, this, &RecordingStrip::updateLevels);
    connect(&engine, &TranscriptionService::liveTextChanged, this, &RecordingStrip::updateLiveText);
    connect(&engine, &TranscriptionService::errorChanged, this, &RecordingStrip::updateError);
    connect(controller, &RecordingController::lastStartErrorChanged, this, &RecordingStrip::updateError);
    // The language label depends on the chosen code as well as on the engine's current language
    // and detection state, hence three connections to one method.
    connect(controller, &RecordingController::languageChanged, this, &RecordingStrip::updateLanguageLabel);
    connect(&engine, &TranscriptionService::currentLanguageChanged, this, &RecordingStrip::updateLanguageLabel);
    connect(&engine, &TranscriptionService::isDetectingLanguageChanged, this, &RecordingStrip::updateLanguageLabel);
    // The signals report only later changes, so the first state is fetched here. This covers an
    // engine that is already recording when the strip is built, and hides the controls that do not
    // apply.
    updateState();
    updateError();
}

void RecordingStrip::setNote(Note *note)
{
    m_controller->setNote(note);
}

QToolButton *RecordingStrip::makeSourceMenu()
{
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("sourceMenu"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    // An action group is exclusive by default, so picking one source unchecks the previous one.
    auto *group = new QActionGroup(menu);
    for (TranscriptionSource source :
         {TranscriptionSource::Both, TranscriptionSource::Microphone, TranscriptionSource::SystemAudio}) {
        QAction *action = menu->addAction(sourceText(source));
        action->setCheckable(true);
        action->setChecked(source == m_controller->selectedSource());
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, button, source] {
            m_controller->setSelectedSource(source);
            // The text is set here because no signal for the source is connected; the language
            // button, by contrast, is refreshed by languageChanged.
            button->setText(sourceText(source));
        });
    }
    button->setMenu(menu);
    button->setText(sourceText(m_controller->selectedSource()));
    return button;
}

QToolButton *RecordingStrip::makeLanguageMenu()
{
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("languageMenu"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    QStringList codes = TranscriptText::languageTable();
    // The automatic choice comes first and is the only entry with a translated label; the others
    // show their code as it is.
    codes.prepend(QStringLiteral("auto"));
    for (const QString &code : std::as_const(codes)) {
        QAction *action = menu->addAction(code == QLatin1String("auto") ? qtTrId("recording.language.auto") : code);
        // Passes on the code, not the visible label, since the label of the automatic entry is
        // translated.
        connect(action, &QAction::triggered, this, [this, code] { m_controller->setLanguage(code); });
    }
    button->setMenu(menu);
    // Provisional text, which may be the bare code "auto". The label method cannot be called yet
    // because m_language is assigned only when this function returns; the constructor's
    // updateState call sets the final text.
    button->setText(m_controller->language());
    return button;
}

// While recording: the language the recording is in (after "Automatic" when
// it follows the speakers), and a note while the language is being checked.
void RecordingStrip::updateLanguageLabel()
{
    const TranscriptionService &engine = m_controller->engine();
    // When idle the label shows the user's choice, and the tooltip is cleared so that a detection
    // hint does not linger after a recording ends.
    if (!engine.isRecording()) {
        const QString code = m_controller->language();
        m_language->setText(code == QLatin1String("auto") ? qtTrId("recording.language.auto") : code);
        m_language->setToolTip(QString());
        return;
    }
    // In automatic mode with current language "es" this gives the automatic label followed by "
    // (es)", and while detection runs also " · " and the detecting text. With a fixed language the
    // bare code takes the place of the first part.
    QString text = engine.isAutoLanguageMode()
        ? qtTrId("recording.language.auto") + QStringLiteral(" (") + engine.currentLanguage() + QLatin1Char(')')
        : engine.currentLanguage();
    const QString detecting = qtTrId("recording.language.detecting");
    if (engine.isDetectingLanguage())
        text += QStringLiteral(" · ") + detecting;
    m_language->setText(text);
    m_language->setToolTip(engine.isDetectingLanguage() ? detecting : QString());
}

void RecordingStrip::recordClicked()
{
    // The button is hidden while recording, so this covers a click or a programmatic trigger that
    // still arrives then. A start in progress is handled by disabling the button in updateState.
    if (m_controller->engine().isRecording())
        return;
    m_controller->startTranscription();
}

void RecordingStrip::updateState()
{
    const TranscriptionService &engine = m_controller->engine();
    const bool recording = engine.isRecording();
    m_record->setVisible(!recording);
    // While the engine is starting the button stays visible but disabled, so a second click cannot
    // request another start.
    m_record->setEnabled(!engine.isStarting());
    m_levels->setVisible(recording);
    m_stop->setVisible(recording);
    // The source is locked for the length of a recording, while the language menu is left enabled.
    m_source->setEnabled(!recording);
    m_live->setVisible(recording);
    // The controls have just changed visibility, so their contents are refreshed too, without
    // waiting for the next signal.
    updateLevels();
    updateLiveText();
    updateLanguageLabel();
}

void RecordingStrip::updateLevels()
{
    // Either level signal sends both values, because LevelBars takes them as a pair; it drops a
    // pair that has not changed.
    m_levels->setLevels(m_controller->engine().audioLevel(), m_controller->engine().systemAudioLevel());
}

void RecordingStrip::updateLiveText()
{
    const QString text = m_controller->engine().liveText();
    // Setting the text resets the cursor and any selection, so an identical text is not written
    // again.
    if (m_live->toPlainText() == text)
        return;
    QScrollBar *bar = m_live->verticalScrollBar();
    // Must be read before the text is replaced, because that changes the range. Only a reader who
    // was at the end is kept there; one who scrolled up is not pulled down. An empty pane has
    // value 0 and maximum 0, so it starts out following.
    const bool atEnd = bar->value() == bar->maximum();
    m_live->setPlainText(text);
    if (atEnd)
        bar->setValue(bar->maximum());
}

void RecordingStrip::updateError()
{
    const std::optional<QString> error = m_controller->engine().error();
    const std::optional<QString> start = m_controller->lastStartError();
    QString text = error.value_or(QString());
    // Two errors can exist at once, the engine's own and the one from the last start. "A" and "B"
    // show as "A — B", "A" twice shows once, and "B" alone stands without a dash.
    if (start && *start != text)
        text = text.isEmpty() ? *start : text + QStringLiteral(" — ") + *start;
    m_error->setText(text);
    // Hidden when empty, so an old message disappears as soon as neither side reports an error.
    m_error->setVisible(!text.isEmpty());
}
