/*
 * Lays out the assistant panel and keeps it in step with AssistantPanelState. Signals from the
 * state and its engines reach slots here that read the current values back from the state, while
 * what the user does goes the other way as calls on the state. The part above the input bar opens
 * and closes by animating its maximum height, so that cap belongs to the animation while it runs
 * and is lifted once the panel is open. Notices are slipped into the column just above the input
 * bar, and the deletion question is a separate message box.
 */
#include "InlineChatBar.h"

#include "ChatHeader.h"
#include "ChatMessageList.h"
#include "InputBar.h"
#include "QuickActionChip.h"
#include "ResizeHandle.h"
#include "TranscriptionTab.h"
#include "chat/AssistantPanelState.h"
#include "chat/ChatEngine.h"
#include "chat/RecordingEngine.h"
#include "chat/VoiceConversation.h"
#include "platform/style/Appearance.h"
#include "platform/style/NamedColors.h"
#include "shell/widgets/MessageBoxText.h"
#include "shell/widgets/NoticeStrip.h"
#include "transcription/RecordingController.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// Members are initialised in the order the header declares them: m_openPanel has to come before
// the handle, the pages and the animation that are built on it, and m_pages before
// m_transcription.
InlineChatBar::InlineChatBar(AssistantPanelState *state, QWidget *parent)
    : QWidget(parent), m_state(state), m_openPanel(new QWidget(this)), m_handle(new ResizeHandle(state, m_openPanel)),
      m_pages(new QStackedWidget(m_openPanel)), m_transcription(new TranscriptionTab(state, m_pages)),
      m_inputBar(new InputBar(state, this)), m_animation(new QPropertyAnimation(m_openPanel, "maximumHeight", this))
{
    setObjectName(QStringLiteral("assistantPanel"));
    setAttribute(Qt::WA_TranslucentBackground);
    setMaximumWidth(kMaximumWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);

    auto *open = new QVBoxLayout(m_openPanel);
    open->setContentsMargins(0, 0, 0, 0);
    open->setSpacing(0);
    open->addWidget(m_handle);
    // The chat page goes in first because modeChanged() selects it as index 0. Building it also
    // sets m_header and m_messages, which the slots connected below use without a null check.
    m_pages->addWidget(makeChatPage());
    m_pages->addWidget(m_transcription);
    open->addWidget(m_pages);
    auto *divider = new QFrame(m_openPanel);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    QColor line = NamedColors::color(NamedColor::Separator);
    line.setAlphaF(line.alphaF() * 0.3F);
    // HexArgb keeps the reduced alpha in the style sheet; the plain colour name would drop it and
    // draw an opaque line.
    divider->setStyleSheet(QStringLiteral("color: %1; background: %1; border: none;").arg(line.name(QColor::HexArgb)));
    open->addWidget(divider);
    m_openPanel->setCursor(Qt::ArrowCursor);
    // Starts collapsed and hidden, the same state a finished closing animation leaves, so the
    // first opening grows from 0.
    m_openPanel->setMaximumHeight(0);
    m_openPanel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_openPanel);
    layout->addWidget(m_inputBar);

    m_animation->setDuration(kModeAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutBack);
    // Emitted when an animation reaches its end, not when modeChanged() stops one halfway. An open
    // panel loses its cap here so that it can follow its contents; a closed one is hidden and
    // keeps the cap of 0.
    connect(m_animation, &QPropertyAnimation::finished, this, [this] {
        if (m_state->viewMode() == AssistantPanelState::ViewMode::Minimized)
            m_openPanel->hide();
        else
            m_openPanel->setMaximumHeight(QWIDGETSIZE_MAX);
    });

    connect(state, &AssistantPanelState::viewModeChanged, this, &InlineChatBar::modeChanged);
    connect(state, &AssistantPanelState::conversationChanged, this, &InlineChatBar::reloadMessages);
    // The messages are reloaded first, so that following the voice works on the current text.
    connect(state, &AssistantPanelState::voiceScrollTickChanged, this, [this] {
        reloadMessages();
        m_messages->followVoiceTick();
    });
    connect(state, &AssistantPanelState::controlsChanged, this, &InlineChatBar::showBusy);
    connect(state, &AssistantPanelState::panelHeightChanged, this, &InlineChatBar::applyPanelHeight);
    connect(state, &AssistantPanelState::voiceErrorRaised, this, &InlineChatBar::showVoiceError);
    // Queued, so the box opens from the event loop after the code that asked for the deletion has
    // returned. The request may be gone by then, which askToDelete() checks.
    connect(state, &AssistantPanelState::deletionRequested, this, &InlineChatBar::askToDelete, Qt::QueuedConnection);
    connect(state, &AssistantPanelState::recordingStartFailed, this, &InlineChatBar::showStartError);
    connect(state, &AssistantPanelState::nothingHeard, this, &InlineChatBar::showNothingHeard);
    connect(state, &AssistantPanelState::recordingNotice, this, &InlineChatBar::showRecordingNotice);
    connect(&state->recorder(), &RecordingEngine::recordingChanged, this, &InlineChatBar::recordingChanged);
    connect(&state->engine(), &ChatEngine::messagesChanged, this, &InlineChatBar::reloadMessages);
    connect(&Appearance::shared(), &Appearance::schemeChanged, this, qOverload<>(&QWidget::update));
    // Brings the view up to what the state already holds. The height and the messages come before
    // modeChanged(), which measures the panel's size hint.
    applyPanelHeight();
    reloadMessages();
    modeChanged();
}

