#include "IntegrationsSettingsView.h"

#include "SettingsPage.h"
#include "google/widgets/GoogleSettingsSection.h"
#include "model/AppSettings.h"
#include "platform/store/ModelContext.h"
#include "shell/CurrentSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

IntegrationsSettingsView::IntegrationsSettingsView(GoogleAuthService &auth, ModelContext *context, QWidget *parent)
    : QWidget(parent), m_context(context), m_calendar(new QCheckBox(qtTrId("settings.syncCalendar")))
{
    m_calendar->setObjectName(QStringLiteral("syncCalendar"));
    auto *cloudTitle =
        new QLabel(qtTrId("settings.icloud.title") + QStringLiteral("  ·  ") + qtTrId("settings.comingSoon"));
    cloudTitle->setObjectName(QStringLiteral("cloudSync"));

    SettingsPage::setColumn(
        this,
        {SettingsPage::section(qtTrId("settings.googleAccount"), {new GoogleSettingsSection(auth, context)}),
         SettingsPage::section(qtTrId("settings.googleCalendar"),
                               {m_calendar, SettingsPage::caption(qtTrId("settings.calendarDescription"))}),
         SettingsPage::section(qtTrId("settings.cloudSync"),
                               {cloudTitle, SettingsPage::caption(qtTrId("settings.icloud.comingSoonDescription"))})});

    connect(m_calendar, &QCheckBox::toggled, this, [this](bool on) {
        CurrentSettings::settings(m_context)->setCalendarSyncEnabled(on);
        m_context->save();
    });
    // The record is the truth: a sign-in or sign-out elsewhere shows here at once.
    connect(m_context, &ModelContext::recordChanged, this, [this](Record *record, int) {
        if (qobject_cast<AppSettings *>(record))
            loadAccountState();
    });
    connect(m_context, &ModelContext::recordInserted, this, [this](Record *record) {
        if (qobject_cast<AppSettings *>(record))
            loadAccountState();
    });
}

void IntegrationsSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadAccountState();
}

void IntegrationsSettingsView::loadAccountState()
{
    const AppSettings *settings = CurrentSettings::settings(m_context);
    const QSignalBlocker blocker(m_calendar);
    m_calendar->setChecked(settings->calendarSyncEnabled());
    m_calendar->setEnabled(settings->googleEmail().has_value());
}
