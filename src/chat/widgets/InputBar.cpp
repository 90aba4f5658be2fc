/*
 * Builds the input row and ties its controls to AssistantPanelState. Clicks and keys become calls
 * on the state, and its controlsChanged signal brings refresh(), which works out icons, visibility
 * and the trailing control afresh. The text is held both in the field and in the state, and two
 * guarded connections keep them equal. Sound levels and voice status go straight to their own
 * widgets without a full refresh. An event filter on the field and its viewport handles Return,
 * focus and mouse presses.
 */
#include "InputBar.h"

#include "LiveWaveformView.h"
#include "VoicePulseButton.h"
#include "chat/AssistantPanelState.h"
#include "chat/RecordingEngine.h"
#include "chat/VoiceConversation.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"
#include "shell/widgets/HoverTooltip.h"
#include "transcription/widgets/RecordDotIcon.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextBlock>
#include <QToolButton>

namespace {

constexpr int kMaximumLines = 3;

QToolButton *symbolButton(const QString &name, QWidget *parent, int size = 26)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(size, size));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Sets the alpha outright, whatever the named colour had of its own.
QColor namedColourAtAlpha(NamedColor name, float alpha)
{
    QColor colour = NamedColors::color(name);
    colour.setAlphaF(alpha);
    return colour;
}

} // namespace

