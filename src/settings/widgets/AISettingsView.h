#pragma once

#include <QWidget>

class GeminiService;
class LiveVoiceService;
class ModelContext;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The AI tab: the user's self-description for the assistant, the realtime
// voice and whether it speaks, a connection test through the AI gateway, and
// what the cloud AI is used for. Every change is written and saved at once.
class AISettingsView : public QWidget
{
    Q_OBJECT

public:
    enum class ConnectionStatus { Unknown, Testing, Success, Failure };
    static const QStringList availableVoices;

    // voice may be null: then a running conversation is not muted from here.
    AISettingsView(ModelContext *context, GeminiService &gateway, LiveVoiceService *voice = nullptr,
                   QWidget *parent = nullptr);

    ConnectionStatus connectionStatus() const { return m_status; }
    void loadSettings();
    void testConnection();

Q_SIGNALS:
    void connectionTested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setStatus(ConnectionStatus status);
    void setVoiceRepliesSilent(bool silent);

    ModelContext *m_context;
    GeminiService &m_gateway;
    LiveVoiceService *m_voice;
    ConnectionStatus m_status = ConnectionStatus::Unknown;
    QPlainTextEdit *m_userContext;
    QComboBox *m_voiceName;
    QCheckBox *m_silent;
    QPushButton *m_testButton;
    QLabel *m_statusLabel;
    // Set when the last test found a setting at fault (no AI service set up, a refused key, an address not
    // found): says so, and where to set it, in place of the tab's failure text, since the connection itself
    // did not fail.
    QString m_settingFault;
};
