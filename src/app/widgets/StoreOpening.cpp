#include "StoreOpening.h"

#include "model/QuilletSchema.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

namespace StoreOpening {

namespace {

void explain(const StoreError &error)
{
    const QString message = QStringLiteral("Could not create ModelContainer: ") + error.description();
    std::fprintf(stderr, "%s\n", qPrintable(message));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quillet"), message, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("storeRefused"));
    box.setTextFormat(Qt::PlainText); // the message names the store's file
    box.exec();
}

} // namespace

std::unique_ptr<ModelContainer> openOrExplain(const QString &path, std::function<void()> end,
                                              std::function<void()> whileLoading)
{
    StoreError error;
    ModelConfiguration configuration{path};
    configuration.checksInBackground = true;
    configuration.whileLoading = std::move(whileLoading);
    std::unique_ptr<ModelContainer> container = ModelContainer::create(QuilletSchema::schema(), configuration, &error);
    if (!container) {
        explain(error);
        return nullptr;
    }
    if (!end) {
        // Ends the event loop once it runs, should the answer come before it.
        end = [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); }); };
    }
    QObject::connect(container.get(), &ModelContainer::refused, container.get(),
                     [end = std::move(end)](const StoreError &refusal) {
                         explain(refusal);
                         end();
                     });
    return container;
}

} // namespace StoreOpening
