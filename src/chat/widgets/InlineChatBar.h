#pragma once

#include "chat/AssistantPanelState.h"
#include "platform/style/NamedColors.h"

#include <QPointer>
#include <QWidget>

class ChatHeader;
class ChatMessageList;
class InputBar;
class Note;
class NoticeStrip;
class QMessageBox;
class QPropertyAnimation;
class QStackedWidget;
class ResizeHandle;
class TranscriptionTab;

// The assistant panel at the bottom of the detail column (or of the
// maximised note): a translucent rounded panel whose input row always
// shows, with the conversation or the live transcript opening above it.
// One panel exists; the main view moves it to where the note is shown.
class InlineChatBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaximumWidth = 750;
    static constexpr int kCornerRadius = 16;
    static constexpr int kModeAnimationMs = 300;

    explicit InlineChatBar(AssistantPanelState *state, QWidget *parent = nullptr);

    AssistantPanelState *state() const { return m_state; }
    void setNote(Note *note);

    InputBar *inputBar() const { return m_inputBar; }
    ChatHeader *chatHeader() const { return m_header; }
    ChatMessageList *messageList() const { return m_messages; }
    TranscriptionTab *transcriptionTab() const { return m_transcription; }
    QWidget *openPanel() const { return m_openPanel; }
    // The deletion question on show, if any.
    QMessageBox *alert() const;
    // The notice on show (voice error, a start that failed, a recording that heard nothing, what a running
    // recording leaves out or could not change to), if any. These come
    // when slow work ends, while the user may be typing, so they take no key; a new one replaces the last,
    // except what the running recording leaves out, which stays until the recording ends.
    NoticeStrip *notice() const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void modeChanged();
    void reloadMessages();
    void showBusy();
    void applyPanelHeight();
    void showVoiceError(const QString &message);
    void askToDelete();
    void showStartError(const QString &error);
    void showNothingHeard();
    void showRecordingNotice(const QString &title, const QString &text, AssistantPanelState::NoticeSpan span);
    NoticeStrip *showNotice(const QString &symbol, NamedColor tint, const QString &title, const QString &text,
                            const QString &objectName);
    void recordingChanged();
    QWidget *makeChatPage();

    AssistantPanelState *m_state;
    QWidget *m_openPanel;
    ResizeHandle *m_handle;
    QStackedWidget *m_pages;
    ChatHeader *m_header = nullptr;
    ChatMessageList *m_messages = nullptr;
    TranscriptionTab *m_transcription;
    InputBar *m_inputBar;
    QPropertyAnimation *m_animation;
    QPointer<QMessageBox> m_alert;
    QPointer<NoticeStrip> m_notice;
    // What the running recording leaves out: no other notice replaces it.
    QPointer<NoticeStrip> m_recordingNotice;
};
