#pragma once

#include <QWidget>

class AssistantPanelState;
class ChatHistoryList;
class QLabel;
class QToolButton;

// The header of the assistant panel's conversation: the conversation button
// with the list of past conversations, the scope picker (note or folder), or
// the folder's name when no note is on screen, new conversation and collapse.
class ChatHeader : public QWidget
{
    Q_OBJECT

public:
    explicit ChatHeader(AssistantPanelState *state, QWidget *parent = nullptr);

    static constexpr int kPopoverGap = 4;

    ChatHistoryList *historyList() const { return m_history; }
    QToolButton *conversationButton() const { return m_conversation; }
    void refresh();

private:
    void toggleHistory();
    QPoint historyPosition() const;

    AssistantPanelState *m_state;
    QToolButton *m_conversation;
    QWidget *m_scopePicker;
    QToolButton *m_noteScope;
    QToolButton *m_folderScope;
    QLabel *m_folderChip;
    ChatHistoryList *m_history;
};