QWidget *InlineChatBar::makeChatPage()
{
    auto *page = new QWidget(m_pages);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new ChatHeader(m_state, page);
    m_messages = new ChatMessageList(page);
    layout->addWidget(m_header);
    layout->addWidget(m_messages);
    auto *chips = new QHBoxLayout;
    chips->setContentsMargins(20, 10, 20, 10);
    chips->setSpacing(8);
    // The prompt is in the interface's language, as the user reads and the conversation keeps it; the marker
    // that has the assistant apply its answer to the note goes with it and is stored without it.
    const auto addChip = [this, page, chips](const char *icon, const char *id, const char *promptId) {
        // The label is translated now, the prompt only on the click. The lambda keeps the bare
        // promptId pointer, so callers have to pass string literals or something else that
        // outlives the chip.
        auto *chip = new QuickActionChip(QString::fromLatin1(icon), qtTrId(id), page);
        connect(chip, &QuickActionChip::clicked, m_state,
                [this, promptId] { m_state->sendMessage(qtTrId(promptId) + QStringLiteral(" [APPLY_TO_NOTE]")); });
        chips->addWidget(chip);
    };
    addChip("doc.text", "chat.quick.meetingMinutes", "chat.quick.meetingMinutes.prompt");
    addChip("checklist", "chat.quick.whatTasks", "chat.quick.whatTasks.prompt");
    chips->addStretch(1);
    layout->addLayout(chips);
    return page;
}

QMessageBox *InlineChatBar::alert() const
{
    return m_alert;
}

NoticeStrip *InlineChatBar::notice() const
{
    return m_notice;
}

void InlineChatBar::setNote(Note *note)
{
    m_state->setNote(note);
}

void InlineChatBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_state->appear();
}

void InlineChatBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the antialiased outline is not cut off at the widget's
    // edge: a width of 750 is drawn from 0.5 to 749.5.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, kCornerRadius, kCornerRadius);
    QColor fill = NamedColors::color(NamedColor::WindowBackground);
    fill.setAlphaF(0.94F);
    painter.fillPath(path, fill);
    QColor stroke = NamedColors::color(NamedColor::Label);
    stroke.setAlphaF(0.08F);
    painter.setPen(QPen(stroke, 0.5));
    painter.drawPath(path);
}

void InlineChatBar::modeChanged()
{
    using Mode = AssistantPanelState::ViewMode;
    const Mode mode = m_state->viewMode();
    // Minimized changes no page, so the panel closes over the content it was showing.
    if (mode == Mode::Transcription)
        m_pages->setCurrentWidget(m_transcription);
    else if (mode == Mode::ChatHistory)
        m_pages->setCurrentIndex(0);
    const bool open = mode != Mode::Minimized;
    // Stopping before measuring lets a change of mode in mid-animation carry on from the height
    // reached so far. A panel not on screen counts as 0.
    m_animation->stop();
    const int from = m_openPanel->isVisible() ? m_openPanel->height() : 0;
    const int to = open ? m_openPanel->sizeHint().height() : 0;
    if (open)
        m_openPanel->show();
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    // OutBack overshoots by about a tenth before settling: opening from 0 to 400 peaks near 440.
    // Closing to 0 with it would push the maximum height below zero, so that direction uses a
    // curve that stays within its ends.
    m_animation->setEasingCurve(open ? QEasingCurve::OutBack : QEasingCurve::InOutCubic);
    m_animation->start();
}

// Hands over the whole session rather than a difference, then sets the busy state again for the
// new list.
void InlineChatBar::reloadMessages()
{
    m_messages->setMessages(m_state->currentSessionMessages());
    showBusy();
}

void InlineChatBar::showBusy()
{
    m_messages->setBusy(m_state->isLoading(), m_state->voice().isThinking());
}

