// Pictures of the home screen with sample notes, tasks and events, and of the
// add-widget sheet, for scripts/screenshot-dashboard.sh; run by hand under
// Xvfb, not a test. The AI summary shows a stored summary of today.
// Usage: dashboard_screenshots <output folder> <light|dark>
#include "Screenshots.h"
#include "TestStore.h"
#include "ai/GeminiService.h"
#include "dashboard/DashboardEnvironment.h"
#include "dashboard/DashboardModel.h"
#include "dashboard/DashboardSummary.h"
#include "dashboard/SummaryPrompt.h"
#include "dashboard/widgets/AddWidgetSheet.h"
#include "dashboard/widgets/DashboardView.h"
#include "editor/MainQueue.h"
#include "google/CalendarSyncManager.h"
#include "model/AppSettings.h"
#include "model/CalendarEvent.h"
#include "model/Note.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/locale/Translations.h"
#include "platform/style/Appearance.h"
#include "platform/style/Symbols.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <cstdio>

namespace {

bool save(QWidget &widget, const QString &path)
{
    return Screenshots::write(widget, path, 400);
}

void addSamples(ModelContext *context)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString today = now.date().toString(Qt::ISODate);
    const QString tomorrow = now.date().addDays(1).toString(Qt::ISODate);
    const struct
    {
        const char *title;
        QString content;
        int daysAgo;
    } samples[] = {
        {"Product roadmap",
         QStringLiteral("- [ ] Draft the Q1 goals @p(high) @due(%1)\n- [x] Collect feedback\n"
                        "- [ ] Share the plan with design @due(%2)")
             .arg(today, tomorrow),
         0},
        {"Weekly sync", QStringLiteral("- [x] Review metrics\n- [ ] Book the offsite @p(medium)"), 1},
        {"Reading list", QStringLiteral("- [ ] Finish the onboarding guide @p(low)"), 2},
        {"Interview notes", QStringLiteral("Strong candidate.\n- [x] Send the summary"), 3},
        {"Ideas", QStringLiteral("A calmer inbox."), 5},
    };
    for (const auto &sample : samples) {
        auto *note = new Note(QString::fromUtf8(sample.title), sample.content, std::nullopt);
        context->insert(note);
        note->setCreatedAt(Date::fromDateTime(now.addDays(-sample.daysAgo)));
        note->setUpdatedAt(Date::fromDateTime(now.addSecs(-3600 * (sample.daysAgo * 24 + 1))));
    }
    auto *settings = new AppSettings;
    settings->setGoogleAccessToken(QStringLiteral("token"));
    settings->setGoogleEmail(QStringLiteral("someone@example.com"));
    settings->setCalendarSyncEnabled(true);
    context->insert(settings);
    const QDateTime start = now.date().startOfDay();
    context->insert(new CalendarEvent(QStringLiteral("a"), QStringLiteral("Design review"), std::nullopt,
                                      Date::fromDateTime(start.addSecs(15 * 3600)),
                                      Date::fromDateTime(start.addSecs(16 * 3600)), std::nullopt,
                                      QStringLiteral("https://meet.example.com/x")));
    context->insert(new CalendarEvent(QStringLiteral("b"), QStringLiteral("1:1 with Sam"), std::nullopt,
                                      Date::fromDateTime(start.addDays(1).addSecs(10 * 3600)),
                                      Date::fromDateTime(start.addDays(1).addSecs(10 * 3600 + 1800)), std::nullopt,
                                      std::nullopt));
    context->save();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const std::optional<Screenshots::Arguments> arguments = Screenshots::begin(argc, argv);
    if (!arguments)
        return 2;
    const QDir &out = arguments->out;
    const QString &appearance = arguments->appearance;
    KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());

    TestStore store;
    Preferences preferences(store.root() + QStringLiteral("/Quillet.conf"));
    AppState appState(preferences);
    ServiceSettings settings(preferences);
    AnalyticsService analytics(preferences);
    GeminiService gateway(settings, analytics);
    DashboardModel model(store.context());
    DashboardSummary summary(&model, preferences, gateway);
    CalendarSyncManager calendar;
    addSamples(store.context());
    model.refresh(true);
    preferences.setValue(DashboardSummary::kTextKey,
                         QStringLiteral("You have been busy with the <b>product roadmap</b> and the weekly sync. "
                                        "Two tasks are due today or tomorrow, one of them high priority."));
    preferences.setDateValue(DashboardSummary::kDateKey, Date::now());
    preferences.setValue(DashboardSummary::kSignatureKey, SummaryPrompt::signature(model.figures()));

    DashboardEnvironment environment{store.context(), &appState, &preferences,        &model,
                                     &summary,        &calendar, &MainQueue::shared()};
    DashboardView view(environment);
    view.resize(1200, 860);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view, TestWaits::untilDoneMs()))
        return 1;
    bool ok = save(view, out.filePath(QStringLiteral("dashboard-%1.png").arg(appearance)));

    view.hideWidget(WidgetType::Activity);
    view.hideWidget(WidgetType::QuickStats);
    view.openAddWidgetSheet();
    AddWidgetSheet *sheet = view.addWidgetSheet();
    if (!sheet || !QTest::qWaitForWindowExposed(sheet, TestWaits::untilDoneMs()))
        return 1;
    ok &= save(*sheet, out.filePath(QStringLiteral("dashboard-add-widget-%1.png").arg(appearance)));
    return ok ? 0 : 1;
}
