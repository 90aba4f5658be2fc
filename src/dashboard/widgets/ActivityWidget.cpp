#include "ActivityWidget.h"

#include "DashboardStyle.h"
#include "dashboard/DashboardModel.h"
#include "platform/locale/DateTimeFormat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

ActivityWidget::ActivityWidget(DashboardModel *model, QWidget *parent)
    : DashboardCard(qtTrId("dashboard.activity.title"), QStringLiteral("chart.bar"), parent), m_model(model)
{
    reload();
}

double ActivityWidget::barHeight(int count, int maxCount)
{
    return std::max(kShortestBar, double(count) / std::max(1, maxCount) * kTallestBar);
}

void ActivityWidget::reload()
{
    const DashboardFigures &figures = m_model->figures();
    QString fingerprint;
    for (const DashboardDay &day : figures.lastSevenDays)
        fingerprint += day.day.toString(Qt::ISODate) + u':' + QString::number(day.count) + u' ';
    if (!showsOtherThan(fingerprint))
        return;
    clearContent();
    int maxCount = 1;
    for (const DashboardDay &day : figures.lastSevenDays)
        maxCount = std::max(maxCount, day.count);
    auto *chart = new QWidget(content());
    chart->setObjectName(QStringLiteral("activityChart"));
    chart->setFixedHeight(94);
    auto *layout = new QHBoxLayout(chart);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(8);
    const QFont small = Fonts::system(10, Fonts::Weight::Medium);
    for (const DashboardDay &day : figures.lastSevenDays) {
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        column->addStretch();
        QLabel *count = DashboardStyle::label(QString::number(day.count), small, NamedColor::SecondaryLabel, chart);
        column->addWidget(count, 0, Qt::AlignHCenter);
        auto *bar = new QWidget(chart);
        bar->setObjectName(QStringLiteral("activityBar"));
        bar->setFixedHeight(int(barHeight(day.count, maxCount)));
        bar->setAttribute(Qt::WA_StyledBackground);
        const QColor fill = day.count > 0
            ? NamedColors::color(NamedColor::SystemBlue)
            : DashboardStyle::withOpacity(NamedColors::color(NamedColor::SecondaryLabel), 0.15);
        bar->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 4px;").arg(DashboardStyle::css(fill)));
        column->addWidget(bar);
        const QString weekday =
            DateTimeFormat::withSkeleton(Date::fromDateTime(day.day.startOfDay()), QStringLiteral("EEE"));
        column->addWidget(DashboardStyle::label(weekday, Fonts::system(10), NamedColor::SecondaryLabel, chart), 0,
                          Qt::AlignHCenter);
        layout->addLayout(column, 1);
    }
    contentLayout()->addWidget(chart);
}
