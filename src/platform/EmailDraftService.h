#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <functional>

class ComposeEmailService;
class MailtoLauncher;

// One e-mail draft, in both of the forms it may take.
struct EmailDraft
{
    QStringList addresses; // plain addresses
    QString subject;
    QString body;      // plain text
    QStringList files; // local paths, in order
    QUrl mailtoLink;   // the draft without its files
};

// Every e-mail draft of the application (the note screen's and the
// assistant's) opens through here: a draft with files through the desktop
// portal's Email interface; without files, or when there is no portal or it
// answers that it did not show the draft, as the "mailto:" link (without the
// files). Once the portal may have the draft, no link is opened for it: not
// for a draft the user dismissed in the portal's dialog, nor for one the
// portal took and never answered for. The service lives for the whole run,
// so a draft still opens after the window that asked for it has closed.
class EmailDraftService : public QObject
{
    Q_OBJECT

public:
    enum class Result {
        Opened,      // the portal says the mail application shows the draft
        LinkOpened,  // a mail application took the "mailto:" link (no files; the body perhaps cut)
        HandedOver,  // the portal has the draft; only with Wait::UntilHandedOver
        Cancelled,   // the user dismissed it
        NotOpened,   // nothing took it
        Unconfirmed, // the portal had it but never said whether it shows it
    };
    Q_ENUM(Result)

    enum class Wait {
        ForOutcome,      // done has the draft's outcome, however long the portal's dialog stays open
        UntilHandedOver, // done has HandedOver as soon as the portal has the draft, or the outcome before that
    };

    static EmailDraftService &shared();

    explicit EmailDraftService(const QDBusConnection &bus, QObject *parent = nullptr);

    ComposeEmailService &portal() { return *m_portal; }

    // done runs once on the main thread, never before open() has returned,
    // unless context is gone by then. The draft goes on to its outcome either way.
    void open(const EmailDraft &draft, QObject *context, std::function<void(Result)> done,
              Wait wait = Wait::ForOutcome);

Q_SIGNALS:
    // Every draft's outcome (never HandedOver), once nothing more happens for it: after its done.
    void draftEnded(EmailDraftService::Result result);

private:
    ComposeEmailService *m_portal;
    MailtoLauncher *m_launcher;
};
