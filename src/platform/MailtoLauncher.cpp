#include "MailtoLauncher.h"

#include "EmailLog.h"
#include "FutureResult.h"
#include "MimeAppsLookup.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <utility>

MailtoLauncher::MailtoLauncher(QObject *parent) : QObject(parent) {}

// An opener still running waits for the mail application it started; ending
// the opener leaves the application open.
MailtoLauncher::~MailtoLauncher()
{
    const QList<QProcess *> openers = findChildren<QProcess *>();
    for (QProcess *opener : openers) {
        opener->disconnect(this);
        opener->kill();
        opener->waitForFinished(1000);
    }
}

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
    const QFuture<std::optional<QString>> handler =
        QtConcurrent::run([] { return MimeAppsLookup::handlerFor(QStringLiteral("x-scheme-handler/mailto")); });
    FutureResult::onResult(handler, this, [this, link, finish](const std::optional<QString> &application) {
        if (!application || application->isEmpty()) {
            if (application)
                qCInfo(lcEmail) << "No mail application is set up for e-mail links";
            finish(false);
            return;
        }
        launch(link, finish);
    });
}

void MailtoLauncher::launch(const QUrl &link, const std::function<void(bool)> &finish)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        qCInfo(lcEmail) << "xdg-open is not installed";
        finish(false);
        return;
    }
    auto *opener = new QProcess(this);
    opener->setProgram(program);
    opener->setArguments({QString::fromLatin1(link.toEncoded())});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    const auto settled = std::make_shared<bool>(false);
    const auto settle = [settled, finish](bool opened) {
        if (!std::exchange(*settled, true))
            finish(opened);
    };
    auto *grace = new QTimer(opener);
    grace->setSingleShot(true);
    connect(grace, &QTimer::timeout, this, [settle] { settle(true); });
    connect(opener, &QProcess::errorOccurred, this, [opener, settle](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash is reported by finished() too
        qCInfo(lcEmail) << "xdg-open could not be started";
        settle(false);
        opener->deleteLater();
    });
    connect(opener, &QProcess::finished, this, [opener, settle](int exitCode, QProcess::ExitStatus status) {
        const bool opened = status == QProcess::NormalExit && exitCode == 0;
        if (!opened)
            qCInfo(lcEmail) << "xdg-open failed with exit code" << exitCode;
        settle(opened);
        opener->deleteLater();
    });
    opener->start();
    grace->start(LaunchGrace);
}
