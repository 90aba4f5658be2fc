#pragma once

#include <QFrame>

class AssistantPanelState;
class QVBoxLayout;

// The list of past conversations, newest first, in a popup that opens above
// the chat header's conversation button; a click reopens one.
class ChatHistoryList : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kWidth = 260;
    static constexpr int kMaximumListHeight = 300;

    explicit ChatHistoryList(AssistantPanelState *state, QWidget *parent = nullptr);

    // Rebuilds the rows from the stored conversations.
    void reload();
    int rowCount() const;

private:
    AssistantPanelState *m_state;
    QVBoxLayout *m_rows;
    QWidget *m_empty;
    QWidget *m_scroll;
};
