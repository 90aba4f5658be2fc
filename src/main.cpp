#include "app/StoreWindow.h"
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

    StoreError error;
    std::unique_ptr<ModelContainer> container =
        ModelContainer::create(QuilletSchema::schema(), ModelConfiguration{AppPaths::storePath()}, &error);
    if (!container) {
        const QString message = QStringLiteral("Could not create ModelContainer: ") + error.description();
        std::fprintf(stderr, "%s\n", qPrintable(message));
        QMessageBox::critical(nullptr, QStringLiteral("Quillet"), message);
        return 1;
    }

    StoreWindow window(container->mainContext());
    window.show();
    return app.exec();
}
