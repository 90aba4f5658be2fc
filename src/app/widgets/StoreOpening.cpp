#include "StoreOpening.h"

#include "model/QuilletSchema.h"

#include <QMessageBox>
#include <cstdio>

namespace StoreOpening {

std::unique_ptr<ModelContainer> openOrExplain(const QString &path)
{
    StoreError error;
    std::unique_ptr<ModelContainer> container =
        ModelContainer::create(QuilletSchema::schema(), ModelConfiguration{path}, &error);
    if (container)
        return container;
    const QString message = QStringLiteral("Could not create ModelContainer: ") + error.description();
    std::fprintf(stderr, "%s\n", qPrintable(message));
    QMessageBox::critical(nullptr, QStringLiteral("Quillet"), message);
    return nullptr;
}

} // namespace StoreOpening
