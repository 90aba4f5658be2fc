#pragma once

#include <QWidget>
#include <functional>

class ChatEngine;
class ChatMessageList;
class QLineEdit;
class QPushButton;
class QToolButton;

// The assistant panel: the conversation, the input with send and stop, a
// new-conversation button, and the confirmation of a note deletion the
// assistant asked for. Everything it does goes through the engine.
class AssistantPanel : public QWidget
{
    Q_OBJECT

public:
    // Asks the user whether the note may be deleted.
    using DeletionConfirmer = std::function<bool(QWidget *, const QString &title)>;

    explicit AssistantPanel(ChatEngine *engine, QWidget *parent = nullptr);

    ChatMessageList *messageList() const { return m_list; }
    QLineEdit *input() const { return m_input; }
    void setDeletionConfirmer(DeletionConfirmer confirmer) { m_confirmDeletion = std::move(confirmer); }

    void sendInput();

protected:
    // Each time the panel shows, the missing text of attached documents is read.
    void showEvent(QShowEvent *event) override;

private:
    void reload();
    void updateLoading(bool loading);
    void askToDelete(const QString &title);

    ChatEngine *m_engine;
    ChatMessageList *m_list;
    QLineEdit *m_input;
    QPushButton *m_send;
    QToolButton *m_newConversation;
    DeletionConfirmer m_confirmDeletion;
};
