/*
 * Shows four numbers from the model's figures as a row of equally wide tiles. reload() joins the
 * numbers into a fingerprint and rebuilds the row when the card shows something else. The
 * constructor calls it once, so the tiles exist from the start.
 */
#include "QuickStatsWidget.h"

#include "DashboardMiniStat.h"
#include "DashboardStyle.h"
#include "dashboard/DashboardModel.h"

#include <QHBoxLayout>

QuickStatsWidget::QuickStatsWidget(DashboardModel *model, QWidget *parent)
    : DashboardCard(qtTrId("dashboard.stats.title"), QStringLiteral("chart.bar"), parent), m_model(model)
{
    reload();
}

void QuickStatsWidget::reload()
{
    const DashboardFigures &figures = m_model->figures();
    // The spaces keep the numbers apart: 1 and 23 must not read the same as 12 and 3. A figure
    // added as a tile has to be added here too, or its changes alone would not redraw the card.
    if (!showsOtherThan(QStringLiteral("%1 %2 %3 %4")
                            .arg(figures.noteCount)
                            .arg(figures.totalTasks)
                            .arg(figures.completionPercentage)
                            .arg(figures.notesThisWeek)))
        return;
    clearContent();
    auto *row = new QWidget(content());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Adds one tile to the row. It captures locals by reference and must not outlive this call.
    const auto tile = [&](int value, const QString &suffix, const QString &label, const char *icon, NamedColor color) {
        layout->addWidget(new DashboardMiniStat(QString::number(value) + suffix, label, QString::fromLatin1(icon),
                                                NamedColors::color(color), row),
                          1);
    };
    tile(figures.noteCount, {}, qtTrId("dashboard.stats.totalNotes"), "doc.text", NamedColor::SystemBlue);
    tile(figures.totalTasks, {}, qtTrId("dashboard.stats.totalTasks"), "checkmark.circle", NamedColor::SystemOrange);
    tile(figures.completionPercentage, QStringLiteral("%"), qtTrId("dashboard.stats.completed"), "chart.pie",
         NamedColor::SystemGreen);
    tile(figures.notesThisWeek, {}, qtTrId("dashboard.stats.thisWeek"), "calendar.badge.clock",
         NamedColor::SystemPurple);
    contentLayout()->addWidget(row);
}

// Finds the tiles in the current content; a rebuild replaces them, so the list should be fetched
// again after reload().
QList<DashboardMiniStat *> QuickStatsWidget::tiles() const
{
    return content()->findChildren<DashboardMiniStat *>();
}
