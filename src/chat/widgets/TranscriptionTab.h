#pragma once

#include <QEasingCurve>
#include <QTimer>
#include <QWidget>

class AssistantPanelState;
class LiveTranscriptModel;
class QLabel;
class QListView;
class QPropertyAnimation;
class QStackedWidget;
class QToolButton;

// The assistant panel's transcription tab: the header with the elapsed time,
// the language menu, the transcription settings, copy and collapse; under it
// the consent notice and the live transcript, which follows its newest text
// unless the user has scrolled up: a new line slides into view in a short
// ease-out scroll.
class TranscriptionTab : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFollowScrollMs = 150;
    // Quick at first, slowing down at the end.
    static QEasingCurve followCurve();

    explicit TranscriptionTab(AssistantPanelState *state, QWidget *parent = nullptr);

    QListView *transcriptView() const { return m_list; }
    LiveTranscriptModel *model() const { return m_model; }
    QLabel *timerLabel() const { return m_timer; }
    // The scroll that brings the newest line into view.
    QPropertyAnimation *followAnimation() const { return m_follow; }
    QToolButton *languageButton() const { return m_language; }
    // Reads the engine's turns again; follows the end when the user is near it.
    void updateTurns();
    void refreshHeader();

private:
    void applyPanelHeight();
    void fillLanguageMenu();
    void scrollToNewest();
    void reportBottom();

    AssistantPanelState *m_state;
    QLabel *m_timer;
    QToolButton *m_language;
    QStackedWidget *m_body;
    QListView *m_list;
    LiveTranscriptModel *m_model;
    QLabel *m_waiting;
    QPropertyAnimation *m_follow;
    // The list moves by itself: its scroll positions are not the reader's.
    bool m_following = false;
    // Finding where the end lies, which may lay the list out anew.
    bool m_placing = false;
    QTimer m_tick;
};
