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
// portal's Email interface; without files, or when the portal is not there,
// does not take the call in time or answers that it failed, as the "mailto:"
// link (without the files). A draft the user dismissed in the portal's dialog
// is not opened again as a link, nor is one the portal took and never
// answered for (it is reported as not opened). The service lives for the whole run, so a draft still opens after the
// window that asked for it has closed.
class EmailDraftService : public QObject
{
    Q_OBJECT

public:
    enum class Result {
        Opened,    // the mail application shows the draft
        Cancelled, // the user dismissed it
        Failed,    // nothing took it, or the portal never said whether it did
    };

    static EmailDraftService &shared();

    explicit EmailDraftService(const QDBusConnection &bus, QObject *parent = nullptr);

    ComposeEmailService &portal() { return *m_portal; }

    // done runs once on the main thread, never before open() has returned,
    // unless context is gone by then.
    void open(const EmailDraft &draft, QObject *context, std::function<void(Result)> done);

private:
    ComposeEmailService *m_portal;
    MailtoLauncher *m_launcher;
};
