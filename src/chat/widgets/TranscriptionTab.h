#pragma once

#include <QTimer>
#include <QWidget>

class AssistantPanelState;
class LiveTranscriptModel;
class QLabel;
class QListView;
class QToolButton;

// The assistant panel's transcription tab: the header with the elapsed time,
// the language menu, the transcription settings, copy and collapse; under it
// the consent notice and the live transcript, which follows its newest text
// unless the user has scrolled up.
class TranscriptionTab : public QWidget
{
    Q_OBJECT

public:
    explicit TranscriptionTab(AssistantPanelState *state, QWidget *parent = nullptr);

    QListView *transcriptView() const { return m_list; }
    LiveTranscriptModel *model() const { return m_model; }
    QLabel *timerLabel() const { return m_timer; }
    QToolButton *languageButton() const { return m_language; }
    // Reads the engine's turns again; follows the end when the user is near it.
    void updateTurns();
    void refreshHeader();

private:
    void applyPanelHeight();
    void fillLanguageMenu();

    AssistantPanelState *m_state;
    QLabel *m_timer;
    QToolButton *m_language;
    QListView *m_list;
    LiveTranscriptModel *m_model;
    QLabel *m_waiting;
    QTimer m_tick;
};
