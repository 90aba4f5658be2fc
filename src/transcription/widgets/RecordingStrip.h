#pragma once

#include <QPointer>
#include <QWidget>

class LevelBars;
class Note;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class RecordingController;

// The recording controls at the foot of the detail column: the record
// button (while recording the level bars and a stop button), the source and
// language menus (a language picked while recording moves the recording to it), an error line,
// and while recording a read-only pane with the live transcript.
class RecordingStrip : public QWidget
{
    Q_OBJECT

public:
    explicit RecordingStrip(RecordingController *controller, QWidget *parent = nullptr);

    RecordingController *controller() const { return m_controller; }
    void setNote(Note *note);

    QToolButton *recordButton() const { return m_record; }
    QToolButton *stopButton() const { return m_stop; }
    QPlainTextEdit *liveTextPane() const { return m_live; }
    QLabel *errorLine() const { return m_error; }

private:
    QToolButton *makeSourceMenu();
    QToolButton *makeLanguageMenu();
    void recordClicked();
    void updateState();
    void updateLevels();
    void updateLiveText();
    void updateError();
    void updateLanguageLabel();

    RecordingController *m_controller;
    QToolButton *m_record;
    LevelBars *m_levels;
    QToolButton *m_stop;
    QToolButton *m_source;
    QToolButton *m_language;
    QLabel *m_error;
    QPlainTextEdit *m_live;
};