// The header's declaration order matters here: m_trailing and m_voiceControls have to exist before
// the buttons created inside them. The waveform is a child of the record button, so it is drawn on
// top of it and moves with it.
InputBar::InputBar(AssistantPanelState *state, QWidget *parent)
    : QWidget(parent), m_state(state), m_record(symbolButton(QStringLiteral("recordButton"), this, 28)),
      m_waveform(new LiveWaveformView(m_record)),
      m_stopRecording(symbolButton(QStringLiteral("stopRecording"), this, 20)),
      m_finishing(new QLabel(qtTrId("transcription.finishing"), this)), m_field(new QPlainTextEdit(this)),
      m_trailing(new QStackedWidget(this)), m_stop(symbolButton(QStringLiteral("stopGeneration"), m_trailing)),
      m_voiceControls(new QWidget(m_trailing)), m_mute(symbolButton(QStringLiteral("muteVoice"), m_voiceControls, 18)),
      m_endVoice(new VoicePulseButton(m_voiceControls)), m_send(symbolButton(QStringLiteral("send"), m_trailing)),
      m_mic(symbolButton(QStringLiteral("startVoice"), m_trailing))
{
    setObjectName(QStringLiteral("inputBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(12);

    // The recording group.
    auto *recording = new QWidget(this);
    recording->setObjectName(QStringLiteral("recordingGroup"));
    recording->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the fill and the rounded corners off the buttons and the label inside
    // the group.
    recording->setStyleSheet(QStringLiteral("#recordingGroup { background: %1; border-radius: 12px; }")
                                 .arg(namedColourAtAlpha(NamedColor::SecondaryLabel, 0.08F).name(QColor::HexArgb)));
    auto *group = new QHBoxLayout(recording);
    group->setContentsMargins(10, 8, 10, 8);
    group->setSpacing(8);
    m_record->setIcon(recordDotIcon());
    m_record->setFixedSize(34, 28);
    // Placed by hand, as no layout manages the inside of the button.
    m_waveform->move(0, 4);
    m_stopRecording->setIcon(Symbols::icon(QStringLiteral("stop.fill"), Qt::white));
    m_stopRecording->setIconSize(QSize(7, 7));
    m_stopRecording->setFixedSize(20, 20);
    m_stopRecording->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 4px; border: none; }")
                                       .arg(NamedColors::color(NamedColor::SystemRed).name()));
    m_finishing->setObjectName(QStringLiteral("finishingRecording"));
    m_finishing->setTextFormat(Qt::PlainText);
    m_finishing->setForegroundRole(QPalette::PlaceholderText);
    group->addWidget(m_record);
    group->addWidget(m_stopRecording);
    group->addWidget(m_finishing);
    layout->addWidget(recording);
    connect(m_record, &QToolButton::clicked, state, &AssistantPanelState::toggleTranscription);
    connect(m_stopRecording, &QToolButton::clicked, state, &AssistantPanelState::stopTranscription);

    // The field.
    m_field->setObjectName(QStringLiteral("chatInput"));
    m_field->setPlaceholderText(qtTrId("chat.askAnything"));
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control instead of typing a tab character.
    m_field->setTabChangesFocus(true);
    QFont font = m_field->font();
    font.setPointSizeF(10.5);
    m_field->setFont(font);
    // Both objects are watched because key and focus events reach the field itself, while mouse
    // presses go to its viewport.
    m_field->installEventFilter(this);
    m_field->viewport()->installEventFilter(this);
    layout->addWidget(m_field, 1);
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        // The comparisons here and in the connection below end the round trip: typing sets the
        // state's text, the state reports the change, and the texts already match. Without the
        // second one, setPlainText() would throw the cursor to the start and clear the undo
        // history with every key.
        if (m_field->toPlainText() != m_state->inputText())
            m_state->setInputText(m_field->toPlainText());
        fitFieldHeight();
    });
    connect(state, &AssistantPanelState::inputTextChanged, this, [this] {
        if (m_field->toPlainText() != m_state->inputText())
            m_field->setPlainText(m_state->inputText());
    });
    connect(state, &AssistantPanelState::inputFocusCleared, this, [this] { m_field->clearFocus(); });
    connect(state, &AssistantPanelState::inputFocusRequested, this, [this] { m_field->setFocus(); });
    applyFieldStyle(false);
    fitFieldHeight();

    // The trailing control.
    m_stop->setIcon(Symbols::icon(QStringLiteral("stop.circle.fill"), NamedColors::color(NamedColor::SystemRed)));
    HoverTooltip::attach(m_stop, qtTrId("chat.stopGeneration"));
    connect(m_stop, &QToolButton::clicked, state, &AssistantPanelState::stopGeneration);
    auto *voice = new QHBoxLayout(m_voiceControls);
    voice->setContentsMargins(0, 0, 0, 0);
    voice->setSpacing(6);
    m_mute->setFixedSize(26, 26);
    voice->addWidget(m_mute);
    voice->addWidget(m_endVoice);
    m_endVoice->setObjectName(QStringLiteral("endVoice"));
    m_endVoice->setRingHost(this);
    HoverTooltip::attach(m_endVoice, qtTrId("chat.stopVoice"));
    connect(m_mute, &QToolButton::clicked, state, &AssistantPanelState::toggleVoiceReplies);
    connect(m_endVoice, &VoicePulseButton::clicked, state, &AssistantPanelState::stopVoiceConversation);
    connect(m_send, &QToolButton::clicked, state, &AssistantPanelState::sendInput);
    m_mic->setIcon(Symbols::icon(QStringLiteral("mic.circle.fill"), NamedColors::color(NamedColor::SystemGreen)));
    HoverTooltip::attach(m_mic, qtTrId("chat.startVoice"));
    connect(m_mic, &QToolButton::clicked, state, &AssistantPanelState::startVoiceConversation);
    // The casts give the braced list a single element type. The order of the pages does not
    // matter, since refresh() selects them by pointer.
    for (QWidget *page : {static_cast<QWidget *>(m_stop), m_voiceControls, static_cast<QWidget *>(m_send),
                          static_cast<QWidget *>(m_mic)})
        m_trailing->addWidget(page);
    m_trailing->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(m_trailing);

    connect(state, &AssistantPanelState::controlsChanged, this, &InputBar::refresh);
    RecordingEngine *recorder = &state->recorder();
    connect(recorder, &RecordingEngine::levelsChanged, this,
            [this, recorder] { m_waveform->setLevels(recorder->audioLevel(), recorder->systemAudioLevel()); });
    VoiceConversation *voiceService = &state->voice();
    connect(voiceService, &VoiceConversation::changed, this, [this, voiceService] {
        m_endVoice->setState(voiceService->micLevel(), voiceService->isModelSpeaking(),
                             voiceService->status() == VoiceConversation::Status::Connecting);
    });
    // Sets the first icons, visibility and trailing page, which the code above leaves open.
    refresh();
}

