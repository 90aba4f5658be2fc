#include "TranscriptionTab.h"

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
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

TranscriptionTab::TranscriptionTab(AssistantPanelState *state, QWidget *parent)
    : QWidget(parent), m_state(state), m_timer(new QLabel(this)), m_language(new QToolButton(this)),
      m_list(new QListView(this)), m_model(new LiveTranscriptModel(this)),
      m_waiting(new QLabel(qtTrId("chat.waitingForAudio"), this))
{
    setObjectName(QStringLiteral("transcriptionTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Header: the timer centred, the controls in a row over it.
    auto *header = new QWidget(this);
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
    stack->addWidget(m_timer, 0, 0, Qt::AlignCenter);
    stack->addLayout(row, 0, 0);
    layout->addWidget(header);

    auto *consent = new QLabel(qtTrId("chat.consentNotice"), this);
    consent->setObjectName(QStringLiteral("consentNotice"));
    consent->setAlignment(Qt::AlignCenter);
    consent->setWordWrap(true);
    consent->setContentsMargins(20, 0, 20, 6);
    consent->setStyleSheet(
        QStringLiteral("color: %1;").arg(NamedColors::color(NamedColor::SecondaryLabel).name(QColor::HexArgb)));
    layout->addWidget(consent);

    m_waiting->setObjectName(QStringLiteral("waitingForAudio"));
    m_waiting->setAlignment(Qt::AlignCenter);
    m_waiting->setContentsMargins(0, 40, 0, 40);
    m_waiting->setStyleSheet(consent->styleSheet());
    layout->addWidget(m_waiting);

    m_model->setYouLabel(qtTrId("speaker.you"));
    m_list->setObjectName(QStringLiteral("liveTranscript"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new TranscriptionBubble(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWordWrap(true);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setCursor(Qt::ArrowCursor);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setContentsMargins(0, 16, 0, 16);
    layout->addWidget(m_list);
    // The follow rule: the user near the end (within the margin) keeps following.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        const QScrollBar *bar = m_list->verticalScrollBar();
        const double visible = m_list->viewport()->height();
        m_state->transcriptBottomChanged(bar->maximum() - bar->value() + visible, visible);
    });

    RecordingEngine *recorder = &state->recorder();
    connect(recorder, &RecordingEngine::turnsChanged, this, &TranscriptionTab::updateTurns);
    connect(recorder, &RecordingEngine::recordingChanged, this, [this] {
        updateTurns();
        refreshHeader();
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
    if (state->isRecording())
        m_tick.start();
    applyPanelHeight();
    updateTurns();
    refreshHeader();
}

void TranscriptionTab::applyPanelHeight()
{
    m_list->setFixedHeight(int(m_state->panelHeight()));
    m_waiting->setFixedHeight(int(m_state->panelHeight()));
}

void TranscriptionTab::updateTurns()
{
    const QList<ConversationTurn> turns = m_state->recorder().liveTurns();
    m_model->setTurns(turns, m_state->recorder().startTime());
    m_waiting->setVisible(turns.isEmpty());
    m_list->setVisible(!turns.isEmpty());
    if (!turns.isEmpty() && m_state->transcriptShouldAutoScroll())
        QMetaObject::invokeMethod(m_list, &QListView::scrollToBottom, Qt::QueuedConnection);
}

void TranscriptionTab::refreshHeader()
{
    m_timer->setText(m_state->timerText());
    const bool detecting = m_state->isDetectingLanguage();
    QString label = m_state->languageMark();
    if (detecting)
        label += u' ' + m_state->detectingText();
    m_language->setText(label);
    const QColor colour = NamedColors::color(detecting ? NamedColor::SystemOrange : NamedColor::Accent);
    QColor background = colour;
    background.setAlphaF(0.15F);
    m_language->setIcon(Symbols::icon(QStringLiteral("globe"), colour));
    m_language->setStyleSheet(
        QStringLiteral("QToolButton#languageMenu { color: %1; background: %2; border-radius: 9px; padding: 2px 7px; "
                       "font-weight: 600; } QToolButton::menu-indicator { image: none; }")
            .arg(colour.name(QColor::HexArgb), background.name(QColor::HexArgb)));
}

void TranscriptionTab::fillLanguageMenu()
{
    QMenu *menu = m_language->menu();
    menu->clear();
    const QString inUse = m_state->recorder().detectedLanguageCode();
    for (const TranscriptionTabText::Language &language : TranscriptionTabText::languages()) {
        QAction *action = menu->addAction(language.name);
        action->setData(language.code);
        if (TranscriptionTabText::isCheckedLanguage(language.code, inUse))
            action->setIcon(Symbols::icon(QStringLiteral("checkmark")));
        const QString code = language.code;
        connect(action, &QAction::triggered, this, [this, code] { m_state->recorder().changeLanguage(code); });
    }
}
