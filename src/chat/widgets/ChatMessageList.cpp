#include "ChatMessageList.h"

#include "ChatBubble.h"
#include "model/ChatMessage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

ChatMessageList::ChatMessageList(QWidget *parent)
    : QScrollArea(parent), m_content(new QWidget(this)), m_layout(new QVBoxLayout(m_content)),
      m_loadingRow(new QLabel(m_content)), m_dotsTimer(new QTimer(this))
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_layout->setContentsMargins(8, 8, 8, 8);
    m_layout->setSpacing(8);
    m_layout->addStretch(1);
    m_loadingRow->setObjectName(QStringLiteral("loadingRow"));
    m_loadingRow->hide();
    m_layout->addWidget(m_loadingRow);
    setWidget(m_content);
    // The list lies on whatever panel holds it.
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_dotsTimer->setInterval(400);
    connect(m_dotsTimer, &QTimer::timeout, this, [this] {
        m_dots = (m_dots + 1) % 4;
        m_loadingRow->setText(qtTrId("chat.thinking") + QString(m_dots, u'.'));
    });
}

void ChatMessageList::setMessages(const QList<ChatMessage *> &messages)
{
    QHash<QUuid, ChatBubble *> kept;
    int row = 1; // after the stretch
    for (ChatMessage *message : messages) {
        ChatBubble *bubble = m_bubbles.take(message->id());
        if (!bubble)
            bubble = new ChatBubble(message, m_content);
        else
            bubble->refresh();
        kept.insert(message->id(), bubble);
        m_layout->removeWidget(bubble);
        auto alignment = bubble->isUser() ? Qt::AlignRight : Qt::AlignLeft;
        m_layout->insertWidget(row++, bubble, 0, alignment);
        fitBubble(bubble);
        bubble->show();
    }
    for (ChatBubble *gone : std::as_const(m_bubbles))
        gone->deleteLater();
    m_bubbles = kept;
    scrollToEnd();
}

void ChatMessageList::setLoading(bool loading)
{
    m_loadingRow->setVisible(loading);
    if (loading) {
        m_dots = 0;
        m_loadingRow->setText(qtTrId("chat.thinking"));
        m_dotsTimer->start();
        scrollToEnd();
    } else {
        m_dotsTimer->stop();
    }
}

bool ChatMessageList::isLoadingShown() const
{
    return !m_loadingRow->isHidden();
}

QList<ChatBubble *> ChatMessageList::bubbles() const
{
    QList<ChatBubble *> list;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (auto *bubble = qobject_cast<ChatBubble *>(m_layout->itemAt(i)->widget()))
            list.append(bubble);
    }
    return list;
}

void ChatMessageList::scrollToEnd()
{
    QTimer::singleShot(0, this, [this] { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); });
}

// A user's message takes up to three quarters of the width, a reply up to
// nine tenths; both wrap within it.
void ChatMessageList::fitBubble(ChatBubble *bubble) const
{
    const int available = std::max(240, viewport()->width() - 16);
    bubble->setMaximumWidth(bubble->isUser() ? available * 3 / 4 : available * 9 / 10);
    bubble->updateGeometry();
}

void ChatMessageList::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    for (ChatBubble *bubble : std::as_const(m_bubbles))
        fitBubble(bubble);
}

void ChatMessageList::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    if (isLoadingShown())
        m_dotsTimer->start();
}

void ChatMessageList::hideEvent(QHideEvent *event)
{
    QScrollArea::hideEvent(event);
    m_dotsTimer->stop();
}
