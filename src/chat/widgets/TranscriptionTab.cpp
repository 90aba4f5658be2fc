/*
 * Builds the live transcript tab and keeps it in step with the panel state and the recording
 * engine. Changed turns refill the model and choose between the waiting notice and the list;
 * recording and language changes, and a tick each second, refresh the header. Following the newest
 * turn is a loop through the state: it is told where the transcript's end lies, its answer decides
 * whether to scroll, and the end is reported again when the scroll finishes. m_following holds
 * back reports during that scroll, and m_placing keeps the scroll's own measuring from requesting
 * another.
 */
#include "TranscriptionTab.h"

#include "ChatMessageList.h"
#include "HeaderIcon.h"
#include "TranscriptionBubble.h"
#include "chat/AssistantPanelState.h"
#include "chat/LiveTranscriptModel.h"
#include "chat/RecordingEngine.h"
#include "chat/TranscriptionTabText.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"
#include "shell/widgets/HoverTooltip.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The waiting notice or the transcript: as high as the panel height the user
// chose, and less when the window has less room.
class TranscriptBody : public QStackedWidget
{
public:
    TranscriptBody(const AssistantPanelState *state, QWidget *parent) : QStackedWidget(parent), m_state(state) {}

    QSize sizeHint() const override { return {QStackedWidget::sizeHint().width(), preferredHeight()}; }
    // The smaller of the two heights, so the minimum does not exceed the preferred height when the
    // panel is set very low.
    QSize minimumSizeHint() const override
    {
        return {QStackedWidget::minimumSizeHint().width(),
                std::min(ChatMessageList::kShortestHeight, preferredHeight())};
    }

private:
    // Drops the fraction just as applyPanelHeight does, so the hint and the maximum come to the
    // same whole pixel.
    int preferredHeight() const { return int(m_state->panelHeight()); }

    const AssistantPanelState *m_state;
};

} // namespace