void InlineChatBar::applyPanelHeight()
{
    m_messages->setPreferredHeight(int(m_state->panelHeight()));
    // While the animation runs it owns the maximum height, and its finished handler lifts the cap;
    // lifting it here would make the panel jump to full size.
    if (m_state->viewMode() != AssistantPanelState::ViewMode::Minimized
        && m_animation->state() != QAbstractAnimation::Running)
        m_openPanel->setMaximumHeight(QWIDGETSIZE_MAX);
}

NoticeStrip *InlineChatBar::showNotice(const QString &symbol, NamedColor tint, const QString &title,
                                       const QString &text, const QString &objectName)
{
    // The notice tied to the running recording is spared, so it can stand together with one
    // passing notice. Both pointers are QPointers and turn null when their strip is destroyed.
    if (m_notice && m_notice != m_recordingNotice)
        m_notice->dismiss();
    auto *strip = new NoticeStrip(symbol, tint, title, text, this);
    strip->setObjectName(objectName);
    strip->addButton(qtTrId("action.ok"), objectName + QStringLiteral("Ok"));
    // Just above the input row, where the user is looking.
    auto *column = static_cast<QVBoxLayout *>(layout());
    // The input bar's index is looked up each time because strips shift it. With the open panel at
    // 0, a recording notice at 1 and the input bar at 2, the new strip takes 2 and the input bar
    // moves to 3.
    column->insertWidget(column->indexOf(m_inputBar), strip);
    strip->show();
    m_notice = strip;
    return strip;
}

void InlineChatBar::showVoiceError(const QString &message)
{
    showNotice(QStringLiteral("exclamationmark.triangle.fill"), NamedColor::SystemOrange, qtTrId("voice.error.title"),
               message, QStringLiteral("voiceErrorAlert"));
}

void InlineChatBar::askToDelete()
{
    // One question at a time: a second request while the box exists is dropped, as is one whose
    // deletion is no longer pending.
    if (!m_state->hasPendingDeletion() || m_alert)
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, m_state->deletionTitle(), m_state->deletionTitle(),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("deleteNotesAlert"));
    box->setInformativeText(m_state->deletionMessage());
    MessageBoxText::setPlain(box); // note titles as written, never markup or links
    MessageBoxText::fitTitle(box);
    QPushButton *cancel = box->addButton(qtTrId("action.cancel"), QMessageBox::RejectRole);
    QPushButton *confirm = box->addButton(qtTrId("chat.deleteNote.confirm"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmDelete"));
    cancel->setObjectName(QStringLiteral("cancelDelete"));
    // Return then answers with Cancel, so a stray key press deletes nothing.
    box->setDefaultButton(cancel);
    // The box deletes itself on closing, which clears the QPointer m_alert and lets the next
    // question through.
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton *button) {
        if (button == confirm)
            m_state->confirmDeletion();
        else
            m_state->cancelDeletion();
    });
    // Closing the box without clicking a button gives no buttonClicked, so the pending deletion is
    // dropped here. A click on Cancel arrives through both connections.
    connect(box, &QMessageBox::rejected, this, [this] { m_state->cancelDeletion(); });
    m_alert = box;
    // Returns at once; the answer comes later through the connections above.
    box->open();
}

void InlineChatBar::showNothingHeard()
{
    showNotice(QStringLiteral("exclamationmark.circle.fill"), NamedColor::SystemBlue,
               RecordingController::nothingHeardTitle(), RecordingController::nothingHeardMessage(),
               QStringLiteral("nothingHeardAlert"));
}

void InlineChatBar::showRecordingNotice(const QString &title, const QString &text, AssistantPanelState::NoticeSpan span)
{
    // showNotice() spares the standing notice, so a newer one of the same span has to remove it
    // here. A notice of another span leaves it in place.
    if (span == AssistantPanelState::NoticeSpan::WhileRecording && m_recordingNotice)
        m_recordingNotice->dismiss();
    NoticeStrip *strip = showNotice(QStringLiteral("exclamationmark.circle.fill"), NamedColor::SystemOrange, title,
                                    text, QStringLiteral("recordingNotice"));
    if (span == AssistantPanelState::NoticeSpan::WhileRecording)
        m_recordingNotice = strip;
}

// What a recording left out is no longer so once it has ended.
void InlineChatBar::recordingChanged()
{
    // The signal may also come when a recording starts, so the state is asked; the pointer is null
    // if the strip has already gone.
    if (m_recordingNotice && !m_state->isRecording())
        m_recordingNotice->dismiss();
}

void InlineChatBar::showStartError(const QString &error)
{
    showNotice(QStringLiteral("exclamationmark.triangle.fill"), NamedColor::SystemOrange,
               qtTrId("transcription.error.title"), error, QStringLiteral("transcriptionErrorAlert"));
}
