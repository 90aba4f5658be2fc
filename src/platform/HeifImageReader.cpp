#include "HeifImageReader.h"

#include "platform/modules/HeifModule.h"

#include <QFileInfo>

namespace HeifImageReader {

bool isHeif(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("heic") || suffix == QLatin1String("heif");
}

QSize size(const QString &path)
{
    const HeifModuleTable *heif = heifModule();
    return heif ? heif->size(path) : QSize();
}

QImage read(const QString &path, double maxPixels)
{
    const HeifModuleTable *heif = heifModule();
    return heif ? heif->read(path, maxPixels) : QImage();
}

} // namespace HeifImageReader
