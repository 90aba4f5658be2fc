/*
 * Shows the state of the current conversation and passes clicks back to the shared
 * AssistantPanelState. Clicks do not change the labels or the popup directly: they call the state,
 * and its change signals bring the header up to date. refresh() reads the title, note, scope and
 * folder again as a whole, whichever of them changed. The history popup follows the state's
 * session list flag, so other code can open or close it the same way.
 */
#include "ChatHeader.h"

#include "ChatHistoryList.h"
#include "HeaderIcon.h"
#include "chat/AssistantPanelState.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"
#include "shell/widgets/HoverTooltip.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

// Members are initialised in the order the class declares them, so m_scopePicker must stay
// declared before the two scope buttons, which take it as their parent.
ChatHeader::ChatHeader(AssistantPanelState *state, QWidget *parent)
    : QWidget(parent), m_state(state), m_conversation(new QToolButton(this)), m_scopePicker(new QWidget(this)),
      m_noteScope(new QToolButton(m_scopePicker)), m_folderScope(new QToolButton(m_scopePicker)),
      m_folderChip(new QLabel(this)), m_history(new ChatHistoryList(state, this))
{
    setObjectName(QStringLiteral("chatHeader"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 6);
    layout->setSpacing(6);

    m_conversation->setObjectName(QStringLiteral("conversationButton"));
    m_conversation->setAutoRaise(true);
    m_conversation->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_conversation->setIcon(
        Symbols::icon(QStringLiteral("clock.arrow.circlepath"), NamedColors::color(NamedColor::SecondaryLabel)));
    m_conversation->setIconSize(QSize(12, 12));
    m_conversation->setCursor(Qt::ArrowCursor);
    connect(m_conversation, &QToolButton::clicked, this, &ChatHeader::toggleHistory);
    layout->addWidget(m_conversation);
    layout->addStretch(1);

    // The scope picker: two segments, one always chosen.
    auto *segments = new QHBoxLayout(m_scopePicker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    // A QButtonGroup is exclusive by default, which is what unchecks one segment when the other is
    // checked.
    auto *group = new QButtonGroup(m_scopePicker);
    const auto segment = [&](QToolButton *button, const char *id, const QString &name) {
        button->setObjectName(name);
        button->setText(qtTrId(id));
        button->setCheckable(true);
        button->setCursor(Qt::ArrowCursor);
        group->addButton(button);
        segments->addWidget(button);
    };
    segment(m_noteScope, "chat.scope.activeNote", QStringLiteral("scopeNote"));
    segment(m_folderScope, "chat.scope.activeFolder", QStringLiteral("scopeFolder"));
    m_scopePicker->setMaximumWidth(220);
    // Uses clicked, which setChecked() does not emit, so refresh() can set the segments without
    // calling back into the state.
    connect(m_noteScope, &QToolButton::clicked, this,
            [this] { m_state->setContextScope(ChatWorkspace::Scope::ActiveNote); });
    connect(m_folderScope, &QToolButton::clicked, this,
            [this] { m_state->setContextScope(ChatWorkspace::Scope::ActiveFolder); });
    layout->addWidget(m_scopePicker);

    m_folderChip->setObjectName(QStringLiteral("folderChip"));
    m_folderChip->setTextFormat(Qt::PlainText); // a folder name
    m_folderChip->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_folderChip);

    auto *newConversation = headerIconButton(QStringLiteral("plus"), QStringLiteral("newConversation"), this);
    HoverTooltip::attach(newConversation, qtTrId("chat.newConversation"));
    connect(newConversation, &QToolButton::clicked, state, &AssistantPanelState::startNewConversation);
    layout->addWidget(newConversation);
    auto *collapse = headerIconButton(QStringLiteral("chevron.down"), QStringLiteral("collapse"), this);
    connect(collapse, &QToolButton::clicked, state, &AssistantPanelState::minimizePanel);
    layout->addWidget(collapse);

    m_history->hide();
    // The order matters: reload() gives the popup its new size, historyPosition() uses that size,
    // and showing it last avoids a jump on screen.
    connect(state, &AssistantPanelState::showSessionListChanged, this, [this] {
        if (m_state->showSessionList()) {
            m_history->reload();
            m_history->move(historyPosition());
            m_history->show();
        } else {
            m_history->hide();
        }
    });
    // The loop deduces one type for the list, so each signal added here must have the same
    // signature as the others.
    for (auto signal : {&AssistantPanelState::conversationChanged, &AssistantPanelState::noteChanged,
                        &AssistantPanelState::contextScopeChanged})
        connect(state, signal, this, &ChatHeader::refresh);
    refresh();
}

// The list opens above the conversation button, pointing down at it, and
// stays on the button's screen.
QPoint ChatHeader::historyPosition() const
{
    const QSize size = m_history->sizeHint().expandedTo(m_history->size());
    // The popup is a window of its own, so it is moved in global coordinates. The anchor is the
    // middle of the button's top edge.
    const QPoint anchor = m_conversation->mapToGlobal(QPoint(m_conversation->width() / 2, 0));
    QPoint position(anchor.x() - size.width() / 2, anchor.y() - size.height() - kPopoverGap);
    if (const QScreen *screen = m_conversation->screen()) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is one less than left plus width, hence the + 1. On an area from 0 with
        // width 1000, a popup 260 wide goes no further right than 740. The inner max keeps the
        // upper bound from falling below the lower one, which std::clamp does not allow, when the
        // popup is wider than the screen.
        position.setX(std::clamp(position.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        position.setY(std::max(position.y(), area.top()));
    }
    return position;
}

void ChatHeader::toggleHistory()
{
    // A popup closes itself on an outside click, so the flag may still be set.
    const bool open = !m_history->isVisible();
    // Visibility is read above, before this call, because clearing the flag can hide the list
    // through the signal. Clearing it first also means that setting it again is a real change from
    // false to true, even if the popup had closed by itself.
    m_state->setShowSessionList(false);
    if (open)
        m_state->setShowSessionList(true);
}

void ChatHeader::refresh()
{
    // A button reads "&" as its shortcut mark; the title keeps its own.
    m_conversation->setText(QString(m_state->conversationTitle()).replace(u'&', QStringLiteral("&&")));
    // The picker and the folder chip share one place in the header: exactly one of them is meant
    // to show, depending on whether there is a note.
    const bool hasNote = m_state->note() != nullptr;
    m_scopePicker->setVisible(hasNote);
    m_folderChip->setVisible(!hasNote);
    // An exclusive group ignores unchecking its checked button. Going from note to folder, this
    // line therefore has no effect, and checking the folder segment below is what clears the note
    // segment.
    m_noteScope->setChecked(m_state->contextScope() == ChatWorkspace::Scope::ActiveNote);
    m_folderScope->setChecked(m_state->contextScope() == ChatWorkspace::Scope::ActiveFolder);
    const QString secondary = NamedColors::color(NamedColor::SecondaryLabel).name(QColor::HexArgb);
    QColor chip = NamedColors::color(NamedColor::SecondaryLabel);
    chip.setAlphaF(0.1F);
    m_folderChip->setText(m_state->folderLabel());
    // The selector relies on the object name given in the constructor; renaming the chip there
    // would lose this style.
    m_folderChip->setStyleSheet(QStringLiteral("QLabel#folderChip { color: %1; background: %2; border-radius: 10px; }")
                                    .arg(secondary, chip.name(QColor::HexArgb)));
}
