/*
 * Shows the Google account section, the calendar switch and a purely informative cloud row, and
 * ties the switch to the settings record. A user's toggle is written to the record and saved; in
 * the other direction, showing the page or a change to the settings record runs
 * loadAccountState(), which sets the switch from the record. That method blocks the switch's
 * signals, so reading the record never causes another write.
 */
#include "IntegrationsSettingsView.h"

#include "SettingsPage.h"
#include "google/widgets/GoogleSettingsSection.h"
#include "model/AppSettings.h"
#include "platform/store/ModelContext.h"
#include "platform/style/Fonts.h"
#include "platform/style/Symbols.h"
#include "shell/CurrentSettings.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

IntegrationsSettingsView::IntegrationsSettingsView(GoogleAuthService &auth, ModelContext *context, QWidget *parent)
    : QWidget(parent), m_context(context), m_calendar(new QCheckBox(qtTrId("settings.syncCalendar")))
{
    m_calendar->setObjectName(QStringLiteral("syncCalendar"));

    // The switch and the section widgets are made without a parent; the layouts they are put into
    // here adopt them.
    SettingsPage::setColumn(
        this,
        {SettingsPage::section(qtTrId("settings.googleAccount"), {new GoogleSettingsSection(auth, context)}),
         SettingsPage::section(qtTrId("settings.googleCalendar"),
                               {m_calendar, SettingsPage::caption(qtTrId("settings.calendarDescription"))}),
         SettingsPage::section(qtTrId("settings.cloudSync"), {cloudSyncRow()})});

    // The record is looked up at each toggle rather than kept in a pointer, so the write goes to
    // whatever record is current then.
    connect(m_calendar, &QCheckBox::toggled, this, [this](bool on) {
        CurrentSettings::settings(m_context)->setCalendarSyncEnabled(on);
        m_context->save();
    });
    // The record is the truth: a sign-in or sign-out elsewhere shows here at once.
    connect(m_context, &ModelContext::recordChanged, this, [this](Record *record, int) {
        // The context reports records of other types too; the cast gives null for those and they
        // are passed over.
        if (qobject_cast<AppSettings *>(record))
            loadAccountState();
    });
    // A settings record may also appear after this page was built, and an insertion is a separate
    // signal from a change.
    connect(m_context, &ModelContext::recordInserted, this, [this](Record *record) {
        if (qobject_cast<AppSettings *>(record))
            loadAccountState();
    });
}

// The cloud symbol, the title with its "Coming soon" badge, and the description; no control.
QWidget *IntegrationsSettingsView::cloudSyncRow()
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("cloudSync"));
    auto *icon = new QLabel(row);
    // One and a half times the title size, cut to whole pixels: a size of 17 gives 25.5 and so 25.
    const int side = int(Fonts::textStyleSize(Fonts::TextStyle::Title2) * 1.5);
    icon->setPixmap(
        Symbols::icon(QStringLiteral("icloud"), palette().color(QPalette::PlaceholderText)).pixmap(side, side));
    auto *title = new QLabel(qtTrId("settings.icloud.title"), row);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = Fonts::textStyle(Fonts::TextStyle::Subheadline);
    titleFont.setWeight(Fonts::qtWeight(Fonts::Weight::Medium));
    title->setFont(titleFont);
    auto *badge = new QLabel(qtTrId("settings.comingSoon"), row);
    badge->setObjectName(QStringLiteral("comingSoon"));
    badge->setTextFormat(Qt::PlainText);
    badge->setFont(Fonts::textStyle(Fonts::TextStyle::Caption2));
    // Half the badge's height, for fully round ends. The 4 is the style sheet's padding of 2px
    // above and below: a text height of 14 gives (14 + 4) / 2 = 9. Change the two together.
    const int radius = (QFontMetrics(badge->font()).height() + 4) / 2;
    badge->setStyleSheet(QStringLiteral("QLabel { color: #0a84ff; background: rgba(10, 132, 255, 38);"
                                        " border-radius: %1px; padding: 2px 6px; }")
                             .arg(radius));
    auto *heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(title, 0, Qt::AlignVCenter);
    heading->addWidget(badge, 0, Qt::AlignVCenter);
    heading->addStretch(1);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addLayout(heading);
    texts->addWidget(SettingsPage::caption(qtTrId("settings.icloud.comingSoonDescription")));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addLayout(texts, 1);
    return row;
}

// Loads at each showing, since the constructor leaves the switch at its default state.
void IntegrationsSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadAccountState();
}

void IntegrationsSettingsView::loadAccountState()
{
    const AppSettings *settings = CurrentSettings::settings(m_context);
    // Without the blocker, setChecked() would emit toggled and the handler would save the value
    // just read.
    const QSignalBlocker blocker(m_calendar);
    m_calendar->setChecked(settings->calendarSyncEnabled());
    // Without a connected account the switch is greyed but still shows the stored choice.
    m_calendar->setEnabled(settings->googleEmail().has_value());
}
