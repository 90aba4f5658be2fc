/*
 * Keeps a column of bubbles matching the conversation and scrolls it to the newest row.
 * setMessages() matches messages to existing bubbles by id, reusing, moving, adding or removing
 * widgets as needed. m_bubbles serves that lookup and m_order holds the sequence on screen, so the
 * two are replaced together. Changes that need a scroll go through scrollLater(), which waits and
 * then calls scrollTo(); a growing voice message calls scrollTo() directly.
 */
#include "ChatMessageList.h"

#include "ChatBubble.h"
#include "InlineLoadingView.h"
#include "model/ChatMessage.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kListSidePadding = 20;
constexpr int kEndPadding = 16;
constexpr int kListRowSpacing = 16;
} // namespace

ChatMessageList::ChatMessageList(QWidget *parent)
    : QScrollArea(parent), m_content(new QWidget(this)), m_layout(new QVBoxLayout(m_content)),
      m_loadingRow(new InlineLoadingView(m_content)),
      m_scroll(new QPropertyAnimation(verticalScrollBar(), "value", this))
{
    setObjectName(QStringLiteral("messageList"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_layout->setContentsMargins(kListSidePadding, kEndPadding, kListSidePadding, kEndPadding);
    m_layout->setSpacing(kListRowSpacing);
    // The loading row and the stretch stay the last two items, because messages are inserted at
    // indexes counted from 0, ahead of them.
    m_layout->addWidget(m_loadingRow);
    m_layout->addStretch(1);
    m_loadingRow->hide();
    setWidget(m_content);
    // The list lies on whatever panel holds it.
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_scroll->setDuration(kScrollAnimationMs);
    m_scroll->setEasingCurve(QEasingCurve::InOutQuad);
}

void ChatMessageList::setMessages(const QList<ChatMessage *> &messages)
{
    const qsizetype before = m_order.size();
    QHash<QUuid, ChatBubble *> kept;
    QList<ChatBubble *> order;
    int row = 0;
    for (ChatMessage *message : messages) {
        // take() removes the bubble from the old map, so what is left there after the loop belongs
        // to messages no longer in the list.
        ChatBubble *bubble = m_bubbles.take(message->id());
        if (!bubble)
            bubble = new ChatBubble(message, m_content);
        else
            bubble->refresh();
        kept.insert(message->id(), bubble);
        order.append(bubble);
        // A new bubble has index -1 and is always inserted. If A, B, C becomes B, C, then B moves
        // from 1 to 0 and C from 2 to 1, which leaves A behind them to be deleted.
        if (m_layout->indexOf(bubble) != row) {
            m_layout->removeWidget(bubble);
            m_layout->insertWidget(row, bubble);
        }
        ++row;
        // A child created under a visible parent starts hidden, and scrollTo() skips hidden rows.
        bubble->show();
    }
    for (ChatBubble *gone : std::as_const(m_bubbles))
        gone->deleteLater();
    m_bubbles = kept;
    m_order = order;
    if (order.size() != before)
        scrollLater(kChangeScrollMs, Target::Busy, true);
}

void ChatMessageList::setBusy(bool loading, bool thinking)
{
    // Compared before the fields are overwritten, so a scroll follows the start of a wait and not
    // its end or a repeated call.
    const bool startsLoading = loading && !m_loading;
    const bool startsThinking = thinking && !m_thinking;
    m_loading = loading;
    m_thinking = thinking;
    m_loadingRow->setVisible(loading || thinking);
    if (startsLoading || startsThinking)
        scrollLater(kChangeScrollMs, Target::Loading, true);
}

void ChatMessageList::followVoiceTick()
{
    scrollTo(Target::Busy, true);
}

bool ChatMessageList::isLoadingShown() const
{
    // isHidden() reads the row's own flag, so the answer holds even while the panel is off screen.
    return !m_loadingRow->isHidden();
}

bool ChatMessageList::isScrolling() const
{
    return m_scrollsDue > 0 || m_scroll->state() == QAbstractAnimation::Running;
}

QList<ChatBubble *> ChatMessageList::bubbles() const
{
    return m_order;
}

void ChatMessageList::setPreferredHeight(int height)
{
    m_preferredHeight = height;
    setMaximumHeight(height);
    // Makes the surrounding layout ask for sizeHint() again.
    updateGeometry();
}

QSize ChatMessageList::sizeHint() const
{
    return {QScrollArea::sizeHint().width(), m_preferredHeight};
}

QSize ChatMessageList::minimumSizeHint() const
{
    // The minimum must not exceed the maximum: a preferred height of 40 gives 40, and 300 gives
    // 60.
    return {QScrollArea::minimumSizeHint().width(), std::min(kShortestHeight, m_preferredHeight)};
}

void ChatMessageList::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    scrollLater(kShowScrollMs, Target::LastMessage, false);
}

void ChatMessageList::scrollLater(int delayMs, Target target, bool animated)
{
    // The scroll reads the list as it is when it runs.
    ++m_scrollsDue;
    QTimer::singleShot(delayMs, this, [this, target, animated] {
        --m_scrollsDue;
        scrollTo(target, animated);
    });
}

QWidget *ChatMessageList::lastRow() const
{
    return m_order.isEmpty() ? nullptr : m_order.constLast();
}

void ChatMessageList::scrollTo(Target target, bool animated)
{
    // Busy is settled here, when the scroll runs, so a wait that ended during the delay leads to
    // the last message.
    if (target == Target::Busy)
        target = m_loading || m_thinking ? Target::Loading : Target::LastMessage;
    QWidget *row = target == Target::Loading ? static_cast<QWidget *>(m_loadingRow) : lastRow();
    if (!row || row->isHidden())
        return;
    // The row's bottom edge at the bottom of the visible area.
    m_content->layout()->activate();
    QScrollBar *bar = verticalScrollBar();
    // The + 1 is there because bottom() is the last pixel inside the row. A row at 900 with height
    // 100 in a 300 high view gives 1000 - 300 = 700. A short conversation gives a negative number,
    // which the clamp raises to the bar's minimum.
    const int value = std::clamp(row->geometry().bottom() + 1 - viewport()->height(), bar->minimum(), bar->maximum());
    // A running animation would keep overwriting the value set below.
    m_scroll->stop();
    if (!animated || !isVisible()) {
        bar->setValue(value);
        return;
    }
    // Starts from the present position, so a scroll that replaces another carries on without a
    // jump.
    m_scroll->setStartValue(bar->value());
    m_scroll->setEndValue(value);
    m_scroll->start();
}
