#include "CalendarWidget.h"

#include "DashboardRowButton.h"
#include "DashboardStyle.h"
#include "dashboard/DashboardCalendar.h"
#include "dashboard/DashboardModel.h"
#include "editor/MainQueue.h"
#include "google/CalendarSyncManager.h"
#include "model/AppSettings.h"
#include "model/CalendarEvent.h"
#include "platform/locale/DateTimeFormat.h"
#include "platform/store/LiveQueryModel.h"
#include "platform/style/Symbols.h"
#include "shell/NotificationBus.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kOpenTabDelayMs = 100;

QWidget *bar(const QColor &color, int height, QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setFixedSize(3, height);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 2px;").arg(DashboardStyle::css(color)));
    return bar;
}

} // namespace

CalendarWidget::CalendarWidget(const DashboardEnvironment &environment, QWidget *parent)
    : DashboardCard(qtTrId("dashboard.calendar.title"), QStringLiteral("calendar"), parent), m_environment(environment),
      m_events(new LiveQuery<CalendarEvent>(environment.context,
                                            {{}, {SortDescriptor<CalendarEvent>(&CalendarEvent::startDate)}}, this)),
      m_settings(new LiveQuery<AppSettings>(environment.context, {}, this))
{
    for (QAbstractItemModel *model :
         {static_cast<QAbstractItemModel *>(m_events), static_cast<QAbstractItemModel *>(m_settings)}) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &CalendarWidget::scheduleReload);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &CalendarWidget::scheduleReload);
        connect(model, &QAbstractItemModel::rowsMoved, this, &CalendarWidget::scheduleReload);
        connect(model, &QAbstractItemModel::dataChanged, this, &CalendarWidget::scheduleReload);
        connect(model, &QAbstractItemModel::modelReset, this, &CalendarWidget::scheduleReload);
    }
    // While a synchronisation runs, the card shows its progress in place of the refresh button.
    if (CalendarSyncManager *calendar = m_environment.calendar) {
        connect(calendar, &CalendarSyncManager::isSyncingChanged, this,
                [this, calendar] { setRefreshing(calendar->isSyncing()); });
        setRefreshing(calendar->isSyncing());
    }
    reload();
}

AppSettings *CalendarWidget::settings() const
{
    const QList<Record *> &records = m_settings->records();
    return records.isEmpty() ? nullptr : static_cast<AppSettings *>(records.first());
}

void CalendarWidget::scheduleReload()
{
    if (m_reloadScheduled)
        return;
    m_reloadScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_reloadScheduled = false;
            reload();
        },
        Qt::QueuedConnection);
}

void CalendarWidget::reload()
{
    clearContent();
    m_connect = nullptr;
    AppSettings *record = settings();
    if (DashboardCalendar::offersRefresh(record)) {
        QPointer<CalendarSyncManager> calendar(m_environment.calendar);
        setRefreshAction([calendar] {
            if (calendar)
                calendar->syncIfNeeded();
        });
    } else {
        setRefreshAction({});
    }
    const QDateTime now = m_environment.model->now();
    switch (DashboardCalendar::state(record)) {
    case DashboardCalendar::State::Listing: contentLayout()->addWidget(eventList(now)); break;
    case DashboardCalendar::State::SwitchedOff:
        contentLayout()->addWidget(notice(QStringLiteral("calendar"), NamedColors::color(NamedColor::SecondaryLabel),
                                          qtTrId("dashboard.calendar.enableTitle"),
                                          qtTrId("dashboard.calendar.enableDescription")));
        break;
    case DashboardCalendar::State::NotConnected: contentLayout()->addWidget(invitation()); break;
    }
}

QWidget *CalendarWidget::eventList(const QDateTime &now)
{
    auto *list = new QWidget(content());
    list->setObjectName(QStringLiteral("eventList"));
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QList<CalendarEvent *> events;
    for (Record *record : m_events->records())
        events.append(static_cast<CalendarEvent *>(record));
    const QDate today = now.date();
    layout->addWidget(daySection(today, true, DashboardCalendar::eventsStartingOn(events, today), now));
    auto *divider = new QFrame(list);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(17);
    divider->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(DashboardStyle::css(DashboardStyle::withOpacity(NamedColors::color(NamedColor::Separator), 0.5))));
    layout->addWidget(divider);
    const QDate tomorrow = today.addDays(1);
    layout->addWidget(daySection(tomorrow, false, DashboardCalendar::eventsStartingOn(events, tomorrow), now));
    return list;
}

