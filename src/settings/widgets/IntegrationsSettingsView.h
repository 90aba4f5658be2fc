#pragma once

#include <QWidget>

class GoogleAuthService;
class ModelContext;
class QCheckBox;

// The Integrations tab: the Google account (the sign-in section), the
// calendar synchronisation switch, usable while an account is connected, and
// the cloud synchronisation still to come. The switch follows the settings
// record, which the application's sign-in listener keeps up to date.
class IntegrationsSettingsView : public QWidget
{
    Q_OBJECT

public:
    IntegrationsSettingsView(GoogleAuthService &auth, ModelContext *context, QWidget *parent = nullptr);

    void loadAccountState();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *cloudSyncRow();

    ModelContext *m_context;
    QCheckBox *m_calendar;
};
