#pragma once

#include <QFrame>
#include <QPointer>

class ChatMessage;
class MarkdownReplyView;
class QLabel;

// One message of a conversation: the user's on the right in the accent
// colour, the assistant's on the left as Markdown with a copy button.
class ChatBubble : public QFrame
{
    Q_OBJECT

public:
    explicit ChatBubble(ChatMessage *message, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    ChatMessage *message() const;
    bool isUser() const { return m_isUser; }
    // Reads the message's content again, when it changed.
    void refresh();
    // Puts the reply on the clipboard as RTF (headings, bullets, bold) and as its Markdown in plain text.
    void copyReply() const;

private:
    QPointer<ChatMessage> m_message;
    bool m_isUser;
    MarkdownReplyView *m_reply = nullptr;
    QLabel *m_text = nullptr;
};