QWidget *CalendarWidget::daySection(QDate day, bool today, const QList<CalendarEvent *> &events, const QDateTime &now)
{
    auto *section = new QWidget(content());
    section->setObjectName(today ? QStringLiteral("todaySection") : QStringLiteral("tomorrowSection"));
    auto *layout = new QHBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    const Date date = Date::fromDateTime(day.startOfDay());
    auto *badge = new QWidget(section);
    badge->setFixedWidth(48);
    auto *badgeLayout = new QVBoxLayout(badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badgeLayout->setSpacing(0);
    badgeLayout->addWidget(DashboardStyle::label(QString::number(day.day()), Fonts::system(28, Fonts::Weight::Light),
                                                 today ? NamedColor::Label : NamedColor::SecondaryLabel, badge),
                           0, Qt::AlignHCenter);
    auto *month = new QHBoxLayout;
    month->setSpacing(0);
    month->addWidget(DashboardStyle::label(DateTimeFormat::withSkeleton(date, QStringLiteral("MMM")),
                                           Fonts::system(11, Fonts::Weight::Medium), NamedColor::SecondaryLabel,
                                           badge));
    if (today)
        month->addWidget(
            DashboardStyle::label(QStringLiteral(" \u2022"), Fonts::system(11), NamedColor::SystemRed, badge));
    badgeLayout->addLayout(month);
    badgeLayout->setAlignment(month, Qt::AlignHCenter);
    badgeLayout->addWidget(DashboardStyle::label(DateTimeFormat::withSkeleton(date, QStringLiteral("EEE")),
                                                 Fonts::system(10), NamedColor::TertiaryLabel, badge),
                           0, Qt::AlignHCenter);
    layout->addWidget(badge, 0, Qt::AlignTop);

    auto *rows = new QVBoxLayout;
    rows->setSpacing(4);
    for (CalendarEvent *event : events)
        rows->addWidget(eventRow(event, now, section));
    if (events.isEmpty()) {
        auto *empty = new QHBoxLayout;
        empty->setContentsMargins(0, 4, 0, 4);
        empty->addWidget(
            bar(DashboardStyle::withOpacity(NamedColors::color(NamedColor::SecondaryLabel), 0.3), 20, section));
        QLabel *text = DashboardStyle::label(today ? qtTrId("dashboard.calendar.noMoreToday")
                                                   : qtTrId("dashboard.calendar.noEvents"),
                                             Fonts::system(13), NamedColor::SecondaryLabel, section);
        text->setObjectName(QStringLiteral("noEvents"));
        empty->addWidget(text, 1);
        rows->addLayout(empty);
    }
    layout->addLayout(rows, 1);
    return section;
}

QWidget *CalendarWidget::eventRow(CalendarEvent *event, const QDateTime &now, QWidget *parent)
{
    auto *row = new DashboardRowButton(Qt::transparent, 0, parent);
    row->setObjectName(QStringLiteral("eventRow"));
    row->setProperty("eventId", event->id());
    QHBoxLayout *layout = row->rowLayout();
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(10);
    const bool ongoing = event->isOngoing(Date::fromDateTime(now));
    layout->addWidget(bar(NamedColors::color(ongoing ? NamedColor::SystemGreen : NamedColor::SystemBlue), 36, row));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *title =
        DashboardStyle::label(event->title(), Fonts::system(13, Fonts::Weight::Medium), NamedColor::Label, row);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(title);
    texts->addWidget(DashboardStyle::label(event->timeRangeText(), Fonts::system(11), NamedColor::SecondaryLabel, row));
    layout->addLayout(texts, 1);
    const QFont caption = Fonts::textStyle(Fonts::TextStyle::Caption);
    const int symbolSize = int(Fonts::size(caption));
    // The meeting link is only marked: the card never opens it.
    if (event->hasMeetingLink())
        layout->addWidget(DashboardStyle::symbol(QStringLiteral("video.fill"), symbolSize,
                                                 NamedColors::color(NamedColor::SystemBlue), row));
    if (event->linkedNote())
        layout->addWidget(DashboardStyle::symbol(QStringLiteral("doc.text.fill"), symbolSize,
                                                 NamedColors::color(NamedColor::SystemGreen), row));
    else
        layout->addWidget(DashboardStyle::symbol(QStringLiteral("plus.circle"), symbolSize,
                                                 NamedColors::color(NamedColor::SecondaryLabel), row));
    QPointer<CalendarEvent> target(event);
    connect(row, &DashboardRowButton::clicked, this, [this, target] {
        if (target && m_environment.calendar)
            m_environment.calendar->openNote(target, settings(), m_environment.context, m_environment.appState, false);
    });
    return row;
}

QWidget *CalendarWidget::notice(const QString &symbol, const QColor &tint, const QString &title,
                                const QString &description)
{
    auto *notice = new QWidget(content());
    notice->setObjectName(QStringLiteral("calendarNotice"));
    auto *layout = new QHBoxLayout(notice);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(10);
    layout->addWidget(DashboardStyle::symbol(symbol, 24, tint, notice));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(DashboardStyle::label(title, Fonts::system(13, Fonts::Weight::Medium), NamedColor::Label, notice));
    QLabel *text = DashboardStyle::label(description, Fonts::system(11), NamedColor::SecondaryLabel, notice);
    text->setWordWrap(true);
    texts->addWidget(text);
    layout->addLayout(texts, 1);
    return notice;
}

QWidget *CalendarWidget::invitation()
{
    auto *invitation = new QWidget(content());
    invitation->setObjectName(QStringLiteral("connectInvitation"));
    auto *layout = new QVBoxLayout(invitation);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QWidget *text = notice(QStringLiteral("calendar.badge.plus"), NamedColors::color(NamedColor::SystemBlue),
                           qtTrId("dashboard.calendar.connectTitle"), qtTrId("dashboard.calendar.connectDescription"));
    text->setParent(invitation);
    text->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    m_connect = new QPushButton(Symbols::icon(QStringLiteral("arrow.right.circle.fill"), Qt::white),
                                qtTrId("dashboard.google.connectButton"), invitation);
    m_connect->setObjectName(QStringLiteral("connectGoogle"));
    m_connect->setFont(Fonts::system(12, Fonts::Weight::Medium));
    m_connect->setCursor(Qt::PointingHandCursor);
    m_connect->setDefault(true);
    m_connect->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: %1; border: none; "
                                            "border-radius: 6px; padding: 6px; }")
                                 .arg(NamedColors::color(NamedColor::Accent).name()));
    connect(m_connect, &QPushButton::clicked, this, &CalendarWidget::openIntegrations);
    layout->addWidget(m_connect);
    return invitation;
}

void CalendarWidget::openIntegrations()
{
    NotificationBus::shared().post(NotificationName::OpenSettings);
    // Only an open settings window answers this: it is posted once the
    // window has had time to open.
    m_environment.queue->schedule(kOpenTabDelayMs, &NotificationBus::shared(),
                                  [] { NotificationBus::shared().post(NotificationName::OpenSettingsIntegrations); });
}
