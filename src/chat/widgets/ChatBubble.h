#pragma once

#include <QPointer>
#include <QWidget>

class ChatMessage;
class MarkdownReplyView;
class QToolButton;

// One message of a conversation as a full-width row: the user's bubble on
// the right, a reply's (assistant or system) on the left, neither closer than
// 60 to the other edge; both drawn from Markdown. Under a reply, the copy
// button, which shows a green check and "copied" for 1.5 s after a copy.
class ChatBubble : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCornerRadius = 16;
    static constexpr int kPaddingX = 14;
    static constexpr int kPaddingY = 10;
    static constexpr int kOppositeSpace = 60;
    static constexpr int kCopiedMs = 1500;

    explicit ChatBubble(ChatMessage *message, QWidget *parent = nullptr);

    ChatMessage *message() const;
    bool isUser() const { return m_isUser; }
    // Reads the message's content again, when it changed.
    void refresh();
    // Puts the reply on the clipboard as RTF (headings, bullets, bold) and as
    // its Markdown in plain text, and shows the copied state.
    void copyReply();
    bool showsCopied() const { return m_copied; }

    // The bubble itself (the filled rounded rectangle) and its text.
    QWidget *bubble() const { return m_bubble; }
    MarkdownReplyView *textView() const { return m_text; }
    QToolButton *copyButton() const { return m_copy; }
    // The bubble's fill for a user's message or a reply, light or dark.
    static QColor bubbleColor(bool user, bool dark);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyAppearance();
    void showCopyState();

    QPointer<ChatMessage> m_message;
    bool m_isUser;
    QWidget *m_bubble;
    MarkdownReplyView *m_text;
    QToolButton *m_copy = nullptr;
    bool m_copied = false;
};
