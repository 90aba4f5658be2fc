/*
 * Builds the chat panel and connects it to the ChatEngine, which holds the messages, the loading
 * state and any pending deletion. User input goes to the engine, and its signals come back to
 * redraw the list and relabel the button, so the panel keeps no copy of that state. The engine is
 * used from the constructor on and is not owned here, so it must be non-null and outlive the
 * panel.
 */
#include "AssistantPanel.h"

#include "ChatMessageList.h"
#include "chat/AttachmentBackfill.h"
#include "chat/ChatEngine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

AssistantPanel::AssistantPanel(ChatEngine *engine, QWidget *parent)
    : QWidget(parent), m_engine(engine), m_list(new ChatMessageList(this)), m_input(new QLineEdit(this)),
      m_send(new QPushButton(this)), m_newConversation(new QToolButton(this))
{
    setObjectName(QStringLiteral("assistantPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(8, 6, 8, 0);
    header->addWidget(new QLabel(qtTrId("chat.title"), this));
    header->addStretch(1);
    m_newConversation->setObjectName(QStringLiteral("newConversation"));
    m_newConversation->setText(qtTrId("chat.newConversation"));
    m_newConversation->setAutoRaise(true);
    header->addWidget(m_newConversation);
    layout->addLayout(header);
    layout->addWidget(m_list, 1);
    auto *chips = new QHBoxLayout;
    chips->setContentsMargins(8, 0, 8, 0);
    // A chip shows the translated label but sends its fixed Spanish message, directly to the
    // engine, so text already typed in the input field stays there.
    const auto addChip = [this, chips](const QString &text, const QString &message) {
        auto *chip = new QPushButton(text, this);
        chip->setObjectName(QStringLiteral("quickAction"));
        chip->setFlat(true);
        connect(chip, &QPushButton::clicked, this, [this, message] { m_engine->send(message); });
        chips->addWidget(chip);
    };
    addChip(qtTrId("chat.quick.meetingMinutes"),
            QStringLiteral("Genera una minuta de reunión basada en la transcripción [APPLY_TO_NOTE]"));
    addChip(qtTrId("chat.quick.whatTasks"),
            QStringLiteral("¿Qué tareas hay que hacer según lo discutido? Crea las tareas en la nota [APPLY_TO_NOTE]"));
    chips->addStretch(1);
    layout->addLayout(chips);
    auto *inputRow = new QHBoxLayout;
    inputRow->setContentsMargins(8, 0, 8, 8);
    m_input->setObjectName(QStringLiteral("chatInput"));
    m_input->setPlaceholderText(qtTrId("chat.placeholder"));
    m_send->setObjectName(QStringLiteral("sendOrStop"));
    inputRow->addWidget(m_input, 1);
    inputRow->addWidget(m_send);
    layout->addLayout(inputRow);

    // Kept as a replaceable function so that the question can be answered without a dialog.
    // Closing the box counts as No.
    m_confirmDeletion = [](QWidget *parentWidget, const QString &title) {
        return QMessageBox::question(
                   parentWidget, qtTrId("chat.deleteNote.title"),
                   qtTrId("chat.deleteNote.message").arg(QStringLiteral("\u201C") + title + QStringLiteral("\u201D")))
            == QMessageBox::Yes;
    };

    connect(m_input, &QLineEdit::returnPressed, this, &AssistantPanel::sendInput);
    // One button both sends and stops; the engine's state at the moment of the click decides, not
    // the label.
    connect(m_send, &QPushButton::clicked, this, [this] {
        if (m_engine->isLoading())
            m_engine->stop();
        else
            sendInput();
    });
    connect(m_newConversation, &QToolButton::clicked, this, [this] {
        m_engine->startNewConversation();
        reload();
    });
    connect(m_engine, &ChatEngine::messagesChanged, this, &AssistantPanel::reload);
    connect(m_engine, &ChatEngine::loadingChanged, this, &AssistantPanel::updateLoading);
    // Queued because the question box runs its own event loop: a direct call would hold up the
    // engine inside its signal until the user answers.
    connect(m_engine, &ChatEngine::deletionConfirmationRequested, this, &AssistantPanel::askToDelete,
            Qt::QueuedConnection);
    // The signals report only later changes, so the current state is fetched once here.
    updateLoading(m_engine->isLoading());
    reload();
}

// Runs each time the panel is shown, not just the first, so the backfill must accept repeated
// starts.
void AssistantPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_engine->backfill().start();
}

void AssistantPanel::sendInput()
{
    // The Return key arrives here without the button's check, so loading is tested again; the
    // typed text then stays in the field. Trimming only detects blank input, and the text is sent
    // as typed.
    if (m_engine->isLoading() || m_input->text().trimmed().isEmpty())
        return;
    // Copied before clear(), which would otherwise leave nothing to send.
    const QString text = m_input->text();
    m_input->clear();
    m_engine->send(text);
}

void AssistantPanel::reload()
{
    m_list->setMessages(m_engine->currentMessages());
}

void AssistantPanel::updateLoading(bool loading)
{
    m_send->setText(loading ? qtTrId("chat.stop") : qtTrId("chat.send"));
    m_list->setLoading(loading);
}

void AssistantPanel::askToDelete(const QString &title)
{
    // The call arrives queued, so the deletion may have been settled in the meantime; then no
    // question is asked.
    if (title.isEmpty() || m_engine->pendingDeletionTitle().isEmpty())
        return;
    if (m_confirmDeletion(this, title))
        m_engine->confirmDeletion();
    else
        m_engine->cancelDeletion();
}
