#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>

class ModelContext;

// Keeps the settings record in step with the Google sign-in for the whole run,
// whether or not the settings window is open: a finished sign-in
// ("googleAuthCompleted") is written into the record (tokens to the keychain)
// and saved, and analytics learns who the user is; a disconnection
// ("googleAuthDisconnected") clears the record's tokens, address and sync
// switches, and analytics forgets the user. The one listener of both: views
// only follow the record.
class GoogleAccountRecorder : public QObject
{
    Q_OBJECT

public:
    explicit GoogleAccountRecorder(ModelContext *context, QObject *parent = nullptr);

    void signInCompleted(const QVariantMap &userInfo);
    void signedOut();

Q_SIGNALS:
    // The record changed.
    void recordChanged();

private:
    QPointer<ModelContext> m_context;
};
