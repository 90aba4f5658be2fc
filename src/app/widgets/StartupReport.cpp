/*
 * Prints memory figures at the main window's first paint and again once the note figures are
 * loaded, then quits the application. It acts only when the environment variable is "1" and a
 * context is given. It has to be installed before the first paint, since it starts from that
 * signal.
 */
#include "StartupReport.h"

#include "MainWindow.h"
#include "QuilletApp.h"
#include "platform/store/ModelContext.h"
#include "shell/NoteFigures.h"

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <memory>

namespace StartupReport {

namespace {

// A "Name:   1234 kB" line of /proc/self/status, in KiB; 0 when absent.
qint64 statusKib(const QByteArray &status, QByteArrayView name)
{
    for (const QByteArray &line : status.split('\n')) {
        // For "VmRSS:   1234 kB" the colon is at index 5, the rest trims to "1234 kB", and the
        // first word gives 1234. The colon test rejects longer names with the same beginning.
        if (line.startsWith(name) && line.size() > name.size() && line.at(name.size()) == ':')
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

void printLine(const char *what, const QString &extra)
{
    QFile file(QStringLiteral("/proc/self/status"));
    const QByteArray status = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    std::printf("%s%s vmhwm-kib=%lld vmrss-kib=%lld\n", what, qPrintable(extra), statusKib(status, "VmHWM"),
                statusKib(status, "VmRSS"));
    std::fflush(stdout);
}

} // namespace

void installIfAsked(QuilletApp &quillet, ModelContext *context)
{
    if (qEnvironmentVariable("QUILLET_STARTUP_REPORT") != QLatin1String("1") || !context)
        return;
    MainWindow *window = quillet.mainWindow();
    NoteFigures *figures = NoteFigures::of(context);
    // Shared because both handlers use the timer after this function has returned.
    auto painted = std::make_shared<QElapsedTimer>();
    const auto finish = [&quillet, painted] {
        printLine("notes-read", QStringLiteral(" ms=%1").arg(painted->elapsed()));
        quillet.quit();
    };
    QObject::connect(window, &MainWindow::firstPainted, window, [painted, figures, window, finish] {
        painted->start();
        printLine("first-paint", QString());
        // The figures may have loaded before the paint, and a signal already emitted would not
        // reach a later connection.
        if (figures->isLoaded())
            finish();
        else
            QObject::connect(figures, &NoteFigures::loaded, window, finish);
    });
}

} // namespace StartupReport
