#pragma once

#include <QPointer>
#include <QWidget>

class GoogleAuthService;
class ModelContext;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The Google account in the settings window's integrations tab. Connected, a
// row with the person symbol, the address over a green "Connected" and the
// Disconnect button. Otherwise the description, then the Connect button (or,
// while a sign-in runs, its progress with a Cancel button; or, in a copy
// without Google settings, a text saying so) and the last sign-in error. When
// no browser could be opened for the sign-in, its address stands ready to be
// copied into one by hand, and Connect starts the sign-in again.
// Loading restores a stored sign-in into the sign-in service. Storing a
// finished sign-in and wiping it on sign-out is the application's own
// listener's work, so that it happens with the settings window closed too.
class GoogleSettingsSection : public QWidget
{
    Q_OBJECT

public:
    GoogleSettingsSection(GoogleAuthService &auth, ModelContext *context, QWidget *parent = nullptr);

private:
    QWidget *connectedRow();
    QWidget *signInRow();
    void refresh();

    GoogleAuthService &m_auth;
    QPointer<ModelContext> m_context;
    QWidget *m_connectedRow = nullptr;
    QWidget *m_signInRow = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_notConfigured = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_authenticating = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_manualHint = nullptr;
    QLineEdit *m_manualAddress = nullptr;
    QPushButton *m_connect = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_disconnect = nullptr;
};
