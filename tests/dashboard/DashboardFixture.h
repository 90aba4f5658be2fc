#pragma once

#include "TestStore.h"
#include "dashboard/DashboardModel.h"
#include "model/Note.h"
#include "platform/Preferences.h"
#include "platform/store/ModelContext.h"

#include <QDateTime>
#include <QTimeZone>
#include <ctime>

// A store with a dashboard model whose clock stands still at a chosen
// moment, in the Madrid time zone (a week there crosses the end of summer
// time on 25 October 2026).
class DashboardFixture
{
public:
    static void useMadridTime()
    {
        qputenv("TZ", "Europe/Madrid");
        tzset();
    }

    DashboardFixture()
        : preferences(store.root() + QStringLiteral("/Quillet.conf")), model(store.context()),
          now(QDate(2026, 10, 28).startOfDay().addSecs(10 * 3600))
    {
        model.setClock([this] { return now; });
    }

    Note *addNote(const QString &title, const QString &content = {}, const QDateTime &created = {},
                  const QDateTime &updated = {})
    {
        auto *note = new Note(title, content, std::nullopt);
        store.context()->insert(note);
        note->setCreatedAt(Date::fromDateTime(created.isValid() ? created : now.addDays(-30)));
        note->setUpdatedAt(Date::fromDateTime(updated.isValid() ? updated : (created.isValid() ? created : now)));
        return note;
    }

    const DashboardFigures &figures()
    {
        model.refresh(true);
        return model.figures();
    }

    TestStore store;
    Preferences preferences;
    DashboardModel model;
    QDateTime now;
};
