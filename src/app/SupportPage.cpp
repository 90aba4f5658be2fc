/*
 * Adds the device query to a copy of the configured address, which itself remains as the fallback.
 */
#include "SupportPage.h"

#include "platform/ServiceSettings.h"

#include <QUrlQuery>

namespace SupportPage {

QUrl url(const ServiceSettings &settings, const QString &deviceHash)
{
    const QUrl page = settings.url(ServiceSettings::Setting::SupportUrl);
    if (page.isEmpty())
        return {};
    QUrl withDevice = page;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("d"), deviceHash);
    // Replaces any query the configured address already has.
    withDevice.setQuery(query);
    return withDevice.isValid() ? withDevice : page;
}

} // namespace SupportPage
