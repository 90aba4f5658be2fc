#pragma once

#include <QPointer>
#include <QWidget>

class GoogleAuthService;
class ModelContext;
class QLabel;
class QPushButton;

// The Google account in the settings window's integrations tab: the connect
// button, the sign-in under way with its Cancel button, the connected address
// with the disconnect button, and the last sign-in error. Loading restores a
// stored sign-in into the sign-in service. Storing a finished sign-in and
// wiping it on sign-out is the application's own listener's work, so that
// it happens with the settings window closed too.
class GoogleSettingsSection : public QWidget
{
    Q_OBJECT

public:
    GoogleSettingsSection(GoogleAuthService &auth, ModelContext *context, QWidget *parent = nullptr);

private:
    void refresh();

    GoogleAuthService &m_auth;
    QPointer<ModelContext> m_context;
    QLabel *m_status;
    QLabel *m_error;
    QPushButton *m_connect;
    QPushButton *m_cancel;
    QPushButton *m_disconnect;
};
