#pragma once

#include <QHash>
#include <QScrollArea>
#include <QUuid>

class ChatBubble;
class ChatMessage;
class QLabel;
class QTimer;
class QVBoxLayout;

// The messages of the current conversation, oldest at the top, following
// the newest; a "thinking" row under them while a reply is prepared. A
// bubble is made once per message and only re-read when its text changes.
class ChatMessageList : public QScrollArea
{
    Q_OBJECT

public:
    explicit ChatMessageList(QWidget *parent = nullptr);

    void setMessages(const QList<ChatMessage *> &messages);
    void setLoading(bool loading);
    bool isLoadingShown() const;
    // The one timer of the loading row's dots; it runs only while the row shows.
    const QTimer *loadingTimer() const { return m_dotsTimer; }
    QList<ChatBubble *> bubbles() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void scrollToEnd();
    void fitBubble(ChatBubble *bubble) const;

    QWidget *m_content;
    QVBoxLayout *m_layout;
    QLabel *m_loadingRow;
    QTimer *m_dotsTimer;
    int m_dots = 0;
    QHash<QUuid, ChatBubble *> m_bubbles;
};
