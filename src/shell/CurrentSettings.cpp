/*
 * Looks the settings record up in the store on each call, caching nothing; context is dereferenced
 * at once and must not be null.
 */
#include "CurrentSettings.h"

#include "model/AppSettings.h"
#include "platform/store/ModelContext.h"

namespace CurrentSettings {

AppSettings *settings(ModelContext *context)
{
    const QList<AppSettings *> records = context->fetch<AppSettings>();
    if (!records.isEmpty())
        return records.first();
    auto *record = new AppSettings();
    context->insert(record);
    context->save();
    return record;
}

} // namespace CurrentSettings