// Members are initialised in the order the class declares them, whatever the order written here.
// The body has to come before the list and the notice, which take it as parent, and the list
// before the animation, which takes its scroll bar.
TranscriptionTab::TranscriptionTab(AssistantPanelState *state, QWidget *parent)
    : QWidget(parent), m_state(state), m_timer(new QLabel(this)), m_language(new QToolButton(this)),
      m_body(new TranscriptBody(state, this)), m_list(new QListView(m_body)), m_model(new LiveTranscriptModel(this)),
      m_waiting(new QLabel(qtTrId("chat.waitingForAudio"), m_body)),
      m_follow(new QPropertyAnimation(m_list->verticalScrollBar(), "value", this))
{
    setObjectName(QStringLiteral("transcriptionTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Header: the timer centred, the controls in a row over it.
    auto *header = new QWidget(this);
    // In a short window the transcript gives up height, never the header or the notice.
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *stack = new QGridLayout(header);
    stack->setContentsMargins(20, 10, 20, 6);
    m_timer->setObjectName(QStringLiteral("recordingTimer"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_timer->setFont(mono);
    m_timer->setAlignment(Qt::AlignCenter);
    auto *row = new QHBoxLayout;
    m_language->setObjectName(QStringLiteral("languageMenu"));
    m_language->setPopupMode(QToolButton::InstantPopup);
    m_language->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_language->setIconSize(QSize(10, 10));
    m_language->setCursor(Qt::ArrowCursor);
    m_language->setMenu(new QMenu(m_language));
    m_language->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    // Filled each time it is about to open, so its entries and check mark reflect the state at
    // that moment.
    connect(m_language->menu(), &QMenu::aboutToShow, this, &TranscriptionTab::fillLanguageMenu);
    row->addWidget(m_language);
    row->addStretch(1);
    auto *settings =
        headerIconButton(QStringLiteral("slider.horizontal.3"), QStringLiteral("transcriptionSettings"), header);
    HoverTooltip::attach(settings, qtTrId("transcription.settings"));
    connect(settings, &QToolButton::clicked, state, &AssistantPanelState::openTranscriptionSettings);
    auto *copy = headerIconButton(QStringLiteral("doc.on.doc"), QStringLiteral("copyTranscript"), header);
    HoverTooltip::attach(copy, qtTrId("transcription.copy"));
    connect(copy, &QToolButton::clicked, state, &AssistantPanelState::copyTranscript);
    auto *collapse = headerIconButton(QStringLiteral("chevron.down"), QStringLiteral("collapse"), header);
    connect(collapse, &QToolButton::clicked, state, &AssistantPanelState::minimizePanel);
    row->addWidget(settings);
    row->addWidget(copy);
    row->addWidget(collapse);
    // The timer and the row of controls share one grid cell. This centres the timer on the whole
    // header, however unequal the controls at either side are.
    stack->addWidget(m_timer, 0, 0, Qt::AlignCenter);
    stack->addLayout(row, 0, 0);
    layout->addWidget(header);

    auto *consent = new QLabel(qtTrId("chat.consentNotice"), this);
    consent->setObjectName(QStringLiteral("consentNotice"));
    consent->setAlignment(Qt::AlignCenter);
    consent->setWordWrap(true);
    consent->setContentsMargins(20, 0, 20, 6);
    consent->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // HexArgb writes the alpha too, which the colour's plain name would drop.
    consent->setStyleSheet(
        QStringLiteral("color: %1;").arg(NamedColors::color(NamedColor::SecondaryLabel).name(QColor::HexArgb)));
    layout->addWidget(consent);

    m_waiting->setObjectName(QStringLiteral("waitingForAudio"));
    m_waiting->setAlignment(Qt::AlignCenter);
    m_waiting->setContentsMargins(0, 40, 0, 40);
    m_waiting->setStyleSheet(consent->styleSheet());
    m_body->addWidget(m_waiting);

    m_model->setYouLabel(qtTrId("speaker.you"));
    m_list->setObjectName(QStringLiteral("liveTranscript"));
    m_list->setModel(m_model);
    // The view does not take ownership of its delegate; the list as parent is what deletes it.
    m_list->setItemDelegate(new TranscriptionBubble(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Makes the scroll bar count in pixels, which reportBottom relies on when it adds the
    // viewport's height, and which lets the follow scroll glide rather than jump by rows.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lays the rows out again on a resize, as a new width wraps the bubbles differently and
    // changes their heights.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWordWrap(true);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setCursor(Qt::ArrowCursor);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setContentsMargins(0, 16, 0, 16);
    m_body->addWidget(m_list);
    layout->addWidget(m_body);
    // The follow rule: the user near the end (within the margin) keeps following.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Midway through an animated scroll the list is still short of its end, and reporting that
        // would look like a reader who has moved away. The finished handler reports once instead.
        if (!m_following)
            reportBottom();
    });
    // The end moves when the list grows (the panel opening) or shrinks: a
    // reader who follows stays at it.
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        // The call is queued so that the list is not laid out again from inside its own range
        // change. m_placing is set while scrollToNewest forces a layout, whose range change would
        // otherwise queue the next scroll.
        if (!m_placing && m_state->transcriptShouldAutoScroll() && m_model->rowCount() > 0)
            QMetaObject::invokeMethod(this, &TranscriptionTab::scrollToNewest, Qt::QueuedConnection);
    });
    m_follow->setDuration(kFollowScrollMs);
    m_follow->setEasingCurve(followCurve());
    // Comes when a scroll runs to its end. One cut short by stop() for a newer target does not get
    // here, so m_following stays set for the scroll that replaces it.
    connect(m_follow, &QPropertyAnimation::finished, this, [this] {
        m_following = false;
        reportBottom();
    });

    RecordingEngine *recorder = &state->recorder();
    connect(recorder, &RecordingEngine::turnsChanged, this, &TranscriptionTab::updateTurns);
    connect(recorder, &RecordingEngine::recordingChanged, this, [this] {
        updateTurns();
        refreshHeader();
        // When recording stops, the refresh above still updates the header once before the ticks
        // end.
        if (m_state->isRecording())
            m_tick.start();
        else
            m_tick.stop();
    });
    connect(recorder, &RecordingEngine::languageStateChanged, this, &TranscriptionTab::refreshHeader);
    connect(state, &AssistantPanelState::panelHeightChanged, this, &TranscriptionTab::applyPanelHeight);
    // The elapsed time moves on once a second while recording.
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &TranscriptionTab::refreshHeader);
    // A tab created during a recording has missed the signal that would have started the tick.
    if (state->isRecording())
        m_tick.start();
    // The connections report later changes only, so the current state is applied once by hand.
    applyPanelHeight();
    updateTurns();
    refreshHeader();
}

// The maximum caps the body, and updateGeometry makes the layout read its size hints again, which
// come from the same panel height.
void TranscriptionTab::applyPanelHeight()
{
    m_body->setMaximumHeight(int(m_state->panelHeight()));
    m_body->updateGeometry();
}

void TranscriptionTab::updateTurns()
{
    const QList<ConversationTurn> turns = m_state->recorder().liveTurns();
    m_model->setTurns(turns, m_state->recorder().startTime());
    // The cast gives both branches one pointer type, which the conditional needs.
    m_body->setCurrentWidget(turns.isEmpty() ? static_cast<QWidget *>(m_waiting) : m_list);
    // Queued to run after the list has dealt with the model's change and the switch of page.
    if (!turns.isEmpty() && m_state->transcriptShouldAutoScroll())
        QMetaObject::invokeMethod(this, &TranscriptionTab::scrollToNewest, Qt::QueuedConnection);
}

QEasingCurve TranscriptionTab::followCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The curve starts from an implied (0, 0) and has to end at (1, 1). It sets off quickly and
    // slows down towards the end.
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

// From where the list stands (or where a running scroll has got to) to its end.
void TranscriptionTab::scrollToNewest()
{
    QScrollBar *bar = m_list->verticalScrollBar();
    const int from = bar->value();
    // Set before the bar is touched, so the jumps to the end and back below are not reported as
    // the reader's scrolling.
    m_following = true;
    m_follow->stop();
    // Lays out the rows still pending, which gives the end its place.
    m_placing = true;
    m_list->scrollToBottom();
    const int to = bar->value();
    // Puts the list back where the reader sees it. This happens before control returns to the
    // event loop, so the jump does not show: from 200 with the end at 520, the visible movement is
    // just the animation from 200 to 520.
    bar->setValue(from);
    m_placing = false;
    // Already at the end, so no animation starts and no finished signal will clear the flag. Left
    // set, it would hold back all later reports.
    if (from == to) {
        m_following = false;
        return;
    }
    m_follow->setStartValue(from);
    m_follow->setEndValue(to);
    m_follow->start();
}

// Where the end of the transcript lies below the top of what is shown.
void TranscriptionTab::reportBottom()
{
    const QScrollBar *bar = m_list->verticalScrollBar();
    const double visible = m_list->viewport()->height();
    // With a maximum of 500, a value of 450 and 300 visible, the end is reported at 350 against
    // 300, so 50 pixels lie below the view. At the very end the two numbers are equal.
    m_state->transcriptBottomChanged(bar->maximum() - bar->value() + visible, visible);
}

// Sets all of the header from the current state without relying on what it showed before, so any
// signal or tick can call it at any time.
void TranscriptionTab::refreshHeader()
{
    m_timer->setText(m_state->timerText());
    const bool detecting = m_state->isDetectingLanguage();
    QString label = m_state->languageMark();
    if (detecting)
        label += u' ' + m_state->detectingText();
    m_language->setText(label);
    // A stopped recording moves to no other language while its last words come in: the menu is shut and looks it.
    const bool shut = m_state->isFinishingRecording();
    m_language->setEnabled(!shut);
    // Finishing outranks detecting, so a shut menu is grey even while the language is still being
    // detected.
    const QColor colour = NamedColors::color(shut            ? NamedColor::SecondaryLabel
                                                 : detecting ? NamedColor::SystemOrange
                                                             : NamedColor::Accent);
    QColor background = colour;
    background.setAlphaF(0.15F);
    m_language->setIcon(Symbols::icon(QStringLiteral("globe"), colour));
    // This replaces the whole style sheet set in the constructor, so the rule that hides the menu
    // indicator has to be repeated.
    m_language->setStyleSheet(
        QStringLiteral("QToolButton#languageMenu { color: %1; background: %2; border-radius: 9px; padding: 2px 7px; "
                       "font-weight: 600; } QToolButton::menu-indicator { image: none; }")
            .arg(colour.name(QColor::HexArgb), background.name(QColor::HexArgb)));
}

void TranscriptionTab::fillLanguageMenu()
{
    QMenu *menu = m_language->menu();
    // Deletes the entries of the last opening along with their connections, so they do not pile
    // up.
    menu->clear();
    const QString inUse = m_state->recorder().detectedLanguageCode();
    // Every language can be picked; one without a speech model says so in its entry, and the panel says
    // so again when it is picked.
    for (const TranscriptionTabText::Language &language : TranscriptionTabText::languages()) {
        QAction *action = menu->addAction(m_state->languageMenuText(language));
        action->setData(language.code);
        if (TranscriptionTabText::isCheckedLanguage(language.code, inUse))
            action->setIcon(Symbols::icon(QStringLiteral("checkmark")));
        // The action fires after the loop is over, so the handler captures its own copy of the
        // code rather than the loop's reference.
        const QString code = language.code;
        connect(action, &QAction::triggered, this, [this, code] { m_state->pickRecordingLanguage(code); });
    }
}
