#pragma once

#include "TestWaits.h"
#include "shell/AnalyticsService.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>

// Waits until every event tracked before this call has been prepared (prepared is a spy on the service's
// eventPrepared): events are prepared in the order in which they are tracked, so a search tracked now, which no
// user can make (its length is -1), is prepared after all of them.
inline bool everyEventPrepared(AnalyticsService &analytics, const QSignalSpy &prepared)
{
    const auto marker = [](const QList<QVariant> &event) {
        return event.at(0).toString() == QLatin1String("search_performed")
            && event.at(1).toMap().value(QStringLiteral("query_length")).toInt() == -1;
    };
    const qsizetype before = std::count_if(prepared.cbegin(), prepared.cend(), marker);
    analytics.trackSearch(-1, -1);
    return TestWaits::until([&] { return std::count_if(prepared.cbegin(), prepared.cend(), marker) > before; });
}
