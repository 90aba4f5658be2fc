#include "IntegrationsSettingsView.h"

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

namespace {

QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QGroupBox *section(const QString &title, const QList<QWidget *> &rows)
{
    auto *group = new QGroupBox(title);
    auto *layout = new QVBoxLayout(group);
    for (QWidget *row : rows)
        layout->addWidget(row);
    return group;
}

} // namespace

IntegrationsSettingsView::IntegrationsSettingsView(GoogleAuthService &auth, ModelContext *context, QWidget *parent)
    : QWidget(parent), m_context(context), m_calendar(new QCheckBox(qtTrId("settings.syncCalendar")))
{
    m_calendar->setObjectName(QStringLiteral("syncCalendar"));
    auto *cloudTitle =
        new QLabel(qtTrId("settings.icloud.title") + QStringLiteral("  ·  ") + qtTrId("settings.comingSoon"));
    cloudTitle->setObjectName(QStringLiteral("cloudSync"));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(section(qtTrId("settings.googleAccount"), {new GoogleSettingsSection(auth, context)}));
    column->addWidget(
        section(qtTrId("settings.googleCalendar"), {m_calendar, caption(qtTrId("settings.calendarDescription"))}));
    column->addWidget(
        section(qtTrId("settings.cloudSync"), {cloudTitle, caption(qtTrId("settings.icloud.comingSoonDescription"))}));
    column->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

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
