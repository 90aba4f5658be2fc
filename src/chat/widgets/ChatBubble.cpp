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
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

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

QSize ChatBubble::sizeHint() const
{
    // As wide as the longest line, within the maximum width.
    const QMargins margins = layout()->contentsMargins();
    int textWidth = 0;
    if (m_text) {
        textWidth = m_text->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), 0, m_text->text()).width();
    } else {
        const std::unique_ptr<QTextDocument> unwrapped(m_reply->document()->clone());
        unwrapped->setTextWidth(-1);
        textWidth = int(std::ceil(unwrapped->idealWidth())) + 8;
    }
    const int width = std::min(maximumWidth(), textWidth + margins.left() + margins.right() + 2);
    return {width, heightForWidth(width)};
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
