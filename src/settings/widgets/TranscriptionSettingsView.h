#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class AudioRecordingPermission;
enum class MicrophoneProblem;
class ModelContext;
class PermissionRow;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class SettingsSlider;

// The Transcription tab: the default language, quality and speakers, the
// audio sources with the detection sensitivity, listening for conversations
// and the notifications, and the three permissions recording needs. On
// Linux a permission is a probe: the microphone opens, a speech model exists
// for the language, the output's monitor opens; below the speech row, which
// languages have a model here and the folder a model for another one goes in. Probes run on workers; the
// rows follow their answers.
class TranscriptionSettingsView : public QWidget
{
    Q_OBJECT

public:
    TranscriptionSettingsView(ModelContext *context, AudioRecordingPermission &systemAudio, QWidget *parent = nullptr);

    // Seams: the microphone probe (what keeps it from opening; none when it
    // opens), whether a speech model exists for a language, listening for
    // conversations on or off, opening the sound settings (false: none
    // started), opening a folder.
    std::function<std::optional<MicrophoneProblem>()> probeMicrophone;
    std::function<bool(const QString &language)> hasSpeechModel;
    std::function<void(bool listening)> setListening;
    std::function<bool()> openSoundSettings;
    std::function<void(const QUrl &)> openUrl;

    void loadSettings();
    void checkPermissions();
    // Probes the microphone again; the row follows. A request (the row's
    // button, "Request All") also says below the row what it found.
    void requestMicrophonePermission();
    // Looks again for a speech model for the chosen language; the row says
    // what it found. Without one the row always says where a model goes.
    void requestSpeechPermission();
    // Probes the computer's sound again, and says below its row what it found.
    void requestSystemAudio();
    void requestAllPermissions();

Q_SIGNALS:
    void microphoneAnswered();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *permissionsSection();
    void saveLanguage(const QString &code);
    void probeMicrophoneThen(bool tell, std::function<void()> then = {});
    void setMicrophoneProblem(std::optional<MicrophoneProblem> problem, bool tell);
    void updateSpeechRow(bool tell);
    void updateSystemAudio();
    void systemAudioAnswered();
    void tellWhenNoOutput();
    void updateRequestAll();
    QString speechLanguage() const;
    QString speechModelsText() const;

    ModelContext *m_context;
    AudioRecordingPermission &m_systemAudio;
    QComboBox *m_language;
    QButtonGroup *m_quality;
    QCheckBox *m_detectSpeakers;
    QCheckBox *m_microphone;
    QCheckBox *m_systemAudioSwitch;
    QLabel *m_systemAudioWarning;
    SettingsSlider *m_sensitivity;
    QCheckBox *m_listening;
    QCheckBox *m_notifications;
    PermissionRow *m_micRow = nullptr;
    PermissionRow *m_speechRow = nullptr;
    QLabel *m_speechModels = nullptr;
    PermissionRow *m_systemRow = nullptr;
    // The computer's sound has been probed since the tab was made (an unknown
    // status is then no sound server, not a probe still under way); a request
    // waits for the next answer to say it.
    bool m_systemAudioProbed = false;
    bool m_systemAudioRequested = false;
    QLabel *m_soundSettingsMissing = nullptr;
    QPushButton *m_requestAll = nullptr;
};
