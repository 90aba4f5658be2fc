#pragma once

#include <QHash>
#include <QScrollArea>
#include <QUuid>

class ChatBubble;
class ChatMessage;
class InlineLoadingView;
class QPropertyAnimation;
class QVBoxLayout;

// The messages of the current conversation, oldest at the top, and the
// loading row under them while a reply is prepared or the voice model
// thinks. A bubble is made once per message and only re-read when its text
// changes. The list keeps the newest message (or the loading row) in view:
// 0.1 s after it comes on screen, 50 ms after the number of messages changes
// or a wait begins, and at once when a spoken message grows; a reload with
// the same number of messages does not move it. It is as high as the panel
// height the user chose, and makes do with less when the window has less room.
class ChatMessageList : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int kShowScrollMs = 100;
    static constexpr int kChangeScrollMs = 50;
    static constexpr int kScrollAnimationMs = 350;
    // The least it is squeezed to.
    static constexpr int kShortestHeight = 60;

    explicit ChatMessageList(QWidget *parent = nullptr);

    void setMessages(const QList<ChatMessage *> &messages);
    // A text reply is being prepared (loading) or the voice model prepares an answer (thinking).
    void setBusy(bool loading, bool thinking);
    void setLoading(bool loading) { setBusy(loading, m_thinking); }
    // A live voice message grew: keep it, or the loading row, in view at once.
    void followVoiceTick();
    bool isLoadingShown() const;
    // A scroll to the newest message (or the loading row) is due or under way.
    bool isScrolling() const;
    InlineLoadingView *loadingRow() const { return m_loadingRow; }
    QList<ChatBubble *> bubbles() const;
    // The height it asks for and never goes beyond.
    void setPreferredHeight(int height);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class Target { LastMessage, Loading, Busy };
    void scrollLater(int delayMs, Target target, bool animated);
    void scrollTo(Target target, bool animated);
    QWidget *lastRow() const;

    QWidget *m_content;
    QVBoxLayout *m_layout;
    InlineLoadingView *m_loadingRow;
    QPropertyAnimation *m_scroll;
    bool m_loading = false;
    bool m_thinking = false;
    int m_scrollsDue = 0;
    int m_preferredHeight = 300;
    QHash<QUuid, ChatBubble *> m_bubbles;
    QList<ChatBubble *> m_order;
};