// Reads everything from the state and keeps nothing between calls, so it can be called at any time
// and repeatedly.
void InputBar::refresh()
{
    const bool recording = m_state->isRecording();
    // The dot is taken away while recording, so that only the waveform shows on the button.
    m_record->setIcon(recording ? QIcon() : recordDotIcon());
    m_waveform->setVisible(recording);
    // The record button says what it does only while nothing records.
    HoverTooltip::attach(m_record, qtTrId("chat.startTranscription"), !recording);
    // Once stopped, the last words are still being recognised: the panel says so, and nothing more can be stopped.
    const bool finishing = m_state->isFinishingRecording();
    // While the end of a recording is being worked out, the label takes the place of the stop
    // button, even if the state still counts as recording.
    m_stopRecording->setVisible(recording && !finishing);
    m_finishing->setVisible(finishing);

    using Control = AssistantPanelState::TrailingControl;
    const Control control = m_state->trailingControl();
    const bool enabled = m_state->isSendEnabled();
    m_send->setIcon(Symbols::icon(QStringLiteral("arrow.up.circle.fill"),
                                  enabled ? NamedColors::color(NamedColor::SystemGreen)
                                          : namedColourAtAlpha(NamedColor::SecondaryLabel, 0.3F)));
    // Only RecordingSend can disable the button. With any other control it stays enabled whatever
    // isSendEnabled() says, and just the tint follows that value.
    m_send->setEnabled(control != Control::RecordingSend || enabled);
    const bool silent = m_state->voiceRepliesSilent();
    m_mute->setIcon(
        silent ? Symbols::icon(QStringLiteral("speaker.slash.fill"), NamedColors::color(NamedColor::SystemOrange))
               : Symbols::icon(QStringLiteral("speaker.wave.2.fill"), NamedColors::color(NamedColor::SecondaryLabel)));
    // The tooltip names what a click will do, while the icon shows how things are now.
    HoverTooltip::attach(m_mute, silent ? qtTrId("chat.voice.unmute") : qtTrId("chat.voice.mute"));
    switch (control) {
    case Control::Stop: m_trailing->setCurrentWidget(m_stop); break;
    case Control::VoiceControls: m_trailing->setCurrentWidget(m_voiceControls); break;
    case Control::RecordingSend:
    case Control::Send: m_trailing->setCurrentWidget(m_send); break;
    case Control::Microphone: m_trailing->setCurrentWidget(m_mic); break;
    }
    // A stacked widget asks for room for its largest page, so the size is fixed to the current
    // one, which has to be chosen first. At least 30 by 30 is kept: a hint of 28 by 34 gives 30 by
    // 34.
    m_trailing->setFixedSize(m_trailing->currentWidget()->sizeHint().expandedTo(QSize(30, 30)));
}

bool InputBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Key_Enter is the keypad's key. Returning true keeps the field from adding a line break
        // as well; with Shift held the event goes on to the field, which breaks the line itself.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            m_state->submitInput();
            return true;
        }
    }
    // Focus events are only observed and still reach the field, which needs them for its caret.
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool focused = event->type() == QEvent::FocusIn;
        applyFieldStyle(focused);
        if (focused)
            m_state->inputFocusGained();
    }
    // The press is passed on too, so the click also places the caret.
    if (watched == m_field->viewport() && event->type() == QEvent::MouseButtonPress)
        m_state->focusInput();
    return QWidget::eventFilter(watched, event);
}

void InputBar::fitFieldHeight()
{
    const QFontMetrics metrics(m_field->font());
    int lines = 0;
    // Counts lines as wrapped on screen, not paragraphs: one paragraph wrapped over two lines
    // counts 2. An empty block, or one not laid out yet, counts 1.
    for (QTextBlock block = m_field->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, 1, kMaximumLines);
    // The 20 and the 2 are the top and bottom padding of 10 and border of 1 from
    // applyFieldStyle(), so they change together. With a document margin of 4 and a line spacing
    // of 16, two lines give 32 + 30 = 62; five lines are held to three, giving 78, and the field
    // scrolls.
    const int margins = int(m_field->document()->documentMargin() * 2) + 20 + 2;
    m_field->setFixedHeight(lines * metrics.lineSpacing() + margins);
}

void InputBar::applyFieldStyle(bool focused)
{
    // Only the border's colour differs between the two states; its width stays at 1, so gaining
    // focus does not shift the text or upset the height worked out above.
    const QColor border = focused ? namedColourAtAlpha(NamedColor::SystemGreen, 0.4F)
                                  : namedColourAtAlpha(NamedColor::SecondaryLabel, 0.15F);
    m_field->setStyleSheet(
        QStringLiteral("QPlainTextEdit#chatInput { background: %1; border: 1px solid %2; border-radius: 18px; "
                       "padding: 10px 16px; }")
            .arg(namedColourAtAlpha(NamedColor::SecondaryLabel, 0.05F).name(QColor::HexArgb),
                 border.name(QColor::HexArgb)));
}
