#include "ChatBubble.h"

#include "MarkdownReplyView.h"
#include "chat/ReplyRichText.h"
#include "model/ChatMessage.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>

ChatBubble::ChatBubble(ChatMessage *message, QWidget *parent)
    : QFrame(parent), m_message(message), m_isUser(message->role() == MessageRole::User)
{
    setObjectName(m_isUser ? QStringLiteral("userBubble") : QStringLiteral("assistantBubble"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    const QPalette palette = QApplication::palette();
    if (m_isUser) {
        m_text = new QLabel(this);
        m_text->setWordWrap(true);
        m_text->setTextFormat(Qt::PlainText);
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(m_text);
        setStyleSheet(
            QStringLiteral("#userBubble { background: %1; border-radius: 12px; } QLabel { color: %2; }")
                .arg(palette.color(QPalette::Highlight).name(), palette.color(QPalette::HighlightedText).name()));
    } else {
        m_reply = new MarkdownReplyView(this);
        layout->addWidget(m_reply);
        auto *copy = new QToolButton(this);
        copy->setObjectName(QStringLiteral("copyReply"));
        copy->setAutoRaise(true);
        copy->setText(qtTrId("chat.copy"));
        copy->setToolTip(qtTrId("chat.copy"));
        connect(copy, &QToolButton::clicked, this, &ChatBubble::copyReply);
        layout->addWidget(copy, 0, Qt::AlignLeft);
        setStyleSheet(QStringLiteral("#assistantBubble { background: %1; border-radius: 12px; }")
                          .arg(palette.color(QPalette::AlternateBase).name()));
    }
    refresh();
}

ChatMessage *ChatBubble::message() const
{
    return m_message;
}

void ChatBubble::refresh()
{
    if (!m_message)
        return;
    if (m_text)
        m_text->setText(m_message->content());
    if (m_reply)
        m_reply->setMarkdownText(m_message->content());
}

void ChatBubble::copyReply() const
{
    if (!m_reply)
        return;
    const QString markdown = m_reply->markdownText();
    auto *data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"),
                  ReplyRichText::rtf(ReplyRichText::runs(markdown),
                                     QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()));
    data->setText(markdown);
    QApplication::clipboard()->setMimeData(data);
}
