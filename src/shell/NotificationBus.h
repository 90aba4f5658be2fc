#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

// The names posted on the bus. Screens and services that are not wired to
// each other meet here.
namespace NotificationName {
inline const QString TriggerNewTranscription = QStringLiteral("TriggerNewTranscription");
inline const QString CloseMenuBarPopover = QStringLiteral("CloseMenuBarPopover");
inline const QString CreateNewNote = QStringLiteral("CreateNewNote");
inline const QString CreateNoteAndStartTranscription = QStringLiteral("CreateNoteAndStartTranscription");
inline const QString ImportNotes = QStringLiteral("ImportNotes");
inline const QString ImportGranola = QStringLiteral("ImportGranola");
inline const QString SwitchToTranscriptionTab = QStringLiteral("SwitchToTranscriptionTab");
inline const QString NoteListRequestDeleteSelection = QStringLiteral("NoteListRequestDeleteSelection");
inline const QString OpenSettings = QStringLiteral("OpenSettings");
inline const QString OpenSettingsTranscription = QStringLiteral("OpenSettingsTranscription");
inline const QString OpenSettingsIntegrations = QStringLiteral("OpenSettingsIntegrations");
// User info: "accessToken", "refreshToken", "email", "expiresIn".
inline const QString GoogleAuthCompleted = QStringLiteral("googleAuthCompleted");
inline const QString GoogleAuthDisconnected = QStringLiteral("googleAuthDisconnected");
} // namespace NotificationName

// The application's named notifications. post() delivers a name with an
// optional user info, whose values keep their types, to every observer; there
// is no sender object. Observers either connect to posted() and look at the
// name, or use observe() for one name.
class NotificationBus : public QObject
{
    Q_OBJECT

public:
    static NotificationBus &shared();

    explicit NotificationBus(QObject *parent = nullptr);

    void post(const QString &name, const QVariantMap &userInfo = {});

    // Calls handler with the user info of every post of name, as long as
    // context lives (or until the returned connection is disconnected).
    QMetaObject::Connection observe(const QString &name, const QObject *context,
                                    std::function<void(const QVariantMap &userInfo)> handler);

Q_SIGNALS:
    // Once per post.
    void posted(const QString &name, const QVariantMap &userInfo);
};
