#pragma once

#include <QObject>
#include <functional>

class MainQueue;
class Preferences;

// The check at launch of what recording needs: the microphone, a speech
// model and the computer's sound. When something is missing, an alert says
// so half a second later and, when the user agrees, the missing ones are
// asked for in that order, each after the previous answer. The key
// "hasRequestedInitialPermissions" is set afterwards; it never holds back a
// later prompt. What the requests leave missing is told at the end. Checks
// and requests answer asynchronously, so the interface never waits on the
// sound server. Main thread only.
class PermissionPrompt : public QObject
{
    Q_OBJECT

public:
    static inline const QString kRequestedKey = QStringLiteral("hasRequestedInitialPermissions");
    static constexpr int kAlertDelayMs = 500;

    enum class Permission { Microphone, Speech, SystemAudio };
    struct States
    {
        bool microphone = false;
        bool speech = false;
        bool systemAudio = false;
        bool allGranted() const { return microphone && speech && systemAudio; }
    };
    using Answer = std::function<void(bool)>;
    // What a check or a request found: the permission is there, it is not,
    // or no sound server answered to tell (then nothing was refused).
    enum class Finding { Granted, Missing, NoSoundServer };
    using Found = std::function<void(Finding)>;

    struct Collaborators
    {
        // Whether the permission is there now; never prompts.
        std::function<void(Permission, QObject *context, Found found)> check;
        // Asks for it; whether it is there afterwards.
        std::function<void(Permission, QObject *context, Found found)> request;
        // Shows the alert; true when the user chose to grant.
        std::function<void(const States &, Answer grant)> presentAlert;
        // Told after the requests when some are still missing; may be empty.
        std::function<void(const States &)> tellStillMissing;

        // The desktop's checks: the default source and the default sink's
        // monitor open, a speech model is installed for the language
        // speechLanguage() names (read at each check: the one a recording
        // would use); each off the GUI thread and given up after 2 s. No
        // alert: the interface adds it.
        static Collaborators desktop(std::function<QString()> speechLanguage);
    };

    PermissionPrompt(Collaborators collaborators, MainQueue &queue, Preferences &preferences,
                     QObject *parent = nullptr);

    // One check, and the alert when something is missing.
    void requestInitialPermissionsIfNeeded();

    // What the states lack, as a list in the interface's language: "a
    // microphone and a speech model for Spanish (Spain)".
    static QString missingText(const States &states, const QString &speechLanguage);

Q_SIGNALS:
    // The check, and the alert and its requests if any, are over.
    void finished();

private:
    void checked(const States &states);
    void showAlert(const States &states);
    void requestMissing(States states, int next);
    void finish();

    Collaborators m_collaborators;
    MainQueue &m_queue;
    Preferences &m_preferences;
};
