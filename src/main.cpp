#include "app/widgets/MainWindow.h"
#include "app/widgets/QuilletApp.h"
#include "app/widgets/StartupReport.h"
#include "model/QuilletSchema.h"
#include "platform/AppPaths.h"
#include "platform/keychain/GoogleTokenStore.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContainer.h"
#include "platform/style/Appearance.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

namespace {

// With QUILLET_SCREENSHOT=<file.png> the application saves a picture of its
// main window once it has been painted, and quits.
void takeScreenshotIfAsked(QuilletApp &quillet)
{
    const QString path = qEnvironmentVariable("QUILLET_SCREENSHOT");
    if (path.isEmpty())
        return;
    MainWindow *window = quillet.mainWindow();
    QObject::connect(window, &MainWindow::firstPainted, window, [&quillet, window, path] {
        // Leave the layout and the icons a moment to settle.
        QTimer::singleShot(500, window, [&quillet, window, path] {
            if (!window->grab().save(path))
                std::fprintf(stderr, "Could not write the screenshot %s\n", qPrintable(path));
            quillet.quit();
        });
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setOrganizationName(QStringLiteral("Quillet"));
    Translations::install();
    Appearance::shared().setAppliesPalette(true);
    QApplication::setApplicationVersion(QStringLiteral(QUILLET_VERSION));

    // A second launch gives its arguments to the running Quillet and ends here.
    SingleInstance instance;
    switch (instance.start(QApplication::arguments().mid(1))) {
    case SingleInstance::Role::HandedOver: return 0;
    case SingleInstance::Role::Unresponsive:
        std::fprintf(stderr, "Quillet is already running but does not answer.\n");
        return 1;
    case SingleInstance::Role::Primary:
    case SingleInstance::Role::Standalone: break;
    }

    GoogleTokenStore::shared().load();

    StoreError error;
    std::unique_ptr<ModelContainer> container =
        ModelContainer::create(QuilletSchema::schema(), ModelConfiguration{AppPaths::storePath()}, &error);
    if (!container) {
        const QString message = QStringLiteral("Could not create ModelContainer: ") + error.description();
        std::fprintf(stderr, "%s\n", qPrintable(message));
        QMessageBox::critical(nullptr, QStringLiteral("Quillet"), message);
        return 1;
    }

    AnalyticsService &analytics = AnalyticsService::shared();
    analytics.initialize();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &analytics, [&analytics] {
        analytics.endSession();
        analytics.track(AnalyticsEvent::AppClosed);
    });

    AppState appState;

    QuilletApp quillet(container.get(), &appState);
    QObject::connect(&instance, &SingleInstance::argumentsReceived, &quillet, &QuilletApp::handleArguments);
    takeScreenshotIfAsked(quillet);
    StartupReport::installIfAsked(quillet, container->mainContext());
    quillet.start(QApplication::arguments().mid(1));
    return app.exec();
}
