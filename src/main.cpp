#include "app/AnalyticsService.h"
#include "app/AppState.h"
#include "app/SingleInstance.h"
#include "app/StoreWindow.h"
#include "google/GoogleTokenStore.h"
#include "model/QuilletSchema.h"
#include "platform/AppPaths.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContainer.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setOrganizationName(QStringLiteral("Quillet"));
    Translations::install();
    QApplication::setApplicationVersion(QStringLiteral(QUILLET_VERSION));

    // A second launch gives its arguments to the running Quillet and ends here.
    SingleInstance instance;
    switch (instance.start(QApplication::arguments().mid(1))) {
    case SingleInstance::Role::HandedOver:
        return 0;
    case SingleInstance::Role::Unresponsive:
        std::fprintf(stderr, "Quillet is already running but does not answer.\n");
        return 1;
    case SingleInstance::Role::Primary:
    case SingleInstance::Role::Standalone:
        break;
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
    appState.restoreSidebarSelection(*container->mainContext());

    StoreWindow window(container->mainContext());
    QObject::connect(&instance, &SingleInstance::argumentsReceived, &window, [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    window.show();
    return app.exec();
}
