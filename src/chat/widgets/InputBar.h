#pragma once

#include <QWidget>

class AssistantPanelState;
class LiveWaveformView;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QToolButton;
class VoicePulseButton;

// The assistant panel's always-visible row: the recording controls, the
// field (one to three lines; Return sends, Shift+Return breaks the line) and
// the trailing control: stop the reply, the voice conversation's mute and
// end, send, or start a voice conversation.
class InputBar : public QWidget
{
    Q_OBJECT

public:
    explicit InputBar(AssistantPanelState *state, QWidget *parent = nullptr);

    QPlainTextEdit *field() const { return m_field; }
    QToolButton *recordButton() const { return m_record; }
    QToolButton *stopRecordingButton() const { return m_stopRecording; }
    // "Finishing the transcript…" while a stopped recording's last words are recognised.
    QLabel *finishingLabel() const { return m_finishing; }
    QToolButton *stopButton() const { return m_stop; }
    QToolButton *sendButton() const { return m_send; }
    QToolButton *micButton() const { return m_mic; }
    QToolButton *muteButton() const { return m_mute; }
    VoicePulseButton *endVoiceButton() const { return m_endVoice; }
    LiveWaveformView *waveform() const { return m_waveform; }

    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitFieldHeight();
    void applyFieldStyle(bool focused);

    AssistantPanelState *m_state;
    QToolButton *m_record;
    LiveWaveformView *m_waveform;
    QToolButton *m_stopRecording;
    QLabel *m_finishing;
    QPlainTextEdit *m_field;
    QStackedWidget *m_trailing;
    QToolButton *m_stop;
    QWidget *m_voiceControls;
    QToolButton *m_mute;
    VoicePulseButton *m_endVoice;
    QToolButton *m_send;
    QToolButton *m_mic;
};
