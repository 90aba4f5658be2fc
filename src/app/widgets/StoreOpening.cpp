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
    // The console line keeps the fixed English lead for logs and bug reports; the
    // dialog says why in the interface's language alone.
    std::fprintf(stderr, "Could not create ModelContainer: %s\n", qPrintable(error.description()));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quillet"), error.description(), QMessageBox::Ok);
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
