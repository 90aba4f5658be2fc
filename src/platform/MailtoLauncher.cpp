#include "MailtoLauncher.h"

#include "EmailLog.h"
#include "FutureResult.h"
#include "UriSchemeHandler.h"

#include <QPointer>
#include <QTimer>
#include <utility>

MailtoLauncher::MailtoLauncher(QObject *parent) : QObject(parent) {}

void MailtoLauncher::open(const QUrl &link, QObject *context, std::function<void(bool opened)> done)
{
    const QPointer<QObject> receiver(context);
    const auto finish = [receiver, done = std::move(done)](bool opened) {
        if (receiver && done)
            done(opened);
    };
    if (!link.isValid() || link.scheme() != u"mailto") {
        QTimer::singleShot(0, this, [finish] { finish(false); });
        return;
    }
    FutureResult::onResult(UriSchemeHandler::openInBackground(link), this,
                           [finish](const UriSchemeHandler::Launch &launch) {
                               if (launch.started)
                                   qCInfo(lcEmail).noquote() << "The mail link went to" << launch.handler;
                               else
                                   qCInfo(lcEmail) << "No mail application took the mail link";
                               finish(launch.started);
                           });
}
